#pragma once

#include <limits>

namespace orv {

class Mat4d;

// Point or direction of three doubles. Any values may be stored, infinities and NaN included;
// comparisons are exact.
class Vec3d
{
public:
    constexpr Vec3d() : m_x(0.0), m_y(0.0), m_z(0.0) {}
    constexpr Vec3d(double x, double y, double z) : m_x(x), m_y(y), m_z(z) {}

    // Exact comparison of every component (a NaN never compares equal).
    bool operator==(const Vec3d& rhs) const;
    bool operator!=(const Vec3d& rhs) const;

    const Vec3d operator+(const Vec3d& rhs) const;
    const Vec3d operator-(const Vec3d& rhs) const;
    const Vec3d operator*(double scalar) const;
    // Plain IEEE division: 0 gives infinities or NaN.
    const Vec3d operator/(double scalar) const;
    Vec3d& operator+=(const Vec3d& rhs);
    Vec3d& operator-=(const Vec3d& rhs);
    Vec3d& operator*=(double scalar);
    Vec3d& operator/=(double scalar);
    // Dot product.
    double operator*(const Vec3d& rhs) const;
    // Cross product this x rhs.
    const Vec3d operator^(const Vec3d& rhs) const;

    static double dot(const Vec3d& a, const Vec3d& b);
    static const Vec3d cross(const Vec3d& a, const Vec3d& b);

    double x() const { return m_x; }
    double y() const { return m_y; }
    double z() const { return m_z; }
    double& x() { return m_x; }
    double& y() { return m_y; }
    double& z() { return m_z; }
    void set(double x, double y, double z);

    double length() const;
    double lengthSquared() const;
    // Scales to unit length and returns true; a zero or NaN length sets (0, 0, 0) and gives false.
    bool normalize();
    // Angle to other in radians, 0 to pi; exactly 0 or pi within about 0.081 degrees of parallel
    // or antiparallel, and 0 when either vector is zero or has a NaN component.
    double angle(const Vec3d& other) const;

    // Becomes m applied to (x, y, z, 1): the upper three rows, no division by w.
    void transformPoint(const Mat4d& m);
    // Becomes the upper-left 3x3 of m applied to (x, y, z): translation does not apply.
    void transformVector(const Mat4d& m);

private:
    double m_x;
    double m_y;
    double m_z;
};

// Marks a vector without a defined value: the largest double in every component. Tested by exact
// equality; every source file holds its own copy.
const Vec3d UNDEFINED_VECTOR(std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::max());

} // namespace orv
