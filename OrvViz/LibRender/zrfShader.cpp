/*
 * Compiles one GLSL stage on demand and tracks whether the result is still usable. compile()
 * reuses a live compiled object, otherwise obtains a shader object, uploads the source and checks
 * the compile status; failures go to the logger of the context group. The compiled flag alone is
 * not enough, because the OpenGL object can vanish with its group's resources, so it is combined
 * with hasLiveShaderObject().
 */
#include "LibRender/zrfShader.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfLogger.h"
#include "LibRender/zrfOglRc.h"
#include "LibRender/zrfOglRcShader.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfOpenGLResourceManager.h"
#include "LibRender/zrfShaderProgram.h"

#include <vector>

namespace zrf {

namespace {
const unsigned int kShaderCompileStatus = 0x8B81; // GL_COMPILE_STATUS
const unsigned int kShaderInfoLogLength = 0x8B84; // GL_INFO_LOG_LENGTH

unsigned int glShaderType(Shader::ShaderType type)
{
    switch (type)
    {
        case Shader::VERTEX_SHADER: return 0x8B31;   // GL_VERTEX_SHADER
        case Shader::FRAGMENT_SHADER: return 0x8B30; // GL_FRAGMENT_SHADER
        case Shader::GEOMETRY_SHADER: return 0x8DD9; // GL_GEOMETRY_SHADER
    }
    // Reached only for a value outside the enum; it is reported and then treated as a vertex
    // shader.
    ZRF_FAIL_MSG("Unhandled shader type");
    return 0x8B31;
}

void logShaderError(OpenGLContext* oglContext, const String& message, const CodeLocation& location)
{
    // Both the group and its logger may be null, and then the message is dropped; callers still
    // see the failure in compile()'s return value.
    Logger* logger = oglContext->group() ? oglContext->group()->logger() : nullptr;
    if (logger && logger->level() >= Logger::LEVEL_ERROR) logger->error(message, location);
}
} // namespace

// Leaves the source empty, and the class has no setter for it, so compile() on such a shader logs
// an error and returns false.
Shader::Shader(ShaderType shaderType, const String& shaderName)
    : m_shaderType(shaderType), m_shaderName(shaderName), m_isCompiled(false), m_compiledVersionTick(-1)
{
}

Shader::Shader(ShaderType shaderType, const String& shaderName, const String& source)
    : m_shaderType(shaderType), m_shaderName(shaderName), m_source(source), m_isCompiled(false), m_compiledVersionTick(-1)
{
}

Shader::~Shader()
{
    ZRF_ASSERT(OglRc::isSafeToRelease(m_oglRcShader.p()));
}

bool Shader::compile(OpenGLContext* oglContext)
{
    ZRF_ASSERT_RETURN_VALUE(ShaderProgram::supportedOpenGL(oglContext), false);
    // Both conditions matter: the flag stays true when the OpenGL object is deleted from outside,
    // and an object can exist after a failed compile.
    if (hasLiveShaderObject() && m_isCompiled) return true;

    m_isCompiled = false;
    // A shader object deleted with its context group's resources is made anew in this context.
    if (m_oglRcShader.notNull() && m_oglRcShader->oglId() == 0) m_oglRcShader = nullptr;
    if (m_oglRcShader.isNull())
    {
        m_oglRcShader = oglContext->resourceManager()->createOglRcShader(oglContext, glShaderType(m_shaderType));
        if (m_oglRcShader.isNull()) return false;
    }

    if (m_source.isEmpty())
    {
        logShaderError(oglContext, String("Error compiling shader: '%1'\n").arg(m_shaderName) + "Shader source is empty", ZRF_CODE_LOCATION);
        return false;
    }

    OpenGLFunctions* gl = oglContext->functions();
    // The array must stay alive until glShaderSource() returns, since sources points into it.
    // OpenGL copies the text during that call, and the null lengths argument means the string is
    // zero-terminated.
    const CharArray text = m_source.toAscii();
    const char* sources[] = { text.ptr() };
    gl->glShaderSource(m_oglRcShader->oglId(), 1, sources, nullptr);
    ZRF_CHECK_OGL(oglContext);

    gl->glCompileShader(m_oglRcShader->oglId());
    int status = 0;
    gl->glGetShaderiv(m_oglRcShader->oglId(), kShaderCompileStatus, &status);
    if (status == 1)
    {
        // The tick starts at -1, so the first success gives 0 and a later recompile gives 1. It
        // does not rise on failure.
        ++m_compiledVersionTick;
        m_isCompiled = true;
        return true;
    }

    logShaderError(oglContext, String("Error compiling shader: '%1'\n").arg(m_shaderName) + "GLSL details:\n" + shaderInfoLog(oglContext),
                   ZRF_CODE_LOCATION);
    return false;
}

int Shader::compiledVersionTick() const
{
    // Hides the stored tick while the shader is unusable, without resetting it.
    return (m_isCompiled && hasLiveShaderObject()) ? m_compiledVersionTick : -1;
}

bool Shader::hasLiveShaderObject() const
{
    return m_oglRcShader.notNull() && m_oglRcShader->oglId() != 0;
}

unsigned int Shader::shaderOglId() const
{
    return OglRc::safeOglId(m_oglRcShader.p());
}

String Shader::shaderInfoLog(OpenGLContext* oglContext) const
{
    if (m_oglRcShader.isNull()) return "Shader object not created.";
    OpenGLFunctions* gl = oglContext->functions();
    if (!gl->glIsShader(m_oglRcShader->oglId())) return "Shader object identifier does not correspond to a shader object.";
    int length = 0;
    gl->glGetShaderiv(m_oglRcShader->oglId(), kShaderInfoLogLength, &length);
    if (length <= 0) return String();
    // One extra zeroed byte keeps the buffer terminated whatever OpenGL writes within length.
    std::vector<char> buffer(static_cast<size_t>(length) + 1, 0);
    gl->glGetShaderInfoLog(m_oglRcShader->oglId(), length, nullptr, buffer.data());
    return String::fromUtf8(buffer.data());
}

void Shader::deleteShader(OpenGLContext* oglContext)
{
    ZRF_ASSERT_RETURN(oglContext);
    if (m_oglRcShader.isNull()) return;
    m_oglRcShader->deleteResource(oglContext);
    ZRF_CHECK_OGL(oglContext);
    m_oglRcShader = nullptr;
    // The tick is kept on purpose of comparison: compiling again after a delete gives a higher
    // number than before, so the new object is not mistaken for the old one.
    m_isCompiled = false;
}

} // namespace zrf
