/*
 * Creates and deletes framebuffer names through the context's function table.
 */
#include "LibRender/zrfOglRcFramebuffer.h"

#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLFunctions.h"

namespace zrf {

ref<OglRcFramebuffer> OglRcFramebuffer::create(OpenGLContext* oglContext)
{
    ref<OglRcFramebuffer> rc = new OglRcFramebuffer;
    oglContext->functions()->glGenFramebuffers(1, &rc->m_openGLObjId);
    // On failure the handle dies with name 0, which the base destructor's assertion accepts, and
    // the caller gets a null reference.
    return rc->m_openGLObjId != 0 ? rc : ref<OglRcFramebuffer>();
}

void OglRcFramebuffer::deleteResource(OpenGLContext* oglContext)
{
    if (m_openGLObjId == 0) return;
    oglContext->functions()->glDeleteFramebuffers(1, &m_openGLObjId);
    // Zeroing the name makes a second call do nothing.
    m_openGLObjId = 0;
}

} // namespace zrf
