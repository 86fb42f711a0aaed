#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/Vec3d.h"

namespace orv {

class BoundingBoxPrivate;
class Mat4d;

// Axis-aligned box of doubles. Valid when maximum >= minimum on every axis (a point is a valid box).
// The empty box has the minimum at the largest double and the maximum at its negative; adding a
// point to it gives the box of that point.
class BoundingBox
{
public:
    // The empty box.
    BoundingBox();
    // The corners unchanged, not tested.
    BoundingBox(const Vec3d& minimum, const Vec3d& maximum);
    BoundingBox(const BoundingBox& other);
    ~BoundingBox();
    BoundingBox& operator=(const BoundingBox& other);

    // Back to the empty box.
    void reset();
    // False for a NaN coordinate too.
    bool isValid() const;
    // Grows the box to contain the point; a NaN coordinate changes nothing on its axis.
    void add(const Vec3d& point);
    // Adds both corners of a valid box; an invalid box adds nothing.
    void add(const BoundingBox& box);
    // A copy with add(box) applied.
    const BoundingBox operator+(const BoundingBox& box) const;

    // Not tested for validity: the empty box has centre (0, 0, 0), extent -infinity and radius
    // +infinity.
    Vec3d center() const;
    Vec3d extent() const;
    // Half the diagonal.
    double radius() const;
    Vec3d minimum() const;
    Vec3d maximum() const;

    // The box of the eight corners transformed as points (no division by w); an invalid box stays.
    void transform(const Mat4d& matrix);

private:
    friend class BoundingBoxPrivate;
    internal::PimplPointerHolder<BoundingBoxPrivate> m_pimpl;
};

} // namespace orv
