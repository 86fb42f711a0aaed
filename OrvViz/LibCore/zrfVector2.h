#pragma once

#include "LibCore/zrfMath.h"

#include <cstddef>
#include <limits>
#include <type_traits>

namespace zrf {

/// Two-component vector (x, y) stored contiguously, so an array of vectors is a flat array of S.
/// Used with int, unsigned int, float and double. Plain value: no heap memory, no virtual functions.
template <typename S>
class Vector2
{
public:
    /// Leaves the components unset.
    Vector2() = default;
    /// From components.
    constexpr Vector2(S x, S y) : m_v{x, y} {}
    /// Converts each component from another element type.
    template <typename T>
    explicit constexpr Vector2(const Vector2<T>& other) : m_v{static_cast<S>(other.x()), static_cast<S>(other.y())}
    {
    }

    static const Vector2 ZERO; ///< (0, 0)

    /// Sets both components.
    void set(S x, S y)
    {
        m_v[0] = x;
        m_v[1] = y;
    }
    /// Sets both components to 0.
    void setZero() { set(S(0), S(0)); }

    /// Component access by name.
    constexpr S x() const { return m_v[0]; }
    constexpr S y() const { return m_v[1]; }
    S& x() { return m_v[0]; }
    S& y() { return m_v[1]; }
    void setX(S x) { m_v[0] = x; }
    void setY(S y) { m_v[1] = y; }

    /// Component access by index 0..1 (unchecked).
    constexpr S operator[](size_t index) const { return m_v[index]; }
    S& operator[](size_t index) { return m_v[index]; }

    /// Pointer to the two contiguous components.
    const S* ptr() const { return m_v; }
    S* ptr() { return m_v; }

    Vector2 operator+(const Vector2& o) const { return Vector2(m_v[0] + o.m_v[0], m_v[1] + o.m_v[1]); }
    Vector2 operator-(const Vector2& o) const { return Vector2(m_v[0] - o.m_v[0], m_v[1] - o.m_v[1]); }
    Vector2 operator-() const { return Vector2(-m_v[0], -m_v[1]); }
    Vector2 operator*(S s) const { return Vector2(m_v[0] * s, m_v[1] * s); }
    Vector2 operator/(S s) const { return Vector2(m_v[0] / s, m_v[1] / s); }
    Vector2& operator+=(const Vector2& o)
    {
        m_v[0] += o.m_v[0];
        m_v[1] += o.m_v[1];
        return *this;
    }
    Vector2& operator-=(const Vector2& o)
    {
        m_v[0] -= o.m_v[0];
        m_v[1] -= o.m_v[1];
        return *this;
    }
    Vector2& operator*=(S s)
    {
        m_v[0] *= s;
        m_v[1] *= s;
        return *this;
    }
    Vector2& operator/=(S s)
    {
        m_v[0] /= s;
        m_v[1] /= s;
        return *this;
    }

    /// Exact comparison of both components.
    bool operator==(const Vector2& o) const { return m_v[0] == o.m_v[0] && m_v[1] == o.m_v[1]; }
    bool operator!=(const Vector2& o) const { return !(*this == o); }

    /// True when both components are exactly 0.
    bool isZero() const { return m_v[0] == S(0) && m_v[1] == S(0); }
    /// True when a component is undefined (float and double vectors).
    bool isUndefined() const
    {
        static_assert(std::is_floating_point_v<S>, "isUndefined() needs a float or double vector");
        return Math::isUndefined(m_v[0]) || Math::isUndefined(m_v[1]);
    }

    /// Dot product.
    S dot(const Vector2& o) const { return m_v[0] * o.m_v[0] + m_v[1] * o.m_v[1]; }
    /// Sum of squared components.
    S lengthSquared() const { return dot(*this); }
    /// Euclidean length.
    S length() const { return Math::sqrt(lengthSquared()); }
    /// Distance and squared distance to a point.
    S distance(const Vector2& p) const { return (p - *this).length(); }
    S distanceSquared(const Vector2& p) const { return (p - *this).lengthSquared(); }

    /// Scales to unit length; a vector of length 0 becomes (0, 0). Returns false in that case.
    bool normalize()
    {
        const S len = length();
        if (len > S(0)) {
            *this *= S(1) / len;
            return true;
        }
        setZero();
        return false;
    }
    /// A normalised copy (same rule as normalize()).
    Vector2 normalized() const
    {
        Vector2 v(*this);
        v.normalize();
        return v;
    }

private:
    S m_v[2];
};

/// Scalar times vector.
template <typename S>
inline Vector2<S> operator*(S s, const Vector2<S>& v)
{
    return v * s;
}

template <typename S> constexpr Vector2<S> Vector2<S>::ZERO(S(0), S(0));

typedef Vector2<int> Vec2i;
typedef Vector2<unsigned int> Vec2ui;
typedef Vector2<float> Vec2f;
typedef Vector2<double> Vec2d;

} // namespace zrf
