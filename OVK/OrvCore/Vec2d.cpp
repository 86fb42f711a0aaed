/*
 * Implements two-component double arithmetic, component by component, with no check for zero
 * divisors or NaN except in normalize(), which relies on length().
 */
#include "OrvCore/Vec2d.h"

#include "LibCore/zrfMath.h"

namespace orv {

bool Vec2d::operator==(const Vec2d& rhs) const
{
    // Exact comparison without tolerance; a NaN component makes a vector unequal even to itself.
    return m_x == rhs.m_x && m_y == rhs.m_y;
}

bool Vec2d::operator!=(const Vec2d& rhs) const
{
    return !(*this == rhs);
}

const Vec2d Vec2d::operator+(const Vec2d& rhs) const
{
    return Vec2d(m_x + rhs.m_x, m_y + rhs.m_y);
}

const Vec2d Vec2d::operator-(const Vec2d& rhs) const
{
    return Vec2d(m_x - rhs.m_x, m_y - rhs.m_y);
}

const Vec2d Vec2d::operator*(double scalar) const
{
    return Vec2d(m_x * scalar, m_y * scalar);
}

const Vec2d Vec2d::operator/(double scalar) const
{
    return Vec2d(m_x / scalar, m_y / scalar);
}

Vec2d& Vec2d::operator+=(const Vec2d& rhs)
{
    m_x += rhs.m_x;
    m_y += rhs.m_y;
    return *this;
}

Vec2d& Vec2d::operator-=(const Vec2d& rhs)
{
    m_x -= rhs.m_x;
    m_y -= rhs.m_y;
    return *this;
}

Vec2d& Vec2d::operator*=(double scalar)
{
    m_x *= scalar;
    m_y *= scalar;
    return *this;
}

Vec2d& Vec2d::operator/=(double scalar)
{
    m_x /= scalar;
    m_y /= scalar;
    return *this;
}

double Vec2d::operator*(const Vec2d& rhs) const
{
    return dot(*this, rhs);
}

double Vec2d::dot(const Vec2d& a, const Vec2d& b)
{
    return a.m_x * b.m_x + a.m_y * b.m_y;
}

void Vec2d::set(double x, double y)
{
    m_x = x;
    m_y = y;
}

double Vec2d::length() const
{
    return zrf::Math::sqrt(m_x * m_x + m_y * m_y);
}

bool Vec2d::normalize()
{
    const double len = length();
    // False for a NaN length as well as for zero, so both end in the zero vector and a false
    // result.
    if (len > 0.0)
    {
        // One reciprocal serves both components: (0, -3) has length 3 and becomes (0, -1).
        // Dividing each instead could change the last bit.
        const double k = 1.0 / len;
        m_x *= k;
        m_y *= k;
        return true;
    }
    set(0.0, 0.0);
    return false;
}

} // namespace orv
