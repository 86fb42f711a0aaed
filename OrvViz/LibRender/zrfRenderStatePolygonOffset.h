/*
 * Declares a render state that stores an offset and three independent mode switches, which
 * applyOpenGL later turns into OpenGL calls.
 */
#pragma once

#include "LibRender/zrfRenderState.h"

namespace zrf {

// Depth offset of filled polygons, lines and points.
class RenderStatePolygonOffset : public RenderState
{
public:
    RenderStatePolygonOffset();

    void enableFillMode(bool enable) { m_enableFillMode = enable; }
    void enableLineMode(bool enable) { m_enableLineMode = enable; }
    void enablePointMode(bool enable) { m_enablePointMode = enable; }
    // Setting factor or units does not switch a mode on. With the three flags false, as after
    // construction, applyOpenGL does not send these values.
    void setFactor(float factor) { m_factor = factor; }
    void setUnits(float units) { m_units = units; }
    // Filled polygons pushed away: factor 1, units 1.
    void configurePolygonPositiveOffset();
    // Lines pulled forward: factor -1, units -1.
    void configureLineNegativeOffset();

    bool isFillModeEnabled() const { return m_enableFillMode; }
    bool isLineModeEnabled() const { return m_enableLineMode; }
    bool isPointModeEnabled() const { return m_enablePointMode; }
    float factor() const { return m_factor; }
    float units() const { return m_units; }

    void applyOpenGL(OpenGLContext* oglContext) const override;

private:
    float m_factor;
    float m_units;
    bool m_enableFillMode;
    bool m_enableLineMode;
    bool m_enablePointMode;
};

} // namespace zrf
