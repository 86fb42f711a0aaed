#pragma once

#include "LibCore/zrfString.h"

#include <vector>

namespace zrf {

// Joins the GLSL texts of one stage: one version line, extensions hoisted, repeated global
// declarations dropped, banners naming each text.
class ShaderSourceCombiner
{
public:
    ShaderSourceCombiner(const std::vector<String>& sourceCodes, const std::vector<String>& sourceNames);

    void enableDebugComments(bool enable) { m_enableDebugComments = enable; }
    // 0: the highest version the sources declare.
    void setGLSLVersion(unsigned int glslVersion) { m_glslVersion = glslVersion; }
    void setIsOpenGLES(bool isOpenGLES) { m_isOpenGLES = isOpenGLES; }
    void addCodeToHeaderSection(const String& line) { m_headerSection.push_back(line); }

    String combinedSource() const;
    unsigned int findMaxReferencedGLSLVersion() const;

    static unsigned int findShaderCodeVersion(const String& code);
    static bool lineStartsWithGlobalStorageQualifier(const String& line);
    static bool lineStartsWithExtensionDirective(const String& line);
    static std::vector<String> detectAndStripExtensionLines(const std::vector<String>& lines, std::vector<String>* extensionRelatedSourceLines);

private:
    const std::vector<String>& m_sourceCodes;
    const std::vector<String>& m_sourceNames;
    std::vector<String> m_headerSection;
    unsigned int m_glslVersion;
    bool m_isOpenGLES;
    bool m_enableDebugComments;
};

} // namespace zrf
