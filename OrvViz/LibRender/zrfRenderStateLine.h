/*
 * Keeps the requested line width and smoothing flag until they are applied.
 */
#pragma once

#include "LibRender/zrfRenderState.h"

namespace zrf {

// Line width and smoothing.
class RenderStateLine : public RenderState
{
public:
    explicit RenderStateLine(float lineWidth);

    void setWidth(float lineWidth) { m_lineWidth = lineWidth; }
    void enableSmooth(bool enableSmooth) { m_smooth = enableSmooth; }
    float width() const { return m_lineWidth; }
    bool isSmoothEnabled() const { return m_smooth; }

    void applyOpenGL(OpenGLContext* oglContext) const override;

private:
    // Stored as requested and bounded only on apply, so width() can differ from the width drawn.
    float m_lineWidth;
    bool m_smooth;
};

} // namespace zrf
