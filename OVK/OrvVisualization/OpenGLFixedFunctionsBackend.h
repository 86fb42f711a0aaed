#pragma once

#include "LibRender/zrfOpenGLFunctionSlots.h"

namespace orv {
namespace vis {

// The fixed-function OpenGL (and GLU) calls an application may serve, one operation per call with
// the arguments of the function of the same name.
class OpenGLFixedFunctionsBackend
{
public:
    OpenGLFixedFunctionsBackend();
    virtual ~OpenGLFixedFunctionsBackend();
    OpenGLFixedFunctionsBackend(const OpenGLFixedFunctionsBackend&) = delete;
    OpenGLFixedFunctionsBackend& operator=(const OpenGLFixedFunctionsBackend&) = delete;

    ZRF_OGL_FIXED_FUNCTION_SLOTS(ZRF_OGL_DECLARE_PURE_SLOT)
};

} // namespace vis
} // namespace orv
