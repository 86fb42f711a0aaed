#pragma once

#include "LibCore/zrfMath.h"

#include <cstddef>
#include <type_traits>

namespace zrf {

/// Four-component vector (x, y, z, w) stored contiguously, so an array of vectors is a flat array of S.
/// Used with float and double. Plain value: no heap memory, no virtual functions.
template <typename S>
class Vector4
{
public:
    /// Leaves the components unset.
    Vector4() = default;
    /// From components.
    constexpr Vector4(S x, S y, S z, S w) : m_v{x, y, z, w} {}
    /// Converts each component from another element type.
    template <typename T>
    explicit constexpr Vector4(const Vector4<T>& other)
        : m_v{static_cast<S>(other.x()), static_cast<S>(other.y()), static_cast<S>(other.z()), static_cast<S>(other.w())}
    {
    }

    static const Vector4 ZERO; ///< (0, 0, 0, 0)

    /// Sets all four components.
    void set(S x, S y, S z, S w)
    {
        m_v[0] = x;
        m_v[1] = y;
        m_v[2] = z;
        m_v[3] = w;
    }
    /// Sets all components to 0.
    void setZero() { set(S(0), S(0), S(0), S(0)); }

    /// Component access by name.
    constexpr S x() const { return m_v[0]; }
    constexpr S y() const { return m_v[1]; }
    constexpr S z() const { return m_v[2]; }
    constexpr S w() const { return m_v[3]; }
    S& x() { return m_v[0]; }
    S& y() { return m_v[1]; }
    S& z() { return m_v[2]; }
    S& w() { return m_v[3]; }
    void setX(S x) { m_v[0] = x; }
    void setY(S y) { m_v[1] = y; }
    void setZ(S z) { m_v[2] = z; }
    void setW(S w) { m_v[3] = w; }

    /// Component access by index 0..3 (unchecked).
    constexpr S operator[](size_t index) const { return m_v[index]; }
    S& operator[](size_t index) { return m_v[index]; }

    /// Pointer to the four contiguous components.
    const S* ptr() const { return m_v; }
    S* ptr() { return m_v; }

    Vector4 operator+(const Vector4& o) const
    {
        return Vector4(m_v[0] + o.m_v[0], m_v[1] + o.m_v[1], m_v[2] + o.m_v[2], m_v[3] + o.m_v[3]);
    }
    Vector4 operator-(const Vector4& o) const
    {
        return Vector4(m_v[0] - o.m_v[0], m_v[1] - o.m_v[1], m_v[2] - o.m_v[2], m_v[3] - o.m_v[3]);
    }
    Vector4 operator-() const { return Vector4(-m_v[0], -m_v[1], -m_v[2], -m_v[3]); }
    Vector4 operator*(S s) const { return Vector4(m_v[0] * s, m_v[1] * s, m_v[2] * s, m_v[3] * s); }
    Vector4 operator/(S s) const { return Vector4(m_v[0] / s, m_v[1] / s, m_v[2] / s, m_v[3] / s); }
    Vector4& operator+=(const Vector4& o)
    {
        for (int i = 0; i < 4; ++i) m_v[i] += o.m_v[i];
        return *this;
    }
    Vector4& operator-=(const Vector4& o)
    {
        for (int i = 0; i < 4; ++i) m_v[i] -= o.m_v[i];
        return *this;
    }
    Vector4& operator*=(S s)
    {
        for (int i = 0; i < 4; ++i) m_v[i] *= s;
        return *this;
    }
    Vector4& operator/=(S s)
    {
        for (int i = 0; i < 4; ++i) m_v[i] /= s;
        return *this;
    }

    /// Exact comparison of all components.
    bool operator==(const Vector4& o) const
    {
        return m_v[0] == o.m_v[0] && m_v[1] == o.m_v[1] && m_v[2] == o.m_v[2] && m_v[3] == o.m_v[3];
    }
    bool operator!=(const Vector4& o) const { return !(*this == o); }

    /// True when all components are exactly 0.
    bool isZero() const { return m_v[0] == S(0) && m_v[1] == S(0) && m_v[2] == S(0) && m_v[3] == S(0); }
    /// True when a component is undefined (Math::isUndefined).
    bool isUndefined() const
    {
        static_assert(std::is_floating_point_v<S>, "isUndefined() needs a float or double vector");
        return Math::isUndefined(m_v[0]) || Math::isUndefined(m_v[1]) || Math::isUndefined(m_v[2]) ||
               Math::isUndefined(m_v[3]);
    }

    /// Dot product of all four components.
    S dot(const Vector4& o) const { return m_v[0] * o.m_v[0] + m_v[1] * o.m_v[1] + m_v[2] * o.m_v[2] + m_v[3] * o.m_v[3]; }
    /// Sum of squared components.
    S lengthSquared() const { return dot(*this); }
    /// Euclidean length.
    S length() const { return Math::sqrt(lengthSquared()); }
    /// Distance and squared distance to a point.
    S distance(const Vector4& p) const { return (p - *this).length(); }
    S distanceSquared(const Vector4& p) const { return (p - *this).lengthSquared(); }

    /// Scales to unit length; a vector of length 0 becomes all zero. Returns false in that case.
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
    Vector4 normalized() const
    {
        Vector4 v(*this);
        v.normalize();
        return v;
    }

private:
    S m_v[4];
};

/// Scalar times vector.
template <typename S>
inline Vector4<S> operator*(S s, const Vector4<S>& v)
{
    return v * s;
}

template <typename S> constexpr Vector4<S> Vector4<S>::ZERO(S(0), S(0), S(0), S(0));

typedef Vector4<float> Vec4f;
typedef Vector4<double> Vec4d;

} // namespace zrf
