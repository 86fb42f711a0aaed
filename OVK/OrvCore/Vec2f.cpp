/*
 * Single-precision 2D arithmetic, done component by component with no checks, so overflow,
 * division by zero and NaN follow the IEEE rules. The product of two vectors goes through dot, and
 * normalize builds on length and set, so a change to length also moves the point where normalize
 * gives up.
 */
#include "OrvCore/Vec2f.h"

#include "LibCore/zrfMath.h"

namespace orv {

bool Vec2f::operator==(const Vec2f& rhs) const
{
    return m_x == rhs.m_x && m_y == rhs.m_y;
}

bool Vec2f::operator!=(const Vec2f& rhs) const
{
    // Negating the equality makes a vector with a NaN component unequal even to itself.
    return !(*this == rhs);
}

const Vec2f Vec2f::operator+(const Vec2f& rhs) const
{
    return Vec2f(m_x + rhs.m_x, m_y + rhs.m_y);
}

const Vec2f Vec2f::operator-(const Vec2f& rhs) const
{
    return Vec2f(m_x - rhs.m_x, m_y - rhs.m_y);
}

const Vec2f Vec2f::operator*(float scalar) const
{
    return Vec2f(m_x * scalar, m_y * scalar);
}

const Vec2f Vec2f::operator/(float scalar) const
{
    return Vec2f(m_x / scalar, m_y / scalar);
}

Vec2f& Vec2f::operator+=(const Vec2f& rhs)
{
    m_x += rhs.m_x;
    m_y += rhs.m_y;
    return *this;
}

Vec2f& Vec2f::operator-=(const Vec2f& rhs)
{
    m_x -= rhs.m_x;
    m_y -= rhs.m_y;
    return *this;
}

Vec2f& Vec2f::operator*=(float scalar)
{
    m_x *= scalar;
    m_y *= scalar;
    return *this;
}

Vec2f& Vec2f::operator/=(float scalar)
{
    m_x /= scalar;
    m_y /= scalar;
    return *this;
}

float Vec2f::operator*(const Vec2f& rhs) const
{
    return dot(*this, rhs);
}

float Vec2f::dot(const Vec2f& a, const Vec2f& b)
{
    return a.m_x * b.m_x + a.m_y * b.m_y;
}

void Vec2f::set(float x, float y)
{
    m_x = x;
    m_y = y;
}

float Vec2f::length() const
{
    return zrf::Math::sqrt(m_x * m_x + m_y * m_y);
}

bool Vec2f::normalize()
{
    const float len = length();
    if (len > 0.0f)
    {
        // One reciprocal scales both components: (3, 4) has length 5, so k is 0.2 and the result
        // is about (0.6, 0.8).
        const float k = 1.0f / len;
        m_x *= k;
        m_y *= k;
        return true;
    }
    set(0.0f, 0.0f);
    return false;
}

} // namespace orv
