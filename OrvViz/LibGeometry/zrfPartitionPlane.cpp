/*
 * Classifies points, boxes and triangles as in front of, on or behind a plane and tests the result
 * against a mask of accepted positions. Points and triangle corners go through evaluatePoint,
 * while a box is judged by the two corners that lie furthest apart along the normal. The position
 * constants are single bits, so one "and" with the mask decides a match, and an empty mask matches
 * nothing.
 */
#include "LibGeometry/zrfPartitionPlane.h"

#include "LibCore/zrfAssert.h"

#include <cmath>

namespace zrf {

// The values are set in the class; these definitions give the constants storage, which is needed
// before C++17 when one is bound to a reference.
const unsigned int PartitionPlane::FRONT;
const unsigned int PartitionPlane::ON;
const unsigned int PartitionPlane::BACK;

PartitionPlane::PartitionPlane() : m_plane(0.0, 0.0, 1.0, 0.0), m_positionMask(0), m_requireMatch(false) {}

PartitionPlane::PartitionPlane(const Plane& plane, unsigned int positionMask, bool requireMatch)
    : m_plane(plane), m_positionMask(positionMask), m_requireMatch(requireMatch)
{
}

PartitionPlane::PartitionPlane(const PartitionPlane& other)
    : m_plane(other.m_plane), m_positionMask(other.m_positionMask), m_requireMatch(other.m_requireMatch)
{
}

PartitionPlane& PartitionPlane::operator=(const PartitionPlane& other)
{
    m_plane = other.m_plane;
    m_positionMask = other.m_positionMask;
    m_requireMatch = other.m_requireMatch;
    return *this;
}

void PartitionPlane::transform(const Mat4d& matrix)
{
    m_plane.transform(matrix);
}

bool PartitionPlane::evaluatePoint(const Vec3d& point) const
{
    // The value is signed and grows with the length of the normal, so the tolerance is a true
    // distance only for a unit normal. With a normal of length 1000 it spans a distance of 1e-13.
    const double s = m_plane.distanceSquared(point);
    unsigned int position;
    if (std::fabs(s) < ON_PLANE_TOLERANCE) {
        position = ON;
    } else {
        position = s > 0.0 ? FRONT : BACK;
    }
    return (m_positionMask & position) != 0;
}

bool PartitionPlane::evaluate(const Vec3d& point) const
{
    ZRF_ASSERT(m_positionMask != 0);
    return evaluatePoint(point);
}

bool PartitionPlane::evaluate(const BoundingBox& box) const
{
    ZRF_ASSERT(m_positionMask != 0);

    // Only the signs of the normal matter: the near corner has the smallest plane value, the far
    // corner the largest.
    const double normal[3] = {m_plane.A(), m_plane.B(), m_plane.C()};
    const Vec3d& min = box.min();
    const Vec3d& max = box.max();
    Vec3d nearCorner;
    Vec3d farCorner;
    for (int axis = 0; axis < 3; ++axis) {
        // For a zero component either corner will do, since that axis adds nothing to the plane
        // value.
        const bool positive = normal[axis] > 0.0;
        nearCorner[axis] = positive ? min[axis] : max[axis];
        farCorner[axis] = positive ? max[axis] : min[axis];
    }
    const double s1 = m_plane.distanceSquared(nearCorner);
    const double s2 = m_plane.distanceSquared(farCorner);

    unsigned int position;
    // For the plane z = 0, a box from z = 1 to 3 has values 1 and 3 and is FRONT; one from z = -1
    // to 2 has opposite signs and is ON.
    if (std::fabs(s1) < ON_PLANE_TOLERANCE || std::fabs(s2) < ON_PLANE_TOLERANCE || (s1 < 0.0 && 0.0 < s2)) {
        position = ON;
    } else if (s1 > 0.0) {
        position = FRONT;
    } else if (s2 < 0.0) {
        position = BACK;
    } else {
        // Reached only when a plane value is not a number, because the tests above cover all pairs
        // of ordinary values.
        ZRF_FAIL_MSG("Should not get here!");
        return false;
    }
    return (m_positionMask & position) != 0;
}

bool PartitionPlane::evaluateTriangle(const Vec3d& p1, const Vec3d& p2, const Vec3d& p3) const
{
    ZRF_ASSERT(m_positionMask != 0);

    if (m_positionMask & ON) {
        return evaluatePoint(p1) || evaluatePoint(p2) || evaluatePoint(p3);
    }
    return evaluatePoint(p1) && evaluatePoint(p2) && evaluatePoint(p3);
}

} // namespace zrf
