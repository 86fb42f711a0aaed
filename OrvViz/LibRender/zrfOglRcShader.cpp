/*
 * Creates and deletes shader objects through the context's function table.
 */
#include "LibRender/zrfOglRcShader.h"

#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLFunctions.h"

namespace zrf {

ref<OglRcShader> OglRcShader::create(OpenGLContext* oglContext, unsigned int shaderType)
{
    ref<OglRcShader> rc = new OglRcShader;
    // OpenGL answers 0 for a shader type it does not accept, which turns into a null reference
    // below.
    rc->m_openGLObjId = oglContext->functions()->glCreateShader(shaderType);
    return rc->m_openGLObjId != 0 ? rc : ref<OglRcShader>();
}

void OglRcShader::deleteResource(OpenGLContext* oglContext)
{
    if (m_openGLObjId == 0) return;
    oglContext->functions()->glDeleteShader(m_openGLObjId);
    // The handle gives up the name even if OpenGL keeps an attached shader alive until it is
    // detached.
    m_openGLObjId = 0;
}

} // namespace zrf
