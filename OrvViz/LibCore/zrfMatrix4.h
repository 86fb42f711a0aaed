#pragma once

#include "LibCore/zrfVector3.h"
#include "LibCore/zrfVector4.h"

namespace zrf {

/// 4×4 matrix stored column by column: the element in row r and column c is at index 4·c + r,
/// so the storage can be handed to OpenGL unchanged. Points are column vectors (M·p) and in A·B
/// the matrix B applies first. Used with float and double. Default construction gives the identity.
template <typename S>
class Matrix4
{
public:
    /// The identity.
    constexpr Matrix4() : m_e{S(1), S(0), S(0), S(0), S(0), S(1), S(0), S(0), S(0), S(0), S(1), S(0), S(0), S(0), S(0), S(1)} {}
    /// From the sixteen elements given row by row (m01 is row 0, column 1).
    constexpr Matrix4(S m00, S m01, S m02, S m03, S m10, S m11, S m12, S m13, S m20, S m21, S m22, S m23, S m30, S m31,
                      S m32, S m33)
        : m_e{m00, m10, m20, m30, m01, m11, m21, m31, m02, m12, m22, m32, m03, m13, m23, m33}
    {
    }
    /// Converts each element from another element type.
    template <typename T>
    explicit Matrix4(const Matrix4<T>& other)
    {
        const T* e = other.ptr();
        for (int i = 0; i < 16; ++i) m_e[i] = static_cast<S>(e[i]);
    }

    static const Matrix4 IDENTITY; ///< The identity.
    static const Matrix4 ZERO;     ///< All sixteen elements 0.

    /// Element of row and column (0..3, unchecked).
    S operator()(int row, int col) const { return m_e[4 * col + row]; }
    S& operator()(int row, int col) { return m_e[4 * col + row]; }
    S rowCol(int row, int col) const { return m_e[4 * col + row]; }
    void setRowCol(int row, int col, S value) { m_e[4 * col + row] = value; }

    /// The sixteen elements in storage (column) order.
    const S* ptr() const { return m_e; }
    S* ptr() { return m_e; }

    /// Sets the identity; true when the matrix is exactly the identity.
    void setIdentity() { *this = Matrix4(); }
    bool isIdentity() const { return *this == Matrix4(); }
    /// Sets all elements to 0; true when all elements are exactly 0.
    void setZero()
    {
        for (S& e : m_e) e = S(0);
    }
    bool isZero() const
    {
        for (S e : m_e) {
            if (e != S(0)) return false;
        }
        return true;
    }

    /// Exact comparison of all elements.
    bool operator==(const Matrix4& o) const
    {
        for (int i = 0; i < 16; ++i) {
            if (m_e[i] != o.m_e[i]) return false;
        }
        return true;
    }
    bool operator!=(const Matrix4& o) const { return !(*this == o); }

    /// The matrix product this × o, computed in the element type.
    Matrix4 operator*(const Matrix4& o) const
    {
        Matrix4 r(ZERO);
        for (int c = 0; c < 4; ++c) {
            const S* oc = o.m_e + 4 * c;
            S* rc = r.m_e + 4 * c;
            for (int k = 0; k < 4; ++k) {
                const S f = oc[k];
                const S* tk = m_e + 4 * k;
                rc[0] += tk[0] * f;
                rc[1] += tk[1] * f;
                rc[2] += tk[2] * f;
                rc[3] += tk[3] * f;
            }
        }
        return r;
    }
    /// Replaces this by this × o.
    Matrix4& operator*=(const Matrix4& o) { return *this = *this * o; }
    /// The full product M·v of a 4-component column vector.
    Vector4<S> operator*(const Vector4<S>& v) const
    {
        return Vector4<S>(m_e[0] * v.x() + m_e[4] * v.y() + m_e[8] * v.z() + m_e[12] * v.w(),
                          m_e[1] * v.x() + m_e[5] * v.y() + m_e[9] * v.z() + m_e[13] * v.w(),
                          m_e[2] * v.x() + m_e[6] * v.y() + m_e[10] * v.z() + m_e[14] * v.w(),
                          m_e[3] * v.x() + m_e[7] * v.y() + m_e[11] * v.z() + m_e[15] * v.w());
    }

    /// The translation (elements 12, 13 and 14).
    Vector3<S> translation() const { return Vector3<S>(m_e[12], m_e[13], m_e[14]); }
    /// Sets elements 12, 13 and 14.
    void setTranslation(const Vector3<S>& t)
    {
        m_e[12] = t.x();
        m_e[13] = t.y();
        m_e[14] = t.z();
    }
    /// Replaces M by T(v) × M: v times the bottom row is added to the upper three rows.
    void translatePreMultiply(const Vector3<S>& v)
    {
        for (int c = 0; c < 4; ++c) {
            S* col = m_e + 4 * c;
            col[0] += v.x() * col[3];
            col[1] += v.y() * col[3];
            col[2] += v.z() * col[3];
        }
    }
    /// Replaces M by M × T(v).
    void translatePostMultiply(const Vector3<S>& v)
    {
        for (int r = 0; r < 4; ++r) {
            m_e[12 + r] += m_e[r] * v.x() + m_e[4 + r] * v.y() + m_e[8 + r] * v.z();
        }
    }

    /// Transposes in place.
    void transpose();
    /// The determinant, in double precision.
    double determinant() const;
    /// Inverts in place (cofactors in double precision). Returns false and leaves the matrix
    /// unchanged when the determinant is exactly 0 or NaN.
    bool invert();
    /// An inverted copy; a singular matrix is returned unchanged with *ok (when given) false.
    Matrix4 getInverted(bool* ok = nullptr) const
    {
        Matrix4 m(*this);
        const bool inverted = m.invert();
        if (ok) *ok = inverted;
        return m;
    }

    /// Right-handed rotation by angle radians about axis (normalised first; a zero axis leaves the
    /// identity scaled by cos(angle) in the upper-left 3×3).
    static Matrix4 fromRotation(Vector3<S> axis, S angle);
    /// Pure translation by t.
    static Matrix4 fromTranslation(const Vector3<S>& t)
    {
        Matrix4 m;
        m.setTranslation(t);
        return m;
    }
    /// Scaling by s along the axes: diagonal (s.x, s.y, s.z, 1).
    static Matrix4 fromScaling(const Vector3<S>& s)
    {
        Matrix4 m;
        m.m_e[0] = s.x();
        m.m_e[5] = s.y();
        m.m_e[10] = s.z();
        return m;
    }

private:
    S m_e[16];
};

template <typename S> constexpr Matrix4<S> Matrix4<S>::IDENTITY{};
template <typename S>
constexpr Matrix4<S> Matrix4<S>::ZERO(S(0), S(0), S(0), S(0), S(0), S(0), S(0), S(0), S(0), S(0), S(0), S(0), S(0), S(0),
                                      S(0), S(0));

extern template class Matrix4<float>;
extern template class Matrix4<double>;

typedef Matrix4<float> Mat4f;
typedef Matrix4<double> Mat4d;

} // namespace zrf
