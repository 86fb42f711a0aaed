#pragma once

#include "LibRender/zrfOpenGLFunctionSlots.h"

namespace orv {
namespace vis {

struct OpenGLBackendInfo;
class OpenGLFixedFunctionsBackend;

// The OpenGL entry points an application supplies for the rendering: one operation per OpenGL
// call, with the arguments and result of the function of the same name. Given to
// VisualizationComponent::createOpenGLContextGroup(); the application keeps it alive as long as
// the group.
class OpenGLFunctionsBackend
{
public:
    OpenGLFunctionsBackend();
    virtual ~OpenGLFunctionsBackend();
    OpenGLFunctionsBackend(const OpenGLFunctionsBackend&) = delete;
    OpenGLFunctionsBackend& operator=(const OpenGLFunctionsBackend&) = delete;

    // Called once per initialisation of the group, with the context to use current: resolves the
    // entry points and fills info. False when the backend cannot work with this context.
    virtual bool initializeBackend(OpenGLBackendInfo* info) = 0;
    // The fixed-function calls, or null (the default) when the backend offers none.
    virtual OpenGLFixedFunctionsBackend* fixedFunctionsBackend();

    ZRF_OGL_FUNCTION_SLOTS(ZRF_OGL_DECLARE_PURE_SLOT)
};

} // namespace vis
} // namespace orv
