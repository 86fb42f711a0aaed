/*
 * Stores a stencil test in its own enums and translates it to OpenGL codes at the moment it is
 * applied. The translation indexes two constant tables by enum value, so the enum order in the
 * header and the table order here must stay in step.
 */
#include "LibRender/zrfRenderStateStencil.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFunctions.h"

namespace zrf {

namespace rsstencilgl {
// GL_NEVER, GL_LESS, GL_LEQUAL, GL_GREATER, GL_GEQUAL, GL_EQUAL, GL_NOTEQUAL, GL_ALWAYS
const unsigned int FUNCTIONS[8] = { 0x0200, 0x0201, 0x0203, 0x0204, 0x0206, 0x0202, 0x0205, 0x0207 };
// GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_INCR_WRAP, GL_DECR, GL_DECR_WRAP, GL_INVERT
const unsigned int OPERATIONS[8] = { 0x1E00, 0, 0x1E01, 0x1E02, 0x8507, 0x1E03, 0x8508, 0x150A };
} // namespace rsstencilgl

// ALWAYS with three KEEP operations lets each fragment pass and leaves the stencil buffer as it
// is, so enabling the test without further setup changes no output.
RenderStateStencil::RenderStateStencil()
    : RenderState(STENCIL),
      m_function(ALWAYS),
      m_functionRefValue(0),
      m_functionMask(0xFFFFFFFFu),
      m_opStencilFails(KEEP),
      m_opStencilPassesDepthFails(KEEP),
      m_opStencilPassesDepthPasses(KEEP),
      m_enable(false)
{
}

void RenderStateStencil::setFunction(Function func, int refValue, unsigned int mask)
{
    m_function = func;
    m_functionRefValue = refValue;
    m_functionMask = mask;
}

void RenderStateStencil::setOperation(Operation stencilFails, Operation stencilPassesDepthFails, Operation stencilPassesDepthPasses)
{
    m_opStencilFails = stencilFails;
    m_opStencilPassesDepthFails = stencilPassesDepthFails;
    m_opStencilPassesDepthPasses = stencilPassesDepthPasses;
}

// Table lookup guarded by the range 0 to 7. EQUAL has value 5 and gives 0x0202, while LEQUAL has
// value 2 and gives 0x0203, so the enum value cannot simply be added to 0x0200.
unsigned int RenderStateStencil::functionOpenGL(Function func)
{
    const int value = static_cast<int>(func);
    if (value >= 0 && value <= 7) return rsstencilgl::FUNCTIONS[value];
    ZRF_FAIL_MSG("Unhandled stencil func");
    return 0;
}

// Same lookup for operations: INCR_WRAP has value 4 and gives 0x8507. The result 0 is also the
// regular code for ZERO.
unsigned int RenderStateStencil::operationOpenGL(Operation op)
{
    const int value = static_cast<int>(op);
    if (value >= 0 && value <= 7) return rsstencilgl::OPERATIONS[value];
    ZRF_FAIL_MSG("Unhandled stencil operation");
    return 0;
}

void RenderStateStencil::applyOpenGL(OpenGLContext* oglContext) const
{
    OpenGLFunctions* gl = oglContext->functions();
    const unsigned int stencilTest = 0x0B90; // GL_STENCIL_TEST
    // Function and operations matter just while the test is on, so a disabled state sends the
    // switch alone and leaves the previous settings in the context.
    if (m_enable)
    {
        gl->glStencilFunc(functionOpenGL(m_function), m_functionRefValue, m_functionMask);
        gl->glStencilOp(operationOpenGL(m_opStencilFails), operationOpenGL(m_opStencilPassesDepthFails),
                        operationOpenGL(m_opStencilPassesDepthPasses));
        gl->glEnable(stencilTest);
    }
    else
    {
        gl->glDisable(stencilTest);
    }
    ZRF_CHECK_OGL(oglContext);
}

} // namespace zrf
