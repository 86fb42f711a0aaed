/*
 * Declares the stencil settings with enums of their own, so that callers need no OpenGL constants;
 * static converters supply the codes.
 */
#pragma once

#include "LibRender/zrfRenderState.h"

namespace zrf {

// Stencil test: compare function, reference and mask, and the three operations.
class RenderStateStencil : public RenderState
{
public:
    // The values 0 to 7 are indexes into the function table of the implementation. Inserting or
    // reordering an entry requires the same change in that table and in the range check.
    enum Function : int
    {
        NEVER = 0,
        LESS,
        LEQUAL,
        GREATER,
        GEQUAL,
        EQUAL,
        NOTEQUAL,
        ALWAYS
    };
    // These values index the operation table in the same way, so the order here is part of the
    // conversion.
    enum Operation : int
    {
        KEEP = 0,
        ZERO,
        REPLACE,
        INCR,
        INCR_WRAP,
        DECR,
        DECR_WRAP,
        INVERT
    };

    RenderStateStencil();

    void enableStencilTest(bool enableTest) { m_enable = enableTest; }
    void setFunction(Function func, int refValue, unsigned int mask);
    void setOperation(Operation stencilFails, Operation stencilPassesDepthFails, Operation stencilPassesDepthPasses);

    static unsigned int functionOpenGL(Function func);
    static unsigned int operationOpenGL(Operation op);

    void applyOpenGL(OpenGLContext* oglContext) const override;

private:
    Function m_function;
    int m_functionRefValue;
    unsigned int m_functionMask;
    Operation m_opStencilFails;
    Operation m_opStencilPassesDepthFails;
    Operation m_opStencilPassesDepthPasses;
    bool m_enable;
};

} // namespace zrf
