/*
 * Stores the six components, either in its own array or at a caller's address, and computes von
 * Mises and the principal quantities into caches that const methods may write. The principal
 * values come from the trigonometric solution of the characteristic cubic, and each vector from
 * cofactors of the matrix less its value. These are two stages: computePrincipals() leaves the
 * scaled components, the scaled values and a raised vector flag, and computePrincipalVectors()
 * works from exactly those. Changing components marks von Mises and the principal values stale.
 */
#include "OrvCore/SymmetricTensor_p.h"

#include "LibCore/zrfAssert.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace orv {

namespace {
// Below this magnitude a component, invariant, cofactor or matrix entry counts as zero.
const double TENSOR_ZERO_LIMIT = 1e-60;
// Above this component magnitude the principal computation runs on a copy scaled by a power of two
// (exact), so that squares and triple products cannot overflow.
const double TENSOR_SCALING_LIMIT = 1e100;
const double TENSOR_FOUR_PI_THIRDS = 4.1887902047863905;
const double TENSOR_TWO_PI_THIRDS = 2.0943951023931953;

// Component order: xx, yy, zz, xy, yz, zx. Element (row, col) of the symmetric matrix.
const int TENSOR_MATRIX_INDEX[3][3] = {{0, 3, 5}, {3, 1, 4}, {5, 4, 2}};
} // namespace

// Both main flags start stale, so the largest-double fillers are replaced before use. The vector
// flag starts clear because computePrincipals() is what raises it.
SymmetricTensorPrivate::SymmetricTensorPrivate()
    : m_data(m_ownData), m_principalsStale(true), m_vonMisesStale(true), m_vonMises(DBL_MAX),
      m_principalValues{DBL_MAX, DBL_MAX, DBL_MAX},
      m_principalVectors{UNDEFINED_VECTOR, UNDEFINED_VECTOR, UNDEFINED_VECTOR}, m_shared(false),
      m_principalVectorsStale(false), m_scaledComponents{0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, m_scaledValues{0.0, 0.0, 0.0},
      m_ownData{0.0, 0.0, 0.0, 0.0, 0.0, 0.0}
{
}

// Sets up an ordinary tensor first and then redirects the data pointer, leaving the own array
// unused.
SymmetricTensorPrivate::SymmetricTensorPrivate(double* sharedData) : SymmetricTensorPrivate()
{
    m_data = sharedData;
    m_shared = true;
}

SymmetricTensorPrivate::~SymmetricTensorPrivate()
{
}

// Transfers values but not the data pointer or the shared flag, so each side goes on using its own
// memory.
void SymmetricTensorPrivate::assign(const SymmetricTensorPrivate& other)
{
    if (this == &other) return;
    // Two shared tensors may sit on overlapping arrays, which memcpy does not allow.
    std::memmove(m_data, other.m_data, 6 * sizeof(double));
    m_principalsStale = other.m_principalsStale;
    m_vonMisesStale = other.m_vonMisesStale;
    m_vonMises = other.m_vonMises;
    for (int i = 0; i < 3; ++i)
    {
        m_principalValues[i] = other.m_principalValues[i];
        m_principalVectors[i] = other.m_principalVectors[i];
        m_scaledValues[i] = other.m_scaledValues[i];
    }
    m_principalVectorsStale = other.m_principalVectorsStale;
    // Needed when the copied vector flag is raised: the vectors are then still to be computed from
    // these components and the scaled values.
    std::memcpy(m_scaledComponents, other.m_scaledComponents, sizeof(m_scaledComponents));
}

void SymmetricTensorPrivate::set(double xx, double yy, double zz, double xy, double yz, double zx)
{
    m_data[0] = xx;
    m_data[1] = yy;
    m_data[2] = zz;
    m_data[3] = xy;
    m_data[4] = yz;
    m_data[5] = zx;
    markStale();
}

void SymmetricTensorPrivate::setSharedData(double* sharedData)
{
    ZRF_ASSERT_RETURN(m_shared);
    // Setting the same address again keeps the caches, even if the numbers stored there have
    // changed.
    if (sharedData == m_data) return;
    m_data = sharedData;
    markStale();
}

// The vector flag can be left alone, because the next computePrincipals() sets it anew.
void SymmetricTensorPrivate::markStale()
{
    m_principalsStale = true;
    m_vonMisesStale = true;
}

double SymmetricTensorPrivate::trace() const
{
    return (m_data[0] + m_data[1]) + m_data[2];
}

// Only differences of the diagonal enter, so equal diagonal values without shear give 0. For xx =
// 100 alone, d is 10000 + 0 + 10000 and the result is the root of 10000, which is 100.
double SymmetricTensorPrivate::vonMises() const
{
    if (m_vonMisesStale)
    {
        const double* c = m_data;
        const double s = (c[3] * c[3] + c[4] * c[4]) + c[5] * c[5];
        const double dxy = c[0] - c[1];
        const double dyz = c[1] - c[2];
        const double dzx = c[2] - c[0];
        const double d = (dxy * dxy + dyz * dyz) + dzx * dzx;
        m_vonMises = std::sqrt((d + 6.0 * s) * 0.5);
        m_vonMisesStale = false;
    }
    return m_vonMises;
}

void SymmetricTensorPrivate::computePrincipals() const
{
    // Cleared up front so that the early returns below also leave a finished result; only the last
    // line asks for vectors.
    m_principalsStale = false;
    m_principalVectorsStale = false;
    const double* src = m_data;
    double* values = m_principalValues;

    double maxAbs = 0.0;
    for (int i = 0; i < 6; ++i)
    {
        // Checked before any arithmetic, which would turn the undefined marker into an ordinary
        // number or an infinity.
        if (src[i] == DBL_MAX)
        {
            values[0] = values[1] = values[2] = DBL_MAX;
            m_principalVectors[0] = m_principalVectors[1] = m_principalVectors[2] = UNDEFINED_VECTOR;
            return;
        }
        const double a = std::fabs(src[i]);
        if (a > maxAbs) maxAbs = a;
    }

    values[0] = values[1] = values[2] = 0.0;
    m_principalVectors[0] = m_principalVectors[1] = m_principalVectors[2] = Vec3d(0.0, 0.0, 0.0);
    // For a zero tensor the zeros just stored are the final values and vectors.
    if (!(maxAbs > TENSOR_ZERO_LIMIT)) return;

    // Large components: computed on an exactly scaled copy, the values scaled back at the end.
    double* c = m_scaledComponents;
    int exponent = 0;
    if (maxAbs > TENSOR_SCALING_LIMIT)
    {
        // frexp gives a fraction from 0.5 up to 1, so the largest component lands in that range:
        // 2^400 has exponent 401 and becomes 0.5. The exponent is above 0 here, which lets 0 mean
        // "not scaled" further down.
        std::frexp(maxAbs, &exponent);
        for (int i = 0; i < 6; ++i) c[i] = std::ldexp(src[i], -exponent);
    }
    else
    {
        for (int i = 0; i < 6; ++i) c[i] = src[i];
    }
    const double xx = c[0], yy = c[1], zz = c[2], xy = c[3], yz = c[4], zx = c[5];

    // h is minus the mean of the diagonal, and s1 to s3 are the diagonal with the mean removed.
    // For xx = 3 alone, h = -1, the three are 2, -1, -1 and J = 3.
    const double h = -((yy + xx) + zz) / 3.0;
    const double s1 = xx + h;
    const double s2 = yy + h;
    const double s3 = zz + h;
    const double J = ((xy * xy + yz * yz) + zx * zx) - s1 * s2 - s2 * s3 - s1 * s3;

    double first = -h;
    double second = -h;
    double third = -h;
    // Rounding can make J slightly negative for a (near) hydrostatic tensor: three equal values.
    if (J > TENSOR_ZERO_LIMIT)
    {
        const double q = std::sqrt(27.0 / J);
        const double P = ((s3 * xy * xy + (s2 * zx * zx + s1 * yz * yz)) - s1 * s2 * s3) - 2.0 * xy * yz * zx;
        // The cosine of three times the angle sought. Rounding can carry it just past 1 or -1,
        // where acos would return not-a-number, hence the limits. With xx = 3 alone, q = 3 and P =
        // -2 give w = 1.
        double w = (P * (-q)) * 0.5 / J;
        if (w > 1.0)
            w = 1.0;
        else if (w < -1.0)
            w = -1.0;
        const double t = std::acos(w) / 3.0;
        const double r = 2.0 * std::sqrt(J / 3.0);
        // t lies between 0 and a third of pi, which puts the three cosines in descending order.
        // With xx = 3 alone, t = 0 and r = 2 give 3, 0 and 0.
        first = r * std::cos(t) - h;
        second = r * std::cos(t + TENSOR_FOUR_PI_THIRDS) - h;
        third = r * std::cos(t + TENSOR_TWO_PI_THIRDS) - h;
    }

    double found[3] = {first, second, third};
    // Tests the original components, since a tiny one can underflow to 0 in the scaled copy.
    if (src[2] == 0.0 && src[4] == 0.0 && src[5] == 0.0)
    {
        // In-plane tensor: the value of smallest magnitude is the out-of-plane one, exactly 0, third.
        const int taken = std::fabs(found[1]) < std::fabs(found[2]) ? 1 : 2;
        // Drops the value closest to 0 and sorts the other two. For xx = -5 and yy = -3 the cubic
        // gives about 0, -3, -5; the first is dropped and the result is -3, -5, 0, so third can be
        // larger than second.
        const int zeroIndex = std::fabs(found[taken]) > std::fabs(found[0]) ? 0 : taken;
        double a = 0.0, b = 0.0;
        bool haveA = false;
        for (int i = 0; i < 3; ++i)
        {
            if (i == zeroIndex) continue;
            if (!haveA)
            {
                a = found[i];
                haveA = true;
            }
            else
            {
                b = found[i];
            }
        }
        found[0] = a > b ? a : b;
        found[1] = a > b ? b : a;
        found[2] = 0.0;
    }

    for (int i = 0; i < 3; ++i)
    {
        // The vectors need the value on the same scale as the components they are computed from.
        m_scaledValues[i] = found[i];
        values[i] = exponent != 0 ? std::ldexp(found[i], exponent) : found[i];
    }
    if (values[0] == DBL_MAX)
    {
        m_principalVectors[0] = m_principalVectors[1] = m_principalVectors[2] = UNDEFINED_VECTOR;
        return;
    }
    m_principalVectorsStale = true;
}

// Valid only after computePrincipals() has raised the vector flag for the current components.
void SymmetricTensorPrivate::computePrincipalVectors() const
{
    m_principalVectorsStale = false;
    for (int i = 0; i < 3; ++i)
    {
        Vec3d v(0.0, 0.0, 0.0);
        eigenVector(m_scaledComponents, m_scaledValues[i], &v);
        // An undefined vector normalises to zeros: its squared length overflows.
        v.normalize();
        // Uses the value in original scale as the length. A value of 0 gives (0, 0, 0), as for the
        // third vector of an in-plane tensor.
        m_principalVectors[i] = v * m_principalValues[i];
    }
}

// Subtracting the eigenvalue makes the matrix singular, and each nonzero row of its cofactors then
// lies along the eigenvector. Dividing by the largest cofactor and the largest remaining entry
// limits rounding errors. For (2, 2, 5, 1, 0, 0) and value 3, the cofactor at (0, 0) is -2 and the
// entry at (2, 2) is 2, giving (1, 1, 0).
bool SymmetricTensorPrivate::eigenVector(const double* c, double value, Vec3d* vector)
{
    *vector = UNDEFINED_VECTOR;

    double m[3][3];
    for (int row = 0; row < 3; ++row)
    {
        for (int col = 0; col < 3; ++col) m[row][col] = c[TENSOR_MATRIX_INDEX[row][col]];
    }
    m[0][0] -= value;
    m[1][1] -= value;
    m[2][2] -= value;
    const double a = m[0][0], b = m[1][1], cc = m[2][2], d = m[0][1], e = m[1][2], f = m[0][2];

    double cof[3][3];
    cof[0][0] = b * cc - e * e;
    cof[0][1] = cof[1][0] = e * f - d * cc;
    cof[0][2] = cof[2][0] = d * e - b * f;
    cof[1][1] = a * cc - f * f;
    cof[1][2] = cof[2][1] = d * f - a * e;
    cof[2][2] = a * b - d * d;

    // Largest cofactor, scanning the upper triangle row by row; a later one only when strictly larger.
    int i = -1, j = -1;
    double largest = 0.0;
    for (int row = 0; row < 3; ++row)
    {
        for (int col = row; col < 3; ++col)
        {
            const double magnitude = std::fabs(cof[row][col]);
            if (magnitude > largest)
            {
                largest = magnitude;
                i = row;
                j = col;
            }
        }
    }
    // For a repeated eigenvalue the cofactors vanish, up to rounding, because no single direction
    // is determined.
    if (i < 0 || largest < TENSOR_ZERO_LIMIT) return false;

    // Largest entry of the matrix outside row i and column j.
    int p = -1, q = -1;
    largest = 0.0;
    for (int row = 0; row < 3; ++row)
    {
        if (row == i) continue;
        for (int col = 0; col < 3; ++col)
        {
            if (col == j) continue;
            const double magnitude = std::fabs(m[row][col]);
            if (magnitude > largest)
            {
                largest = magnitude;
                p = row;
                q = col;
            }
        }
    }
    if (p < 0 || largest < TENSOR_ZERO_LIMIT) return false;

    // The column indexes 0, 1 and 2 add up to 3, and q differs from j, so k is the one left over.
    // Both divisors below have passed the zero limit.
    const int k = 3 - j - q;
    double v[3];
    v[j] = 1.0;
    v[k] = cof[i][k] / cof[i][j];
    // Solves row p of the singular system for the last component, using the two already known.
    v[q] = -(m[p][j] + m[p][k] * v[k]) / m[p][q];
    vector->set(v[0], v[1], v[2]);
    return true;
}

} // namespace orv
