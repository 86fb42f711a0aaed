/*
 * Creates and deletes renderbuffer names through the context's function table.
 */
#include "LibRender/zrfOglRcRenderbuffer.h"

#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLFunctions.h"

namespace zrf {

ref<OglRcRenderbuffer> OglRcRenderbuffer::create(OpenGLContext* oglContext)
{
    ref<OglRcRenderbuffer> rc = new OglRcRenderbuffer;
    // This reserves a name only; storage is left to the caller. A name still 0 afterwards gives a
    // null reference.
    oglContext->functions()->glGenRenderbuffers(1, &rc->m_openGLObjId);
    return rc->m_openGLObjId != 0 ? rc : ref<OglRcRenderbuffer>();
}

void OglRcRenderbuffer::deleteResource(OpenGLContext* oglContext)
{
    // Lets the call be repeated after a deletion or a forgotten name.
    if (m_openGLObjId == 0) return;
    oglContext->functions()->glDeleteRenderbuffers(1, &m_openGLObjId);
    m_openGLObjId = 0;
}

} // namespace zrf
