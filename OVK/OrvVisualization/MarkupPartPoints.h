#pragma once

#include "OrvVisualization/MarkupPart.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Vec3d.h"

#include <cstddef>
#include <vector>

namespace orv {
namespace vis {

class MarkupPartPointsPrivate;

// Points in one colour and size in pixels, unlit, optionally drawn through everything in front of
// them. Framework part "Markup:Points" at priority + 400000.
class MarkupPartPoints : public MarkupPart
{
public:
    // White 1-pixel points, depth-tested, no eye lift, priority 12.
    MarkupPartPoints();
    // The colour must be valid ("color.isValid()").
    MarkupPartPoints(const Color3f& color, float pointSize, bool alwaysVisible, float eyeLiftFactor);
    ~MarkupPartPoints() override;

    static PtrRef<MarkupPartPoints> create(const Vec3d& position, const Color3f& color, float pointSize, bool alwaysVisible,
                                          float eyeLiftFactor);
    static PtrRef<MarkupPartPoints> create(const std::vector<Vec3d>& vertices, const Color3f& color, float pointSize, bool alwaysVisible,
                                          float eyeLiftFactor);

    // Setters mark the part for rebuild only when the value changes.
    Color3f color() const;
    void setColor(const Color3f& color);
    float pointSize() const;
    void setPointSize(float pointSize);
    // Drawn without depth test, so that nothing hides the points.
    bool alwaysVisible() const;
    void setAlwaysVisible(bool alwaysVisible);
    float eyeLiftFactor() const;
    void setEyeLiftFactor(float eyeLiftFactor);

    void add(const Vec3d& position);
    // Appends every vertex as a point.
    void add(const std::vector<Vec3d>& vertices);
    // The number of points.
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
    // Null while there are no vertices.
    zrf::Part* internal_zrfPart() override;

private:
    internal::PimplPointerHolder<MarkupPartPointsPrivate> m_pimpl;
};

} // namespace vis
} // namespace orv
