/*
 * Passes the chosen winding to glFrontFace; there is no enable flag, so each apply sets it.
 */
#include "LibRender/zrfRenderStateFrontFace.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFunctions.h"

namespace zrf {

RenderStateFrontFace::RenderStateFrontFace(Mode faceMode) : RenderState(FRONT_FACE), m_faceMode(faceMode) {}

void RenderStateFrontFace::applyOpenGL(OpenGLContext* oglContext) const
{
    // Any value other than CW selects counter-clockwise, which is also the initial setting in
    // OpenGL.
    oglContext->functions()->glFrontFace(m_faceMode == CW ? 0x0900u : 0x0901u); // GL_CW : GL_CCW
    ZRF_CHECK_OGL(oglContext);
}

} // namespace zrf
