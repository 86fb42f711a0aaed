#pragma once

#include "LibCore/zrfString.h"

namespace zrf {

class CodeLocation;
class OpenGLContext;

// Reading and reporting the OpenGL error queue.
class OpenGLError
{
public:
    // Reads at most eleven pending errors and logs each on the group's logger.
    static void zrf_check_ogl(OpenGLContext* oglContext, const CodeLocation& codeLocation);
    // Drains all pending errors, logging each with the operation text; true when one was pending.
    static bool testAndReportOpenGLError(OpenGLContext* oglContext, const char* operation, const CodeLocation& codeLocation);
    static bool hasOpenGLError(OpenGLContext* oglContext);
    static void clearOpenGLError(OpenGLContext* oglContext);
    static String mapOpenGLErrorToString(unsigned int errorCode);

    static void enableCheckOgl(bool enable);
    static bool isCheckOglEnabled();

    // Most errors read by one check.
    static const int MAX_ERRORS_PER_CHECK = 11;
};

} // namespace zrf

#define ZRF_CHECK_OGL(oglContext) ::zrf::OpenGLError::zrf_check_ogl((oglContext), ZRF_CODE_LOCATION)
