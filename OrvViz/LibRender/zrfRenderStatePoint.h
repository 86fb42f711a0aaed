/*
 * Holds the settings for drawing points, some of which count only in certain modes or contexts.
 */
#pragma once

#include "LibRender/zrfRenderState.h"

namespace zrf {

// Point size (fixed or written by the program), sprites and smoothing.
class RenderStatePoint : public RenderState
{
public:
    enum Mode : int
    {
        FIXED_SIZE = 0,
        // Needs a desktop context with the shader-based pipeline; other desktop contexts log an
        // error when it is applied.
        PROGRAM_SIZE
    };

    explicit RenderStatePoint(Mode sizeMode);

    void setMode(Mode sizeMode) { m_sizeMode = sizeMode; }
    void enablePointSprite(bool enable) { m_pointSprite = enable; }
    void setSize(float pointSize) { m_pointSize = pointSize; }
    void enablePointSmooth(bool enable) { m_pointSmooth = enable; }
    Mode mode() const { return m_sizeMode; }
    bool isPointSpriteEnabled() const { return m_pointSprite; }
    float size() const { return m_pointSize; }
    bool isPointSmoothEnabled() const { return m_pointSmooth; }

    void applyOpenGL(OpenGLContext* oglContext) const override;

private:
    Mode m_sizeMode;
    bool m_pointSprite;
    // Used only in FIXED_SIZE mode, and bounded to what the context allows on apply rather than
    // here.
    float m_pointSize;
    // Reaches OpenGL only in desktop contexts without the shader-based pipeline.
    bool m_pointSmooth;
};

} // namespace zrf
