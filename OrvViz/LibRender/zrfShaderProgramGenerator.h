/*
 * Declares the builder that gathers shader snippets and options and turns them into a program.
 * Callers add or configure snippets and set options first, then call generate, which reads all of
 * it at once.
 */
#pragma once

#include "LibCore/zrfObject.h"
#include "LibCore/zrfString.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfShaderSourceRepository.h"

#include <vector>

namespace zrf {

class ShaderProgram;
class ShaderSourceProvider;

// Collects GLSL texts per stage and turns them into a new, unlinked shader program.
class ShaderProgramGenerator
{
public:
    ShaderProgramGenerator(String programName, ShaderSourceProvider* sourceProvider, const OpenGLCapabilities& capabilities);

    void addVertexCode(ShaderSourceRepository::ShaderIdent shaderIdent);
    void addFragmentCode(ShaderSourceRepository::ShaderIdent shaderIdent);
    void addGeometryCode(ShaderSourceRepository::ShaderIdent shaderIdent);
    void addVertexCode(const String& code);
    void addFragmentCode(const String& code);
    void addVertexCodeFromFile(String fileName);
    void addFragmentCodeFromFile(String fileName);

    // This option and the next can only be switched on. Set them before generate, since they have
    // no effect on a program already returned.
    void setNormalInterpolationFlat() { m_normalInterpolationFlat = true; }
    void setFragmentShaderComputedFlatNormals() { m_fragmentShaderComputedFlatNormals = true; }

    void configureStandardHeadlightColor();
    void configureStandardHeadlightColorWithClipping();
    void configureStandardHeadlightTexture();

    ref<ShaderProgram> generate();

private:
    // vs_Standard with the given source, the simple headlight and fs_Standard; clipping adds the clip-distance snippets.
    void configureStandardHeadlight(ShaderSourceRepository::ShaderIdent source, bool clipping);
    // A plain pointer that does not keep the provider alive. It must stay valid for as long as
    // snippets are added by ident or file name; generate doesn't use it.
    ShaderSourceProvider* m_sourceProvider;
    String m_programName;
    OpenGLCapabilities m_capabilities;
    // Each code list has a name list of the same length further down, matched by index.
    std::vector<String> m_vertexCodes;
    std::vector<String> m_fragmentCodes;
    std::vector<String> m_geometryCodes;
    std::vector<String> m_vertexCodeNames;
    std::vector<String> m_fragmentCodeNames;
    std::vector<String> m_geometryCodeNames;
    bool m_normalInterpolationFlat;
    bool m_fragmentShaderComputedFlatNormals;
};

} // namespace zrf
