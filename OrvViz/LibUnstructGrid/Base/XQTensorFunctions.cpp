/*
 * Derives equivalent and principal values from symmetric tensors given as 3 or 6 doubles.
 * XQComputePrincipalsPrivate checks the input, spreads a 2D tensor to six components and hands it
 * to computePrincipals, which finds the values in closed form and then the directions, through
 * XQEigen2D in 2D and through XQEigenVector3x3 and its cofactors in 3D. Undefined input is caught
 * before the arithmetic and passed on as undefined output. No state is kept between calls.
 */
#include "LibUnstructGrid/Base/XQTensorFunctions.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQVector.h"

#include <cmath>
#include <utility>

namespace
{

// Absolute magnitude below which an invariant, cofactor or pivot counts as zero; it is not scaled
// to the size of the tensor.
const double ZERO_LIMIT = 1e-60;
// 4*pi/3 and 2*pi/3 in single precision.
const double FOUR_PI_THIRDS = 4.188790321350098;
const double TWO_PI_THIRDS = 2.094395160675049;

// One marked component is enough. The limit lies just below DBL_MAX (about 1.8e308), so the marker
// is recognised without an exact comparison.
bool isUndefined(double const* t, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (t[i] > 1e308)
            return true;
    }
    return false;
}

// Fills the principal values (largest first, plane case reordered) and directions of the tensor
// (xx, yy, zz, xy, yz, zx). numOut is 2 for a 2D tensor, 3 for a 3D tensor.
void computePrincipals(double const s[6], bool is2D, double* out, XQVector* dirs)
{
    const int numOut = is2D ? 2 : 3;
    double values[3] = {0.0, 0.0, 0.0};
    XQVector directions[3];

    bool allZero = true;
    for (int i = 0; i < 6; ++i)
    {
        if (std::fabs(s[i]) >= ZERO_LIMIT)
            allZero = false;
    }

    const double xx = s[0], yy = s[1], zz = s[2], xy = s[3], yz = s[4], zx = s[5];
    if (!allZero)
    {
        // Splitting off the mean leaves a cubic without a quadratic term, which a cosine solves
        // directly. For xx = 3 and the rest 0: mean = 1, a = 2, b = c = -1 and j2 = 3.
        const double mean = (xx + yy + zz) / 3.0;
        const double a = xx - mean;
        const double b = yy - mean;
        const double c = zz - mean;
        const double j2 = xy * xy + yz * yz + zx * zx - (a * b + b * c + a * c);

        // The second invariant of a real symmetric deviator is never negative; a value at or below zero
        // (rounding of an isotropic tensor) means a zero deviator, so that all values equal the mean.
        const bool zeroDeviator = !(j2 > 0.0) || std::fabs(j2) < ZERO_LIMIT;
        if (zeroDeviator)
        {
            values[0] = values[1] = values[2] = mean;
        }
        else
        {
            const double j3 = a * b * c + 2.0 * xy * yz * zx - a * yz * yz - b * zx * zx - c * xy * xy;
            // g is cos(3 * theta). Rounding can push it slightly outside -1..1, where acos gives
            // NaN, hence the clamp; the negated test also sends a NaN to -1.
            double g = (j3 / 2.0) * std::sqrt(27.0 / j2) / j2;
            if (!(g > -1.0))
                g = -1.0;
            else if (g > 1.0)
                g = 1.0;
            // theta lies in 0..pi/3, so the three cosines below already come in descending order.
            // In the example j3 = 2, g = 1, theta = 0 and r = 2, which gives about 3, 0 and 0.
            const double theta = std::acos(g) / 3.0;
            const double r = 2.0 * std::sqrt(j2 / 3.0);
            values[0] = mean + r * std::cos(theta);
            values[1] = mean + r * std::cos(theta + FOUR_PI_THIRDS);
            values[2] = mean + r * std::cos(theta + TWO_PI_THIRDS);
        }

        const bool planeCase = is2D || (zz == 0.0 && yz == 0.0 && zx == 0.0);
        if (planeCase)
        {
            // The out-of-plane value is 0 up to rounding. The swaps bring the value of smallest
            // magnitude to slot 2 and order the other two, then slot 2 is set to exactly 0. For xx
            // = -1, yy = -3 the values 0, -1, -3 become -1, -3, 0.
            if (std::fabs(values[2]) > std::fabs(values[1]))
                std::swap(values[2], values[1]);
            if (std::fabs(values[2]) > std::fabs(values[0]))
                std::swap(values[2], values[0]);
            if (values[0] < values[1])
                std::swap(values[0], values[1]);
            values[2] = 0.0;
        }

        if (is2D)
        {
            // XQEigen2D writes nothing without l1 and l2, so they are passed even though the
            // values computed above are kept.
            double l1 = 0.0, l2 = 0.0;
            XQEigen2D(xx, xy, xy, yy, &l1, &l2, &directions[0], &directions[1]);
        }
        else if (!zeroDeviator || planeCase)
        {
            // Repeated values have no unique direction: an isotropic tensor keeps zero directions.
            const double m[3][3] = {{xx, xy, zx}, {xy, yy, yz}, {zx, yz, zz}};
            for (int i = 0; i < 3; ++i)
            {
                // XQEigenVector3x3 leaves v untouched when it fails, so these zeros are what
                // remains for a value whose cofactors vanish.
                double v[3] = {0.0, 0.0, 0.0};
                XQEigenVector3x3(m, values[i], v);
                directions[i] = XQVector(v[0], v[1], v[2]);
                directions[i].Normalize();
            }
        }
    }

    for (int i = 0; i < numOut; ++i)
    {
        if (out)
            out[i] = values[i];
        if (dirs)
            dirs[i] = directions[i];
    }
}

} // namespace

// The 3-component formula is the 6-component one with zz = yz = zx = 0. Pure tension xx = 100
// gives 100; pure shear xy = 10 gives sqrt(300), about 17.3.
double XQComputeVonMises(double const* t, int count)
{
    if (!t || (count != 3 && count != 6))
    {
        ZRF_FAIL_MSG("Unhandled case");
        return XQ_UNDEFINED_REAL;
    }
    if (isUndefined(t, count))
        return XQ_UNDEFINED_REAL;

    double sum;
    if (count == 3)
    {
        const double xx = t[0], yy = t[1], xy = t[2];
        sum = xx * xx + yy * yy - xx * yy + 3.0 * xy * xy;
    }
    else
    {
        const double xx = t[0], yy = t[1], zz = t[2], xy = t[3], yz = t[4], zx = t[5];
        sum = xx * xx + yy * yy + zz * zz - xx * yy - yy * zz - xx * zz + 3.0 * (xy * xy + yz * yz + zx * zx);
    }
    // The sum is never negative in exact arithmetic; rounding of an isotropic tensor may dip below 0.
    return sum > 0.0 ? std::sqrt(sum) : 0.0;
}

// The outputs are written before which is checked, so a bad which still leaves them filled.
double XQComputePrincipalsPrivate(double const* t, int count, int which, double* values, XQVector* directions)
{
    // Tested before the null check, so an empty tensor may come with a null t; two entries of each
    // given output are cleared.
    if (count <= 0)
    {
        for (int i = 0; i < 2; ++i)
        {
            if (values)
                values[i] = 0.0;
            if (directions)
                directions[i] = XQVector();
        }
        return 0.0;
    }
    if (!t || (count != 3 && count != 6))
    {
        ZRF_FAIL_MSG("Unhandled case");
        return XQ_UNDEFINED_REAL;
    }

    const bool is2D = count == 3;
    const int numOut = is2D ? 2 : 3;
    // Takes the place of values when the caller passes null, because the return value is read from
    // out.
    double local[3] = {0.0, 0.0, 0.0};
    double* out = values ? values : local;

    if (isUndefined(t, count))
    {
        for (int i = 0; i < numOut; ++i)
        {
            out[i] = XQ_UNDEFINED_REAL;
            if (directions)
                directions[i] = XQ_UNDEFINED_VECTOR;
        }
    }
    else
    {
        // The layouts differ: the third 2D component is xy, which has index 3 in the 3D order,
        // where index 2 is zz.
        double s[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
        if (is2D)
        {
            s[0] = t[0];
            s[1] = t[1];
            s[3] = t[2];
        }
        else
        {
            for (int i = 0; i < 6; ++i)
                s[i] = t[i];
        }
        computePrincipals(s, is2D, out, directions);
    }

    if (which < 0 || which >= numOut)
    {
        ZRF_FAIL_MSG("Unhandled case");
        return XQ_UNDEFINED_REAL;
    }
    return out[which];
}

void XQComputePrincipals3D(double const* t, double* values, XQVector* directions)
{
    XQComputePrincipalsPrivate(t, 6, 0, values, directions);
}

void XQComputePrincipals2D(double const* t, double* values, XQVector* directions)
{
    XQComputePrincipalsPrivate(t, 3, 0, values, directions);
}

double XQComputePrincipal(double const* t, int count, int which)
{
    if (count <= 0)
        return 0.0;
    // Scratch space large enough for either count; the result comes back as the return value.
    double values[3];
    return XQComputePrincipalsPrivate(t, count, which, values, nullptr);
}

void XQEigen2D(double a, double b, double c, double d, double* l1, double* l2, XQVector* e1, XQVector* e2)
{
    if (!l1 || !l2)
        return;
    const double tr = a + d;
    // Equals (a - d)^2 + 4bc, which is not negative in exact arithmetic when b = c. For [[2, 1],
    // [1, 2]]: tr = 4, disc = 16 - 12 = 4, l1 = 3 and l2 = 1.
    const double disc = tr * tr - 4.0 * (a * d - b * c);
    if (disc < 0.0)
    {
        *l1 = 0.0;
        *l2 = 0.0;
    }
    else
    {
        const double root = std::sqrt(disc);
        *l1 = (tr + root) / 2.0;
        *l2 = (tr - root) / 2.0;
    }
    if (!e1 || !e2)
        return;

    if (std::fabs(b) < ZERO_LIMIT)
        *e1 = XQVector(0.0, 1.0, 0.0);
    else
    {
        // The first row, a * x + b * y = l1 * x, gives y / x. In the example s = 1 and e1 is about
        // (0.707, 0.707, 0).
        const double s = (*l1 - a) / b;
        const double n = std::sqrt(1.0 + s * s);
        *e1 = XQVector(1.0 / n, s / n, 0.0);
    }
    if (std::fabs(c) < ZERO_LIMIT)
        *e2 = XQVector(1.0, 0.0, 0.0);
    else
    {
        // The second row gives x / y instead, -1 in the example.
        const double s = (*l2 - d) / c;
        const double n = std::sqrt(1.0 + s * s);
        *e2 = XQVector(s / n, 1.0 / n, 0.0);
    }
}

// For an eigenvalue lambda the shifted matrix is singular, and a non-zero row of its cofactors is
// an eigenvector. The largest cofactor picks that row and the component fixed at 1, so the
// division by it loses the least precision.
bool XQEigenVector3x3(double const m[3][3], double lambda, double* v)
{
    double b[3][3];
    XQCopy3x3(m, b);
    for (int i = 0; i < 3; ++i)
        b[i][i] -= lambda;
    double cof[3][3];
    XQCofactor3x3(b, cof);

    int r = 0, k = 0;
    double best = -1.0;
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            if (std::fabs(cof[i][j]) > best)
            {
                best = std::fabs(cof[i][j]);
                r = i;
                k = j;
            }
        }
    }
    // A repeated eigenvalue of a symmetric matrix leaves rank 1 or less, so the 2x2 minors vanish
    // and no single direction exists. The negated test also catches NaN, for which best stays -1.
    if (!(best >= ZERO_LIMIT))
        return false;

    // Looks for the pivot of the last component: the largest element outside row r and column k.
    int bi = -1, bj = -1;
    best = -1.0;
    for (int i = 0; i < 3; ++i)
    {
        if (i == r)
            continue;
        for (int j = 0; j < 3; ++j)
        {
            if (j == k)
                continue;
            if (std::fabs(b[i][j]) > best)
            {
                best = std::fabs(b[i][j]);
                bi = i;
                bj = j;
            }
        }
    }
    if (!(best >= ZERO_LIMIT))
        return false;

    // The column indexes sum to 3, so h is the one left over. For m = diag(3, 0, 0) and lambda =
    // 3: cof[0][0] = 9 gives r = k = 0, the pivot is b[1][1] = -3, h = 2 and v = (1, 0, 0).
    const int h = 3 - k - bj;
    v[k] = 1.0;
    v[h] = cof[r][h] / cof[r][k];
    v[bj] = -(b[bi][k] + v[h] * b[bi][h]) / b[bi][bj];
    return true;
}

// The result is built in a local array and copied at the end, so out may be the same array as m.
void XQCofactor3x3(double const m[3][3], double out[3][3])
{
    double r[3][3];
    for (int i = 0; i < 3; ++i)
    {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j)
        {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            // Cyclic index order yields the sign (-1)^(i+j) for a 3x3 matrix.
            r[i][j] = m[i1][j1] * m[i2][j2] - m[i1][j2] * m[i2][j1];
        }
    }
    XQCopy3x3(r, out);
}

void XQCopy3x3(double const src[3][3], double dst[3][3])
{
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
            dst[i][j] = src[i][j];
    }
}
