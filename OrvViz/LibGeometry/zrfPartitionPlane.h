#pragma once

#include "LibCore/zrfBoundingBox.h"
#include "LibCore/zrfMatrix4.h"
#include "LibCore/zrfPlane.h"
#include "LibCore/zrfVector3.h"

namespace zrf {

// Plane values whose magnitude is below this count as on the plane.
constexpr double ON_PLANE_TOLERANCE = 1e-10;

// A plane of a partitioner with the sides of it that count as a match. The plane value of a point
// is A·x + B·y + C·z + D (not divided by the normal length).
class PartitionPlane
{
public:
    // Positions relative to the plane, or-combined in the position mask.
    static const unsigned int FRONT = 1; // value >= tolerance
    static const unsigned int ON = 2;    // |value| < tolerance
    static const unsigned int BACK = 4;  // value <= -tolerance

    // The plane z = 0, an empty mask (set one before evaluating) and no required match.
    PartitionPlane();
    // A plane, its matching positions and whether a non-matching object is outside at once.
    PartitionPlane(const Plane& plane, unsigned int positionMask, bool requireMatch);
    // Copy and assignment copy all three fields.
    PartitionPlane(const PartitionPlane& other);
    PartitionPlane& operator=(const PartitionPlane& other);

    // The plane, the mask of matching positions and the require-match flag.
    const Plane& plane() const { return m_plane; }
    unsigned int positionMask() const { return m_positionMask; }
    bool requireMatch() const { return m_requireMatch; }
    void setPlane(const Plane& plane) { m_plane = plane; }
    void setPositionMask(unsigned int positionMask) { m_positionMask = positionMask; }
    void setRequireMatch(bool requireMatch) { m_requireMatch = requireMatch; }

    // Moves the plane by the matrix (Plane::transform).
    void transform(const Mat4d& matrix);

    // Whether the point, the box or the triangle is in a position of the mask. A triangle matches when
    // any corner does if the mask holds ON, else when every corner does. Each asserts a non-empty mask
    // and is false without one.
    bool evaluate(const Vec3d& point) const;
    bool evaluate(const BoundingBox& box) const;
    bool evaluateTriangle(const Vec3d& p1, const Vec3d& p2, const Vec3d& p3) const;

private:
    bool evaluatePoint(const Vec3d& point) const;

    Plane m_plane;
    unsigned int m_positionMask;
    bool m_requireMatch;
};

} // namespace zrf
