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

bool XQPartitionPlane::Evaluate(XQVectorArray const& points) const
{
    const int n = points.GetNumItems();
    XQVector const* p = points.GetData();
    bool front = false;
    bool back = false;
    for (int i = 0; i < n; ++i)
    {
        const unsigned char side = GetSide(p[i]);
        if (side == ON)
            return (m_positionMask & ON) != 0;
        (side == FRONT ? front : back) = true;
        if (front && back)
            return (m_positionMask & ON) != 0;
    }
    return (m_positionMask & (front ? FRONT : BACK)) != 0;
}

bool XQPartitionPlane::Evaluate(XQVectorArray const& points, int const* indices, int count) const
{
    if (count < 1)
        return false;
    XQVector const* p = points.GetData();
    bool front = false;
    bool back = false;
    for (int i = 0; i < count; ++i)
    {
        const unsigned char side = GetSide(p[indices[i]]);
        if (side == ON)
            return (m_positionMask & ON) != 0;
        (side == FRONT ? front : back) = true;
        if (front && back)
            return (m_positionMask & ON) != 0;
    }
    return (m_positionMask & (front ? FRONT : BACK)) != 0;
}
