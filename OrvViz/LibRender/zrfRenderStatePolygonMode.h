/*
 * Selects whether polygons are drawn filled, as outlines or as corner points, separately for each
 * side.
 */
#pragma once

#include "LibRender/zrfRenderState.h"

namespace zrf {

// Rasterisation mode of front and back faces (desktop OpenGL only).
class RenderStatePolygonMode : public RenderState
{
public:
    enum Mode : int
    {
        FILL = 0,
        // Hides RenderState::LINE inside this class, as POINT does with its namesake; write the
        // base name in full to get the kind.
        LINE,
        POINT
    };

    explicit RenderStatePolygonMode(Mode frontAndBackFaceMode);

    // Sets both sides alike, which keeps applyOpenGL on its single-call path.
    void set(Mode frontAndBackMode);
    void setFrontFace(Mode mode) { m_frontFaceMode = mode; }
    void setBackFace(Mode mode) { m_backFaceMode = mode; }
    Mode frontFace() const { return m_frontFaceMode; }
    Mode backFace() const { return m_backFaceMode; }
    static unsigned int polygonModeOpenGL(Mode mode);

    void applyOpenGL(OpenGLContext* oglContext) const override;

private:
    Mode m_frontFaceMode;
    Mode m_backFaceMode;
};

} // namespace zrf
