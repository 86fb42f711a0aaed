/*
 * Translates the depth settings and applies them, with the comparison and write mask sent only
 * when the depth test is on.
 */
#include "LibRender/zrfRenderStateDepth.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFunctions.h"

namespace zrf {

RenderStateDepth::RenderStateDepth(bool depthTest, Function func, bool depthWrite)
    : RenderState(DEPTH), m_depthFunc(func), m_enableDepthTest(depthTest), m_enableDepthWrite(depthWrite)
{
}

unsigned int RenderStateDepth::depthFuncOpenGL() const
{
    // GL_NEVER .. GL_ALWAYS are consecutive in this order.
    const int value = static_cast<int>(m_depthFunc);
    // Adds the enum value to the first constant, so GREATER, which is 4, gives 0x0204. Reordering
    // the enum would silently select other comparisons.
    if (value >= 0 && value <= 7) return 0x0200u + static_cast<unsigned int>(value);
    ZRF_FAIL_MSG("Unhandled depth func");
    return 0;
}

void RenderStateDepth::applyOpenGL(OpenGLContext* oglContext) const
{
    OpenGLFunctions* gl = oglContext->functions();
    const unsigned int depthTest = 0x0B71; // GL_DEPTH_TEST
    if (m_enableDepthTest)
    {
        gl->glDepthFunc(depthFuncOpenGL());
        gl->glDepthMask(m_enableDepthWrite ? 1 : 0);
        gl->glEnable(depthTest);
    }
    else
    {
        // OpenGL writes no depth while the test is disabled, so the comparison and mask can stay
        // as the context has them.
        gl->glDisable(depthTest);
    }
    ZRF_CHECK_OGL(oglContext);
}

} // namespace zrf
