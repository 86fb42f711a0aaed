/*
 * Tests a picking ray against surfaces, boxes, spheres, points and line segments. The triangle,
 * quad and plane tests solve for the distance t along the direction, drop parallel or backward
 * hits and pass the squared distance to filterAccepts(). Points and segments have no area, so
 * their tests need point and line data, from which pickRadius() works out a tolerance that grows
 * with depth in a perspective view. Much of the arithmetic relies on a direction of unit length,
 * which is why transform() normalises it again and rescales the filter to match.
 */
#include "LibCore/zrfRay.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfPlane.h"
#include "LibCore/zrfString.h"

#include <cmath>

namespace zrf {

namespace {

// Tolerance of the line tests: the single-precision 1e-30 widened to double.
const double LINE_TOLERANCE = static_cast<double>(1e-30f);

} // namespace

Ray::Ray() : m_origin(0.0, 0.0, 0.0), m_direction(0.0, 0.0, -1.0) {}

Ray::Ray(const Ray& other) : Object(), m_origin(other.m_origin), m_direction(other.m_direction)
{
    // The attachments start out null and are cloned only where the source has them, so the two
    // rays never share one.
    if (other.m_distanceFilter) m_distanceFilter = std::make_unique<RayDistanceFilter>(*other.m_distanceFilter);
    if (other.m_pointLineData) m_pointLineData = std::make_unique<RayPointLineData>(*other.m_pointLineData);
}

Ray& Ray::operator=(const Ray& other)
{
    if (this == &other) return *this;

    m_origin = other.m_origin;
    m_direction = other.m_direction;
    if (other.m_distanceFilter) {
        setDistanceFilter(*other.m_distanceFilter);
    } else {
        m_distanceFilter.reset();
    }
    if (other.m_pointLineData) {
        setPointLineData(*other.m_pointLineData);
    } else {
        m_pointLineData.reset();
    }
    return *this;
}

Ray::~Ray() {}

void Ray::setDistanceFilter(const RayDistanceFilter& filter)
{
    // An existing filter is overwritten in place, so a pointer obtained from distanceFilter()
    // stays valid and shows the new content. setNoDistanceFilter() does end its life.
    if (m_distanceFilter) {
        *m_distanceFilter = filter;
    } else {
        m_distanceFilter = std::make_unique<RayDistanceFilter>(filter);
    }
}

void Ray::setNoDistanceFilter()
{
    m_distanceFilter.reset();
}

void Ray::setPointLineData(const RayPointLineData& data)
{
    if (m_pointLineData) {
        *m_pointLineData = data;
    } else {
        m_pointLineData = std::make_unique<RayPointLineData>(data);
    }
}

void Ray::transform(const Mat4d& matrix)
{
    m_origin.transformPoint(matrix);
    m_direction.transformVector(matrix);
    // The length must be read before normalising, as it is the scale along the ray. If the matrix
    // doubles lengths, the unit direction comes out with length 2, and a filter limit at distance
    // 3 moves to 6.
    const double factor = m_direction.length();
    m_direction.normalize();

    if (m_distanceFilter) m_distanceFilter->scaleDistances(factor);
    if (m_pointLineData) {
        m_pointLineData->viewDirection.transformVector(matrix);
        m_pointLineData->viewDirection.normalize();
    }
}

Ray Ray::getTransformed(const Mat4d& matrix) const
{
    Ray ray(*this);
    ray.transform(matrix);
    return ray;
}

bool Ray::triangleIntersect(const Vec3d& p1, const Vec3d& p2, const Vec3d& p3, Vec3d* point, Vec3d* normal) const
{
    // The normal follows the corner order, and the edge test below uses the same order, so either
    // winding works. Corners on one line give a zero normal, which makes c zero and ends as a
    // miss.
    const Vec3d n = (p2 - p1).cross(p3 - p1).normalized();
    const double c = m_direction.dot(n);
    if (c == 0.0) return false;

    // Distance along the ray to the triangle's plane. From (0.25, 0.25, 5) looking along (0, 0,
    // -1) at (0,0,0), (1,0,0), (0,1,0), n is (0,0,1), c is -1 and t is 5, so the hit is (0.25,
    // 0.25, 0) and the filter is asked about 25.
    const double t = (p1 - m_origin).dot(n) / c;
    if (t < 0.0) return false;
    const Vec3d hit = m_origin + m_direction * t;

    // Outward edge normals; only their sign against the hit matters, so they need no normalising.
    const Vec3d* corners[4] = {&p1, &p2, &p3, &p1};
    for (int i = 0; i < 3; ++i) {
        const Vec3d& a = *corners[i];
        const Vec3d& b = *corners[i + 1];
        // A positive value puts the hit beyond this edge. In the example above the first edge has
        // the outward normal (0, -1, 0) and gives -0.25, which is inside; exactly 0 lies on the
        // edge and is kept.
        if ((b - a).cross(n).dot(hit - a) > 0.0) return false;
    }

    if (!filterAccepts((hit - m_origin).lengthSquared())) return false;

    if (point) *point = hit;
    // A negative c means that the ray runs against n, so n already faces the origin; otherwise it
    // is flipped.
    if (normal) *normal = (c < 0.0) ? n : -n;
    return true;
}

bool Ray::triangleIntersect_sphereRejectTest(const Vec3d& p1, const Vec3d& p2, const Vec3d& p3, Vec3d* point,
                                             Vec3d* normal) const
{
    return triangleIntersect(p1, p2, p3, point, normal);
}

bool Ray::quadIntersect(const Vec3d& p1, const Vec3d& p2, const Vec3d& p3, const Vec3d& p4, Vec3d* point) const
{
    // Only the first three corners define the plane. The fourth is taken to lie in it, and the
    // first three must not be on one line, or the normal is zero and the quad is missed.
    const Vec3d n = (p2 - p1).cross(p3 - p1).normalized();
    const double c = m_direction.dot(n);
    if (c == 0.0) return false;

    const double t = (p1 - m_origin).dot(n) / c;
    if (t < 0.0) return false;
    const Vec3d hit = m_origin + m_direction * t;

    const Vec3d* corners[5] = {&p1, &p2, &p3, &p4, &p1};
    for (int i = 0; i < 4; ++i) {
        const Vec3d& a = *corners[i];
        const Vec3d& b = *corners[i + 1];
        if ((b - a).cross(n).dot(hit - a) > 0.0) return false;
    }

    if (!filterAccepts((hit - m_origin).lengthSquared())) return false;

    if (point) *point = hit;
    return true;
}

bool Ray::sphereIntersectRadiusSquaredTest(const Vec3d& centre, double radiusSquared) const
{
    const Vec3d d = centre - m_origin;
    const double a = m_direction.dot(d);
    // By Pythagoras, the squared length of d minus its squared part along the ray is the squared
    // distance of the centre from the line. For d = (3, 0, -4) and direction (0, 0, -1) that is 25
    // - 16 = 9, so a radiusSquared of 9 still hits.
    return radiusSquared - (d.lengthSquared() - a * a) >= 0.0;
}

bool Ray::boxIntersect(const BoundingBox& box, Vec3d* point) const
{
    if (!box.isValid()) return false;

    enum Position { LEFT, RIGHT, MIDDLE };
    const Vec3d& min = box.min();
    const Vec3d& max = box.max();
    Position position[3];
    double candidate[3] = {0.0, 0.0, 0.0};
    bool inside = true;
    // Per axis, finds the box plane that faces the origin. An axis on which the origin lies within
    // the box's extent has no such plane.
    for (int i = 0; i < 3; ++i) {
        if (m_origin[i] < min[i]) {
            position[i] = LEFT;
            candidate[i] = min[i];
            inside = false;
        } else if (m_origin[i] > max[i]) {
            position[i] = RIGHT;
            candidate[i] = max[i];
            inside = false;
        } else {
            position[i] = MIDDLE;
        }
    }

    if (inside) {
        if (point) *point = m_origin;
        return true;
    }

    double T[3];
    for (int i = 0; i < 3; ++i) {
        // Distance to each facing plane. The -1 marks axes without one, or along which the ray
        // does not move, and loses against any plane that lies ahead.
        T[i] = (position[i] != MIDDLE && m_direction[i] != 0.0) ? (candidate[i] - m_origin[i]) / m_direction[i] : -1.0;
    }

    // The ray can enter only at the facing plane it crosses last, hence the largest distance. For
    // a box from (0,0,0) to (2,2,2), origin (-1,-2,1) and direction (1,1,0) normalised, the
    // distances are about 1.41, 2.83 and -1, so the y plane is chosen and the hit is (1, 0, 1).
    int plane = 0;
    if (T[1] > T[plane]) plane = 1;
    if (T[2] > T[plane]) plane = 2;
    if (T[plane] < 0.0) return false;

    Vec3d hit;
    for (int i = 0; i < 3; ++i) {
        if (i == plane) {
            // Taken directly from the box rather than computed, so rounding cannot push the hit
            // off the face.
            hit[i] = candidate[i];
        } else {
            hit[i] = m_origin[i] + T[plane] * m_direction[i];
            if (hit[i] < min[i] || hit[i] > max[i]) return false;
        }
    }

    if (point) *point = hit;
    return true;
}

bool Ray::planeIntersect(const Plane& plane, Vec3d* point) const
{
    const Vec3d n = plane.normal();
    const double h = m_direction.dot(n);
    if (h == 0.0) return false;

    // Solves n.x + D = 0 for a point on the ray. A normal that is not of unit length gives the
    // same t, since its length cancels out.
    const double t = -(n.dot(m_origin) + plane.D()) / h;
    if (t < 0.0) return false;

    const Vec3d hit = m_origin + m_direction * t;
    if (!filterAccepts((hit - m_origin).lengthSquared())) return false;

    if (point) *point = hit;
    return true;
}

// Half the pixel size in world units, at the depth of the given point. Callers must check
// m_pointLineData first, as it is dereferenced here without a test.
double Ray::pickRadius(const Vec3d& at) const
{
    const RayPointLineData& data = *m_pointLineData;
    double radius = 0.5 * data.pointLineSizeInPixels * data.frontPlanePixelHeight;
    if (data.isPerspective) {
        // Depth is measured from the origin along the view direction and the near plane distance
        // is added, so a point at depth 0 gets the unscaled radius. With a near plane distance of
        // 1, a radius of 0.02 becomes 0.2 at depth 9.
        radius *= ((at - m_origin).dot(data.viewDirection) + data.nearPlaneDistance) / data.nearPlaneDistance;
    }
    return radius;
}

bool Ray::pointIntersect(const Vec3d& pickPoint, Vec3d* point) const
{
    if (!m_pointLineData) return false;

    const double r = pickRadius(pickPoint);
    const Vec3d d = pickPoint - m_origin;
    const double a = m_direction.dot(d);
    // A point behind the origin cannot be picked.
    if (a < 0.0) return false;

    // Squared half-length of the ray's chord through the pick sphere; negative when the ray passes
    // outside it. With r = 1 and a point 5 straight ahead, e is 1 and the entry distance below is
    // 4.
    const double e = r * r - (d.lengthSquared() - a * a);
    // Written as a negation so that NaN is rejected too, before the square root is taken.
    if (!(e >= 0.0)) return false;

    // Without a filter or an output, the entry point is not needed and the square root is saved.
    if (!m_distanceFilter && !point) return true;

    // Where the ray enters the sphere of the pick radius; the origin itself when it starts inside.
    double s = a - std::sqrt(e);
    if (s < 0.0) s = 0.0;
    if (!filterAccepts(s * s)) return false;

    if (point) *point = m_origin + m_direction * s;
    return true;
}

bool Ray::lineIntersect(const Vec3d& a, const Vec3d& b, Vec3d* point) const
{
    if (!m_pointLineData) return false;

    Vec3d onSegment;
    Vec3d onRay;
    double s = 0.0;
    double t = 0.0;
    // The segment is treated as an endless line here; the check of s afterwards limits it to the
    // part from a to b.
    if (!lineRayIntersect(a, b, m_origin, m_direction, &onSegment, &onRay, &s, &t)) return false;
    if (s < 0.0 || s > 1.0) return false;
    // A segment whose closest point lies behind the origin cannot be picked.
    if (t < 0.0) return false;

    // The radius is taken at the ray's closest point, and the gap must be strictly smaller. As the
    // direction has unit length, t is that point's distance from the origin and t * t is what the
    // filter expects.
    if (!(pickRadius(onRay) > (onRay - onSegment).length())) return false;
    if (!filterAccepts(t * t)) return false;

    if (point) *point = onRay;
    return true;
}

bool Ray::lineRayIntersect(const Vec3d& a, const Vec3d& b, const Vec3d& rayOrigin, const Vec3d& rayDirection,
                           Vec3d* closestOnSegmentLine, Vec3d* closestOnRayLine, double* segmentParam, double* rayParam)
{
    ZRF_ASSERT_RETURN_VALUE(closestOnSegmentLine && closestOnRayLine, false);

    const Vec3d u = b - a;
    const auto tiny = [](const Vec3d& v) {
        return std::fabs(v.x()) < LINE_TOLERANCE && std::fabs(v.y()) < LINE_TOLERANCE && std::fabs(v.z()) < LINE_TOLERANCE;
    };
    if (tiny(rayDirection) || tiny(u)) return false;

    const double m = rayDirection.dot(rayDirection);
    const double o = u.dot(rayDirection);
    // Equals the squared length of the cross product of u and rayDirection, so it approaches zero
    // as the lines become parallel, where the division below would fail. The outputs are left
    // unwritten in that case.
    const double q = u.lengthSquared() * m - o * o;
    if (std::fabs(q) < LINE_TOLERANCE) return false;

    const Vec3d fromOrigin = a - rayOrigin;
    const double w = rayDirection.dot(fromOrigin);
    // Both parameters come from requiring the connecting line to be perpendicular to both lines; t
    // then follows from s. For a = (-1,0,-5), b = (1,0,-5) and a ray from zero along (0,0,-1), o
    // is 0, q is 4 and w is 5, giving s = 0.5 and t = 5. Dividing by m allows a direction of any
    // length, with t in multiples of it.
    const double s = (w * o - fromOrigin.dot(u) * m) / q;
    const double t = (o * s + w) / m;

    *closestOnRayLine = rayOrigin + rayDirection * t;
    *closestOnSegmentLine = a + u * s;
    if (segmentParam) *segmentParam = s;
    if (rayParam) *rayParam = t;
    return true;
}

BoundingBox Ray::expandBoundingBoxForPointLinePicking(const BoundingBox& box) const
{
    if (!m_pointLineData) return box;

    const RayPointLineData& data = *m_pointLineData;
    // Uses the full pixel size, twice what pickRadius() starts from.
    double amount = data.pointLineSizeInPixels * data.frontPlanePixelHeight;
    if (data.isPerspective) {
        // Depth of the far side of the box's bounding sphere.
        const Vec3d farPoint = box.center() + data.viewDirection * box.radius();
        double depth = data.viewDirection.dot(farPoint - m_origin);
        // A box entirely behind the origin would give a negative depth; at 0 the amount keeps its
        // near plane size instead of shrinking.
        if (depth < 0.0) depth = 0.0;
        amount *= (depth + data.nearPlaneDistance) / data.nearPlaneDistance;
    }

    BoundingBox expanded(box);
    expanded.expand(amount);
    return expanded;
}

String Ray::debugString() const
{
    String s("Ray: ");
    s += String(" origin: x=") + String::number(m_origin.x(), 'g', -1) + String(" y=") +
         String::number(m_origin.y(), 'g', -1) + String(" z=") + String::number(m_origin.z(), 'g', -1);
    s += String(" direction: x=") + String::number(m_direction.x(), 'g', -1) + String(" y=") +
         String::number(m_direction.y(), 'g', -1) + String(" z=") + String::number(m_direction.z(), 'g', -1);
    return s;
}

} // namespace zrf
