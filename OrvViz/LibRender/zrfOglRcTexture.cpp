/*
 * Creates and deletes texture names through the context's function table.
 */
#include "LibRender/zrfOglRcTexture.h"

#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLFunctions.h"

namespace zrf {

ref<OglRcTexture> OglRcTexture::create(OpenGLContext* oglContext)
{
    ref<OglRcTexture> rc = new OglRcTexture;
    // The name has no target or storage yet; OpenGL fixes the target at the first bind.
    oglContext->functions()->glGenTextures(1, &rc->m_openGLObjId);
    return rc->m_openGLObjId != 0 ? rc : ref<OglRcTexture>();
}

void OglRcTexture::deleteResource(OpenGLContext* oglContext)
{
    if (m_openGLObjId == 0) return;
    oglContext->functions()->glDeleteTextures(1, &m_openGLObjId);
    // Needed before the last reference goes, as the base destructor asserts a name of 0.
    m_openGLObjId = 0;
}

} // namespace zrf
