#pragma once

#include "LibRender/zrfOpenGLFunctionSlots.h"

namespace zrf {

// Calls of the fixed-function pipeline (and GLU's mipmap builder).
class OpenGLFixedFunctions
{
public:
    virtual ~OpenGLFixedFunctions() = default;

    ZRF_OGL_FIXED_FUNCTION_SLOTS(ZRF_OGL_DECLARE_PURE_SLOT)
};

} // namespace zrf
