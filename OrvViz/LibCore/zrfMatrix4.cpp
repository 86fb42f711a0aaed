/*
 * Provides the heavier matrix operations: determinant, transpose, inversion and rotation about an
 * axis. The determinant and the inverse share one helper that works on a double copy of the
 * elements, so float matrices lose less precision and the inverse can overwrite its own storage.
 * Elements are addressed by flat column-order index, except in the rotation, which goes by row and
 * column.
 */
#include "LibCore/zrfMatrix4.h"

#include <cmath>
#include <utility>

namespace zrf {

namespace {

// The twelve 2×2 sub-determinants of rows {0,1} and of rows {2,3} of a matrix's sixteen elements, whose
// alternating products sum to its determinant.
struct SubDeterminants
{
    double A, B, C, D, E, F, G, H, I, J, K, L;
    double determinant() const { return A * B - C * D + E * F + G * H - I * J + K * L; }
};

// Index 4·c + r holds row r, column c, so A = a[0]·a[5] − a[1]·a[4] is rows 0 and 1 of columns 0
// and 1. Its partner B takes rows 2 and 3 of the other two columns, and so on for each pair.
SubDeterminants subDeterminants(const double* a)
{
    return {a[0] * a[5] - a[1] * a[4],   a[10] * a[15] - a[11] * a[14], a[0] * a[9] - a[1] * a[8],
            a[6] * a[15] - a[7] * a[14], a[0] * a[13] - a[1] * a[12],   a[6] * a[11] - a[7] * a[10],
            a[4] * a[9] - a[5] * a[8],   a[2] * a[15] - a[3] * a[14],   a[4] * a[13] - a[5] * a[12],
            a[2] * a[11] - a[3] * a[10], a[8] * a[13] - a[9] * a[12],   a[2] * a[7] - a[3] * a[6]};
}

} // namespace

template <typename S>
double Matrix4<S>::determinant() const
{
    double a[16];
    for (int i = 0; i < 16; ++i) a[i] = static_cast<double>(m_e[i]);
    return subDeterminants(a).determinant();
}

template <typename S>
void Matrix4<S>::transpose()
{
    for (int r = 0; r < 4; ++r) {
        // Starting at r + 1 visits each off-diagonal pair once; starting at 0 would swap every
        // pair twice and restore the matrix.
        for (int c = r + 1; c < 4; ++c) std::swap(m_e[4 * c + r], m_e[4 * r + c]);
    }
}

template <typename S>
bool Matrix4<S>::invert()
{
    // Cofactors from the twelve 2×2 sub-determinants, in double precision whatever the element type.
    double a[16];
    for (int i = 0; i < 16; ++i) a[i] = static_cast<double>(m_e[i]);
    const SubDeterminants sub = subDeterminants(a);
    const auto [A, B, C, D, E, F, G, H, I, J, K, L] = sub;

    const double det = sub.determinant();
    // Returns before the first write to m_e, so a refused matrix keeps its elements.
    if (det == 0.0 || std::isnan(det)) return false;

    const double f = 1.0 / det;
    // Each element is a transposed cofactor over the determinant. The right-hand sides read only
    // the copy a, since m_e is being overwritten.
    m_e[0] = static_cast<S>((a[5] * B - a[9] * D + a[13] * F) * f);
    m_e[1] = static_cast<S>((-a[1] * B + a[9] * H - a[13] * J) * f);
    m_e[2] = static_cast<S>((a[1] * D - a[5] * H + a[13] * L) * f);
    m_e[3] = static_cast<S>((-a[1] * F + a[5] * J - a[9] * L) * f);
    m_e[4] = static_cast<S>((-a[4] * B + a[8] * D - a[12] * F) * f);
    m_e[5] = static_cast<S>((a[0] * B - a[8] * H + a[12] * J) * f);
    m_e[6] = static_cast<S>((-a[0] * D + a[4] * H - a[12] * L) * f);
    m_e[7] = static_cast<S>((a[0] * F - a[4] * J + a[8] * L) * f);
    m_e[8] = static_cast<S>((a[7] * K - a[11] * I + a[15] * G) * f);
    m_e[9] = static_cast<S>((-a[3] * K + a[11] * E - a[15] * C) * f);
    m_e[10] = static_cast<S>((a[3] * I - a[7] * E + a[15] * A) * f);
    m_e[11] = static_cast<S>((-a[3] * G + a[7] * C - a[11] * A) * f);
    m_e[12] = static_cast<S>((-a[6] * K + a[10] * I - a[14] * G) * f);
    m_e[13] = static_cast<S>((a[2] * K - a[10] * E + a[14] * C) * f);
    m_e[14] = static_cast<S>((-a[2] * I + a[6] * E - a[14] * A) * f);
    m_e[15] = static_cast<S>((a[2] * G - a[6] * C + a[10] * A) * f);
    return true;
}

template <typename S>
Matrix4<S> Matrix4<S>::fromRotation(Vector3<S> axis, S angle)
{
    axis.normalize();
    const S c = Math::cos(angle);
    const S s = Math::sin(angle);
    const S t = S(1) - c;
    const S x = axis.x(), y = axis.y(), z = axis.z();

    Matrix4 m;
    // Rodrigues' formula. For 90° about z, c = 0, s = 1 and t = 1, giving m(0, 1) = −1 and m(1, 0)
    // = 1, so the x axis turns to y.
    m(0, 0) = x * x * t + c;
    m(0, 1) = x * y * t - z * s;
    m(0, 2) = x * z * t + y * s;
    m(1, 0) = y * x * t + z * s;
    m(1, 1) = y * y * t + c;
    m(1, 2) = y * z * t - x * s;
    m(2, 0) = z * x * t - y * s;
    m(2, 1) = z * y * t + x * s;
    m(2, 2) = z * z * t + c;
    return m;
}

// The header only declares these two instantiations extern; another element type would not link
// against the members defined here.
template class Matrix4<float>;
template class Matrix4<double>;

} // namespace zrf
