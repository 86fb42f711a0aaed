/*
 * Turns the culling flag and face mode into the matching OpenGL calls.
 */
#include "LibRender/zrfRenderStateCullFace.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFunctions.h"

namespace zrf {

RenderStateCullFace::RenderStateCullFace(bool enableCulling, Mode faceMode)
    : RenderState(CULL_FACE), m_enableCulling(enableCulling), m_faceMode(faceMode)
{
}

// The face mode is sent only while culling is on. With culling off, the context keeps its former
// mode, which has no effect until culling is enabled again, and then this method sets the mode
// first.
void RenderStateCullFace::applyOpenGL(OpenGLContext* oglContext) const
{
    OpenGLFunctions* gl = oglContext->functions();
    const unsigned int cullFace = 0x0B44; // GL_CULL_FACE
    if (m_enableCulling)
    {
        // GL_BACK, GL_FRONT, otherwise GL_FRONT_AND_BACK
        const unsigned int mode = m_faceMode == BACK ? 0x0405u : (m_faceMode == FRONT ? 0x0404u : 0x0408u);
        gl->glCullFace(mode);
        gl->glEnable(cullFace);
    }
    else
    {
        // Must be called explicitly, because an earlier state may have left culling on in the
        // context.
        gl->glDisable(cullFace);
    }
    ZRF_CHECK_OGL(oglContext);
}

} // namespace zrf
