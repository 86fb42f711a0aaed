/*
 * Builds, moves and queries planes held as four coefficients of A·x + B·y + C·z + D = 0. The
 * normal keeps whatever length it was given, so results that need true lengths divide by it, while
 * the side tests use only the sign of the plane value. Most queries assert a non-zero normal first
 * and return a fallback without one. The setters from points or a normal refuse a zero normal and
 * leave the old plane in place.
 */
#include "LibCore/zrfPlane.h"

#include "LibCore/zrfArray.h"
#include "LibCore/zrfAssert.h"

#include <cmath>

namespace zrf {

Plane::~Plane() {}

void Plane::set(double A, double B, double C, double D)
{
    ZRF_ASSERT(!(A == 0.0 && B == 0.0 && C == 0.0));
    m_A = A;
    m_B = B;
    m_C = C;
    m_D = D;
}

bool Plane::setFromPointAndNormal(const Vec3d& point, const Vec3d& normal)
{
    if (normal.isZero()) return false;

    m_A = normal.x();
    m_B = normal.y();
    m_C = normal.z();
    // D makes the plane value 0 at point. Point (0, 0, 5) with normal (0, 0, 2) gives D = −10; the
    // normal is not scaled to unit length.
    m_D = -normal.dot(point);
    return true;
}

bool Plane::setFromPoints(const Vec3d& p1, const Vec3d& p2, const Vec3d& p3)
{
    // The points run counter-clockwise when seen from the front: (0, 0, 0), (1, 0, 0), (0, 1, 0)
    // give the normal (0, 0, 1).
    const Vec3d normal = (p2 - p1).cross(p3 - p1);
    if (normal.isZero()) return false;

    m_A = normal.x();
    m_B = normal.y();
    m_C = normal.z();
    m_D = -normal.dot(p1);
    return true;
}

Plane Plane::fromPointAndNormal(const Vec3d& point, const Vec3d& normal)
{
    Plane plane;
    plane.setFromPointAndNormal(point, normal);
    return plane;
}

Plane Plane::fromPoints(const Vec3d& p1, const Vec3d& p2, const Vec3d& p3)
{
    Plane plane;
    plane.setFromPoints(p1, p2, p3);
    return plane;
}

Vec3d Plane::normal() const
{
    const Vec3d normal(m_A, m_B, m_C);
    ZRF_ASSERT(!normal.isZero());
    return normal;
}

Vec3d Plane::pointInPlane() const
{
    const double factor = m_A * m_A + m_B * m_B + m_C * m_C;
    ZRF_ASSERT_RETURN_VALUE(factor > 0.0, Vec3d::ZERO);
    const double length = std::sqrt(factor);
    // distanceToOrigin() already divides by the normal's length once, and the second division
    // makes the normal a unit vector. For (0, 0, 2, −10) the distance is 5, the factor 5 / 2 = 2.5
    // and the point (0, 0, 5).
    return Vec3d(m_A, m_B, m_C) * (distanceToOrigin() / length);
}

void Plane::flip()
{
    m_A = -m_A;
    m_B = -m_B;
    m_C = -m_C;
    // D has to change sign too, or the plane z = 5 would become z = −5.
    m_D = -m_D;
}

void Plane::transform(const Mat4d& matrix)
{
    const Vec3d normal(m_A, m_B, m_C);
    ZRF_ASSERT_RETURN(!normal.isZero());

    // Normals map by the inverse transpose of the linear part: the cofactor matrix over the
    // determinant. Using the matrix itself would tilt planes under non-uniform scaling or shear.
    const Mat4d& m = matrix;
    const double c00 = m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1);
    const double c01 = m(1, 2) * m(2, 0) - m(1, 0) * m(2, 2);
    const double c02 = m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0);
    const double c10 = m(0, 2) * m(2, 1) - m(0, 1) * m(2, 2);
    const double c11 = m(0, 0) * m(2, 2) - m(0, 2) * m(2, 0);
    const double c12 = m(0, 1) * m(2, 0) - m(0, 0) * m(2, 1);
    const double c20 = m(0, 1) * m(1, 2) - m(0, 2) * m(1, 1);
    const double c21 = m(0, 2) * m(1, 0) - m(0, 0) * m(1, 2);
    const double c22 = m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0);
    const double det = m(0, 0) * c00 + m(0, 1) * c01 + m(0, 2) * c02;
    if (det == 0.0 || std::isnan(det)) return;

    // Dividing by the signed determinant keeps front points in front even when the matrix mirrors.
    // Example: scaling x by 2 turns normal (1, 1, 0) into (0.5, 1, 0).
    const double f = 1.0 / det;
    const Vec3d n = normal;
    const Vec3d newNormal((c00 * n.x() + c01 * n.y() + c02 * n.z()) * f,
                          (c10 * n.x() + c11 * n.y() + c12 * n.z()) * f,
                          (c20 * n.x() + c21 * n.y() + c22 * n.z()) * f);
    // The products can underflow to zero; the old plane is then kept rather than made invalid.
    if (newNormal.isZero()) return;

    // Must come before the assignments below, because pointInPlane() reads the old coefficients.
    const Vec3d newPoint = pointInPlane().getTransformedPoint(matrix);
    m_A = newNormal.x();
    m_B = newNormal.y();
    m_C = newNormal.z();
    m_D = -newNormal.dot(newPoint);
}

double Plane::distance(const Vec3d& point) const
{
    const double factor = std::sqrt(m_A * m_A + m_B * m_B + m_C * m_C);
    ZRF_ASSERT_RETURN_VALUE(factor > 0.0, 0.0);
    // distanceSquared() gives the plane value, not a square, so one division by the normal's
    // length is enough: at (0, 0, 8) the plane (0, 0, 2, −10) gives 6 / 2 = 3.
    return distanceSquared(point) / factor;
}

double Plane::distanceToOrigin() const
{
    const double factor = std::sqrt(m_A * m_A + m_B * m_B + m_C * m_C);
    ZRF_ASSERT_RETURN_VALUE(factor > 0.0, 0.0);
    return -m_D / factor;
}

bool Plane::projectVector(const Vec3d& vector, Vec3d* projectedVector) const
{
    ZRF_ASSERT_RETURN_VALUE(projectedVector, false);
    const Vec3d normal(m_A, m_B, m_C);
    ZRF_ASSERT_RETURN_VALUE(!normal.isZero(), false);

    // The double cross product is the in-plane part of vector scaled by the squared normal length,
    // so only its direction is used. Normal (0, 0, 2) and vector (3, 4, 5) give (12, 16, 0), the
    // unit (0.6, 0.8, 0), the dot product 5 and the result (3, 4, 0).
    const Vec3d inPlane = normal.cross(vector).cross(normal);
    const double length = inPlane.length();
    // Written as a negated comparison so that a NaN length is refused too.
    if (!(length > 0.0)) return false;

    const Vec3d unit = inPlane / length;
    *projectedVector = unit * vector.dot(unit);
    return true;
}

Vec3d Plane::projectPoint(const Vec3d& point) const
{
    const double factor = m_A * m_A + m_B * m_B + m_C * m_C;
    ZRF_ASSERT_RETURN_VALUE(factor > 0.0, point);
    const Vec3d normal(m_A, m_B, m_C);
    ZRF_ASSERT_RETURN_VALUE(!normal.isZero(), point);

    const Vec3d origin = pointInPlane();
    const Vec3d d = point - origin;
    // Same method as projectVector(), applied to the offset from a known point of the plane.
    const Vec3d inPlane = normal.cross(d).cross(normal);
    const double length = inPlane.length();
    // No in-plane offset means the point lies on the normal through origin, so origin is its
    // projection.
    if (!(length > 0.0)) return origin;

    const Vec3d unit = inPlane / length;
    return origin + unit * d.dot(unit);
}

bool Plane::intersect(const Plane& other, Vec3d* point, Vec3d* direction) const
{
    ZRF_ASSERT_RETURN_VALUE(point, false);
    const Vec3d normal(m_A, m_B, m_C);
    ZRF_ASSERT_RETURN_VALUE(!normal.isZero(), false);

    const double A1 = m_A, B1 = m_B, C1 = m_C, D1 = m_D;
    const double A2 = other.m_A, B2 = other.m_B, C2 = other.m_C, D2 = other.m_D;
    const Vec3d d = normal.cross(Vec3d(A2, B2, C2));
    const double dx2 = d.x() * d.x();
    const double dy2 = d.y() * d.y();
    const double dz2 = d.z() * d.z();

    // Solve in the coordinate plane the line crosses most steeply.
    if (dz2 > dx2 && dz2 > dy2 && dz2 != 0.0) {
        // Cramer's rule with z = 0; dividing by the largest component of d keeps the error small.
        // The planes x = 1 and y = 2 have d = (0, 0, 1) and give (1, 2, 0).
        point->set((B1 * D2 - B2 * D1) / d.z(), (A2 * D1 - A1 * D2) / d.z(), 0.0);
    } else if (dy2 != 0.0 && dy2 > dx2) {
        point->set((C2 * D1 - C1 * D2) / d.y(), 0.0, (A1 * D2 - A2 * D1) / d.y());
    } else if (dx2 == 0.0) {
        // Here the squares of all three components are 0: the normals count as parallel, whether
        // the planes coincide or not.
        return false;
    } else {
        point->set(0.0, (C1 * D2 - C2 * D1) / d.x(), (B2 * D1 - B1 * D2) / d.x());
    }

    if (direction) *direction = d.normalized();
    return true;
}

bool Plane::intersect(const Vec3d& p1, const Vec3d& p2, Vec3d* intersection) const
{
    const Vec3d normal(m_A, m_B, m_C);
    ZRF_ASSERT_RETURN_VALUE(!normal.isZero(), false);

    const Vec3d segment = p2 - p1;
    // Solves the plane equation for p1 + segment · t. The normal's length cancels out: for (0, 0,
    // 2, −10) and a segment from z = 0 to z = 20, t = 10 / 40 = 0.25, which is z = 5.
    const double t = (-m_D - normal.dot(p1)) / normal.dot(segment);
    // Also rejects the infinity or NaN of a segment parallel to the plane.
    if (!(t >= 0.0 && t <= 1.0)) return false;

    if (intersection) *intersection = p1 + segment * t;
    return true;
}

Plane::Side Plane::side(const Vec3d& point) const
{
    // The sign equals that of distance(), without the square root.
    const double value = distanceSquared(point);
    if (value > 0.0) return FRONT_SIDE;
    if (value < 0.0) return BACK_SIDE;
    return ON_PLANE;
}

Plane::Side Plane::side(const Array<Vec3d>& points) const
{
    bool front = false;
    bool back = false;
    const size_t count = points.size();
    for (size_t i = 0; i < count; ++i) {
        // A point exactly on the plane sets neither flag, so it never changes the side found for
        // the others.
        const double value = distanceSquared(points[i]);
        if (value > 0.0) {
            front = true;
        } else if (value < 0.0) {
            back = true;
        }
        // No later point can change this answer, so the scan stops.
        if (front && back) return BOTH_SIDES;
    }
    if (front) return FRONT_SIDE;
    if (back) return BACK_SIDE;
    return ON_PLANE;
}

} // namespace zrf
