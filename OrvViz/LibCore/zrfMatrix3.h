#pragma once

#include "LibCore/zrfVector3.h"

namespace zrf {

/// 3×3 matrix stored column by column: the element in row r and column c is at index 3·c + r.
/// Used with float and double. Default construction gives the identity.
template <typename S>
class Matrix3
{
public:
    /// The identity.
    constexpr Matrix3() : m_e{S(1), S(0), S(0), S(0), S(1), S(0), S(0), S(0), S(1)} {}
    /// From the nine elements given row by row (m01 is row 0, column 1).
    constexpr Matrix3(S m00, S m01, S m02, S m10, S m11, S m12, S m20, S m21, S m22)
        : m_e{m00, m10, m20, m01, m11, m21, m02, m12, m22}
    {
    }

    static const Matrix3 IDENTITY; ///< The identity.
    static const Matrix3 ZERO;     ///< All nine elements 0.

    /// Element of row and column (0..2, unchecked).
    S operator()(int row, int col) const { return m_e[3 * col + row]; }
    S& operator()(int row, int col) { return m_e[3 * col + row]; }
    S rowCol(int row, int col) const { return m_e[3 * col + row]; }
    void setRowCol(int row, int col, S value) { m_e[3 * col + row] = value; }

    /// The nine elements in storage (column) order.
    const S* ptr() const { return m_e; }
    S* ptr() { return m_e; }

    /// Exact comparison of all elements.
    bool operator==(const Matrix3& o) const
    {
        for (int i = 0; i < 9; ++i) {
            if (m_e[i] != o.m_e[i]) return false;
        }
        return true;
    }
    bool operator!=(const Matrix3& o) const { return !(*this == o); }

    /// The matrix product this × o.
    Matrix3 operator*(const Matrix3& o) const
    {
        Matrix3 r(ZERO);
        for (int c = 0; c < 3; ++c) {
            for (int k = 0; k < 3; ++k) {
                const S f = o.m_e[3 * c + k];
                for (int row = 0; row < 3; ++row) r.m_e[3 * c + row] += m_e[3 * k + row] * f;
            }
        }
        return r;
    }
    /// The product M·v.
    Vector3<S> operator*(const Vector3<S>& v) const
    {
        return Vector3<S>(m_e[0] * v.x() + m_e[3] * v.y() + m_e[6] * v.z(),
                          m_e[1] * v.x() + m_e[4] * v.y() + m_e[7] * v.z(),
                          m_e[2] * v.x() + m_e[5] * v.y() + m_e[8] * v.z());
    }

    /// Transposes in place.
    void transpose();
    /// Inverts in place (in double precision). Returns false and leaves the matrix unchanged when
    /// the determinant is exactly 0 or NaN.
    bool invert();

private:
    S m_e[9];
};

template <typename S> constexpr Matrix3<S> Matrix3<S>::IDENTITY{};
template <typename S>
constexpr Matrix3<S> Matrix3<S>::ZERO(S(0), S(0), S(0), S(0), S(0), S(0), S(0), S(0), S(0));

extern template class Matrix3<float>;
extern template class Matrix3<double>;

typedef Matrix3<float> Mat3f;
typedef Matrix3<double> Mat3d;

} // namespace zrf
