#pragma once

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfMath.h"

#include <cstddef>
#include <limits>
#include <type_traits>

namespace zrf {

template <typename S> class Matrix4;

/// Three-component vector (x, y, z) stored contiguously, so an array of vectors is a flat array of S.
/// Used with float, double, int and size_t. Plain value: no heap memory, no virtual functions.
template <typename S>
class Vector3
{
public:
    /// Leaves the components unset.
    Vector3() = default;
    /// From components.
    constexpr Vector3(S x, S y, S z) : m_v{x, y, z} {}
    /// Converts each component from another element type.
    template <typename T>
    explicit constexpr Vector3(const Vector3<T>& other)
        : m_v{static_cast<S>(other.x()), static_cast<S>(other.y()), static_cast<S>(other.z())}
    {
    }

    static const Vector3 ZERO;      ///< (0, 0, 0)
    static const Vector3 X_AXIS;    ///< (1, 0, 0)
    static const Vector3 Y_AXIS;    ///< (0, 1, 0)
    static const Vector3 Z_AXIS;    ///< (0, 0, 1)
    static const Vector3 UNDEFINED; ///< All components the largest value of S.

    /// Sets all three components.
    void set(S x, S y, S z)
    {
        m_v[0] = x;
        m_v[1] = y;
        m_v[2] = z;
    }
    /// Sets all components to 0.
    void setZero() { set(S(0), S(0), S(0)); }

    /// Component access by name.
    constexpr S x() const { return m_v[0]; }
    constexpr S y() const { return m_v[1]; }
    constexpr S z() const { return m_v[2]; }
    S& x() { return m_v[0]; }
    S& y() { return m_v[1]; }
    S& z() { return m_v[2]; }
    void setX(S x) { m_v[0] = x; }
    void setY(S y) { m_v[1] = y; }
    void setZ(S z) { m_v[2] = z; }

    /// Component access by index 0..2 (unchecked).
    constexpr S operator[](size_t index) const { return m_v[index]; }
    S& operator[](size_t index) { return m_v[index]; }

    /// Pointer to the three contiguous components.
    const S* ptr() const { return m_v; }
    S* ptr() { return m_v; }

    Vector3 operator+(const Vector3& o) const { return Vector3(m_v[0] + o.m_v[0], m_v[1] + o.m_v[1], m_v[2] + o.m_v[2]); }
    Vector3 operator-(const Vector3& o) const { return Vector3(m_v[0] - o.m_v[0], m_v[1] - o.m_v[1], m_v[2] - o.m_v[2]); }
    Vector3 operator-() const { return Vector3(-m_v[0], -m_v[1], -m_v[2]); }
    Vector3 operator*(S s) const { return Vector3(m_v[0] * s, m_v[1] * s, m_v[2] * s); }
    Vector3 operator/(S s) const { return Vector3(m_v[0] / s, m_v[1] / s, m_v[2] / s); }
    Vector3& operator+=(const Vector3& o)
    {
        m_v[0] += o.m_v[0];
        m_v[1] += o.m_v[1];
        m_v[2] += o.m_v[2];
        return *this;
    }
    Vector3& operator-=(const Vector3& o)
    {
        m_v[0] -= o.m_v[0];
        m_v[1] -= o.m_v[1];
        m_v[2] -= o.m_v[2];
        return *this;
    }
    Vector3& operator*=(S s)
    {
        m_v[0] *= s;
        m_v[1] *= s;
        m_v[2] *= s;
        return *this;
    }
    Vector3& operator/=(S s)
    {
        m_v[0] /= s;
        m_v[1] /= s;
        m_v[2] /= s;
        return *this;
    }

    /// Exact comparison of all components.
    bool operator==(const Vector3& o) const { return m_v[0] == o.m_v[0] && m_v[1] == o.m_v[1] && m_v[2] == o.m_v[2]; }
    bool operator!=(const Vector3& o) const { return !(*this == o); }

    /// True when all components are exactly 0.
    bool isZero() const { return m_v[0] == S(0) && m_v[1] == S(0) && m_v[2] == S(0); }
    /// True when at least one component is undefined (Math::isUndefined; the largest value for integers).
    bool isUndefined() const
    {
        if constexpr (std::is_floating_point_v<S>) {
            return Math::isUndefined(m_v[0]) || Math::isUndefined(m_v[1]) || Math::isUndefined(m_v[2]);
        } else {
            const S undef = std::numeric_limits<S>::max();
            return m_v[0] == undef || m_v[1] == undef || m_v[2] == undef;
        }
    }

    /// Dot product.
    S dot(const Vector3& o) const { return m_v[0] * o.m_v[0] + m_v[1] * o.m_v[1] + m_v[2] * o.m_v[2]; }
    /// Right-handed cross product this × o.
    Vector3 cross(const Vector3& o) const
    {
        return Vector3(m_v[1] * o.m_v[2] - m_v[2] * o.m_v[1],
                       m_v[2] * o.m_v[0] - m_v[0] * o.m_v[2],
                       m_v[0] * o.m_v[1] - m_v[1] * o.m_v[0]);
    }
    /// Sum of squared components.
    S lengthSquared() const { return dot(*this); }
    /// Euclidean length.
    S length() const { return Math::sqrt(lengthSquared()); }
    /// Distance and squared distance to a point.
    S distance(const Vector3& p) const { return (p - *this).length(); }
    S distanceSquared(const Vector3& p) const { return (p - *this).lengthSquared(); }

    /// Scales to unit length; a vector of length 0 becomes (0, 0, 0). Returns false in that case.
    bool normalize()
    {
        const S len = length();
        if (len > S(0)) {
            const S inv = S(1) / len;
            *this *= inv;
            return true;
        }
        setZero();
        return false;
    }
    /// A normalised copy (same rule as normalize()).
    Vector3 normalized() const
    {
        Vector3 v(*this);
        v.normalize();
        return v;
    }
    /// Scales to the given length; a (near) zero vector or a length of 0 gives (0, 0, 0).
    /// Asserts that the length is not negative (and then gives (0, 0, 0)).
    void setLength(S newLength)
    {
        ZRF_ASSERT(newLength >= 0);
        const S len = length();
        if (newLength > S(0) && len > S(2.220446049250313e-16)) {
            *this *= newLength / len;
        } else {
            setZero();
        }
    }

    /// Applies M to the vector taken as a point: upper three rows with translation, no division by w.
    void transformPoint(const Matrix4<S>& m);
    /// Applies the upper-left 3×3 of M to the vector taken as a direction.
    void transformVector(const Matrix4<S>& m);
    /// Transformed copies (see transformPoint and transformVector).
    Vector3 getTransformedPoint(const Matrix4<S>& m) const;
    Vector3 getTransformedVector(const Matrix4<S>& m) const;

private:
    S m_v[3];
};

/// Scalar times vector.
template <typename S>
inline Vector3<S> operator*(S s, const Vector3<S>& v)
{
    return v * s;
}

template <typename S> constexpr Vector3<S> Vector3<S>::ZERO(S(0), S(0), S(0));
template <typename S> constexpr Vector3<S> Vector3<S>::X_AXIS(S(1), S(0), S(0));
template <typename S> constexpr Vector3<S> Vector3<S>::Y_AXIS(S(0), S(1), S(0));
template <typename S> constexpr Vector3<S> Vector3<S>::Z_AXIS(S(0), S(0), S(1));
template <typename S>
constexpr Vector3<S> Vector3<S>::UNDEFINED(std::numeric_limits<S>::max(), std::numeric_limits<S>::max(),
                                           std::numeric_limits<S>::max());

typedef Vector3<float> Vec3f;
typedef Vector3<double> Vec3d;
typedef Vector3<int> Vec3i;
typedef Vector3<size_t> Vec3st;

// Matrix4 is only needed where these are used (include zrfMatrix4.h there).
template <typename S>
inline void Vector3<S>::transformPoint(const Matrix4<S>& m)
{
    const S* e = m.ptr();
    const S x = m_v[0], y = m_v[1], z = m_v[2];
    m_v[0] = e[0] * x + e[4] * y + e[8] * z + e[12];
    m_v[1] = e[1] * x + e[5] * y + e[9] * z + e[13];
    m_v[2] = e[2] * x + e[6] * y + e[10] * z + e[14];
}

template <typename S>
inline void Vector3<S>::transformVector(const Matrix4<S>& m)
{
    const S* e = m.ptr();
    const S x = m_v[0], y = m_v[1], z = m_v[2];
    m_v[0] = e[0] * x + e[4] * y + e[8] * z;
    m_v[1] = e[1] * x + e[5] * y + e[9] * z;
    m_v[2] = e[2] * x + e[6] * y + e[10] * z;
}

template <typename S>
inline Vector3<S> Vector3<S>::getTransformedPoint(const Matrix4<S>& m) const
{
    Vector3 v(*this);
    v.transformPoint(m);
    return v;
}

template <typename S>
inline Vector3<S> Vector3<S>::getTransformedVector(const Matrix4<S>& m) const
{
    Vector3 v(*this);
    v.transformVector(m);
    return v;
}

} // namespace zrf
