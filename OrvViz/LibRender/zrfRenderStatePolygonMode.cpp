/*
 * Translates the fill, line or point mode of each face side and sends them with one call or two.
 */
#include "LibRender/zrfRenderStatePolygonMode.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFunctions.h"

namespace zrf {

RenderStatePolygonMode::RenderStatePolygonMode(Mode frontAndBackFaceMode)
    : RenderState(POLYGON_MODE), m_frontFaceMode(frontAndBackFaceMode), m_backFaceMode(frontAndBackFaceMode)
{
}

void RenderStatePolygonMode::set(Mode frontAndBackMode)
{
    m_frontFaceMode = frontAndBackMode;
    m_backFaceMode = frontAndBackMode;
}

// LINE and POINT mean the Mode values here, because the enum in this class hides the RenderState
// kinds of the same names. FILL gives 0x1B02; a value outside the enum is reported as a failure
// and yields 0.
unsigned int RenderStatePolygonMode::polygonModeOpenGL(Mode mode)
{
    switch (mode)
    {
        case FILL: return 0x1B02;  // GL_FILL
        case LINE: return 0x1B01;  // GL_LINE
        case POINT: return 0x1B00; // GL_POINT
    }
    ZRF_FAIL_MSG("Unhandled polygon mode");
    return 0;
}

void RenderStatePolygonMode::applyOpenGL(OpenGLContext* oglContext) const
{
    // OpenGL ES has no glPolygonMode, so the modes are ignored there without a logged error.
    if (oglContext->capabilities()->isDesktopOpenGL())
    {
        OpenGLFunctions* gl = oglContext->functions();
        // Equal modes must use the combined face value, since core profiles accept no other face
        // in glPolygonMode.
        if (m_frontFaceMode == m_backFaceMode)
        {
            gl->glPolygonMode(0x0408, polygonModeOpenGL(m_frontFaceMode)); // GL_FRONT_AND_BACK
        }
        else
        {
            gl->glPolygonMode(0x0404, polygonModeOpenGL(m_frontFaceMode)); // GL_FRONT
            gl->glPolygonMode(0x0405, polygonModeOpenGL(m_backFaceMode));  // GL_BACK
        }
    }
    ZRF_CHECK_OGL(oglContext);
}

} // namespace zrf
