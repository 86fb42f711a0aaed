#include "LibUnstructGrid/Derived/XQPartitionPlane.h"

#include "LibUnstructGrid/Base/XQVectorArray.h"

#include <cmath>

void XQPartitionPlane::Transform(XQMatrix4 const& matrix)
{
    m_plane.Transform(matrix);
}

unsigned char XQPartitionPlane::GetSide(XQVector const& point) const
{
    const double s = m_plane.GetDistanceSignOnly(point);
    // XQFeqZero's test, written out: this runs per node and plane in element-set extraction.
    if (std::fabs(s) < 1e-60)
        return ON;
    return s > 0.0 ? FRONT : BACK;
}

bool XQPartitionPlane::Evaluate(XQVector const& point) const
{
    return (m_positionMask & GetSide(point)) != 0;
}

namespace
{

// The side of count points whose side bits sideOf(i) gives: ON as soon as one lies on the plane or points lie
// on both sides, else FRONT or BACK (BACK when there are none).
template <class SideOf>
unsigned char PartitionPlaneSideOfSet(int count, SideOf sideOf)
{
    bool front = false;
    bool back = false;
    for (int i = 0; i < count; ++i)
    {
        const unsigned char side = sideOf(i);
        if (side == XQPartitionPlane::ON)
            return XQPartitionPlane::ON;
        (side == XQPartitionPlane::FRONT ? front : back) = true;
        if (front && back)
            return XQPartitionPlane::ON;
    }
    return front ? XQPartitionPlane::FRONT : XQPartitionPlane::BACK;
}

} // namespace

bool XQPartitionPlane::Evaluate(XQVectorArray const& points) const
{
    XQVector const* p = points.GetData();
    return (m_positionMask & PartitionPlaneSideOfSet(points.GetNumItems(), [&](int i) { return GetSide(p[i]); })) != 0;
}

bool XQPartitionPlane::Evaluate(XQVectorArray const& points, int const* indices, int count) const
{
    if (count < 1)
        return false;
    XQVector const* p = points.GetData();
    return (m_positionMask & PartitionPlaneSideOfSet(count, [&](int i) { return GetSide(p[indices[i]]); })) != 0;
}
