/*
 * Answers geometric queries on rays, lines, planes, polygons and indexed nodes, and cleans up node
 * indices of polygons. The functions share no state: results go out through pointers and the
 * return value tells whether there is one. The unnamed namespace holds the common cores:
 * crossingsTest decides point in polygon and also finishes rayTriangle, lineLine serves the line
 * and thick-line queries, and sortedNodeOrder prepares the order that mapDuplicates walks. A
 * finite cylinder is the infinite one clipped by its two end planes. Ray parameters count in units
 * of dir, whose length need not be 1.
 */
#include "LibUnstructGrid/Base/XQIntersectFunctions.h"

#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Base/XQPlane.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace
{

// Bound on the product of a normal and a direction. It rejects little more than an exact zero, so
// a nearly parallel ray still gets through with a very large parameter.
const double INTERSECT_ZERO_LIMIT = 1e-60;
// 1e30, 1e-30 and 1e-25 in single precision, widened.
const double INF_PARAM = 1.0000000150474662e30;
const double LINE_ZERO = 1.0000000031710769e-30;
// Compared with the squared length of a cross product, which is four times the squared area, so
// triangles below an area of about 1.6e-13 count as degenerate.
const double TRIANGLE_AREA_LIMIT = 1.0000000195414814e-25;

bool isLineZero(XQVector const& v)
{
    return std::fabs(v.x) < LINE_ZERO && std::fabs(v.y) < LINE_ZERO && std::fabs(v.z) < LINE_ZERO;
}

// Crossings test over the polygon nodes node(0..count-1), projected along the normal's dominant axis.
template <class NodeAt>
bool crossingsTest(XQVector const& normal, int count, NodeAt node, XQVector const& p)
{
    if (count <= 0)
        return false;
    // Dropping the axis closest to the normal keeps the projected polygon from collapsing into a
    // line. For axis 2 the remaining coordinates are xi = 0 and yi = 1.
    const int axis = normal.FindClosestAxis();
    const int yi = (axis + 2) % 3;
    const int xi = (axis + 1) % 3;
    const double px = p[xi];
    const double py = p[yi];

    // Each crossing to the right of p flips the state. The >= comparisons make the border half
    // open: for the unit square, (1, 0.5) is inside and (0, 0.5) is outside, so a point on an edge
    // shared by two such squares belongs to one of them.
    bool inside = false;
    XQVector const* e0 = &node(count - 1);
    // A node exactly at the height of p counts as above. Both edges meeting there see the same
    // flag, so the node is not counted twice, and a horizontal edge makes no crossing.
    bool yflag0 = (*e0)[yi] >= py;
    for (int j = 0; j < count; ++j)
    {
        XQVector const* e1 = &node(j);
        const bool yflag1 = (*e1)[yi] >= py;
        if (yflag0 != yflag1)
        {
            const bool xflag0 = (*e0)[xi] >= px;
            const bool xflag1 = (*e1)[xi] >= px;
            // With both ends on one side of p the crossing point need not be computed. Otherwise
            // it is interpolated: for e0 = (0, 0), e1 = (4, 4) and p = (1, 2) it lies at 4 - 2 *
            // (-4) / (-4) = 2, which is right of p. The divisor cannot be zero because the height
            // flags differ.
            if (xflag0 == xflag1)
            {
                if (xflag0)
                    inside = !inside;
            }
            else if ((*e1)[xi] - ((*e1)[yi] - py) * ((*e0)[xi] - (*e1)[xi]) / ((*e0)[yi] - (*e1)[yi]) >= px)
            {
                inside = !inside;
            }
        }
        yflag0 = yflag1;
        e0 = e1;
    }
    return inside;
}

// Intersects the ray with the triangle's plane first and then tests that point against the three
// corners. The length of the normal cancels out in tt, so it need not be normalised.
bool rayTriangle(XQVector const& p0, XQVector const& p1, XQVector const& p2, XQVector const& normal,
                 XQVector const& origin, XQVector const& dir, XQVector* hit, double* t)
{
    const double dn = normal * dir;
    if (std::fabs(dn) < INTERSECT_ZERO_LIMIT)
        return false;
    const double tt = (normal * (p0 - origin)) / dn;
    const XQVector h = origin + tt * dir;
    // The plane crossing is stored before the remaining tests, so hit and t can be changed even
    // when the result is false.
    if (hit)
        *hit = h;
    if (t)
        *t = tt;
    if (tt < 0.0)
        return false;
    XQVector const* corners[3] = {&p0, &p1, &p2};
    return crossingsTest(normal, 3, [&](int i) -> XQVector const& { return *corners[i]; }, h);
}

// Finds the closest points of two infinite lines, each given by a point and a direction, from the
// condition that the connection between them is perpendicular to both. A true result does not mean
// that the lines meet; the caller compares pa and pb or checks the parameters.
bool lineLine(XQVector const& p1, XQVector const& p21, XQVector const& p3, XQVector const& p43, XQVector* pa,
              XQVector* pb, double* ua, double* ub)
{
    if (!pa || !pb)
        return false;
    if (isLineZero(p43) || isLineZero(p21))
        return false;
    const XQVector p13 = p1 - p3;
    const double d1343 = p13 * p43;
    const double d4321 = p43 * p21;
    const double d1321 = p13 * p21;
    const double d4343 = p43 * p43;
    const double d2121 = p21 * p21;
    // This equals the product of both squared lengths times the squared sine of the angle between
    // the lines. It vanishes for parallel lines, which have no unique closest pair.
    const double denom = d2121 * d4343 - d4321 * d4321;
    if (std::fabs(denom) < LINE_ZERO)
        return false;
    // Example: p1 = (0, 0, 0) with p21 = (2, 0, 0) and p3 = (1, -1, 3) with p43 = (0, 1, 0) give a
    // = 0.5 and b = 1, so pa = (1, 0, 0) and pb = (1, 0, 3), a gap of 3.
    const double a = (d1343 * d4321 - d1321 * d4343) / denom;
    const double b = (d1343 + a * d4321) / d4343;
    *pa = p1 + a * p21;
    *pb = p3 + b * p43;
    if (ua)
        *ua = a;
    if (ub)
        *ub = b;
    return true;
}

// Rewrites indices so that equal nodes share one representative. It compares only neighbours in
// order, which must therefore place equal nodes next to each other; the node array itself stays as
// it is.
void mapDuplicates(int* indices, int count, int nodeCount, std::vector<int> const& order,
                   bool (*equal)(XQVector const&, XQVector const&, double), XQVector const* nodes, double tolerance)
{
    std::vector<int> rep(static_cast<size_t>(nodeCount), -1);
    for (int i = 1; i < nodeCount; ++i)
    {
        const int prev = order[static_cast<size_t>(i - 1)];
        const int cur = order[static_cast<size_t>(i)];
        // A representative is inherited along a run, so the whole run ends at its first node: with
        // order 2, 5, 7 and equal neighbours, both 5 and 7 map to 2.
        if (equal(nodes[prev], nodes[cur], tolerance))
            rep[static_cast<size_t>(cur)] = rep[static_cast<size_t>(prev)] != -1 ? rep[static_cast<size_t>(prev)] : prev;
    }
    for (int i = 0; i < count; ++i)
    {
        const int index = indices[i];
        // Indices outside the node array are left as they are.
        if (index >= 0 && index < nodeCount && rep[static_cast<size_t>(index)] != -1)
            indices[i] = rep[static_cast<size_t>(index)];
    }
}

std::vector<int> sortedNodeOrder(XQVector const* nodes, int nodeCount, int const keys[3])
{
    std::vector<int> order(static_cast<size_t>(nodeCount));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        for (int k = 0; k < 3; ++k)
        {
            const double va = nodes[a][keys[k]];
            const double vb = nodes[b][keys[k]];
            if (va < vb)
                return true;
            if (vb < va)
                return false;
        }
        // The tie break by index puts the lowest index first among nodes with identical
        // coordinates, which makes it their representative and the result repeatable.
        return a < b;
    });
    return order;
}

} // namespace

// ---- Planes and points ----

bool XQPlaneRayIntersect(XQVector const& normal, XQVector const& planePoint, XQVector const& origin,
                         XQVector const& dir, XQVector* hit, double* t)
{
    const double dn = normal * dir;
    if (std::fabs(dn) < INTERSECT_ZERO_LIMIT)
        return false;
    // For the plane point (0, 0, 5), normal (0, 0, 1), origin 0 and dir (0, 0, 2) this gives 10 /
    // 2 = 2.5. Negative values are accepted too, so the plane may lie behind the origin.
    const double tt = (normal * (planePoint - origin)) / dn;
    if (hit)
        *hit = origin + tt * dir;
    if (t)
        *t = tt;
    return true;
}

bool XQPlanesEqual(XQVector const& point1, XQVector const& normal1, XQVector const& point2, XQVector const& normal2)
{
    // The planes coincide when the first point lies in the second plane and the normals are
    // parallel; parallel normals alone would also accept shifted planes.
    return XQFeqZero((point1 - point2) * normal2) && XQVectorsParallell(normal1, normal2);
}

bool XQPointOnLineSegment(XQVector const& a, XQVector const& b, XQVector const& p)
{
    // The ends are handled first because the ratio test below excludes 0 and 1.
    if (XQVectorsEqual(p, a) || XQVectorsEqual(p, b))
        return true;
    const XQVector d = b - a;
    // A segment without length holds nothing but its ends, which were tested above.
    if (d.IsZero(true))
        return false;
    const XQVector e = p - a;
    if (!XQVectorsParallell(d, e))
        return false;
    for (int c = 0; c < 3; ++c)
    {
        if (!XQFeqZero(d[c]))
        {
            // For parallel vectors the first non-zero component of d gives the position along the
            // segment: from (0, 0, 0) to (0, 4, 0) the point (0, 3, 0) has the ratio 0.75.
            const double ratio = e[c] / d[c];
            return ratio > 0.0 && ratio < 1.0;
        }
    }
    return false;
}

// The test works on the projection alone, so the distance of p from the polygon's plane has no
// influence; a caller that cares must check it separately.
bool XQPointInPolygonFast(XQVector const& normal, XQVector const* nodes, int count, XQVector const& p)
{
    if (!nodes)
        return false;
    return crossingsTest(normal, count, [nodes](int i) -> XQVector const& { return nodes[i]; }, p);
}

bool XQPointInIndexedPolygonFast(XQVector const& normal, XQVector const* nodes, int const* indices, int count,
                                 XQVector const& p)
{
    if (!nodes || !indices)
        return false;
    return crossingsTest(normal, count, [nodes, indices](int i) -> XQVector const& { return nodes[indices[i]]; }, p);
}

// ---- Rays against surfaces ----

bool XQRayTriangleIntersect(XQVector const* triangle, XQVector const& normal, XQVector const& origin,
                            XQVector const& dir, XQVector* hit, double* t)
{
    return rayTriangle(triangle[0], triangle[1], triangle[2], normal, origin, dir, hit, t);
}

// There is no null check here: nodes and three valid indices are a precondition.
bool XQRayIndexedTriangleIntersect(XQVector const* nodes, int const* indices, XQVector const& normal,
                                   XQVector const& origin, XQVector const& dir, XQVector* hit, double* t)
{
    return rayTriangle(nodes[indices[0]], nodes[indices[1]], nodes[indices[2]], normal, origin, dir, hit, t);
}

// Splits the polygon into a fan around its first node, so four nodes give the triangles 0, 1, 2
// and 0, 2, 3. The first triangle hit in fan order ends the search, even if a later one of a
// non-planar polygon lies nearer.
bool XQRayIndexedPolygonIntersect(XQVector const* nodes, int const* indices, int count, XQVector const& origin,
                                  XQVector const& dir, XQVector* hit, double* t)
{
    if (count <= 2)
        return false;
    XQVector const& p0 = nodes[indices[0]];
    for (int k = 1; k + 1 < count; ++k)
    {
        XQVector const& p1 = nodes[indices[k]];
        XQVector const& p2 = nodes[indices[k + 1]];
        const XQVector n = (p1 - p0) ^ (p2 - p0);
        // A sliver has no dependable normal, so it is left out instead of being tested.
        if (n.LengthSquared() <= TRIANGLE_AREA_LIMIT)
            continue;
        if (rayTriangle(p0, p1, p2, n, origin, dir, hit, t))
            return true;
    }
    return false;
}

bool XQRayDiscIntersect(XQVector const& center, XQVector const& normal, double radius, XQVector const& origin,
                        XQVector const& dir, XQVector* hit, double* t)
{
    const double dn = normal * dir;
    if (std::fabs(dn) < INTERSECT_ZERO_LIMIT)
        return false;
    const double tt = (normal * (center - origin)) / dn;
    // t is stored before the radius test, so a miss in the plane still changes it, whereas hit is
    // written on success alone.
    if (t)
        *t = tt;
    const XQVector p = origin + tt * dir;
    if (XQPointL2Dist(center, p) > radius * radius)
        return false;
    if (hit)
        *hit = p;
    return true;
}

// Uses the unit direction u: l is the distance along the ray to the point nearest the centre, and
// q is the squared half chord. A negative q means that the ray passes outside.
bool XQRaySphereIntersect(XQVector const& center, double radius, XQVector const& origin, XQVector const& dir,
                          double radiusPerDistance, XQVector* hit, double* t)
{
    XQVector u = dir;
    u.Normalize();
    const XQVector c = center - origin;
    const double cLength = c.Length();
    // The radius grows with the distance of the centre from the origin: 0.01 per unit adds 1 at a
    // distance of 100.
    if (radiusPerDistance > 0.0)
        radius += cLength * radiusPerDistance;
    const double l = u * c;
    const double q = radius * radius - (c * c - l * l);
    if (q < 0.0)
        return false;
    if (hit || t)
    {
        // The smaller root is the entry point. With centre (0, 0, 5), radius 1, origin 0 and dir
        // (0, 0, 2) it is 5 - 1 = 4, and t becomes 4 / 2 = 2. It is negative when the origin lies
        // inside the sphere.
        const double near = l - std::sqrt(q);
        if (hit)
            *hit = origin + near * u;
        if (t)
        {
            const double dirLength = dir.Length();
            *t = dirLength != 0.0 ? near / dirLength : near;
        }
    }
    return true;
}

bool XQRayThickLineIntersect(XQVector const& p1, XQVector const& p2, double thickness, XQVector const& origin,
                             XQVector const& dir, double thicknessPerDistance, XQVector* hit, double* t)
{
    XQVector pa;
    XQVector pb;
    double ua = 0.0;
    double ub = 0.0;
    if (!XQLineRayIntersect(p1, p2, origin, dir, &pa, &pb, &ua, &ub))
        return false;
    if (t)
        *t = ub;
    // The line is treated as infinite up to here; this limits the closest point to the stretch
    // between p1 and p2.
    if (ua < 0.0 || ua > 1.0)
        return false;
    const double dirLength = dir.Length();
    // dirLength * ub is the distance along the ray, so the thickness widens with depth.
    if (thicknessPerDistance > 0.0)
        thickness += dirLength * ub * thicknessPerDistance;
    if (!(thickness > XQPointDist(pa, pb)))
        return false;
    if (hit)
        *hit = pa;
    // Moves t from the closest approach towards the origin by the thickness, converted to units of
    // dir: ub = 3, thickness 0.5 and length 2 give 2.75. The reported hit stays on the line
    // itself.
    if (t)
        *t = ub - thickness / dirLength;
    return true;
}

// The axis must have unit length, since the projections below do not divide by its length.
bool XQRayInfCylinderIntersect(XQVector const& origin, XQVector const& dir, XQVector const& base,
                               XQVector const& axis, double radius, double* tIn, double* tOut)
{
    if (!tIn || !tOut)
        return false;
    const XQVector rc = origin - base;
    XQVector n = dir ^ axis;
    const double ln = n.Length();
    // A ray parallel to the axis stays at a constant distance from it, so it is inside for the
    // whole parameter range or not at all.
    if (ln == 0.0)
    {
        *tIn = -INF_PARAM;
        *tOut = INF_PARAM;
        const XQVector d = rc - (rc * axis) * axis;
        return d.Length() <= radius;
    }
    n /= ln;
    // n is perpendicular to both ray and axis, which makes this the shortest distance between the
    // two lines.
    const double dist = std::fabs(rc * n);
    if (dist > radius)
        return false;
    const XQVector o = rc ^ axis;
    const double tc = -(o * n) / ln;
    XQVector w = n ^ axis;
    w.Normalize();
    // tc is the parameter of closest approach and s the half length of the chord in units of dir.
    // For origin (-5, 0, 0), dir (1, 0, 0), a z axis through 0 and radius 2, tc = 5 and s = 2, so
    // the ray is inside from 3 to 7.
    const double s = std::fabs(std::sqrt(radius * radius - dist * dist) / (dir * w));
    *tIn = tc - s;
    *tOut = tc + s;
    return true;
}

// Narrows the interval tIn..tOut to the part on the negative side of both planes, whose normals
// therefore have to point outwards. The surface codes tell what limits each end: 0 the object
// itself, 1 the bottom plane, 2 the top plane.
bool XQClipInfObjWithBoundingPlanes(XQVector const& origin, XQVector const& dir, XQPlane const& bottom,
                                    XQPlane const& top, double tIn, double tOut, double* clippedIn,
                                    double* clippedOut, int* surfaceIn, int* surfaceOut)
{
    if (!clippedIn || !clippedOut || !surfaceIn || !surfaceOut)
        return false;
    double in = tIn;
    double out = tOut;
    *surfaceIn = 0;
    *surfaceOut = 0;

    XQPlane const* planes[2] = {&bottom, &top};
    for (int i = 0; i < 2; ++i)
    {
        XQPlane const& plane = *planes[i];
        const int code = i + 1;
        const double dc = plane.a * dir.x + plane.b * dir.y + plane.c * dir.z;
        const double dw = plane.a * origin.x + plane.b * origin.y + plane.c * origin.z + plane.d;
        // A ray parallel to the plane is either outside it for its whole length or not limited by
        // it.
        if (dc == 0.0)
        {
            if (dw >= 0.0)
                return false;
            continue;
        }
        const double t = -dw / dc;
        // Moving along the outward normal means leaving, so the plane can lower the exit; the
        // other branch is an entry and can raise the start.
        if (dc >= 0.0)
        {
            if (t > in && t < out)
            {
                out = t;
                *surfaceOut = code;
            }
            if (t < in)
                return false;
        }
        else
        {
            if (t > in && t < out)
            {
                in = t;
                *surfaceIn = code;
            }
            if (t > out)
                return false;
        }
    }
    if (!(in < out))
        return false;
    *clippedIn = in;
    *clippedOut = out;
    return true;
}

bool XQRayCylinderIntersect(XQVector const& p1, XQVector const& p2, double radius, XQVector const& origin,
                            XQVector const& dir, XQVector* hit, double* t)
{
    XQVector axis = p2 - p1;
    axis.Normalize();
    double tIn = 0.0;
    double tOut = 0.0;
    if (!XQRayInfCylinderIntersect(origin, dir, p1, axis, radius, &tIn, &tOut))
        return false;

    // Both normals point away from the cylinder, as the clipping expects. For p1 = (0, 0, 0), p2 =
    // (0, 0, 4), origin (0, 0, -3) and dir (0, 0, 1) the unlimited interval is cut to 3..7, so t =
    // 3.
    const XQPlane bottom(-axis.x, -axis.y, -axis.z, axis * p1);
    const XQPlane top(axis.x, axis.y, axis.z, -(axis * p2));
    double clippedIn = 0.0;
    double clippedOut = 0.0;
    int surfaceIn = 0;
    int surfaceOut = 0;
    if (!XQClipInfObjWithBoundingPlanes(origin, dir, bottom, top, tIn, tOut, &clippedIn, &clippedOut, &surfaceIn,
                                        &surfaceOut))
        return false;
    if (t)
        *t = clippedIn;
    if (hit)
        *hit = origin + clippedIn * dir;
    return true;
}

bool XQIntersectPolygonEdge(XQVector origin, XQVector dir, XQVector normal, int const* indices, int count,
                            XQVector const* nodes, XQVector* edgePoint, int* edgeStart, int* edgeEnd)
{
    if (!indices || !nodes || count <= 0 || !edgePoint || !edgeStart || !edgeEnd)
        return false;
    // The largest positive t wins, so the result is the edge where the ray leaves the polygon:
    // crossings at t = 1 and t = 5 report the one at 5.
    double bestT = -1.0;
    bool found = false;
    for (int i = 0; i < count; ++i)
    {
        const int next = i + 1 < count ? i + 1 : 0;
        XQVector const& n0 = nodes[indices[i]];
        XQVector const& n1 = nodes[indices[next]];
        const XQVector e = n1 - n0;
        // p is perpendicular to the edge within the polygon's plane, so the edge is extended to a
        // plane standing on the polygon and the ray is intersected with that.
        XQVector p = e ^ normal;
        p.Normalize();
        const double a = p * dir;
        if (std::fabs(a) < INTERSECT_ZERO_LIMIT)
            continue;
        const double t = (p * (n0 - origin)) / a;
        const XQVector h = origin + t * dir;
        const double k = (h - n0) * e;
        if (k < 0.0 || (h - n1) * (n0 - n1) < 0.0 || t <= 0.0 || t <= bestT)
            continue;
        bestT = t;
        // The point is rebuilt from its share k / e2 of the edge, so it lies on the edge even when
        // the ray runs slightly off the polygon's plane. The two edge outputs are positions in
        // indices, not node numbers.
        const double e2 = e * e;
        *edgePoint = n0 + e * (e2 > 0.0 ? k / e2 : 0.0);
        *edgeStart = i;
        *edgeEnd = next;
        found = true;
    }
    return found;
}

// ---- Lines ----

int XQLineSphereIntersect(XQVector const& p1, XQVector const& p2, XQVector const& center, double radius,
                          XQVectorArray* points)
{
    // Results of an earlier call are dropped first, so the array is empty on a miss.
    if (points)
        points->Free();
    const XQVector d = p2 - p1;
    const double a = XQSquared(d.x, false) + XQSquared(d.y, false) + XQSquared(d.z, false);
    // A line without direction meets nothing (the quadratic would divide by zero).
    if (!(a > 0.0))
        return 0;
    // Putting p1 + u * d into the sphere equation gives a * u^2 + b * u + c = 0. The line is
    // infinite, so u may lie outside 0..1.
    const double b = 2.0 * (d * (p1 - center));
    const double c = XQSquared(center.x, false) + XQSquared(center.y, false) + XQSquared(center.z, false) +
                     XQSquared(p1.x, false) + XQSquared(p1.y, false) + XQSquared(p1.z, false) - 2.0 * (center * p1) -
                     XQSquared(radius, false);
    const double disc = b * b - 4.0 * a * c;
    if (disc < 0.0)
        return 0;
    if (disc == 0.0)
        return 1;
    const double r = std::sqrt(XQSquared(b, false) - 4.0 * a * c);
    if (points)
    {
        // The crossing with the larger u comes first: p1 = (-3, 0, 0), p2 = (-2, 0, 0) and the
        // unit sphere at 0 give u = 4 and u = 2, hence (1, 0, 0) and then (-1, 0, 0).
        points->AddGrow(p1 + d * ((r - b) / (2.0 * a)));
        points->AddGrow(p1 + d * ((-b - r) / (2.0 * a)));
    }
    return 2;
}

bool XQLineLineIntersect(XQVector const& p1, XQVector const& p2, XQVector const& p3, XQVector const& p4,
                         XQVector* pa, XQVector* pb, double* ua, double* ub)
{
    // Parameters 0 and 1 stand for the two given points of each line; values beyond them are not
    // rejected.
    return lineLine(p1, p2 - p1, p3, p4 - p3, pa, pb, ua, ub);
}

bool XQLineRayIntersect(XQVector const& p1, XQVector const& p2, XQVector const& origin, XQVector const& dir,
                        XQVector* pa, XQVector* pb, double* ua, double* ub)
{
    return lineLine(p1, p2 - p1, origin, dir, pa, pb, ua, ub);
}

// ---- Polygons and nodes ----

void XQGetPolyCenteroid(int const* indices, int count, XQVector const* nodes, XQVector* centre, int const* nodeMap)
{
    if (!centre || !indices || !nodes || count < 1)
        return;
    // This is the plain mean of the nodes, not weighted by area. A node listed twice counts twice.
    XQVector sum;
    for (int i = 0; i < count; ++i)
        sum += nodes[nodeMap ? nodeMap[indices[i]] : indices[i]];
    *centre = sum / static_cast<double>(count);
}

void XQComputePolygonNormal(int const* indices, int count, XQVector const* nodes, XQVector* normal)
{
    if (!normal)
        return;
    *normal = XQVector(0.0, 0.0, 1.0);
    if (!nodes || count < 3)
        return;
    auto node = [&](int i) -> XQVector const& { return indices ? nodes[indices[i]] : nodes[i]; };
    // Polygons of six or eight nodes use every second node: six give the triangle 0, 2, 4, eight
    // give 0, 2, 4 and 0, 4, 6.
    const int step = (count == 6 || count == 8) ? 2 : 1;
    XQVector const& p0 = node(0);
    XQVector best;
    double bestLength = -1.0;
    for (int k = step; k + step < count; k += step)
    {
        const XQVector n = (node(k) - p0) ^ (node(k + step) - p0);
        const double length = n.LengthSquared();
        // The largest triangle supplies the normal, since nearly collinear nodes would give an
        // unreliable direction.
        if (length > bestLength)
        {
            bestLength = length;
            best = n;
        }
    }
    if (bestLength > 1e-80)
        *normal = best / std::sqrt(bestLength);
}

bool XQComputeTriangleNormal(XQVector const& p0, XQVector const& p1, XQVector const& p2, XQVector* normal,
                             bool normalize)
{
    // Without normalisation the length is twice the area: (0, 0, 0), (2, 0, 0), (0, 3, 0) give (0,
    // 0, 6). Swapping two corners reverses the direction.
    XQVector n = (p1 - p0) ^ (p2 - p0);
    const double length = n.LengthSquared();
    if (length > TRIANGLE_AREA_LIMIT)
    {
        if (normalize)
            n /= std::sqrt(length);
        if (normal)
            *normal = n;
        return true;
    }
    if (normal)
        *normal = XQVector(0.0, 0.0, 1.0);
    return false;
}

bool XQComputeTriangleNormal(int const* indices, XQVector const* nodes, XQVector* normal, bool normalize)
{
    return XQComputeTriangleNormal(nodes[indices[0]], nodes[indices[1]], nodes[indices[2]], normal, normalize);
}

int XQFindClosestNode(int const* indices, int count, XQVector const* nodes, XQVector const& p)
{
    if (!indices || !nodes || count <= 0)
        return -1;
    int best = -1;
    double bestDist = INF_PARAM;
    for (int i = 0; i < count; ++i)
    {
        const double d = XQPointL2Dist(nodes[indices[i]], p);
        // The strict comparison keeps the first of equally close nodes. The result is the node
        // number from indices, not the position in that list.
        if (d < bestDist)
        {
            bestDist = d;
            best = indices[i];
        }
    }
    return best;
}

int XQFindClosestNode(XQVector const* nodes, int count, XQVector const& p)
{
    if (!nodes || count <= 0)
        return -1;
    int best = -1;
    double bestDist = INF_PARAM;
    for (int i = 0; i < count; ++i)
    {
        const double d = XQPointL2Dist(nodes[i], p);
        if (d < bestDist)
        {
            bestDist = d;
            best = i;
        }
    }
    return best;
}

int XQFindClosestEdge(int const* indices, int count, XQVector const* nodes, XQVector const& p)
{
    if (!indices || !nodes || count < 2)
        return -1;
    if (count == 2)
        return 0;
    // The closing edge from the last node to the first is the starting candidate, so it wins a tie
    // against the others. Edge i runs from position i to i + 1.
    int best = count - 1;
    double bestDist = XQLinePointL2Dist(nodes[indices[count - 1]], nodes[indices[0]], p);
    for (int i = 0; i + 1 < count; ++i)
    {
        const double d = XQLinePointL2Dist(nodes[indices[i]], nodes[indices[i + 1]], p);
        if (d < bestDist)
        {
            bestDist = d;
            best = i;
        }
    }
    return best;
}

void XQRemoveDuplicatedNodes(int* indices, int count, XQVector const* nodes, int nodeCount)
{
    if (count <= 0 || nodeCount <= 0 || !indices || !nodes)
        return;
    const int keys[3] = {0, 1, 2};
    const std::vector<int> order = sortedNodeOrder(nodes, nodeCount, keys);
    mapDuplicates(indices, count, nodeCount, order,
                  [](XQVector const& a, XQVector const& b, double) { return XQVectorsEqual(a, b); }, nodes, 0.0);
}

// Merges nodes closer than the tolerance. The comparison is strict, so a tolerance of 0 merges
// nothing, not even identical nodes.
void XQRemoveDuplicatedNodes(int* indices, int count, XQVector const* nodes, int nodeCount, double tolerance,
                             int const* keyOrder)
{
    if (count <= 0 || nodeCount <= 0 || !indices || !nodes)
        return;
    int keys[3] = {0, 1, 2};
    if (keyOrder)
    {
        // An entry outside 0..2 falls back to its own position: {2, 9, 0} becomes {2, 1, 0}.
        for (int k = 0; k < 3; ++k)
            keys[k] = (keyOrder[k] >= 0 && keyOrder[k] <= 2) ? keyOrder[k] : k;
    }
    const std::vector<int> order = sortedNodeOrder(nodes, nodeCount, keys);
    mapDuplicates(indices, count, nodeCount, order,
                  [](XQVector const& a, XQVector const& b, double tol) { return XQPointL2Dist(a, b) < tol * tol; },
                  nodes, tolerance);
}

int XQCleanCollapsedPolygon(int const* indices, int count, bool removeRepeats, int* cleaned)
{
    if (count <= 1 || !indices || !cleaned)
        return 0;
    if (!removeRepeats)
    {
        bool allEqual = true;
        for (int i = 1; i < count; ++i)
        {
            if (indices[i] != indices[0])
            {
                allEqual = false;
                break;
            }
        }
        if (allEqual)
            return 0;
        // Forward copy: cleaned never lies after indices when the two overlap.
        for (int i = 0; i < count; ++i)
            cleaned[i] = indices[i];
        return count;
    }

    // Repeats are removed within one pass: {4, 4, 7, 9, 4} becomes {4, 7, 9}. The write position
    // does not overtake the read position, so cleaned may be the same buffer as indices.
    const int first = indices[0];
    int previous = first;
    int kept = 1;
    cleaned[0] = first;
    for (int i = 1; i < count; ++i)
    {
        const int value = indices[i];
        if (value == previous)
            continue;
        cleaned[kept++] = value;
        previous = value;
    }
    // The polygon is closed, so a last node equal to the first is a repeat too. One step is enough
    // because neighbours already differ.
    if (kept > 1 && cleaned[kept - 1] == first)
        --kept;
    return kept > 1 ? kept : 0;
}

// Compacts the polygons in place: indices {1, 2, 3, 5, 5, 5} with counts {3, 3} leave three
// indices and one polygon, and the result is true because something was removed.
bool XQCleanCollapsedPolygons(int* indices, int totalCount, unsigned char* nodeCounts, int polygonCount,
                              bool removeRepeats, int* newTotalCount, int* newPolygonCount)
{
    if (!indices || !nodeCounts)
        return false;
    int read = 0;
    int write = 0;
    int keptPolygons = 0;
    for (int poly = 0; poly < polygonCount; ++poly)
    {
        const int n = nodeCounts[poly];
        // Stops before a polygon that would read past the index list; the polygons from there on
        // are not kept.
        if (read + n > totalCount)
            break;
        if (n > 1)
        {
            const int k = XQCleanCollapsedPolygon(indices + read, n, removeRepeats, indices + write);
            if (k > 0)
            {
                nodeCounts[keptPolygons++] = static_cast<unsigned char>(k);
                write += k;
            }
        }
        // The read position advances by the old size even when the polygon was dropped, otherwise
        // the following ones would start at the wrong index.
        read += n;
    }
    if (newTotalCount)
        *newTotalCount = write;
    if (newPolygonCount)
        *newPolygonCount = keptPolygons;
    return !(write == totalCount && keptPolygons == polygonCount);
}
