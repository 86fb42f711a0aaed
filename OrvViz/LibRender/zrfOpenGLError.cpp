/*
 * Reads OpenGL's error queue through the function table of a context and reports what it finds on
 * the logger of the context's group. Reading an error removes it, so a check consumes the errors
 * it sees and a second check no longer finds them. A process-wide switch turns off zrf_check_ogl
 * alone; the other checks ignore it.
 */
#include "LibRender/zrfOpenGLError.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfLogger.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibRender/zrfOpenGLFunctions.h"

#include <cstdio>

namespace zrf {

namespace {
bool s_checkOglEnabled = true;

// Null when there is no context or the context has no group; callers then still read the errors
// but log nothing.
Logger* groupLogger(OpenGLContext* oglContext)
{
    OpenGLContextGroup* group = oglContext ? oglContext->group() : nullptr;
    return group ? group->logger() : nullptr;
}
} // namespace

void OpenGLError::zrf_check_ogl(OpenGLContext* oglContext, const CodeLocation& codeLocation)
{
    if (!s_checkOglEnabled) return;

    OpenGLFunctions* gl = oglContext->functions();
    unsigned int err = gl->glGetError();
    int errorCount = 0;
    while (err != 0)
    {
        ZRF_ASSERT(oglContext && oglContext->isCurrent());
        Logger* logger = groupLogger(oglContext);
        if (logger) logger->error(String("OGL(") + mapOpenGLErrorToString(err) + "): ", codeLocation);

        // The eleventh error is still logged, then the check gives up and leaves the rest pending.
        // Without a limit, a glGetError that keeps failing, as it can with no current context,
        // would hold the loop forever.
        if (++errorCount >= MAX_ERRORS_PER_CHECK)
        {
            if (logger) logger->error("Too many OpenGL errors, aborting error detection!");
            return;
        }
        err = gl->glGetError();
    }
}

bool OpenGLError::testAndReportOpenGLError(OpenGLContext* oglContext, const char* operation, const CodeLocation& codeLocation)
{
    ZRF_ASSERT_RETURN_VALUE(oglContext && oglContext->isCurrent(), false);
    OpenGLFunctions* gl = oglContext->functions();
    Logger* logger = groupLogger(oglContext);
    unsigned int err = gl->glGetError();
    const bool hadError = (err != 0);
    while (err != 0)
    {
        if (logger)
        {
            logger->error(String("Operation: ") + String(operation) + "\nOGL(" + mapOpenGLErrorToString(err) + "): ", codeLocation);
        }
        err = gl->glGetError();
    }
    return hadError;
}

// Empties the whole queue and logs nothing, so the codes are lost to later checks.
bool OpenGLError::hasOpenGLError(OpenGLContext* oglContext)
{
    ZRF_ASSERT_RETURN_VALUE(oglContext && oglContext->isCurrent(), false);
    OpenGLFunctions* gl = oglContext->functions();
    bool hadError = false;
    while (gl->glGetError() != 0) hadError = true;
    return hadError;
}

void OpenGLError::clearOpenGLError(OpenGLContext* oglContext)
{
    ZRF_ASSERT_RETURN(oglContext && oglContext->isCurrent());
    OpenGLFunctions* gl = oglContext->functions();
    while (gl->glGetError() != 0)
    {
    }
}

String OpenGLError::mapOpenGLErrorToString(unsigned int errorCode)
{
    switch (errorCode)
    {
        case 0: return "GL_NO_ERROR";
        case 0x0500: return "GL_INVALID_ENUM";
        case 0x0501: return "GL_INVALID_VALUE";
        case 0x0502: return "GL_INVALID_OPERATION";
        case 0x0503: return "GL_STACK_OVERFLOW";
        case 0x0504: return "GL_STACK_UNDERFLOW";
        case 0x0505: return "GL_OUT_OF_MEMORY";
        default: break;
    }
    char text[16];
    // A code outside the table is printed in hexadecimal, for example "0x0506". A 32-bit code
    // takes at most ten characters and the terminator, which fit the 16 bytes.
    std::snprintf(text, sizeof(text), "0x%04x", errorCode);
    return String(text);
}

void OpenGLError::enableCheckOgl(bool enable)
{
    s_checkOglEnabled = enable;
}

bool OpenGLError::isCheckOglEnabled()
{
    return s_checkOglEnabled;
}

} // namespace zrf
