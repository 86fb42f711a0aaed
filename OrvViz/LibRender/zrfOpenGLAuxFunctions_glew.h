#pragma once

#include "LibRender/zrfOpenGLAuxFunctions.h"

namespace zrf {

// Further calls, resolved through GLEW.
class OpenGLAuxFunctions_glew : public OpenGLAuxFunctions
{
public:
    OpenGLAuxFunctions_glew();

    ZRF_OGL_AUX_FUNCTION_SLOTS(ZRF_OGL_DECLARE_OVERRIDE_SLOT)

private:
    OpenGLAuxEntryPoints m_entryPoints;
};

} // namespace zrf
