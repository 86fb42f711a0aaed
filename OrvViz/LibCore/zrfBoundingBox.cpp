/*
 * Maintains an axis-aligned box by widening two corners point by point. The block and array
 * overloads feed the single-point add, and transforming rebuilds the box from its corners through
 * the same path. This relies on the inverted empty state, which the first point added replaces on
 * both sides.
 */
#include "LibCore/zrfBoundingBox.h"

#include "LibCore/zrfArray.h"
#include "LibCore/zrfString.h"

#include <cfloat>

namespace zrf {

void BoundingBox::reset()
{
    m_min.set(DBL_MAX, DBL_MAX, DBL_MAX);
    m_max.set(-DBL_MAX, -DBL_MAX, -DBL_MAX);
}

void BoundingBox::add(const Vec3d* points, size_t count)
{
    for (size_t i = 0; i < count; ++i) add(points[i]);
}

void BoundingBox::add(const Vec3f* points, size_t count)
{
    for (size_t i = 0; i < count; ++i) add(points[i]);
}

void BoundingBox::add(const Array<Vec3d>& points)
{
    // An empty array passes a count of 0, so its null pointer is not read.
    add(points.ptr(), points.size());
}

void BoundingBox::add(const Array<Vec3f>& points)
{
    add(points.ptr(), points.size());
}

void BoundingBox::cornerVertices(Vec3d corners[8]) const
{
    const Vec3d& a = m_min;
    const Vec3d& b = m_max;
    corners[0].set(a.x(), a.y(), a.z());
    corners[1].set(b.x(), a.y(), a.z());
    corners[2].set(b.x(), b.y(), a.z());
    corners[3].set(a.x(), b.y(), a.z());
    corners[4].set(a.x(), a.y(), b.z());
    corners[5].set(b.x(), a.y(), b.z());
    corners[6].set(b.x(), b.y(), b.z());
    corners[7].set(a.x(), b.y(), b.z());
}

void BoundingBox::expand(double amount)
{
    // The amount is split between both sides: 0 to 10 expanded by 2 becomes -1 to 11. A negative
    // amount larger than an extent makes the box invalid.
    const double half = amount / 2.0;
    const Vec3d delta(half, half, half);
    m_min -= delta;
    m_max += delta;
}

void BoundingBox::transform(const Mat4d& matrix)
{
    // Without this, adding the corners of an empty box could turn it into a huge valid one.
    if (!isValid()) return;

    Vec3d corners[8];
    // Corners must be taken before the reset, which overwrites the minimum and maximum they are
    // read from.
    cornerVertices(corners);
    reset();
    for (Vec3d& corner : corners) {
        corner.transformPoint(matrix);
        add(corner);
    }
}

BoundingBox BoundingBox::getTransformed(const Mat4d& matrix) const
{
    BoundingBox box(*this);
    box.transform(matrix);
    return box;
}

String BoundingBox::debugString() const
{
    String s("BoundingBox:");
    s += String(" min: x=") + String::number(m_min.x(), 'g', -1) + String(" y=") + String::number(m_min.y(), 'g', -1) +
         String(" z=") + String::number(m_min.z(), 'g', -1);
    s += String(" max: x=") + String::number(m_max.x(), 'g', -1) + String(" y=") + String::number(m_max.y(), 'g', -1) +
         String(" z=") + String::number(m_max.z(), 'g', -1);
    return s;
}

} // namespace zrf
