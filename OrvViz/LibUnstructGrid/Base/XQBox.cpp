/*
 * Keeps an axis-aligned box as two corner points and answers size, distance and intersection
 * queries on them. A box is usually gathered by calling Reset, which leaves the bounds reversed,
 * and then Add for points or other boxes, each of which only widens the bounds. The array forms of
 * Add and Transform all end in the single-point Add, so its refusal of non-finite positions holds
 * for them too. Queries read the bounds as they stand, and just a few check IsValid first.
 */
#include "LibUnstructGrid/Base/XQBox.h"

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQOrientedBoundingBox.h"
#include "LibUnstructGrid/Base/XQPlane.h"
#include "LibUnstructGrid/Base/XQVector4.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"

#include <cmath>

XQBox::XQBox() : m_stale(1) {}

XQBox::XQBox(XQVector const& min, XQVector const& max) : m_stale(1), m_min(min), m_max(max) {}

XQBox::XQBox(double x0, double y0, double z0, double x1, double y1, double z1)
    : m_stale(1), m_min(x0, y0, z0), m_max(x1, y1, z1)
{
}

// A flat box or a single point is valid, since equal bounds pass. A NaN bound also passes, because
// every comparison with it is false; Add(XQBox) therefore tests for finite bounds separately.
bool XQBox::IsValid() const
{
    return !(m_min.x > m_max.x || m_min.y > m_max.y || m_min.z > m_max.z);
}

// The extent is the full size, not the half size: centre 5 and extent 4 give 3..7 on an axis.
void XQBox::BoxFromPointAndExtent(XQVector const& centre, XQVector const& extent)
{
    m_min = centre - 0.5 * extent;
    m_max = centre + 0.5 * extent;
}

// Each factor is the share of the extent added at both ends, so 0.1 on an extent of 10 moves each
// face out by 1 and gives 12. A factor of 0 leaves the axis as it is.
void XQBox::ScaleExtent(double sx, double sy, double sz)
{
    const XQVector extent = m_max - m_min;
    const XQVector d(sx * extent.x, sy * extent.y, sz * extent.z);
    m_min -= d;
    m_max += d;
}

void XQBox::Expand(double x)
{
    const XQVector d(x, x, x);
    m_min -= d;
    m_max += d;
}

XQVector XQBox::Center() const
{
    return m_min + (m_max - m_min) * 0.5;
}

XQVector XQBox::Extent() const
{
    return m_max - m_min;
}

double XQBox::LargestExtent() const
{
    return Extent().MaxComponent();
}

int XQBox::LargestExtentAxis() const
{
    const XQVector e = Extent();
    int axis = 0;
    // Ties go to the later axis because of >=, so a cube yields 2.
    if (e.y >= e[axis])
        axis = 1;
    if (e.z >= e[axis])
        axis = 2;
    return axis;
}

// Half the diagonal: the radius of the sphere around the centre that passes through the corners.
double XQBox::Radius() const
{
    return Extent().Length() * 0.5;
}

// The array needs room for 8 points. Corners 0..3 go round the low z face and 4..7 repeat the same
// circuit at high z.
void XQBox::GetCornerPoints(XQVector* corners) const
{
    if (!corners)
        return;
    const XQVector& a = m_min;
    const XQVector& b = m_max;
    corners[0] = XQVector(a.x, a.y, a.z);
    corners[1] = XQVector(b.x, a.y, a.z);
    corners[2] = XQVector(b.x, b.y, a.z);
    corners[3] = XQVector(a.x, b.y, a.z);
    corners[4] = XQVector(a.x, a.y, b.z);
    corners[5] = XQVector(b.x, a.y, b.z);
    corners[6] = XQVector(b.x, b.y, b.z);
    corners[7] = XQVector(a.x, b.y, b.z);
}

// Any output may be null. The corners are numbered differently from GetCornerPoints: 0..3 lie on
// the low y face and 4..7 on the high y face, and the face indices refer to this numbering only.
void XQBox::GetFaceSet(XQVector* corners, int* faceIndices, XQVector* normals) const
{
    if (corners)
    {
        const XQVector& a = m_min;
        const XQVector& b = m_max;
        corners[0] = XQVector(a.x, a.y, b.z);
        corners[1] = XQVector(b.x, a.y, b.z);
        corners[2] = XQVector(b.x, a.y, a.z);
        corners[3] = XQVector(a.x, a.y, a.z);
        corners[4] = XQVector(a.x, b.y, b.z);
        corners[5] = XQVector(b.x, b.y, b.z);
        corners[6] = XQVector(b.x, b.y, a.z);
        corners[7] = XQVector(a.x, b.y, a.z);
    }
    if (faceIndices)
    {
        // Four indices per face, in the order of the normals below. Each quad runs
        // counterclockwise seen from outside, so the winding agrees with its normal; change both
        // together.
        static const int faces[24] = {0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4, 3, 7, 6, 2, 0, 4, 7, 3, 1, 2, 6, 5};
        for (int i = 0; i < 24; ++i)
            faceIndices[i] = faces[i];
    }
    if (normals)
    {
        normals[0] = XQVector(0.0, -1.0, 0.0);
        normals[1] = XQVector(0.0, 1.0, 0.0);
        normals[2] = XQVector(0.0, 0.0, 1.0);
        normals[3] = XQVector(0.0, 0.0, -1.0);
        normals[4] = XQVector(-1.0, 0.0, 0.0);
        normals[5] = XQVector(1.0, 0.0, 0.0);
    }
}

double XQBox::FindClosestNode(XQVector const& point, XQVector* closest) const
{
    XQVector corners[8];
    GetCornerPoints(corners);
    int best = 0;
    double bestDist = XQPointL2Dist(corners[0], point);
    for (int i = 1; i < 8; ++i)
    {
        const double d = XQPointL2Dist(corners[i], point);
        if (d < bestDist)
        {
            bestDist = d;
            best = i;
        }
    }
    if (closest)
        *closest = corners[best];
    return bestDist;
}

// The distance t is measured in lengths of direction, which need not be normalized. An origin
// inside or on the box hits at once with t = 0. On a miss neither output is written.
bool XQBox::RayIntersect(XQVector const& origin, XQVector const& direction, double* t, XQVector* hit) const
{
    enum { LOW, HIGH, MIDDLE };
    int side[3];
    double candidate[3] = {0.0, 0.0, 0.0};
    bool inside = true;
    for (int i = 0; i < 3; ++i)
    {
        if (origin[i] < m_min[i])
        {
            side[i] = LOW;
            candidate[i] = m_min[i];
            inside = false;
        }
        else if (origin[i] > m_max[i])
        {
            side[i] = HIGH;
            candidate[i] = m_max[i];
            inside = false;
        }
        else
            side[i] = MIDDLE;
    }
    if (inside)
    {
        if (hit)
            *hit = origin;
        if (t)
            *t = 0.0;
        return true;
    }

    // Distance to the near face plane on each axis where the origin lies outside; -1 marks an axis
    // that has no plane to reach.
    double distance[3];
    for (int i = 0; i < 3; ++i)
    {
        if (side[i] != MIDDLE && direction[i] != 0.0)
            distance[i] = (candidate[i] - origin[i]) / direction[i];
        else
            distance[i] = -1.0;
    }
    // The ray can enter only at the last of these planes, so the largest distance is the one to
    // test. For the box 0..1, origin (-1, -2, 0.5) and direction (1, 2.5, 0), the distances are 1,
    // 0.8 and -1; x wins and the hit is (0, 0.5, 0.5).
    int plane = 0;
    for (int i = 1; i < 3; ++i)
    {
        if (distance[i] > distance[plane])
            plane = i;
    }
    if (distance[plane] < 0.0)
        return false;

    XQVector point;
    for (int i = 0; i < 3; ++i)
    {
        // The face coordinate is copied rather than computed, so rounding cannot move the hit off
        // the face; the other two must fall within the bounds.
        if (i == plane)
            point[i] = candidate[i];
        else
        {
            point[i] = origin[i] + distance[plane] * direction[i];
            if (point[i] < m_min[i] || point[i] > m_max[i])
                return false;
        }
    }
    if (hit)
        *hit = point;
    if (t)
        *t = distance[plane];
    return true;
}

bool XQBox::PointInBox(XQVector const& point, double const& tolerance) const
{
    for (int i = 0; i < 3; ++i)
    {
        if (point[i] < m_min[i] - tolerance || point[i] > m_max[i] + tolerance)
            return false;
    }
    return true;
}

// Boxes that merely touch count as intersecting.
bool XQBox::BoxIntersect(XQBox const& other) const
{
    for (int i = 0; i < 3; ++i)
    {
        if (m_max[i] < other.m_min[i] || other.m_max[i] < m_min[i])
            return false;
    }
    return true;
}

// A point is on the inner side of a plane when its dot product with x, y, z is at least w. Returns
// -1 when the box lies wholly outside some plane, 0 when classify is set and a plane cuts it, else
// 1. Without classify, 1 therefore just means not rejected.
int XQBox::PlanesBoxIntersect(XQVector4 const* planes, int count, bool classify) const
{
    int crossing = 0;
    for (int p = count - 1; p >= 0; --p)
    {
        const XQVector4& plane = planes[p];
        // The greatest and least plane values over the box, found by picking a bound per axis from
        // the coefficient's sign. For the box 0..2 and the plane x = 1 they are 1 and -1, so the
        // plane cuts the box.
        double farValue = -plane.w;
        double nearValue = -plane.w;
        for (int i = 0; i < 3; ++i)
        {
            const double coefficient = plane[i];
            farValue += coefficient * (coefficient > 0.0 ? m_max[i] : m_min[i]);
            nearValue += coefficient * (coefficient > 0.0 ? m_min[i] : m_max[i]);
        }
        if (farValue < 0.0)
            return -1;
        if (classify && nearValue < 0.0)
            ++crossing;
    }
    return crossing == 0 ? 1 : 0;
}

// An invalid box gives back the invalid range; otherwise the range spans the values at the eight
// corners.
XQRealRange XQBox::PlaneMinMaxDist(XQPlane const& plane) const
{
    XQRealRange range;
    range.SetInvalid();
    if (!IsValid())
        return range;
    XQVector corners[8];
    GetCornerPoints(corners);
    for (int i = 0; i < 8; ++i)
        range.Update(plane.GetDistance(corners[i]), true);
    return range;
}

// Returns the squared distance, which GetPointDist turns into a length; a point inside gives 0.
double XQBox::GetPointL2Dist(XQVector const& point, XQVector* closest) const
{
    double sum = 0.0;
    XQVector nearest;
    for (int i = 0; i < 3; ++i)
    {
        const double h = (m_max[i] - m_min[i]) * 0.5;
        // The offset from the centre is clamped to the half extent and the overshoot is summed.
        // For bounds 0..4 and a point at 7, h is 2 and m is 5, which adds 9 and puts the nearest
        // coordinate at 4.
        double m = point[i] - (m_min[i] + h);
        if (m < -h)
        {
            sum += (m + h) * (m + h);
            m = -h;
        }
        else if (m > h)
        {
            sum += (m - h) * (m - h);
            m = h;
        }
        nearest[i] = m_min[i] + h + m;
    }
    if (closest)
        *closest = nearest;
    return sum;
}

double XQBox::GetPointDist(XQVector const& point, XQVector* closest) const
{
    return std::sqrt(GetPointL2Dist(point, closest));
}

namespace
{

bool boxFinite(XQVector const& point)
{
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

} // namespace

bool XQBox::Add(XQVector const& point)
{
    // A position that is not finite (a node displaced by a value it does not have) has no place in a box:
    // a box holding it would give every fit, clip plane and camera distance an infinite or NaN value.
    if (!boxFinite(point))
        return false;
    bool changed = false;
    for (int i = 0; i < 3; ++i)
    {
        if (point[i] < m_min[i])
        {
            m_min[i] = point[i];
            changed = true;
        }
        // Not an else branch: after Reset the first point has to set both bounds.
        if (point[i] > m_max[i])
        {
            m_max[i] = point[i];
            changed = true;
        }
    }
    return changed;
}

bool XQBox::Add(XQBox const& other)
{
    // An empty box skips this test and goes on to the comparisons, where the reversed limits from
    // Reset widen nothing.
    if (other.IsValid() && !(boxFinite(other.m_min) && boxFinite(other.m_max)))
        return false;
    bool changed = false;
    for (int i = 0; i < 3; ++i)
    {
        if (other.m_min[i] < m_min[i])
        {
            m_min[i] = other.m_min[i];
            changed = true;
        }
        if (other.m_max[i] > m_max[i])
        {
            m_max[i] = other.m_max[i];
            changed = true;
        }
    }
    return changed;
}

bool XQBox::Add(XQVectorArray const& points)
{
    return Add(points.GetData(), points.GetNumItems());
}

bool XQBox::Add(XQVector const* points, int count)
{
    if (!points || count < 1)
        return false;
    bool changed = false;
    // The |= makes Add run for every point; a short-circuiting || would stop adding after the
    // first change.
    for (int i = 0; i < count; ++i)
        changed |= Add(points[i]);
    return changed;
}

bool XQBox::Add(XQVectorArray const& points, XQIntArray const& indices)
{
    return Add(points.GetData(), indices.GetData(), indices.GetNumItems());
}

// The indices are not checked against the number of points; the caller must keep them in range.
bool XQBox::Add(XQVector const* points, int const* indices, int count)
{
    if (!points || !indices || count < 1)
        return false;
    bool changed = false;
    for (int i = 0; i < count; ++i)
        changed |= Add(points[indices[i]]);
    return changed;
}

// Reversed bounds make the box invalid until something is added, and let the first point replace
// both corners.
void XQBox::Reset()
{
    m_min = XQVector(EMPTY_LIMIT, EMPTY_LIMIT, EMPTY_LIMIT);
    m_max = XQVector(-EMPTY_LIMIT, -EMPTY_LIMIT, -EMPTY_LIMIT);
}

// Unlike Reset this leaves a valid box of one point, which later calls of Add keep inside.
void XQBox::SetZero()
{
    m_min = XQVector();
    m_max = XQVector();
}

// The result is the axis-aligned box around the moved corners, so a rotation can enlarge it: a
// unit square turned 45 degrees in its plane becomes about 1.41 wide, and turning it back does not
// restore it. An invalid box stays unchanged.
void XQBox::Transform(XQMatrix4 const& matrix)
{
    if (!IsValid())
        return;
    XQVector corners[8];
    GetCornerPoints(corners);
    // The corners must be taken before this, as Reset overwrites the bounds they come from.
    Reset();
    for (int i = 0; i < 8; ++i)
    {
        corners[i].TransformPoint(matrix);
        Add(corners[i]);
    }
}

// Hands the work to an oriented box with the same centre and half extents; the absolute values
// keep those non-negative even for reversed bounds.
void XQBox::GetPointsFromBox(int nx, int ny, int nz, XQVectorArray* points) const
{
    XQOrientedBoundingBox box;
    const XQVector c = (m_min + m_max) * 0.5;
    box.SetCenter(c.x, c.y, c.z);
    box.SetExtent(std::fabs(m_max.x - m_min.x) * 0.5, std::fabs(m_max.y - m_min.y) * 0.5,
                  std::fabs(m_max.z - m_min.z) * 0.5);
    box.GetPointsFromBox(nx, ny, nz, points);
}
