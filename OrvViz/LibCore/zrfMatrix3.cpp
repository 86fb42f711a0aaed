/*
 * Transposes and inverts 3×3 matrices in place, working on column-order indices. The explicit
 * instantiations at the end supply the float and double code that the header declares as extern
 * templates.
 */
#include "LibCore/zrfMatrix3.h"

#include <cmath>
#include <utility>

namespace zrf {

template <typename S>
void Matrix3<S>::transpose()
{
    std::swap(m_e[1], m_e[3]);
    std::swap(m_e[2], m_e[6]);
    std::swap(m_e[5], m_e[7]);
}

template <typename S>
bool Matrix3<S>::invert()
{
    double a[9];
    for (int i = 0; i < 9; ++i) a[i] = static_cast<double>(m_e[i]);

    // The cofactors of row 0 serve twice: they give the determinant and, scaled, the first column
    // of the inverse.
    const double c0 = a[4] * a[8] - a[5] * a[7];
    const double c1 = a[2] * a[7] - a[1] * a[8];
    const double c2 = a[1] * a[5] - a[2] * a[4];
    const double det = a[0] * c0 + a[3] * c1 + a[6] * c2;
    if (det == 0.0 || std::isnan(det)) return false;

    // For diagonal 2, 4, 5 the determinant is 40, and the new diagonal is 20/40, 10/40, 8/40, that
    // is 0.5, 0.25, 0.2.
    const double f = 1.0 / det;
    m_e[0] = static_cast<S>(c0 * f);
    m_e[1] = static_cast<S>(c1 * f);
    m_e[2] = static_cast<S>(c2 * f);
    m_e[3] = static_cast<S>((a[5] * a[6] - a[3] * a[8]) * f);
    m_e[4] = static_cast<S>((a[0] * a[8] - a[2] * a[6]) * f);
    m_e[5] = static_cast<S>((a[2] * a[3] - a[0] * a[5]) * f);
    m_e[6] = static_cast<S>((a[3] * a[7] - a[4] * a[6]) * f);
    m_e[7] = static_cast<S>((a[1] * a[6] - a[0] * a[7]) * f);
    m_e[8] = static_cast<S>((a[0] * a[4] - a[1] * a[3]) * f);
    return true;
}

template class Matrix3<float>;
template class Matrix3<double>;

} // namespace zrf
