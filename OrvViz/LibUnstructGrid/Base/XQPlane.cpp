/*
 * Builds planes from points, normals or polygons and answers distance, projection and intersection
 * queries on them. The four coefficients are the whole state, so the distance queries divide by
 * the normal length themselves instead of relying on a normalised plane. GetNormal and GetPoint
 * supply the unit normal and foot point that ProjectPoint builds on, and Transform moves such a
 * pair and rebuilds the coefficients from it. A zero normal has no direction, so the length is
 * tested before it is used as a divisor.
 */
#include "LibUnstructGrid/Base/XQPlane.h"

#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"

#include <cfloat>
#include <cmath>

namespace
{

constexpr double PLANE_TOLERANCE = 1e-12;

} // namespace

double XQPlane::NormalLength() const
{
    return std::sqrt(a * a + b * b + c * c);
}

void XQPlane::SetFromPointAndNormal(XQVector const& point, XQVector const& normal)
{
    XQVector const n = normal.GetNormalized();
    a = n.x;
    b = n.y;
    c = n.z;
    // The point must satisfy the equation: for point (0, 0, 2) and normal (0, 0, 5), n is (0, 0,
    // 1) and d is -2.
    d = -n.Dot(point);
}

void XQPlane::SetFromPoints(XQVector const& p1, XQVector const& p2, XQVector const& p3)
{
    XQVector const n = (p2 - p1).Cross(p3 - p1);
    a = n.x;
    b = n.y;
    c = n.z;
    d = -n.Dot(p1);
}

bool XQPlane::SetFromPolygon(XQVectorArray const& points)
{
    return SetFromPolygon(points.GetData(), points.GetNumItems());
}

bool XQPlane::SetFromPolygon(XQVector const* points, int count)
{
    *this = XQPlane();
    if (!points || count <= 0)
    {
        return false;
    }
    XQVector normal;
    XQVector sum;
    for (int i = 0; i < count; ++i)
    {
        XQVector const& p = points[i];
        // The last point is joined to the first, so callers need not repeat the first point at the
        // end.
        XQVector const& q = points[i + 1 < count ? i + 1 : 0];
        normal.x += (p.y - q.y) * (p.z + q.z);
        normal.y += (p.z - q.z) * (p.x + q.x);
        normal.z += (p.x - q.x) * (p.y + q.y);
        sum += p;
    }
    // The summed normal is twice the enclosed area long. The square (0,0,2), (1,0,2), (1,1,2),
    // (0,1,2) gives normal (0,0,2), length 2 and sum.z 8, hence c = 1 and d = -(2 * 8) / (2 * 4) =
    // -2.
    double const length = normal.Length();
    // Written as a negation so that a NaN length is refused too.
    if (!(length > 0.0))
    {
        return false;
    }
    a = normal.x / length;
    b = normal.y / length;
    c = normal.z / length;
    d = -normal.Dot(sum) / (length * count);
    return true;
}

void XQPlane::Normalize()
{
    double const length = NormalLength();
    if (length > 0.0)
    {
        a /= length;
        b /= length;
        c /= length;
        d /= length;
    }
}

void XQPlane::Flip()
{
    a = -a;
    b = -b;
    c = -c;
    d = -d;
}

// Scale does not matter, so (0, 0, 2, -4) equals (0, 0, 1, -2), but a flipped plane compares
// unequal although it holds the same points.
bool XQPlane::operator==(XQPlane const& other) const
{
    XQPlane p1(*this);
    XQPlane p2(other);
    p1.Normalize();
    p2.Normalize();
    return XQFeq(p1.a, p2.a, PLANE_TOLERANCE) && XQFeq(p1.b, p2.b, PLANE_TOLERANCE) &&
           XQFeq(p1.c, p2.c, PLANE_TOLERANCE) && XQFeq(p1.d, p2.d, PLANE_TOLERANCE);
}

bool XQPlane::GetNormal(XQVector* normal) const
{
    XQVector n(a, b, c);
    bool const normalised = n.Normalize();
    if (normal)
    {
        *normal = n;
    }
    return normalised;
}

double XQPlane::GetDistanceToOrigin() const
{
    double const length = NormalLength();
    return length > 0.0 ? -d / length : DBL_MAX;
}

void XQPlane::GetPoint(XQVector* point) const
{
    if (!point)
    {
        return;
    }
    double const length = NormalLength();
    if (!(length > 0.0))
    {
        *point = XQVector();
        return;
    }
    XQVector const n(a / length, b / length, c / length);
    *point = n * (-d / length);
}

double XQPlane::GetDistance(XQVector const& p) const
{
    double const length = NormalLength();
    return length > 0.0 ? GetDistanceSignOnly(p) / length : DBL_MAX;
}

double XQPlane::Evaluate(XQVector const& normal, XQVector const& pointOnPlane, XQVector const& p)
{
    return normal.Dot(p - pointOnPlane);
}

bool XQPlane::ProjectVector(XQVector const& v, XQVector* out) const
{
    XQVector n;
    GetNormal(&n);
    XQVector const projected = v - n * v.Dot(n);
    if (projected.IsZero())
    {
        return false;
    }
    if (out)
    {
        *out = projected;
    }
    return true;
}

void XQPlane::ProjectPoint(XQVector const& p, XQVector* out) const
{
    if (!out)
    {
        return;
    }
    XQVector origin;
    GetPoint(&origin);
    XQVector n;
    GetNormal(&n);
    XQVector const q = p - origin;
    XQVector const inPlane = q - n * q.Dot(n);
    *out = inPlane.IsZero() ? origin : origin + inPlane;
}

void XQPlane::GetDefaultOrientation(XQVector* out) const
{
    if (!out)
    {
        return;
    }
    // The x axis has no part in a plane whose normal runs along x, so its projection would vanish
    // here.
    if (XQFeqZero(b) && XQFeqZero(c))
    {
        *out = XQVector(0.0, 1.0, 0.0);
        return;
    }
    XQVector n;
    GetNormal(&n);
    *out = XQVector(1.0, 0.0, 0.0) - n * n.x;
}

void XQPlane::Transform(XQMatrix4 const& matrix)
{
    XQVector n;
    GetNormal(&n);
    double const distance = GetDistanceToOrigin();
    // For a degenerate plane n is zero and so is the point.
    XQVector point = n.IsZero(true) ? XQVector() : n * distance;
    // The normal turns as a direction while the point moves as a position. Scaling changes the
    // length of n, so it is normalised again before d is derived from the moved point.
    n.TransformVector(matrix);
    n.Normalize();
    point.TransformPoint(matrix);
    a = n.x;
    b = n.y;
    c = n.z;
    d = -n.Dot(point);
}

bool XQPlane::Intersect(XQPlane const& other, XQVector* point, XQVector* direction) const
{
    XQVector m1;
    XQVector m2;
    GetNormal(&m1);
    other.GetNormal(&m2);
    // Between unit normals the length of u is the sine of the angle, which vanishes for parallel
    // and opposite planes.
    XQVector const u = m1.Cross(m2);
    double const ux2 = u.x * u.x;
    double const uy2 = u.y * u.y;
    double const uz2 = u.z * u.z;
    XQVector onLine;
    // The largest component of u becomes the divisor and the matching coordinate of the point is
    // set to 0. Planes (1, 0, 0, -1) and (0, 1, 0, -2) give u = (0, 0, 1) and the point (1, 2, 0).
    if (uz2 > ux2 && uz2 > uy2 && !XQFeqZero(uz2))
    {
        onLine = XQVector((b * other.d - other.b * d) / u.z, (other.a * d - a * other.d) / u.z, 0.0);
    }
    else if (uy2 > ux2 && !XQFeqZero(uy2))
    {
        onLine = XQVector((other.c * d - c * other.d) / u.y, 0.0, (a * other.d - other.a * d) / u.y);
    }
    else if (XQFeqZero(ux2))
    {
        return false;
    }
    else
    {
        onLine = XQVector(0.0, (c * other.d - other.c * d) / u.x, (other.b * d - b * other.d) / u.x);
    }
    if (point)
    {
        *point = onLine;
    }
    if (direction)
    {
        *direction = u.GetNormalized();
    }
    return true;
}
