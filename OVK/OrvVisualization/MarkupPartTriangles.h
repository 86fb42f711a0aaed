#pragma once

#include "OrvVisualization/MarkupPart.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Vec3d.h"

#include <cstddef>
#include <vector>

namespace orv {
namespace vis {

class MarkupPartTrianglesPrivate;

// Separate triangles in one colour, lit by a headlight or unlit, opaque or transparent (opacity
// below 0.999), optionally with a polygon offset and an eye lift. Framework part "Markup:Triangles":
// priority + 400000, or 400010 opaque and 400099 transparent for the default priority (the largest int).
class MarkupPartTriangles : public MarkupPart
{
public:
    // Opaque white lit triangles, no offset, no eye lift.
    MarkupPartTriangles();
    // The colour must be valid ("color.isValid()").
    MarkupPartTriangles(const Color3f& color, float opacity, float polygonOffsetFactor, float eyeLiftFactor);
    ~MarkupPartTriangles() override;

    static PtrRef<MarkupPartTriangles> create(const std::vector<Vec3d>& vertices, const Color3f& color, float opacity, float polygonOffsetFactor,
                                              float eyeLiftFactor);

    // Setters mark the part for rebuild only when the value changes.
    Color3f color() const;
    void setColor(const Color3f& color);
    // Not limited to 0 .. 1.
    float opacity() const;
    void setOpacity(float opacity);
    // Headlight shading on the shader path; fixed function always lights.
    bool lighting() const;
    void setLighting(bool lighting);
    // Factor and units of the polygon offset of filled polygons; 0 for none.
    float polygonOffsetFactor() const;
    void setPolygonOffsetFactor(float polygonOffsetFactor);
    float eyeLiftFactor() const;
    void setEyeLiftFactor(float eyeLiftFactor);

    void add(const Vec3d& a, const Vec3d& b, const Vec3d& c);
    // Three vertices per triangle ("The vertices array must contain 3 vertices per triangle."
    // otherwise; all vertices are still appended).
    void add(const std::vector<Vec3d>& vertices);
    // The number of complete triangles.
    size_t count() const;
    void removeAll();
    const std::vector<Vec3d>& vertices() const;

    PartType type() const override;
    BoundingBox boundingBox() const override;
    int priority() const override;
    void setPriority(int priority) override;
    const Mat4d& transformation() const override;
    void setTransformation(const Mat4d& transformation) override;
    bool internal_preRenderUpdatePart(bool forceUpdate, zrf::OpenGLContext* context, MarkupClippingData* clippingData) override;
    // Built also without triangles (an empty drawable).
    zrf::Part* internal_zrfPart() override;

private:
    internal::PimplPointerHolder<MarkupPartTrianglesPrivate> m_pimpl;
};

} // namespace vis
} // namespace orv
