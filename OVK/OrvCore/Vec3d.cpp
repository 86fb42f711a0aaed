/*
 * Double-precision 3D arithmetic for points and directions, including the turning of a vector by a
 * matrix. The vector products hand over to dot and cross, while length, normalize and angle all
 * rest on lengthSquared. The transform methods change the vector in place and read the matrix
 * column by column, with the translation in elements 12 to 14.
 */
#include "OrvCore/Vec3d.h"

#include "OrvCore/Mat4d.h"

#include "LibCore/zrfMath.h"

namespace orv {

namespace {
// Cosine beyond which two directions count as exactly parallel or antiparallel.
const double VEC3D_PARALLEL_COSINE = 0.999999;
const double VEC3D_PI = 3.141592653589793;
} // namespace

bool Vec3d::operator==(const Vec3d& rhs) const
{
    return m_x == rhs.m_x && m_y == rhs.m_y && m_z == rhs.m_z;
}

bool Vec3d::operator!=(const Vec3d& rhs) const
{
    return !(*this == rhs);
}

const Vec3d Vec3d::operator+(const Vec3d& rhs) const
{
    return Vec3d(m_x + rhs.m_x, m_y + rhs.m_y, m_z + rhs.m_z);
}

const Vec3d Vec3d::operator-(const Vec3d& rhs) const
{
    return Vec3d(m_x - rhs.m_x, m_y - rhs.m_y, m_z - rhs.m_z);
}

const Vec3d Vec3d::operator*(double scalar) const
{
    return Vec3d(m_x * scalar, m_y * scalar, m_z * scalar);
}

const Vec3d Vec3d::operator/(double scalar) const
{
    return Vec3d(m_x / scalar, m_y / scalar, m_z / scalar);
}

Vec3d& Vec3d::operator+=(const Vec3d& rhs)
{
    m_x += rhs.m_x;
    m_y += rhs.m_y;
    m_z += rhs.m_z;
    return *this;
}

Vec3d& Vec3d::operator-=(const Vec3d& rhs)
{
    m_x -= rhs.m_x;
    m_y -= rhs.m_y;
    m_z -= rhs.m_z;
    return *this;
}

Vec3d& Vec3d::operator*=(double scalar)
{
    m_x *= scalar;
    m_y *= scalar;
    m_z *= scalar;
    return *this;
}

Vec3d& Vec3d::operator/=(double scalar)
{
    m_x /= scalar;
    m_y /= scalar;
    m_z /= scalar;
    return *this;
}

double Vec3d::operator*(const Vec3d& rhs) const
{
    return dot(*this, rhs);
}

const Vec3d Vec3d::operator^(const Vec3d& rhs) const
{
    return cross(*this, rhs);
}

double Vec3d::dot(const Vec3d& a, const Vec3d& b)
{
    return a.m_x * b.m_x + a.m_y * b.m_y + a.m_z * b.m_z;
}

const Vec3d Vec3d::cross(const Vec3d& a, const Vec3d& b)
{
    // The order of the arguments sets the sign: (1, 0, 0) x (0, 1, 0) gives (0, 0, 1), and swapped
    // it gives (0, 0, -1).
    return Vec3d(a.m_y * b.m_z - a.m_z * b.m_y, a.m_z * b.m_x - a.m_x * b.m_z, a.m_x * b.m_y - a.m_y * b.m_x);
}

void Vec3d::set(double x, double y, double z)
{
    m_x = x;
    m_y = y;
    m_z = z;
}

double Vec3d::length() const
{
    return zrf::Math::sqrt(lengthSquared());
}

double Vec3d::lengthSquared() const
{
    return m_x * m_x + m_y * m_y + m_z * m_z;
}

bool Vec3d::normalize()
{
    const double len = length();
    if (len > 0.0)
    {
        // One reciprocal, so (3, 0, 4) gives x == 3 * 0.2, not 3 / 5.
        const double k = 1.0 / len;
        m_x *= k;
        m_y *= k;
        m_z *= k;
        return true;
    }
    set(0.0, 0.0, 0.0);
    return false;
}

double Vec3d::angle(const Vec3d& other) const
{
    // One root of the product replaces two roots: for (3, 0, 0) and (0, 4, 0) it is sqrt(9 * 16) =
    // 12.
    const double g = zrf::Math::sqrt(lengthSquared() * other.lengthSquared());
    // Negated so that a NaN, which fails every comparison, also leaves here and never reaches the
    // division.
    if (!(g > 0.0)) return 0.0;
    const double c = dot(*this, other) / g;
    // Rounding can push the cosine slightly past -1 or 1, where acos has no result; these two
    // tests catch that before the call.
    if (c < -VEC3D_PARALLEL_COSINE) return VEC3D_PI;
    if (c > VEC3D_PARALLEL_COSINE) return 0.0;
    return zrf::Math::acos(c);
}

void Vec3d::transformPoint(const Mat4d& m)
{
    const double* e = m.rawPointer();
    // Copies are needed because m_x is overwritten before the rows for m_y and m_z read the old
    // values.
    const double x = m_x, y = m_y, z = m_z;
    m_x = e[0] * x + e[4] * y + e[8] * z + e[12];
    m_y = e[1] * x + e[5] * y + e[9] * z + e[13];
    m_z = e[2] * x + e[6] * y + e[10] * z + e[14];
}

void Vec3d::transformVector(const Mat4d& m)
{
    const double* e = m.rawPointer();
    const double x = m_x, y = m_y, z = m_z;
    // The result is not normalized again, so a scale in the matrix changes the length of a
    // direction.
    m_x = e[0] * x + e[4] * y + e[8] * z;
    m_y = e[1] * x + e[5] * y + e[9] * z;
    m_z = e[2] * x + e[6] * y + e[10] * z;
}

} // namespace orv
