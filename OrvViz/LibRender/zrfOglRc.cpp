#include "LibRender/zrfOglRc.h"

#include "LibCore/zrfAssert.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLFunctions.h"

namespace zrf {

OglRc::~OglRc()
{
    ZRF_ASSERT(m_openGLObjId == 0);
}

unsigned int OglRc::safeOglId(const OglRc* oglRc)
{
    return oglRc ? oglRc->oglId() : 0;
}

bool OglRc::isSafeToRelease(const OglRc* oglRc)
{
    return !(oglRc && oglRc->refCount() == 1 && oglRc->oglId() != 0);
}

ref<OglRcShader> OglRcShader::create(OpenGLContext* oglContext, unsigned int shaderType)
{
    ref<OglRcShader> rc = new OglRcShader;
    rc->m_openGLObjId = oglContext->functions()->glCreateShader(shaderType);
    return rc->m_openGLObjId != 0 ? rc : ref<OglRcShader>();
}

void OglRcShader::deleteResource(OpenGLContext* oglContext)
{
    if (m_openGLObjId == 0) return;
    oglContext->functions()->glDeleteShader(m_openGLObjId);
    m_openGLObjId = 0;
}

ref<OglRcProgram> OglRcProgram::create(OpenGLContext* oglContext)
{
    ref<OglRcProgram> rc = new OglRcProgram;
    rc->m_openGLObjId = oglContext->functions()->glCreateProgram();
    return rc->m_openGLObjId != 0 ? rc : ref<OglRcProgram>();
}

void OglRcProgram::deleteResource(OpenGLContext* oglContext)
{
    if (m_openGLObjId == 0) return;
    oglContext->functions()->glDeleteProgram(m_openGLObjId);
    m_openGLObjId = 0;
}

ref<OglRcTexture> OglRcTexture::create(OpenGLContext* oglContext)
{
    ref<OglRcTexture> rc = new OglRcTexture;
    oglContext->functions()->glGenTextures(1, &rc->m_openGLObjId);
    return rc->m_openGLObjId != 0 ? rc : ref<OglRcTexture>();
}

void OglRcTexture::deleteResource(OpenGLContext* oglContext)
{
    if (m_openGLObjId == 0) return;
    oglContext->functions()->glDeleteTextures(1, &m_openGLObjId);
    m_openGLObjId = 0;
}

ref<OglRcRenderbuffer> OglRcRenderbuffer::create(OpenGLContext* oglContext)
{
    ref<OglRcRenderbuffer> rc = new OglRcRenderbuffer;
    oglContext->functions()->glGenRenderbuffers(1, &rc->m_openGLObjId);
    return rc->m_openGLObjId != 0 ? rc : ref<OglRcRenderbuffer>();
}

void OglRcRenderbuffer::deleteResource(OpenGLContext* oglContext)
{
    if (m_openGLObjId == 0) return;
    oglContext->functions()->glDeleteRenderbuffers(1, &m_openGLObjId);
    m_openGLObjId = 0;
}

ref<OglRcFramebuffer> OglRcFramebuffer::create(OpenGLContext* oglContext)
{
    ref<OglRcFramebuffer> rc = new OglRcFramebuffer;
    oglContext->functions()->glGenFramebuffers(1, &rc->m_openGLObjId);
    return rc->m_openGLObjId != 0 ? rc : ref<OglRcFramebuffer>();
}

void OglRcFramebuffer::deleteResource(OpenGLContext* oglContext)
{
    if (m_openGLObjId == 0) return;
    oglContext->functions()->glDeleteFramebuffers(1, &m_openGLObjId);
    m_openGLObjId = 0;
}

} // namespace zrf
