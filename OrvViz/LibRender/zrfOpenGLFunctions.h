#pragma once

#include "LibRender/zrfOpenGLFunctionSlots.h"

namespace zrf {

class OpenGLContext;
class OpenGLCapabilities;
class OpenGLInfo;
class OpenGLFixedFunctions;
class OpenGLAuxFunctions;

// The function table through which every OpenGL call of the framework goes.
class OpenGLFunctions
{
public:
    virtual ~OpenGLFunctions() = default;

    // Prepares the table for the current context, configures the capabilities and fills the info.
    virtual bool initializeFunctions(OpenGLContext* currentContext, OpenGLCapabilities* capabilities, OpenGLInfo* info) = 0;
    // Null when the context has no fixed-function pipeline.
    virtual OpenGLFixedFunctions* fixedFunctions() = 0;
    virtual OpenGLAuxFunctions* auxFunctions() = 0;

    ZRF_OGL_FUNCTION_SLOTS(ZRF_OGL_DECLARE_PURE_SLOT)
};

} // namespace zrf
