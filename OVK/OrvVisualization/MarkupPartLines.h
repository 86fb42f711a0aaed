#pragma once

#include "OrvVisualization/MarkupPart.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Vec3d.h"

#include <cstddef>
#include <vector>

namespace orv {
namespace vis {

class MarkupPartLinesPrivate;

// Line segments in one colour and width, unlit, optionally drawn through everything in front of
// them. Framework part "Markup:Lines" at priority + 400000.
class MarkupPartLines : public MarkupPart
{
public:
    // White 1-pixel lines, depth-tested, no eye lift, priority 11.
    MarkupPartLines();
    // The colour must be valid ("color.isValid()").
    MarkupPartLines(const Color3f& color, float lineWidth, bool alwaysVisible, float eyeLiftFactor);
    ~MarkupPartLines() override;

    static PtrRef<MarkupPartLines> create(const Vec3d& start, const Vec3d& end, const Color3f& color, float lineWidth, bool alwaysVisible,
                                          float eyeLiftFactor);
    static PtrRef<MarkupPartLines> create(const std::vector<Vec3d>& vertices, const Color3f& color, float lineWidth, bool alwaysVisible,
                                          float eyeLiftFactor);

    // Setters mark the part for rebuild only when the value changes.
    Color3f color() const;
    void setColor(const Color3f& color);
    float lineWidth() const;
    void setLineWidth(float lineWidth);
    // Drawn without depth test, so that nothing hides the lines.
    bool alwaysVisible() const;
    void setAlwaysVisible(bool alwaysVisible);
    float eyeLiftFactor() const;
    void setEyeLiftFactor(float eyeLiftFactor);

    void add(const Vec3d& start, const Vec3d& end);
    // Two vertices per segment, start then end ("The vertices array must contain 2 vertices per line
    // segment." otherwise; all vertices are still appended).
    void add(const std::vector<Vec3d>& vertices);
    // The number of complete segments.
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
    internal::PimplPointerHolder<MarkupPartLinesPrivate> m_pimpl;
};

} // namespace vis
} // namespace orv
