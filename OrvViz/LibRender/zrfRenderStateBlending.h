/*
 * Describes how new fragments are combined with the framebuffer, as a value object that reaches
 * OpenGL only through applyOpenGL. Changing a setter's value after that has no effect on the
 * context until the state is applied again.
 */
#pragma once

#include "LibCore/zrfColor4f.h"
#include "LibRender/zrfRenderState.h"

namespace zrf {

// Blending: enable flag, source/destination functions for colour and alpha, equations and blend colour.
class RenderStateBlending : public RenderState
{
public:
    // The values index a table of OpenGL constants in the source file, so a new or moved entry
    // must be matched there.
    enum Function : int
    {
        ZERO = 0,
        ONE,
        SRC_COLOR,
        ONE_MINUS_SRC_COLOR,
        DST_COLOR,
        ONE_MINUS_DST_COLOR,
        SRC_ALPHA,
        ONE_MINUS_SRC_ALPHA,
        DST_ALPHA,
        ONE_MINUS_DST_ALPHA,
        CONSTANT_COLOR,
        ONE_MINUS_CONSTANT_COLOR,
        CONSTANT_ALPHA,
        ONE_MINUS_CONSTANT_ALPHA,
        SRC_ALPHA_SATURATE
    };
    // These values are table indices too, with the same need to keep the order.
    enum Equation : int
    {
        FUNC_ADD = 0,
        FUNC_SUBTRACT,
        FUNC_REVERSE_SUBTRACT,
        MIN,
        MAX
    };

    RenderStateBlending();

    // Leaves the functions, equations and colour as they are, so blending can be switched off and
    // on again without losing them.
    void enableBlending(bool blend) { m_enableBlending = blend; }
    void setFunction(Function source, Function destination);
    void setFunctionSeparate(Function sourceRGB, Function destinationRGB, Function sourceAlpha, Function destinationAlpha);
    void setEquation(Equation equation);
    void setEquationSeparate(Equation equationRGB, Equation equationAlpha);
    void setBlendColor(const Color4f& blendColor) { m_blendColor = blendColor; }
    // Blending on with SRC_ALPHA, ONE_MINUS_SRC_ALPHA; equations and colour unchanged.
    void configureTransparencyBlending();

    void applyOpenGL(OpenGLContext* oglContext) const override;

    // Both translations report a value outside the enum as a failure and return 0 for it.
    static unsigned int blendFuncOpenGL(Function func);
    static unsigned int blendEquationOpenGL(Equation eq);

private:
    bool m_enableBlending;
    Function m_funcSourceRGB;
    Function m_funcDestinationRGB;
    Function m_funcSourceAlpha;
    Function m_funcDestinationAlpha;
    Equation m_equationRGB;
    Equation m_equationAlpha;
    Color4f m_blendColor;
};

} // namespace zrf
