#pragma once

namespace orv {

// 2D vector of two floats; all arithmetic in single precision; comparisons are exact.
class Vec2f
{
public:
    constexpr Vec2f() : m_x(0), m_y(0) {}
    constexpr Vec2f(float x, float y) : m_x(x), m_y(y) {}

    // Exact comparison of both components (a NaN never compares equal).
    bool operator==(const Vec2f& rhs) const;
    bool operator!=(const Vec2f& rhs) const;

    const Vec2f operator+(const Vec2f& rhs) const;
    const Vec2f operator-(const Vec2f& rhs) const;
    const Vec2f operator*(float scalar) const;
    // Plain IEEE division: 0 gives infinities or NaN.
    const Vec2f operator/(float scalar) const;
    Vec2f& operator+=(const Vec2f& rhs);
    Vec2f& operator-=(const Vec2f& rhs);
    Vec2f& operator*=(float scalar);
    Vec2f& operator/=(float scalar);
    // Dot product.
    float operator*(const Vec2f& rhs) const;

    static float dot(const Vec2f& a, const Vec2f& b);

    float x() const { return m_x; }
    float y() const { return m_y; }
    float& x() { return m_x; }
    float& y() { return m_y; }
    void set(float x, float y);

    float length() const;
    // Scales to unit length and returns true; a zero or NaN length sets (0, 0) and gives false.
    bool normalize();

private:
    float m_x;
    float m_y;
};

} // namespace orv
