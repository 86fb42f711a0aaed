#pragma once

#include "LibRender/zrfRenderState.h"

namespace zrf {

// Multisampling on or off (desktop OpenGL 2.0 and later).
class RenderStateMultisample : public RenderState
{
public:
    explicit RenderStateMultisample(bool enableMultisample);

    void enable(bool enableMultisample) { m_enableMultisample = enableMultisample; }
    bool isEnabled() const { return m_enableMultisample; }

    void applyOpenGL(OpenGLContext* oglContext) const override;

private:
    bool m_enableMultisample;
};

} // namespace zrf
