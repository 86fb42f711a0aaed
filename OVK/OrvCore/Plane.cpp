/*
 * Provides a plane given by the coefficients A, B, C and D, backed by a framework plane in the
 * private part. Setup, comparison and transformation are passed on after converting vectors and
 * matrices. Ray intersection and point projection are computed here from normal() and
 * pointInPlane(), so they need a valid plane to give a meaningful result.
 */
#include "OrvCore/Plane.h"

#include "OrvCore/Convert.h"
#include "OrvCore/Mat4d.h"
#include "OrvCore/Plane_p.h"
#include "OrvCore/Ray.h"

#include "LibCore/zrfAssert.h"

#include <cfloat>
#include <cmath>

namespace orv {

namespace {
// Below this magnitude of normal . direction a ray counts as parallel to the plane.
const double PLANE_PARALLEL_RAY_LIMIT = 1e-60;
} // namespace

Plane::Plane() : m_pimpl(new PlanePrivate)
{
}

Plane::Plane(double A, double B, double C, double D) : m_pimpl(new PlanePrivate(zrf::Plane(A, B, C, D)))
{
}

Plane::Plane(const Plane& other) : m_pimpl(new PlanePrivate(other.m_pimpl->m_plane))
{
}

Plane::~Plane()
{
}

Plane& Plane::operator=(const Plane& other)
{
    m_pimpl->m_plane = other.m_pimpl->m_plane;
    return *this;
}

bool Plane::operator==(const Plane& rhs) const
{
    return m_pimpl->m_plane == rhs.m_pimpl->m_plane;
}

bool Plane::operator!=(const Plane& rhs) const
{
    return !(*this == rhs);
}

double Plane::A() const
{
    return m_pimpl->m_plane.A();
}

double Plane::B() const
{
    return m_pimpl->m_plane.B();
}

double Plane::C() const
{
    return m_pimpl->m_plane.C();
}

double Plane::D() const
{
    return m_pimpl->m_plane.D();
}

void Plane::set(double A, double B, double C, double D)
{
    // With A, B and C all zero there is no normal, so D is dropped as well: set(0, 0, 0, 5) leaves
    // a default plane. The four-value constructor passes its values on without this test.
    if (A == 0.0 && B == 0.0 && C == 0.0)
        m_pimpl->m_plane = zrf::Plane();
    else
        m_pimpl->m_plane = zrf::Plane(A, B, C, D);
}

bool Plane::isValid() const
{
    return m_pimpl->m_plane.isValid();
}

Vec3d Plane::normal() const
{
    return Convert::toVec3d(m_pimpl->m_plane.normal());
}

Vec3d Plane::pointInPlane() const
{
    return Convert::toVec3d(m_pimpl->m_plane.pointInPlane());
}

double Plane::distance(const Vec3d& point) const
{
    const zrf::Plane& p = m_pimpl->m_plane;
    // Length of (A, B, C), which need not be 1: (0, 3, 4) gives 5.
    const double factor = std::sqrt(p.A() * p.A() + p.B() * p.B() + p.C() * p.C());
    // An invalid plane gives the IEEE quotient by 0.
    ZRF_ASSERT(factor > 0.0);
    return distanceSquared(point) / factor;
}

double Plane::distanceSquared(const Vec3d& point) const
{
    return m_pimpl->m_plane.distanceSquared(Convert::toZrfVec3d(point));
}

bool Plane::setFromPointAndNormal(const Vec3d& point, const Vec3d& normal)
{
    return m_pimpl->m_plane.setFromPointAndNormal(Convert::toZrfVec3d(point), Convert::toZrfVec3d(normal));
}

bool Plane::setFromPoints(const Vec3d& p1, const Vec3d& p2, const Vec3d& p3)
{
    return m_pimpl->m_plane.setFromPoints(Convert::toZrfVec3d(p1), Convert::toZrfVec3d(p2), Convert::toZrfVec3d(p3));
}

Plane Plane::createFromPointAndNormal(const Vec3d& point, const Vec3d& normal)
{
    Plane plane;
    // The success flag is dropped; a caller that needs it should call setFromPointAndNormal() on
    // its own plane.
    plane.setFromPointAndNormal(point, normal);
    return plane;
}

Plane Plane::createFromPoints(const Vec3d& p1, const Vec3d& p2, const Vec3d& p3)
{
    Plane plane;
    plane.setFromPoints(p1, p2, p3);
    return plane;
}

bool Plane::rayIntersect(const Ray& ray, double* t) const
{
    const Vec3d n = normal();
    const Vec3d p0 = pointInPlane();
    const double denom = n * ray.direction();
    // Tested before the division below; for a parallel ray *t is left untouched.
    if (std::fabs(denom) < PLANE_PARALLEL_RAY_LIMIT) return false;
    // The length of n cancels out, but t counts in lengths of the direction. With n (0, 0, 1), p0
    // (0, 0, 5), origin (0, 0, 1) and direction (0, 0, 2), t = (5 - 1) / 2 = 2. From origin (0, 0,
    // 9) it is -2: a plane behind the origin also counts as hit.
    if (t) *t = (n * p0 - n * ray.origin()) / denom;
    return true;
}

bool Plane::rayIntersect(const Ray& ray, Vec3d* point) const
{
    double t = DBL_MAX;
    const bool hit = rayIntersect(ray, &t);
    // Written on a miss too, with t still DBL_MAX, so point has meaning only when the result is
    // true.
    if (point) *point = ray.origin() + ray.direction() * t;
    return hit;
}

bool Plane::projectVector(const Vec3d& vector, Vec3d* projected) const
{
    zrf::Vec3d result;
    if (!m_pimpl->m_plane.projectVector(Convert::toZrfVec3d(vector), projected ? &result : nullptr)) return false;
    *projected = Convert::toVec3d(result);
    return true;
}

// Splits off the part of q that lies in the plane and walks along it from p0. With n (0, 0, 1), p0
// (0, 0, 5) and point (3, 4, 9), q is (3, 4, 4), inPlane (3, 4, 0) and unit (0.6, 0.8, 0); q *
// unit is 5, which gives (3, 4, 5).
Vec3d Plane::projectPoint(const Vec3d& point) const
{
    const Vec3d p0 = pointInPlane();
    const Vec3d n = normal();
    const Vec3d q = point - p0;
    const Vec3d inPlane = (n ^ q) ^ n;
    const double length = inPlane.length();
    // Length 0 means the point lies on the normal through p0, so p0 is its projection. The negated
    // test also catches a NaN length, and both cases must leave before the division.
    if (!(length > 0.0)) return p0;
    const Vec3d unit = inPlane / length;
    return p0 + unit * (q * unit);
}

void Plane::transform(const Mat4d& matrix)
{
    if (!isValid())
    {
        // Reported as by the normal and the point in the plane; the plane stays as it is.
        normal();
        // Called for its report alone; the unused result is intended.
        pointInPlane();
        return;
    }
    m_pimpl->m_plane.transform(Convert::toZrfMat4d(matrix));
}

} // namespace orv
