/*
 * Applies line width in every context and line smoothing only on desktop OpenGL.
 */
#include "LibRender/zrfRenderStateLine.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFunctions.h"

namespace zrf {

// Smoothing starts off and has to be switched on with enableSmooth.
RenderStateLine::RenderStateLine(float lineWidth) : RenderState(LINE), m_lineWidth(lineWidth), m_smooth(false) {}

void RenderStateLine::applyOpenGL(OpenGLContext* oglContext) const
{
    OpenGLFunctions* gl = oglContext->functions();
    // A stored width beyond what the context draws is drawn at its widest.
    gl->glLineWidth(oglContext->capabilities()->boundedLineWidth(m_lineWidth));
    // Elsewhere the smooth flag is ignored without a logged error, since OpenGL ES 2.0 and later
    // have no such switch.
    if (oglContext->capabilities()->isDesktopOpenGL())
    {
        const unsigned int lineSmooth = 0x0B20; // GL_LINE_SMOOTH
        if (m_smooth)
            gl->glEnable(lineSmooth);
        else
            gl->glDisable(lineSmooth);
    }
}

} // namespace zrf
