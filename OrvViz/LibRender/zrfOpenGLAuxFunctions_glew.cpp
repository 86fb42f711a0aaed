/*
 * Forwards each auxiliary call to an entry point copied from GLEW once, at construction, so GLEW
 * has to be initialised before.
 */
#include "LibRender/zrfOpenGLAuxFunctions_glew.h"

#include "LibRender/zrfOpenGLBackend_glew.h"

namespace zrf {

OpenGLAuxFunctions_glew::OpenGLAuxFunctions_glew()
{
    glew_backend::resolve(&m_entryPoints);
}

#define ZRF_GLEW_AUX_FORWARD_SLOT(ret, name, params, args) \
    ret OpenGLAuxFunctions_glew::name params { return m_entryPoints.p_##name args; }
ZRF_OGL_AUX_FUNCTION_SLOTS(ZRF_GLEW_AUX_FORWARD_SLOT)
#undef ZRF_GLEW_AUX_FORWARD_SLOT

} // namespace zrf
