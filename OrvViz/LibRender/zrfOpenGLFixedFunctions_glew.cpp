/*
 * Backs the fixed-function table with entry points that the constructor resolves once; each
 * generated method forwards its arguments to the matching pointer.
 */
#include "LibRender/zrfOpenGLFixedFunctions_glew.h"

#include "LibRender/zrfOpenGLBackend_glew.h"

namespace zrf {

OpenGLFixedFunctions_glew::OpenGLFixedFunctions_glew()
{
    glew_backend::resolve(&m_entryPoints);
}

#define ZRF_GLEW_FIXED_FORWARD_SLOT(ret, name, params, args) \
    ret OpenGLFixedFunctions_glew::name params { return m_entryPoints.p_##name args; }
ZRF_OGL_FIXED_FUNCTION_SLOTS(ZRF_GLEW_FIXED_FORWARD_SLOT)
#undef ZRF_GLEW_FIXED_FORWARD_SLOT

} // namespace zrf
