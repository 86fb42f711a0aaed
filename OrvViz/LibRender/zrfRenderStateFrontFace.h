/*
 * Sets which winding counts as front, and so decides which faces RenderStateCullFace and separate
 * polygon modes act on.
 */
#pragma once

#include "LibRender/zrfRenderState.h"

namespace zrf {

// Winding of front faces.
class RenderStateFrontFace : public RenderState
{
public:
    enum Mode : int
    {
        CCW = 0,
        CW
    };

    explicit RenderStateFrontFace(Mode faceMode);

    void setMode(Mode faceMode) { m_faceMode = faceMode; }
    Mode mode() const { return m_faceMode; }

    void applyOpenGL(OpenGLContext* oglContext) const override;

private:
    Mode m_faceMode;
};

} // namespace zrf
