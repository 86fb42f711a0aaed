/*
 * Stores blending settings and sends them to OpenGL in one go. The setters only change the object;
 * applyOpenGL translates the enum values through two lookup tables and issues the calls. What it
 * sends depends on whether the context supports the shader-based pipeline: without it, settings
 * that go beyond the plain ones are reported through logContextError and not sent.
 */
#include "LibRender/zrfRenderStateBlending.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFunctions.h"

namespace zrf {

namespace rsblendgl {
const unsigned int BLEND = 0x0BE2;
// Indexed by the value of Function, so the order here must match the enum: SRC_ALPHA is 6 and
// gives 0x0302.
const unsigned int FUNCS[15] = { 0, 1, 0x0300, 0x0301, 0x0306, 0x0307, 0x0302, 0x0303, 0x0304, 0x0305, 0x8001, 0x8002, 0x8003, 0x8004, 0x0308 };
// Indexed by the value of Equation in the same way: MIN is 3 and gives 0x8007.
const unsigned int EQUATIONS[5] = { 0x8006, 0x800A, 0x800B, 0x8007, 0x8008 };
} // namespace rsblendgl

// These defaults leave a drawn colour unchanged, and applying them logs no error in a context
// without shaders.
RenderStateBlending::RenderStateBlending()
    : RenderState(BLENDING),
      m_enableBlending(false),
      m_funcSourceRGB(ONE),
      m_funcDestinationRGB(ZERO),
      m_funcSourceAlpha(ONE),
      m_funcDestinationAlpha(ZERO),
      m_equationRGB(FUNC_ADD),
      m_equationAlpha(FUNC_ADD),
      m_blendColor(0.0f, 0.0f, 0.0f, 0.0f)
{
}

// Uses the same pair for colour and alpha, which lets applyOpenGL take the plain glBlendFunc path.
void RenderStateBlending::setFunction(Function source, Function destination)
{
    m_funcSourceRGB = source;
    m_funcSourceAlpha = source;
    m_funcDestinationRGB = destination;
    m_funcDestinationAlpha = destination;
}

void RenderStateBlending::setFunctionSeparate(Function sourceRGB, Function destinationRGB, Function sourceAlpha, Function destinationAlpha)
{
    m_funcSourceRGB = sourceRGB;
    m_funcDestinationRGB = destinationRGB;
    m_funcSourceAlpha = sourceAlpha;
    m_funcDestinationAlpha = destinationAlpha;
}

void RenderStateBlending::setEquation(Equation equation)
{
    m_equationRGB = equation;
    m_equationAlpha = equation;
}

void RenderStateBlending::setEquationSeparate(Equation equationRGB, Equation equationAlpha)
{
    m_equationRGB = equationRGB;
    m_equationAlpha = equationAlpha;
}

void RenderStateBlending::configureTransparencyBlending()
{
    m_enableBlending = true;
    setFunction(SRC_ALPHA, ONE_MINUS_SRC_ALPHA);
}

// Functions, equations and colour are sent even when blending is disabled, so the context matches
// the whole object. An unsupported setting is logged and skipped, and the remaining ones are still
// applied.
void RenderStateBlending::applyOpenGL(OpenGLContext* oglContext) const
{
    OpenGLFunctions* gl = oglContext->functions();
    const bool shaders = oglContext->capabilities()->supportsShaderBasedPipeline();
    if (m_enableBlending)
        gl->glEnable(rsblendgl::BLEND);
    else
        gl->glDisable(rsblendgl::BLEND);

    // Equal pairs go through the call that needs no shader support; only differing pairs depend on
    // the capability.
    if (m_funcSourceRGB == m_funcSourceAlpha && m_funcDestinationRGB == m_funcDestinationAlpha)
    {
        gl->glBlendFunc(blendFuncOpenGL(m_funcSourceRGB), blendFuncOpenGL(m_funcDestinationRGB));
    }
    else if (shaders)
    {
        gl->glBlendFuncSeparate(blendFuncOpenGL(m_funcSourceRGB), blendFuncOpenGL(m_funcDestinationRGB), blendFuncOpenGL(m_funcSourceAlpha),
                                blendFuncOpenGL(m_funcDestinationAlpha));
    }
    else
    {
        // The blend function of the context stays as it was before this call.
        logContextError(oglContext, "Context does not support separate blend functions.", ZRF_CODE_LOCATION);
    }

    if (shaders)
    {
        if (m_equationRGB == m_equationAlpha)
            gl->glBlendEquation(blendEquationOpenGL(m_equationRGB));
        else
            gl->glBlendEquationSeparate(blendEquationOpenGL(m_equationRGB), blendEquationOpenGL(m_equationAlpha));
        gl->glBlendColor(m_blendColor.r(), m_blendColor.g(), m_blendColor.b(), m_blendColor.a());
    }
    else
    {
        // Only values other than the defaults are reported, since the defaults need no call in
        // such a context.
        if (m_equationRGB != FUNC_ADD || m_equationAlpha != FUNC_ADD)
            logContextError(oglContext, "Context does not support blend equations.", ZRF_CODE_LOCATION);
        if (m_blendColor.r() != 0.0f || m_blendColor.g() != 0.0f || m_blendColor.b() != 0.0f || m_blendColor.a() != 0.0f)
            logContextError(oglContext, "Context does not support blend color.", ZRF_CODE_LOCATION);
    }
}

unsigned int RenderStateBlending::blendFuncOpenGL(Function func)
{
    const int value = static_cast<int>(func);
    // The upper bound is the last index of FUNCS and must grow with the enum and the table.
    if (value >= 0 && value <= 14) return rsblendgl::FUNCS[value];
    ZRF_FAIL_MSG("Unhandled blend func");
    return 0;
}

unsigned int RenderStateBlending::blendEquationOpenGL(Equation eq)
{
    const int value = static_cast<int>(eq);
    // Same rule as for the functions: 4 is the last index of EQUATIONS, and a value outside the
    // range is reported and yields 0.
    if (value >= 0 && value <= 4) return rsblendgl::EQUATIONS[value];
    ZRF_FAIL_MSG("Unhandled blend equation");
    return 0;
}

} // namespace zrf
