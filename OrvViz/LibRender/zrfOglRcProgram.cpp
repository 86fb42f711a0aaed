/*
 * Creates and deletes program objects through the context's function table.
 */
#include "LibRender/zrfOglRcProgram.h"

#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLFunctions.h"

namespace zrf {

ref<OglRcProgram> OglRcProgram::create(OpenGLContext* oglContext)
{
    ref<OglRcProgram> rc = new OglRcProgram;
    rc->m_openGLObjId = oglContext->functions()->glCreateProgram();
    // A name of 0 means that OpenGL made no program; the caller then has to handle a null
    // reference.
    return rc->m_openGLObjId != 0 ? rc : ref<OglRcProgram>();
}

void OglRcProgram::deleteResource(OpenGLContext* oglContext)
{
    if (m_openGLObjId == 0) return;
    oglContext->functions()->glDeleteProgram(m_openGLObjId);
    // Without this reset the base destructor would assert.
    m_openGLObjId = 0;
}

} // namespace zrf
