#pragma once

#include "LibCore/zrfCharArray.h"
#include "LibCore/zrfObject.h"
#include "LibCore/zrfString.h"
#include "LibRender/zrfShaderSourceRepository.h"

#include <vector>

namespace zrf {

class OpenGLCapabilities;

// The process-wide source of GLSL text: repository snippets and ".glsl" files.
class ShaderSourceProvider : public Object
{
public:
    ShaderSourceProvider();
    ~ShaderSourceProvider() override;

    static ShaderSourceProvider* instance();

    String getSourceFromRepository(ShaderSourceRepository::ShaderIdent shaderIdent, const OpenGLCapabilities& capabilities);
    void setSourceRepository(ShaderSourceRepository* sourceRepository);

    // Directories are joined to file names as they stand, so give them with their trailing separator.
    void addFileSearchDirectory(String directory);
    String getSourceFromFile(String fileName);
    static bool loadFile(const String& fileName, CharArray* buffer);

private:
    ref<ShaderSourceRepository> m_sourceRepository;
    std::vector<String> m_fileSearchDirectories;
};

} // namespace zrf
