#pragma once

#include "LibRender/zrfOpenGLFixedFunctions.h"

namespace zrf {

// Fixed-function calls straight into the OpenGL and GLU libraries.
class OpenGLFixedFunctions_glew : public OpenGLFixedFunctions
{
public:
    OpenGLFixedFunctions_glew();

    ZRF_OGL_FIXED_FUNCTION_SLOTS(ZRF_OGL_DECLARE_OVERRIDE_SLOT)

private:
    OpenGLFixedEntryPoints m_entryPoints;
};

} // namespace zrf
