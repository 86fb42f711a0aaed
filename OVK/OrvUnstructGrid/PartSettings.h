#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"

namespace orv {

class Color3f;

namespace ug {

class PartSettingsPrivate;
class PartSettingsTexture;

// How one part of a grid model looks: visibility, draw style, colours, opacity, shading, line and point
// sizes, which results it shows, filtering, picking, draw order, depth test, highlight, eye lift and a
// texture. The settings keep no values of their own: they read and write the part's display record, so a
// change shows at the model's next update of the visualization. Settings made before the model has a
// display record for the part own a record until the model takes their values over.
class PartSettings : public RefCountedObject
{
public:
    // Property texts: "surface", "surface_mesh", "surface_outline_mesh", "line", "point", "outline",
    // "hidden_line_removed", "none".
    enum DrawStyle : int
    {
        SURFACE = 0,
        SURFACE_MESH = 1,
        SURFACE_OUTLINE_MESH = 2,
        LINES = 3,
        POINTS = 4,
        OUTLINE = 5,
        HIDDEN_LINE_REMOVED = 6,
        NONE = 7
    };
    enum DepthTestFunc : int
    {
        LESS = 0,
        LEQUAL = 1
    };

    // Settings over a record of their own with the defaults; the colour is the first default part colour.
    PartSettings();
    ~PartSettings() override;

    // True by default.
    bool visible() const;
    void setVisible(bool visible);
    // SURFACE by default; a value outside the enumeration acts as SURFACE.
    DrawStyle drawStyle() const;
    void setDrawStyle(DrawStyle style);

    // One colour for both sides. Components 0 to 1; an invalid colour fails an assertion and is stored.
    Color3f color() const;
    void setColor(const Color3f& color);
    Color3f backColor() const;
    void setFrontAndBackColor(const Color3f& frontColor, const Color3f& backColor);
    // 1.0 by default. Below 0.999 the part becomes transparent with alpha floor(opacity * 255); from
    // 0.999 on it is opaque.
    float opacity() const;
    void setOpacity(float opacity);
    // 0 to 1, 0.5 by default.
    float specularIntensity() const;
    void setSpecularIntensity(float intensity);

    bool lighting() const;
    void setLighting(bool lighting);
    bool smoothShading() const;
    void setSmoothShading(bool smooth);
    // Pixels, 1 by default.
    unsigned int lineWidth() const;
    void setLineWidth(unsigned int width);
    unsigned int pointSize() const;
    void setPointSize(unsigned int size);
    unsigned int meshLineWidth() const;
    void setMeshLineWidth(unsigned int width);

    // What the part shows of the model's results; all true by default.
    bool fringesVisible() const;
    void setFringesVisible(bool visible);
    bool contourLinesVisible() const;
    void setContourLinesVisible(bool visible);
    bool vectorsVisible() const;
    void setVectorsVisible(bool visible);
    bool displacementVisible() const;
    void setDisplacementVisible(bool visible);

    // The part is filtered by the visible element sets; true by default.
    bool elementSetFilteringEnabled() const;
    void setElementSetFilteringEnabled(bool enable);
    // The part takes part in picking and region selection; true by default.
    bool intersectable() const;
    void setIntersectable(bool intersectable);
    // Polygon offset for the surface even without mesh lines; false by default.
    bool alwaysUsePolygonOffset() const;
    void setAlwaysUsePolygonOffset(bool always);
    // Rendering-order priority, 0 by default; must be below 100000 (an assertion; stored anyway).
    int priority() const;
    void setPriority(int priority);
    // LESS by default; a value other than LESS and LEQUAL changes nothing.
    DepthTestFunc depthTestFunction() const;
    void setDepthTestFunction(DepthTestFunc function);
    bool highlight() const;
    void setHighlight(bool highlight);
    // The part's visual priority; 0 by default.
    float eyeLiftFactor() const;
    void setEyeLiftFactor(float factor);

    // Never null; lives as long as these settings.
    PartSettingsTexture* textureSettings();
    const PartSettingsTexture* textureSettings() const;

    PartSettingsPrivate* internal_private();
    const PartSettingsPrivate* internal_private() const;

private:
    internal::PimplPointerHolder<PartSettingsPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
