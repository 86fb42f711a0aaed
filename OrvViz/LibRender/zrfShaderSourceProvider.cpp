/*
 * Serves GLSL text from two independent places: built-in snippets through the repository, and
 * .glsl files looked up in the registered directories in order, where the first one that opens
 * wins.
 */
#include "LibRender/zrfShaderSourceProvider.h"

#include "LibCore/zrfAssert.h"

#include <fstream>
#include <string>

namespace zrf {

ShaderSourceProvider::ShaderSourceProvider()
    : m_sourceRepository(new ShaderSourceRepository)
{
}

ShaderSourceProvider::~ShaderSourceProvider() = default;

ShaderSourceProvider* ShaderSourceProvider::instance()
{
    // The static ref keeps its own reference, so the raw pointer stays valid for callers.
    static const ref<ShaderSourceProvider> s_provider(new ShaderSourceProvider);
    return s_provider.p();
}

String ShaderSourceProvider::getSourceFromRepository(ShaderSourceRepository::ShaderIdent shaderIdent, const OpenGLCapabilities& capabilities)
{
    ZRF_ASSERT(m_sourceRepository.notNull());
    return m_sourceRepository->shaderSource(shaderIdent, capabilities);
}

void ShaderSourceProvider::setSourceRepository(ShaderSourceRepository* sourceRepository)
{
    m_sourceRepository = sourceRepository;
}

void ShaderSourceProvider::addFileSearchDirectory(String directory)
{
    m_fileSearchDirectories.push_back(directory);
}

String ShaderSourceProvider::getSourceFromFile(String fileName)
{
    for (const String& directory : m_fileSearchDirectories)
    {
        // Each directory gets a fresh buffer, because loadFile appends and does not clear.
        CharArray buffer;
        if (loadFile(directory + fileName + ".glsl", &buffer))
        {
            return String(std::string(buffer.ptr(), buffer.size()));
        }
    }
    return String();
}

bool ShaderSourceProvider::loadFile(const String& fileName, CharArray* buffer)
{
    ZRF_ASSERT(buffer);
    std::ifstream file(fileName.toUtf8String(), std::ios::in | std::ios::binary);
    if (!file.is_open())
    {
        return false;
    }
    std::string line;
    while (std::getline(file, line))
    {
        for (char c : line)
        {
            buffer->push_back(c);
        }
        // getline strips the newline, so it is put back. A last line without one gains it, which
        // keeps a directive in a text joined after it on its own line.
        buffer->push_back('\n');
    }
    return true;
}

} // namespace zrf
