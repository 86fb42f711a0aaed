/*
 * Models a box by a centre, three axis vectors and three half-extents, and answers corner, plane,
 * ray, point and overlap queries on it. Corners are computed from those fields on request, whereas
 * side planes and world-aligned bounds are cached: changing the geometry raises m_dirty, and
 * CalcPlanesAndMinMax rebuilds them when a query next needs them. The constant tables tie corner,
 * side and face numbers together, so they must be changed as a set. Several methods use dot
 * products with the axes as lengths, which holds only for perpendicular unit axes; Normalize
 * restores unit length but not perpendicularity.
 */
#include "LibUnstructGrid/Base/XQOrientedBoundingBox.h"

#include "LibUnstructGrid/Base/XQIntersectFunctions.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"

#include <algorithm>
#include <cmath>

namespace
{

// Signs of the u, v, w offsets of each corner.
const int CORNER_SIGN[8][3] = {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1},
                               {-1, 1, 1},  {1, 1, 1},  {1, 1, -1},  {-1, 1, -1}};

// Per side: axis of the outward normal, its sign, and the corner that lies on the side.
const int SIDE_AXIS[6] = {1, 1, 2, 2, 0, 0};
const int SIDE_SIGN[6] = {-1, 1, 1, -1, -1, 1};
// One corner is enough to fix the offset of a side plane. Side 3 (-w) uses corner 2, whose signs
// (+,-,-) place it on the negative w side.
const int SIDE_CORNER[6] = {0, 4, 0, 2, 3, 1};

// Four corner numbers per side, in side order, so side s starts at index 4 * s. With right-handed
// axes and positive half-extents each face runs counter-clockwise seen from outside.
const int FACE_INDICES[24] = {0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4, 2, 3, 7, 6, 3, 0, 4, 7, 1, 2, 6, 5};

int cornerFromSigns(int su, int sv, int sw)
{
    for (int i = 0; i < 8; ++i)
    {
        if (CORNER_SIGN[i][0] == su && CORNER_SIGN[i][1] == sv && CORNER_SIGN[i][2] == sw)
            return i;
    }
    return -1;
}

// The corner number with the sign of one axis flipped.
int mirrorCorner(int vertex, int axis)
{
    // Needs a vertex in 0..7, since it indexes the table directly. Corner 0 (-,-,+) flipped along
    // axis 0 becomes (+,-,+), which is corner 1.
    int s[3] = {CORNER_SIGN[vertex][0], CORNER_SIGN[vertex][1], CORNER_SIGN[vertex][2]};
    s[axis] = -s[axis];
    return cornerFromSigns(s[0], s[1], s[2]);
}

} // namespace

XQOrientedBoundingBox::XQOrientedBoundingBox()
    : m_axes{XQVector(1.0, 0.0, 0.0), XQVector(0.0, 1.0, 0.0), XQVector(0.0, 0.0, 1.0)},
      m_extent{0.0, 0.0, 0.0},
      m_firstVertex(-1),
      m_secondVertex(-1),
      m_dirty(true)
{
    m_bounds.SetZero();
}

// The planes are not copied, so the copy has to start dirty even if the source was up to date.
XQOrientedBoundingBox::XQOrientedBoundingBox(XQOrientedBoundingBox const& other)
    : m_center(other.m_center),
      m_axes{other.m_axes[0], other.m_axes[1], other.m_axes[2]},
      m_extent{other.m_extent[0], other.m_extent[1], other.m_extent[2]},
      m_bounds(other.m_bounds),
      m_firstVertex(other.m_firstVertex),
      m_secondVertex(other.m_secondVertex),
      m_dirty(true)
{
}

void XQOrientedBoundingBox::SetCenter(double x, double y, double z)
{
    m_center = XQVector(x, y, z);
    m_dirty = true;
}

void XQOrientedBoundingBox::SetExtent(double u, double v, double w)
{
    m_extent[0] = u;
    m_extent[1] = v;
    m_extent[2] = w;
    m_dirty = true;
}

void XQOrientedBoundingBox::SetBasis(XQVector const& u, XQVector const& v, XQVector const& w)
{
    m_axes[0] = u;
    m_axes[1] = v;
    m_axes[2] = w;
    m_dirty = true;
}

// The points may be any two opposite corners, in either order per axis. For p1 = (4,0,0) and p2 =
// (0,2,6) the centre is (2,1,3), the half-extents are (2,1,3), and the vertex numbers become 2 and
// 4.
void XQOrientedBoundingBox::SetFromMinMax(XQVector const& p1, XQVector const& p2)
{
    m_center = (p1 + p2) * 0.5;
    m_axes[0] = XQVector(1.0, 0.0, 0.0);
    m_axes[1] = XQVector(0.0, 1.0, 0.0);
    m_axes[2] = XQVector(0.0, 0.0, 1.0);
    for (int i = 0; i < 3; ++i)
        m_extent[i] = std::fabs(p2[i] - p1[i]) * 0.5;
    SetVertexNumbersFromPoints(p1, p2);
    m_dirty = true;
}

void XQOrientedBoundingBox::SetFromMinMax(XQBox const& box)
{
    SetFromMinMax(box.GetMin(), box.GetMax());
}

void XQOrientedBoundingBox::SetVertexNumbersFromPoints(XQVector const& p1, XQVector const& p2)
{
    int s1[3];
    // Equal coordinates give p1 the sign +1. The second number takes the negated signs, so the two
    // always name diagonally opposite corners, even for a flat box.
    for (int i = 0; i < 3; ++i)
        s1[i] = p1[i] < p2[i] ? -1 : 1;
    m_firstVertex = cornerFromSigns(s1[0], s1[1], s1[2]);
    m_secondVertex = cornerFromSigns(-s1[0], -s1[1], -s1[2]);
}

XQVector XQOrientedBoundingBox::GetCorner(int vertex) const
{
    XQVector corner = m_center;
    // An invalid number yields the centre rather than an error, so callers cannot detect it from
    // the result.
    if (vertex < 0 || vertex > 7)
        return corner;
    for (int a = 0; a < 3; ++a)
        corner += (CORNER_SIGN[vertex][a] * m_extent[a]) * m_axes[a];
    return corner;
}

void XQOrientedBoundingBox::GetMinMax(XQVector* min, XQVector* max, bool axisAligned)
{
    // These are the two defining corners as they lie now, not component-wise limits: a coordinate
    // of min can be larger than that of max. This path does not touch the cache.
    if (!axisAligned && m_firstVertex >= 0 && m_secondVertex >= 0)
    {
        if (min)
            *min = GetCorner(m_firstVertex);
        if (max)
            *max = GetCorner(m_secondVertex);
        return;
    }
    CalcPlanesAndMinMax();
    if (min)
        *min = m_bounds.GetMin();
    if (max)
        *max = m_bounds.GetMax();
}

void XQOrientedBoundingBox::GetMinMax(XQBox* box, bool axisAligned)
{
    if (!box)
        return;
    XQVector min;
    XQVector max;
    GetMinMax(&min, &max, axisAligned);
    box->Set(min, max);
}

void XQOrientedBoundingBox::Transform(XQMatrix4 const& matrix)
{
    m_center.TransformPoint(matrix);
    for (XQVector& axis : m_axes)
        axis.TransformVector(matrix);
    m_dirty = true;
}

int XQOrientedBoundingBox::Resize(int vertex, XQVector const* position, bool lockU, bool lockV, bool lockW)
{
    if (vertex < 0 || vertex > 7 || !position)
        return vertex;
    const XQVector corner = GetCorner(vertex);
    const XQVector delta = *position - corner;
    const bool locked[3] = {lockU, lockV, lockW};
    double q[3];
    // Half of the drag goes into the centre and half into the extent, which keeps the opposite
    // corner still. With centre 0 and half-extent 1, dragging the corner at 1 to 3 gives q = 1,
    // centre 1 and half-extent 2, so the box spans -1 to 3. A locked axis gets q = 0 and keeps
    // both values.
    for (int a = 0; a < 3; ++a)
        q[a] = locked[a] ? 0.0 : (m_axes[a] * delta) * 0.5;

    const XQVector oldCenter = m_center;
    for (int a = 0; a < 3; ++a)
        m_center += q[a] * m_axes[a];
    m_dirty = true;

    for (int a = 0; a < 3; ++a)
    {
        // The sign tells on which side of the old centre the dragged corner lay, so that pulling
        // outwards grows the extent and pushing inwards shrinks it. It has to be measured from
        // oldCenter because m_center has already moved.
        const double s = (m_axes[a] * (corner - oldCenter)) < 0.0 ? -1.0 : 1.0;
        m_extent[a] += s * q[a];
    }
    for (int a = 0; a < 3; ++a)
    {
        // A negative extent means the corner was dragged past the opposite one. Dragging from 1 to
        // -5 in the example above gives q = -3 and extent -2; the sign is dropped and the corner
        // gets the number of its mirror image.
        if (m_extent[a] < 0.0)
        {
            m_extent[a] = -m_extent[a];
            vertex = mirrorCorner(vertex, a);
        }
    }
    return vertex;
}

void XQOrientedBoundingBox::MoveCenterAlongBasis(double a, double b, double c)
{
    m_center += a * m_axes[0] + b * m_axes[1] + c * m_axes[2];
    m_dirty = true;
}

void XQOrientedBoundingBox::ScaleExtent(double su, double sv, double sw)
{
    m_extent[0] *= su;
    m_extent[1] *= sv;
    m_extent[2] *= sw;
    m_dirty = true;
}

// A negative x shrinks the box and can push half-extents below zero; Reorient makes them
// non-negative again.
void XQOrientedBoundingBox::Expand(double x)
{
    for (double& e : m_extent)
        e += x;
    m_dirty = true;
}

void XQOrientedBoundingBox::Normalize()
{
    for (int a = 0; a < 3; ++a)
    {
        // The length must be read before the axis is normalised. The product of extent and axis
        // stays the same, so the corners do not move: an axis of length 2 with extent 3 becomes a
        // unit axis with extent 6.
        m_extent[a] *= m_axes[a].Length();
        m_axes[a].Normalize();
    }
    m_dirty = true;
}

void XQOrientedBoundingBox::GetFaceSet(XQVector* corners, int* faceIndices, XQVector* normals) const
{
    if (corners)
    {
        for (int i = 0; i < 8; ++i)
            corners[i] = GetCorner(i);
    }
    if (faceIndices)
    {
        for (int i = 0; i < 24; ++i)
            faceIndices[i] = FACE_INDICES[i];
    }
    if (normals)
    {
        for (int side = 0; side < 6; ++side)
            normals[side] = static_cast<double>(SIDE_SIGN[side]) * m_axes[SIDE_AXIS[side]];
    }
}

bool XQOrientedBoundingBox::GetTransformationMatrix(XQOrientedBoundingBox const* from, XQMatrix4* matrix) const
{
    if (!matrix)
        return true;
    // Only the u and v axes are handed over, and the half-extents play no part, so the matrix does
    // not account for differences in box size.
    const XQVector toAxes[2] = {m_axes[0], m_axes[1]};
    if (from)
    {
        const XQVector fromAxes[2] = {from->m_axes[0], from->m_axes[1]};
        XQGetCoordSystemTransformation(fromAxes, toAxes, nullptr, nullptr, matrix);
        matrix->Translate(m_center - from->m_center);
    }
    else
    {
        const XQVector worldAxes[2] = {XQVector(1.0, 0.0, 0.0), XQVector(0.0, 1.0, 0.0)};
        XQGetCoordSystemTransformation(worldAxes, toAxes, nullptr, nullptr, matrix);
        matrix->Translate(m_center);
    }
    return true;
}

// The returned pointer refers to the box's own cache: the caller must not free it, and a later
// recomputation overwrites what it points to. A given planes buffer needs room for six planes when
// side is -1, and for one otherwise.
XQPlane const* XQOrientedBoundingBox::GetSidePlanes(int side, XQPlane* planes)
{
    if (side < -1 || side > 5)
        return nullptr;
    CalcPlanesAndMinMax();
    if (side == -1)
    {
        if (planes)
        {
            for (int i = 0; i < 6; ++i)
                planes[i] = m_planes[i];
        }
        return m_planes;
    }
    if (planes)
        *planes = m_planes[side];
    return &m_planes[side];
}

bool XQOrientedBoundingBox::GetSideMidpoints(XQVector* midpoints)
{
    if (!midpoints)
        return false;
    CalcPlanesAndMinMax();
    for (int side = 0; side < 6; ++side)
    {
        const XQPlane& plane = m_planes[side];
        // The cached plane normals have unit length, so the extent is the true distance to the
        // side only if the axis has unit length too.
        midpoints[side] = m_center + XQVector(plane.a, plane.b, plane.c) * m_extent[SIDE_AXIS[side]];
    }
    return true;
}

void XQOrientedBoundingBox::GetPointsFromBox(int nu, int nv, int nw, XQVectorArray* points) const
{
    if (!points)
        return;
    const int counts[3] = {std::max(nu, 0), std::max(nv, 0), std::max(nw, 0)};
    // Multiplied in 64 bits because a grid such as 2000 x 2000 x 2000 exceeds the int range; such
    // a request produces no points.
    long long total = static_cast<long long>(counts[0]) * counts[1] * counts[2];
    if (total > 0x7fffffffLL)
        total = 0;
    points->Alloc(static_cast<int>(total), -1, true);
    if (total == 0)
        return;

    XQVector start = m_center;
    XQVector step[3];
    for (int a = 0; a < 3; ++a)
    {
        // The samples include both ends of the edge, hence the division by count - 1: half-extent
        // 2 with 3 samples gives offsets -2, 0 and 2. The condition also avoids dividing by zero
        // for a single sample.
        if (counts[a] >= 2)
        {
            const XQVector edge = (2.0 * m_extent[a]) * m_axes[a];
            start -= edge * 0.5;
            step[a] = edge / static_cast<double>(counts[a] - 1);
        }
    }
    // Points are written in sequence, so point (i, j, k) ends up at index i + nu * (j + nv * k).
    XQVector* out = points->GetData();
    for (int k = 0; k < counts[2]; ++k)
    {
        for (int j = 0; j < counts[1]; ++j)
        {
            const XQVector row = start + static_cast<double>(k) * step[2] + static_cast<double>(j) * step[1];
            for (int i = 0; i < counts[0]; ++i)
                *out++ = row + static_cast<double>(i) * step[0];
        }
    }
}

bool XQOrientedBoundingBox::RayIntersect(XQVector const& origin, XQVector const& direction, double* t,
                                         int* closestCorner, int* side, XQVector* hit) const
{
    XQVector corners[8];
    int faces[24];
    XQVector normals[6];
    // Corners and normals are built afresh instead of read from the cache, which lets this method
    // be const.
    GetFaceSet(corners, faces, normals);

    double best = XQBox::EMPTY_LIMIT;
    bool anyHit = false;
    for (int face = 0; face < 6; ++face)
    {
        const int* indices = faces + 4 * face;
        XQVector point;
        double distance = 0.0;
        if (!XQPlaneRayIntersect(normals[face], corners[indices[0]], origin, direction, &point, &distance))
            continue;
        // Faces behind the origin are dropped. A ray starting inside the box therefore reports the
        // face through which it leaves.
        if (distance < 0.0 || !XQPointInIndexedPolygonFast(normals[face], corners, indices, 4, point))
            continue;
        anyHit = true;
        // The strict comparison keeps the lower-numbered side when two faces are hit at the same
        // distance, as on a shared edge.
        if (distance < best)
        {
            best = distance;
            if (side)
                *side = face;
            if (hit)
                *hit = point;
            if (closestCorner)
                *closestCorner = XQFindClosestNode(indices, 4, corners, point);
        }
    }
    if (t)
        *t = best;
    return anyHit;
}

bool XQOrientedBoundingBox::BoxIntersect(XQOrientedBoundingBox const& other) const
{
    const XQVector t = other.m_center - m_center;
    XQVector axes[15];
    int n = 0;
    for (int i = 0; i < 3; ++i)
        axes[n++] = m_axes[i];
    for (int i = 0; i < 3; ++i)
        axes[n++] = other.m_axes[i];
    // The cross products cover edge-against-edge separation. For parallel edges the product is
    // zero; both sides of the test below are then zero, so that axis never separates the boxes.
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
            axes[n++] = m_axes[i] ^ other.m_axes[j];
    }
    for (const XQVector& l : axes)
    {
        double r = 0.0;
        for (int i = 0; i < 3; ++i)
        {
            r += std::fabs(m_extent[i] * (m_axes[i] * l));
            r += std::fabs(other.m_extent[i] * (other.m_axes[i] * l));
        }
        // The axes need no normalising because both sides scale with their length. With
        // half-extents 1 and centres 2 apart along a shared unit axis, 2 > 2 fails and the boxes
        // count as touching; at 2.5 they are separate.
        if (std::fabs(t * l) > r)
            return false;
    }
    return true;
}

bool XQOrientedBoundingBox::PointInBox(XQVector const& point)
{
    CalcPlanesAndMinMax();
    // The bounds give a quick rejection before the plane tests. The tolerance applies to this step
    // only; the planes are tested exactly.
    if (!m_bounds.PointInBox(point, 1e-12))
        return false;
    for (const XQPlane& plane : m_planes)
    {
        if (plane.GetDistanceSignOnly(point) > 0.0)
            return false;
    }
    return true;
}

double XQOrientedBoundingBox::GetPointL2Dist(XQVector const& point, XQVector* closest) const
{
    const XQVector d = point - m_center;
    XQVector nearest = m_center;
    double sum = 0.0;
    for (int a = 0; a < 3; ++a)
    {
        // Clamps the point's coordinate along each axis to the box and adds up the squared
        // overshoot. With half-extent 2, a coordinate of 5 adds 9 and is clamped to 2. A point
        // inside adds nothing and is its own nearest point.
        const double h = std::fabs(m_extent[a]);
        double p = d * m_axes[a];
        if (p < -h)
        {
            sum += (p + h) * (p + h);
            p = -h;
        }
        else if (p > h)
        {
            sum += (p - h) * (p - h);
            p = h;
        }
        nearest += p * m_axes[a];
    }
    if (closest)
        *closest = nearest;
    return sum;
}

double XQOrientedBoundingBox::GetPointDist(XQVector const& point, XQVector* closest) const
{
    return std::sqrt(GetPointL2Dist(point, closest));
}

void XQOrientedBoundingBox::CalcPlanesAndMinMax()
{
    if (!m_dirty)
        return;
    XQVector corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] = GetCorner(i);
    for (int side = 0; side < 6; ++side)
    {
        // The normals point out of the box only while the half-extents are non-negative, which
        // PointInBox relies on when it treats a positive sign as outside.
        XQVector normal = static_cast<double>(SIDE_SIGN[side]) * m_axes[SIDE_AXIS[side]];
        normal.Normalize();
        // The offset makes the plane equation zero on the side. A +u side at x = 7 gets offset -7,
        // so x = 8 evaluates to 1.
        m_planes[side] = XQPlane(normal.x, normal.y, normal.z, -(normal * corners[SIDE_CORNER[side]]));
    }
    m_bounds.Reset();
    for (const XQVector& corner : corners)
        m_bounds.Add(corner);
    m_dirty = false;
}

int XQOrientedBoundingBox::Reorient(int vertex)
{
    const bool valid = vertex >= 0 && vertex <= 7;
    for (int a = 0; a < 3; ++a)
    {
        if (m_extent[a] < 0.0)
        {
            // Flipping the sign leaves the same eight points but swaps their numbers. With u
            // extent -2, corner 0 lies at +2 along u; afterwards that point is corner 1.
            m_extent[a] = -m_extent[a];
            if (valid)
                vertex = mirrorCorner(vertex, a);
        }
    }
    m_dirty = true;
    return valid ? vertex : -1;
}
