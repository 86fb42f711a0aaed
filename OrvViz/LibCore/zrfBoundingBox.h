#pragma once

#include "LibCore/zrfMatrix4.h"
#include "LibCore/zrfVector3.h"

namespace zrf {

template <typename T> class Array;
class String;

/// Axis-aligned box in double precision. Valid when max >= min on every axis (a point is a valid box).
/// The empty state has min at the largest double and max at its negative; adding a point to it
/// makes the box that point. Plain value: no heap memory, no virtual functions.
class BoundingBox
{
public:
    /// The empty (invalid) box.
    BoundingBox() { reset(); }
    /// From corners, stored unchanged without checking.
    BoundingBox(const Vec3d& min, const Vec3d& max) : m_min(min), m_max(max) {}
    /// From float corners, widened to double.
    BoundingBox(const Vec3f& min, const Vec3f& max) : m_min(min), m_max(max) {}

    /// Returns to the empty state.
    void reset();
    /// True when max >= min on all three axes.
    bool isValid() const { return m_min.x() <= m_max.x() && m_min.y() <= m_max.y() && m_min.z() <= m_max.z(); }

    /// Grows the box to include the point.
    void add(const Vec3d& point)
    {
        for (int i = 0; i < 3; ++i) {
            const double v = point[i];
            if (v < m_min[i]) m_min[i] = v;
            if (v > m_max[i]) m_max[i] = v;
        }
    }
    /// Grows the box to include the float point (widened to double).
    void add(const Vec3f& point) { add(Vec3d(point)); }
    /// Adds every point of the array, in index order.
    void add(const Array<Vec3d>& points);
    void add(const Array<Vec3f>& points);
    /// Adds every point of a contiguous block of count points.
    void add(const Vec3d* points, size_t count);
    void add(const Vec3f* points, size_t count);
    /// Adds the minimum and maximum corner of a valid box; an invalid box changes nothing.
    void add(const BoundingBox& box)
    {
        if (box.isValid()) {
            add(box.m_min);
            add(box.m_max);
        }
    }

    /// (min + max)·0.5 per axis; not checked for validity.
    Vec3d center() const { return (m_min + m_max) * 0.5; }
    /// max − min; not checked for validity.
    Vec3d extent() const { return m_max - m_min; }
    /// Half the length of the diagonal; not checked for validity.
    double radius() const { return extent().length() / 2.0; }
    /// The corners.
    const Vec3d& min() const { return m_min; }
    const Vec3d& max() const { return m_max; }

    /// True when min <= p <= max on all axes (boundary included).
    bool contains(const Vec3d& p) const
    {
        return p.x() >= m_min.x() && p.y() >= m_min.y() && p.z() >= m_min.z() && p.x() <= m_max.x() &&
               p.y() <= m_max.y() && p.z() <= m_max.z();
    }
    /// True unless the boxes are apart on some axis; touching boxes intersect.
    bool intersects(const BoundingBox& box) const
    {
        for (int i = 0; i < 3; ++i) {
            if (box.m_min[i] > m_max[i] || m_min[i] > box.m_max[i]) return false;
        }
        return true;
    }

    /// Writes the eight corners: (min,min,min), (max,min,min), (max,max,min), (min,max,min), then
    /// the same four with max z.
    void cornerVertices(Vec3d corners[8]) const;

    /// Moves every face outwards by amount/2 (inwards for a negative amount).
    void expand(double amount);

    /// Replaces a valid box by the axis-aligned box of its eight corners transformed as points.
    /// An invalid box is unchanged.
    void transform(const Mat4d& matrix);
    /// A transformed copy.
    BoundingBox getTransformed(const Mat4d& matrix) const;

    /// One-line description "BoundingBox: min: x=.. y=.. z=.. max: x=.. y=.. z=..".
    String debugString() const;

private:
    Vec3d m_min;
    Vec3d m_max;
};

} // namespace zrf
