#pragma once

#include "LibCore/zrfBoundingBox.h"
#include "LibCore/zrfObject.h"
#include "LibCore/zrfPlane.h"

#include <array>

namespace zrf {

/// Up to six planes bounding a view volume, one per side. The planes face inwards: a point inside
/// the volume is on the front side of all six. Held in place: making, copying and setting a frustum take no
/// memory (a camera computes its frustum also while a view gives its state back with memory short).
class Frustum : public Object
{
public:
    /// The sides of the view volume.
    enum Side
    {
        BOTTOM = 0,
        TOP = 1,
        LEFT = 2,
        RIGHT = 3,
        NEAR = 4,
        FAR = 5,
        COUNT = 6
    };

    /// No planes.
    Frustum();
    /// Copies all planes.
    Frustum(const Frustum& other);
    Frustum& operator=(const Frustum& other);
    ~Frustum() override;

    /// Equal when both hold planes for the same sides and those planes are equal.
    bool operator==(const Frustum& other) const;
    bool operator!=(const Frustum& other) const { return !(*this == other); }

    /// Stores a copy of plane for side, replacing an earlier one. Asserts a side below COUNT and a
    /// valid plane (and then stores nothing).
    void setPlane(Side side, const Plane& plane);
    /// The plane of side, or the default (invalid) plane when none was set.
    Plane plane(Side side) const;

    /// Transforms every stored plane (Plane::transform).
    void transform(const Mat4d& matrix);

    /// True when the point is behind at least one plane. Asserts that all six planes are set.
    bool isOutside(const Vec3d& point) const;
    /// True when the whole box is behind at least one plane (conservative: a box near an edge or
    /// corner of the volume may be reported inside). Asserts that all six planes are set.
    bool isOutside(const BoundingBox& box) const;

private:
    // Each side's plane; the default (invalid) plane where none was set.
    std::array<Plane, COUNT> m_planes;
};

} // namespace zrf
