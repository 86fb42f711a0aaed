#pragma once

#include "LibRender/zrfOpenGLFunctionSlots.h"

namespace zrf {

// A few further calls outside the main table.
class OpenGLAuxFunctions
{
public:
    virtual ~OpenGLAuxFunctions() = default;

    ZRF_OGL_AUX_FUNCTION_SLOTS(ZRF_OGL_DECLARE_PURE_SLOT)
};

} // namespace zrf
