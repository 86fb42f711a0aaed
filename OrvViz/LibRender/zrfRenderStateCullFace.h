/*
 * Chooses whether back faces, front faces or both are discarded; which side counts as front is set
 * by the winding in RenderStateFrontFace.
 */
#pragma once

#include "LibRender/zrfRenderState.h"

namespace zrf {

// Face culling.
class RenderStateCullFace : public RenderState
{
public:
    enum Mode : int
    {
        // Names the faces that are dropped, not the ones that are drawn.
        BACK = 0,
        FRONT,
        FRONT_AND_BACK
    };

    RenderStateCullFace(bool enableCulling, Mode faceMode);

    void enable(bool enableCulling) { m_enableCulling = enableCulling; }
    void setMode(Mode faceMode) { m_faceMode = faceMode; }
    bool isEnabled() const { return m_enableCulling; }
    Mode mode() const { return m_faceMode; }

    void applyOpenGL(OpenGLContext* oglContext) const override;

private:
    bool m_enableCulling;
    // Kept while culling is disabled, so enabling it again restores the earlier choice.
    Mode m_faceMode;
};

} // namespace zrf
