/*
 * Checks the principal value, principal direction, von Mises and small eigenvalue functions
 * against tensors whose answers are known. Tensors go in as flat arrays, six numbers in the order
 * xx, yy, zz, xy, yz, zx for 3D and three (xx, yy, xy) for 2D, and the results come back through
 * arrays of the caller. DBL_MAX stands for an undefined value both on the way in and on the way
 * out.
 */
#include "LibUnstructGrid/Base/XQTensorFunctions.h"
#include "LibUnstructGrid/Base/XQVector.h"

#include "LibCore/zrfAssert.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace
{

bool finite(const XQVector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

// The angle offsets 4 pi / 3 and 2 pi / 3 of the closed-form roots are single-precision constants, so
// the values are exact to about 1e-7 relative.
TEST(XQTensorFunctionsTest, UniaxialAndPureShear)
{
    const double uniaxial[6] = {100, 0, 0, 0, 0, 0};
    double values[3];
    XQVector dirs[3];
    XQComputePrincipals3D(uniaxial, values, dirs);
    EXPECT_NEAR(100.0, values[0], 1e-9);
    EXPECT_NEAR(0.0, values[1], 100 * 1e-7);
    EXPECT_EQ(0.0, values[2]);
    // The sign of an eigenvector is arbitrary, so the axis is compared by magnitude.
    EXPECT_NEAR(1.0, std::fabs(dirs[0].x), 1e-12);
    EXPECT_NEAR(0.0, dirs[0].y, 1e-12);
    EXPECT_DOUBLE_EQ(100.0, XQComputeVonMises(uniaxial, 6));

    // Pure shear of 5 has the principal values 5 and -5 and a von Mises stress of sqrt(3) * 5,
    // about 8.66.
    const double shear[3] = {0, 0, 5};
    XQComputePrincipals2D(shear, values, dirs);
    EXPECT_NEAR(5.0, values[0], 1e-9);
    EXPECT_NEAR(-5.0, values[1], 5 * 1e-7);
    EXPECT_NEAR(std::sqrt(3.0) * 5.0, XQComputeVonMises(shear, 3), 1e-12);
    EXPECT_NEAR(1.0, dirs[0].Length(), 1e-12);
    EXPECT_NEAR(0.0, dirs[0] * dirs[1], 1e-12);
    EXPECT_NEAR(-5.0, XQComputePrincipal(shear, 3, 1), 5 * 1e-7);

    // A general 3D tensor: the values are the eigenvalues, the directions satisfy T v = l v.
    const double t[6] = {4, 1, -2, 0.5, 0.3, -0.7};
    XQComputePrincipals3D(t, values, dirs);
    EXPECT_GE(values[0], values[1]);
    EXPECT_GE(values[1], values[2]);
    // The eigenvalues add up to the trace, here 4 + 1 - 2 = 3.
    EXPECT_NEAR(4 + 1 - 2, values[0] + values[1] + values[2], 4 * 1e-6);
    for (int i = 0; i < 3; ++i)
    {
        const XQVector& v = dirs[i];
        const XQVector tv(t[0] * v.x + t[3] * v.y + t[5] * v.z, t[3] * v.x + t[1] * v.y + t[4] * v.z,
                          t[5] * v.x + t[4] * v.y + t[2] * v.z);
        EXPECT_NEAR(1.0, v.Length(), 1e-9);
        EXPECT_NEAR(0.0, (tv - values[i] * v).Length(), 4 * 1e-6);
    }
}

TEST(XQTensorFunctionsTest, HydrostaticGivesEqualValuesAndNoNaN)
{
    const double pressures[] = {0.1, -3.7, 1e6, 1e-20};
    for (double p : pressures)
    {
        const double t[6] = {p, p, p, 0, 0, 0};
        double values[3];
        XQVector dirs[3];
        XQComputePrincipals3D(t, values, dirs);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_FALSE(std::isnan(values[i])) << p;
            EXPECT_NEAR(p, values[i], std::fabs(p) * 1e-15) << p;
            EXPECT_TRUE(finite(dirs[i])) << p;
            // With three equal values no direction is preferred, so a default vector is expected
            // instead of an arbitrary axis.
            EXPECT_EQ(XQVector(), dirs[i]) << p;
        }
        EXPECT_EQ(values[0], values[1]);
        EXPECT_EQ(values[1], values[2]);
        const double vonMises = XQComputeVonMises(t, 6);
        EXPECT_FALSE(std::isnan(vonMises));
        EXPECT_NEAR(0.0, vonMises, std::fabs(p) * 1e-7);
        EXPECT_FALSE(std::isnan(XQComputePrincipal(t, 6, 2)));
    }
}

TEST(XQTensorFunctionsTest, UndefinedZeroAndBadArguments)
{
    // One undefined component is enough to make the whole result undefined.
    const double undefined[6] = {1, DBL_MAX, 0, 0, 0, 0};
    double values[3];
    XQVector dirs[3];
    XQComputePrincipals3D(undefined, values, dirs);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(DBL_MAX, values[i]);
        EXPECT_EQ(DBL_MAX, dirs[i].x);
    }
    EXPECT_EQ(DBL_MAX, XQComputeVonMises(undefined, 6));

    const double zero[6] = {0, 0, 0, 0, 0, 0};
    XQComputePrincipals3D(zero, values, dirs);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(0.0, values[i]);
        EXPECT_EQ(XQVector(), dirs[i]);
    }
    // A component count of 0 gives 0.0 here, while the count 4 below gives DBL_MAX.
    EXPECT_EQ(0.0, XQComputePrincipal(zero, 0, 0));

    // The calls below break the argument rules on purpose; with CONTINUE they go on and return
    // DBL_MAX. Index 2 is past the two principals of a 2D tensor, index 3 past the three of a 3D
    // one, and 4 is neither component count.
    zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
    const double t[3] = {1, 2, 3};
    EXPECT_EQ(DBL_MAX, XQComputePrincipal(t, 3, 2));
    EXPECT_EQ(DBL_MAX, XQComputePrincipal(undefined, 6, 3));
    EXPECT_EQ(DBL_MAX, XQComputeVonMises(t, 4));
    EXPECT_EQ(DBL_MAX, XQComputePrincipal(t, 4, 0));
}

TEST(XQTensorFunctionsTest, EigenHelpers)
{
    double l1 = 0, l2 = 0;
    XQVector e1, e2;
    XQEigen2D(3, 0, 0, 1, &l1, &l2, &e1, &e2);
    EXPECT_EQ(3.0, l1);
    EXPECT_EQ(1.0, l2);
    EXPECT_EQ(XQVector(0, 1, 0), e1);
    EXPECT_EQ(XQVector(1, 0, 0), e2);

    const double m[3][3] = {{2, 0, 0}, {0, 3, 4}, {0, 4, 9}};
    double cof[3][3];
    // Signed minors: cof[0][0] = 3 * 9 - 4 * 4 = 11, cof[1][1] = 2 * 9 = 18 and cof[1][2] = -(2 *
    // 4) = -8.
    XQCofactor3x3(m, cof);
    EXPECT_EQ(11.0, cof[0][0]);
    EXPECT_EQ(0.0, cof[0][1]);
    EXPECT_EQ(18.0, cof[1][1]);
    EXPECT_EQ(-8.0, cof[1][2]);
    // The lower block has the eigenvalues 1 and 11, so 2 belongs to the x axis alone; the starting
    // 7s show that y and z were written.
    double v[3] = {7, 7, 7};
    ASSERT_TRUE(XQEigenVector3x3(m, 2.0, v));
    EXPECT_NEAR(0.0, v[1], 1e-12);
    EXPECT_NEAR(0.0, v[2], 1e-12);
    double unchanged[3] = {7, 7, 7};
    // Any vector solves the zero matrix for eigenvalue 0, so no direction can be singled out: the
    // call reports false and leaves the output as it was.
    const double zero[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    EXPECT_FALSE(XQEigenVector3x3(zero, 0.0, unchanged));
    EXPECT_EQ(7.0, unchanged[0]);
}
