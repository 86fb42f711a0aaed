#pragma once

#include "LibCore/zrfMatrix4.h"
#include "LibCore/zrfObject.h"
#include "LibCore/zrfVector3.h"

namespace zrf {

template <typename T> class Array;

/// Plane A·x + B·y + C·z + D = 0 in double precision. The normal (A, B, C) need not have unit length;
/// its side is the front. Valid when A, B or C differs from 0. Mostly used as a value; also
/// shareable through ref. There is no tolerance: every test against zero is exact.
class Plane : public Object
{
public:
    /// Result of the side tests.
    enum Side
    {
        FRONT_SIDE = 0,
        BACK_SIDE = 1,
        ON_PLANE = 2,
        BOTH_SIDES = 3
    };

    /// All coefficients 0 (not valid).
    Plane() : m_A(0.0), m_B(0.0), m_C(0.0), m_D(0.0) {}
    /// From coefficients, without checking.
    Plane(double A, double B, double C, double D) : m_A(A), m_B(B), m_C(C), m_D(D) {}
    /// Copies the four coefficients.
    Plane(const Plane& other) : Object(), m_A(other.m_A), m_B(other.m_B), m_C(other.m_C), m_D(other.m_D) {}
    Plane& operator=(const Plane& other)
    {
        m_A = other.m_A;
        m_B = other.m_B;
        m_C = other.m_C;
        m_D = other.m_D;
        return *this;
    }
    ~Plane() override;

    /// Exact comparison of all four coefficients.
    bool operator==(const Plane& o) const { return m_A == o.m_A && m_B == o.m_B && m_C == o.m_C && m_D == o.m_D; }
    bool operator!=(const Plane& o) const { return !(*this == o); }

    /// The coefficients.
    double A() const { return m_A; }
    double B() const { return m_B; }
    double C() const { return m_C; }
    double D() const { return m_D; }

    /// True when A, B or C differs from 0.
    bool isValid() const { return m_A != 0.0 || m_B != 0.0 || m_C != 0.0; }

    /// Stores the coefficients; asserts that the normal is not zero (and stores them anyway).
    void set(double A, double B, double C, double D);
    /// The plane through point with normal; false and no change for an exactly zero normal.
    bool setFromPointAndNormal(const Vec3d& point, const Vec3d& normal);
    /// The plane through three points with normal (p2 − p1) × (p3 − p1); false and no change when
    /// that normal is exactly zero (collinear or coincident points).
    bool setFromPoints(const Vec3d& p1, const Vec3d& p2, const Vec3d& p3);
    /// A new plane as by setFromPointAndNormal; the default (invalid) plane for a zero normal.
    static Plane fromPointAndNormal(const Vec3d& point, const Vec3d& normal);
    /// A new plane as by setFromPoints; the default (invalid) plane for degenerate points.
    static Plane fromPoints(const Vec3d& p1, const Vec3d& p2, const Vec3d& p3);

    /// (A, B, C); asserts that it is not zero.
    Vec3d normal() const;
    /// The point of the plane nearest to the origin; asserts a non-zero normal (and then gives (0, 0, 0)).
    Vec3d pointInPlane() const;
    /// Negates all four coefficients: same plane, opposite front side.
    void flip();
    /// Moves the plane by the matrix: a point of the plane is transformed as a point, the normal by
    /// the inverse transpose of the upper-left 3×3, so the plane follows any invertible affine map.
    /// A singular matrix leaves the plane unchanged. Asserts a non-zero normal.
    void transform(const Mat4d& matrix);

    /// Signed distance (A·x + B·y + C·z + D) / |(A, B, C)|; asserts a non-zero normal (then 0).
    double distance(const Vec3d& point) const;
    /// The plane value A·x + B·y + C·z + D: the signed distance times the normal length (not squared).
    double distanceSquared(const Vec3d& point) const { return m_A * point.x() + m_B * point.y() + m_C * point.z() + m_D; }
    /// −D / |(A, B, C)|; asserts a non-zero normal (then 0).
    double distanceToOrigin() const;

    /// Projects vector into the plane. False, leaving *projectedVector unchanged, when vector is zero
    /// or parallel to the normal. Asserts that projectedVector is given.
    bool projectVector(const Vec3d& vector, Vec3d* projectedVector) const;
    /// Orthogonal projection of point onto the plane.
    Vec3d projectPoint(const Vec3d& point) const;

    /// The line where this plane meets other: a point (required) and, when given, the unit direction
    /// (this normal × other normal). False, outputs unchanged, for parallel planes.
    bool intersect(const Plane& other, Vec3d* point, Vec3d* direction = nullptr) const;
    /// Where the segment p1..p2 crosses the plane, end points included. False when it does not cross
    /// (or lies in the plane or parallel to it). intersection may be null.
    bool intersect(const Vec3d& p1, const Vec3d& p2, Vec3d* intersection) const;

    /// FRONT_SIDE, BACK_SIDE or ON_PLANE by the sign of the plane value.
    Side side(const Vec3d& point) const;
    /// FRONT_SIDE or BACK_SIDE when the points lie only on that side (or on the plane), BOTH_SIDES when
    /// on both, ON_PLANE when all lie on the plane or there are none.
    Side side(const Array<Vec3d>& points) const;

private:
    double m_A;
    double m_B;
    double m_C;
    double m_D;
};

} // namespace zrf
