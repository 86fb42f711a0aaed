#pragma once

namespace orv {

// 2D vector of two doubles; any values may be stored; comparisons are exact.
class Vec2d
{
public:
    constexpr Vec2d() : m_x(0), m_y(0) {}
    constexpr Vec2d(double x, double y) : m_x(x), m_y(y) {}

    // Exact comparison of both components (a NaN never compares equal).
    bool operator==(const Vec2d& rhs) const;
    bool operator!=(const Vec2d& rhs) const;

    const Vec2d operator+(const Vec2d& rhs) const;
    const Vec2d operator-(const Vec2d& rhs) const;
    const Vec2d operator*(double scalar) const;
    // Plain IEEE division: 0 gives infinities or NaN.
    const Vec2d operator/(double scalar) const;
    Vec2d& operator+=(const Vec2d& rhs);
    Vec2d& operator-=(const Vec2d& rhs);
    Vec2d& operator*=(double scalar);
    Vec2d& operator/=(double scalar);
    // Dot product.
    double operator*(const Vec2d& rhs) const;

    static double dot(const Vec2d& a, const Vec2d& b);

    double x() const { return m_x; }
    double y() const { return m_y; }
    double& x() { return m_x; }
    double& y() { return m_y; }
    void set(double x, double y);

    double length() const;
    // Scales to unit length and returns true; a zero or NaN length sets (0, 0) and gives false.
    bool normalize();

private:
    double m_x;
    double m_y;
};

} // namespace orv
