#pragma once

#include "LibUnstructGrid/Base/XQPlane.h"

class XQMatrix4;
class XQVector;
class XQVectorArray;

// One plane of a plane partitioner: the plane, the sides of it that count as a match and whether a miss
// rejects an item at once. The side of a point is the sign of a*x + b*y + c*z + d with the coefficients as
// stored (not divided by the normal's length); |value| < 1e-60 is on the plane. A plain copyable value.
class XQPartitionPlane
{
public:
    // Position-mask bits.
    static constexpr unsigned char FRONT = 1; // positive side
    static constexpr unsigned char ON = 2;    // on the plane
    static constexpr unsigned char BACK = 4;  // negative side

    // ID -1, the plane z = 0, mask 0 (nothing matches), no required match.
    XQPartitionPlane() = default;

    // Identifier chosen by the user (-1 none).
    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    // The plane a*x + b*y + c*z + d = 0.
    XQPlane const& GetPlane() const { return m_plane; }
    void SetPlane(XQPlane const& plane) { m_plane = plane; }
    // The sides that match: FRONT, ON and BACK or-combined.
    unsigned char GetPositionMask() const { return m_positionMask; }
    void SetPositionMask(unsigned char mask) { m_positionMask = mask; }
    // A miss on this plane rejects the item without visiting further planes.
    bool GetRequireMatch() const { return m_requireMatch; }
    void SetRequireMatch(bool require) { m_requireMatch = require; }

    // Moves the plane by the matrix (XQPlane::Transform).
    void Transform(XQMatrix4 const& matrix);

    // The side bit (FRONT, ON or BACK) of a point.
    unsigned char GetSide(XQVector const& point) const;
    // Whether the point's side is in the mask.
    bool Evaluate(XQVector const& point) const;
    // Whether the side of the whole point set is in the mask: ON when a point lies on the plane or points
    // lie on both sides, else FRONT or BACK; an empty array is BACK.
    bool Evaluate(XQVectorArray const& points) const;
    // As above for points[indices[0..count-1]]; false for count < 1.
    bool Evaluate(XQVectorArray const& points, int const* indices, int count) const;

private:
    int m_id = -1;
    XQPlane m_plane = XQPlane(0.0, 0.0, 1.0, 0.0);
    unsigned char m_positionMask = 0;
    bool m_requireMatch = false;
};
