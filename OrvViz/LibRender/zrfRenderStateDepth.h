/*
 * Bundles the depth test, its comparison and depth writes, which OpenGL treats as dependent on
 * each other.
 */
#pragma once

#include "LibRender/zrfRenderState.h"

namespace zrf {

// Depth test and depth writes.
class RenderStateDepth : public RenderState
{
public:
    enum Function : int
    {
        // The order follows the OpenGL constants, and depthFuncOpenGL relies on it.
        NEVER = 0,
        LESS,
        EQUAL,
        LEQUAL,
        GREATER,
        NOTEQUAL,
        GEQUAL,
        ALWAYS
    };

    RenderStateDepth(bool depthTest, Function func, bool depthWrite);

    void setFunction(Function func) { m_depthFunc = func; }
    void enableDepthTest(bool enable) { m_enableDepthTest = enable; }
    // Takes effect only together with an enabled depth test. To write depth for every fragment,
    // keep the test on and use ALWAYS.
    void enableDepthWrite(bool enable) { m_enableDepthWrite = enable; }
    Function function() const { return m_depthFunc; }
    bool isDepthTestEnabled() const { return m_enableDepthTest; }
    bool isDepthWriteEnabled() const { return m_enableDepthWrite; }
    unsigned int depthFuncOpenGL() const;

    void applyOpenGL(OpenGLContext* oglContext) const override;

private:
    Function m_depthFunc;
    bool m_enableDepthTest;
    bool m_enableDepthWrite;
};

} // namespace zrf
