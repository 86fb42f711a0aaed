#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/Vec3d.h"

namespace orv {

class Mat4d;
class PlanePrivate;
class Ray;

// Plane A x + B y + C z + D = 0. The normal (A, B, C) is not kept normalised; the plane is valid
// when it is not exactly zero. Operations that need a normal report an invalid plane as a failed
// assertion. Comparisons are exact.
class Plane
{
public:
    // (0, 0, 0, 0): invalid.
    Plane();
    // The coefficients unchanged, also with a zero normal.
    Plane(double A, double B, double C, double D);
    Plane(const Plane& other);
    ~Plane();
    Plane& operator=(const Plane& other);

    bool operator==(const Plane& rhs) const;
    bool operator!=(const Plane& rhs) const;

    double A() const;
    double B() const;
    double C() const;
    double D() const;
    // The coefficients; a zero normal gives (0, 0, 0, 0), D included.
    void set(double A, double B, double C, double D);
    bool isValid() const;

    // (A, B, C), not normalised.
    Vec3d normal() const;
    // The point of the plane nearest to the origin.
    Vec3d pointInPlane() const;
    // Signed distance, positive on the side the normal points to.
    double distance(const Vec3d& point) const;
    // A x + B y + C z + D as it comes: signed, neither squared nor divided by the normal's length.
    double distanceSquared(const Vec3d& point) const;

    // (A, B, C) = normal as given, D = -(normal . point). False, plane unchanged, for a zero normal.
    bool setFromPointAndNormal(const Vec3d& point, const Vec3d& normal);
    // Normal (p2 - p1) x (p3 - p1). False, plane unchanged, for coincident or collinear points.
    bool setFromPoints(const Vec3d& p1, const Vec3d& p2, const Vec3d& p3);
    // A new plane made by the setter of the same name; invalid when it fails.
    static Plane createFromPointAndNormal(const Vec3d& point, const Vec3d& normal);
    static Plane createFromPoints(const Vec3d& p1, const Vec3d& p2, const Vec3d& p3);

    // The ray taken as a whole line: t is the signed distance from its origin to the plane (not
    // written when null). False, t untouched, when the ray is parallel to the plane.
    bool rayIntersect(const Ray& ray, double* t) const;
    // As above; point (when given) is always written: origin + t x direction, t the largest double
    // when there is no intersection.
    bool rayIntersect(const Ray& ray, Vec3d* point) const;
    // The component of vector parallel to the plane. False, projected untouched, for a zero vector or
    // one parallel to the normal.
    bool projectVector(const Vec3d& vector, Vec3d* projected) const;
    // Orthogonal projection of point onto the plane.
    Vec3d projectPoint(const Vec3d& point) const;
    // Moves the plane by the matrix: a point of the plane as a point, the normal by the inverse
    // transpose of the upper-left 3x3, so it follows every invertible affine map. A singular matrix
    // leaves the plane unchanged.
    void transform(const Mat4d& matrix);

private:
    friend class PlanePrivate;
    internal::PimplPointerHolder<PlanePrivate> m_pimpl;
};

} // namespace orv
