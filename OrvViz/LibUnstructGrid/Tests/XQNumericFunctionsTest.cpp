/*
 * Checks the numeric helpers against hand-computed literals: tolerant comparison, integer and
 * rounding arithmetic, line distances, quaternions, quadratic roots, inverse-distance
 * interpolation and frame changes. The tests share no state, so they can run in any order. Within
 * a test, however, outputs such as the roots, the quaternion or the matrix are reused from call to
 * call, and several checks depend on the next call overwriting what the last one left. Much of the
 * coverage is degenerate input: zero divisors, zero axes, coincident points, null outputs.
 */
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Base/XQVector4.h"

#include "LibCore/zrfArray.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfVector3.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

TEST(XQNumericFunctions, FeqIsRelativeWithAbsoluteZeroThreshold)
{
    const double tol = XQ_DOUBLE_TOLERANCE;
    EXPECT_TRUE(XQFeq(0.0, 0.0, tol));
    EXPECT_TRUE(XQFeq(0.0, 1e-70, tol));
    EXPECT_FALSE(XQFeq(0.0, 1e-50, tol));
    // The difference of 2 is twice either magnitude, so even a relative tolerance of 1.9 rejects
    // it.
    EXPECT_FALSE(XQFeq(1.0, -1.0, 1.9));
    EXPECT_TRUE(XQFeq(1e-200, 1.0000000000001e-200, 1e-12));
    EXPECT_TRUE(XQFeq(1.0, 1.0 + 1e-13, tol));
    EXPECT_FALSE(XQFeq(1.0, 1.0 + 1e-11, tol));
    EXPECT_TRUE(XQFeq(1.0f, 1.0000005f, XQ_FLOAT_TOLERANCE));
    EXPECT_FALSE(XQFeq(1.0f, 1.00001f, XQ_FLOAT_TOLERANCE));
    EXPECT_TRUE(XQFeqZero(1e-61));
    EXPECT_FALSE(XQFeqZero(1e-59));
    // The float overload has a coarser zero threshold: 1e-31 passes here, while the double form
    // already rejects 1e-59.
    EXPECT_TRUE(XQFeqZero(1e-31f));
}

TEST(XQNumericFunctions, FloatOrderingsTreatNearValuesAsEqual)
{
    // Strict orderings are false for values within tolerance, and the non-strict ones below are
    // true even when the operands are slightly the wrong way round.
    EXPECT_FALSE(XQFIsLess(1.0f, 1.0000001f));
    EXPECT_TRUE(XQFIsLess(1.0f, 1.01f));
    EXPECT_TRUE(XQFIsLessOrEqual(1.0000001f, 1.0f));
    EXPECT_FALSE(XQFIsGreater(1.0000001f, 1.0f));
    EXPECT_TRUE(XQFIsGreaterOrEqual(1.0f, 1.0000001f));
    EXPECT_TRUE(XQFIsGreater(2.0f, 1.0f));
}

TEST(XQNumericFunctions, Arithmetic)
{
    EXPECT_EQ(XQFloatDIV(7, 2), 3);
    // The quotient is cut toward zero: -3.5 gives -3, where a floor would give -4.
    EXPECT_EQ(XQFloatDIV(-7, 2), -3);
    EXPECT_EQ(XQFloatDIV(1, 0), INT_MAX);
    // The flag keeps the sign of the input, so -3 becomes -9 instead of 9.
    EXPECT_EQ(XQSquared(-3.0, true), -9.0);
    EXPECT_EQ(XQSquared(-3.0, false), 9.0);
    // The true square, 1e-38, fits in a double, yet an exact zero is expected for so small an
    // input.
    EXPECT_EQ(XQSquared(1e-19, false), 0.0);
    EXPECT_EQ(XQSquared(-4, true), -16);
    EXPECT_EQ(XQRoundUpPow2(1), 1);
    EXPECT_EQ(XQRoundUpPow2(5), 8);
    EXPECT_EQ(XQRoundUpPow2(1024), 1024);
    EXPECT_EQ(XQRoundUpPow2(1025), 2048);
    EXPECT_EQ(XQPow2(10), 1024);
    // The exponent wraps at 32: 33 acts as 1, giving 2.
    EXPECT_EQ(XQPow2(33), 2);
    EXPECT_EQ(XQSign(0.0), 1);
    EXPECT_EQ(XQSign(-0.5f), -1);
}

TEST(XQNumericFunctions, RoundingIsHalfAwayFromZero)
{
    EXPECT_EQ(XQRound(-2.5), -3.0);
    EXPECT_EQ(XQRound(2.5), 3.0);
    EXPECT_EQ(XQRound(2.4f), 2.0f);
    EXPECT_DOUBLE_EQ(XQRound(1.2345, 2), 1.23);
    EXPECT_DOUBLE_EQ(XQRound(-1.236, 2), -1.24);
    // Negative places round left of the decimal point: 1250 / 100 = 12.5, which goes to 13 and
    // back to 1300.
    EXPECT_DOUBLE_EQ(XQRound(1234.0, -2), 1200.0);
    EXPECT_DOUBLE_EQ(XQRound(1250.0, -2), 1300.0);
    EXPECT_FLOAT_EQ(XQRound(127.5f, 1), 127.5f);
    // Here the count is of significant digits, so the rounding place follows the magnitude: three
    // digits of 0.0012345 end at the fifth decimal.
    EXPECT_DOUBLE_EQ(XQRoundToDigits(12345.0, 2), 12000.0);
    EXPECT_DOUBLE_EQ(XQRoundToDigits(0.0012345, 3), 0.00123);
    EXPECT_DOUBLE_EQ(XQRoundToDigits(-0.0012345, 3), -0.00123);
    EXPECT_EQ(XQRoundToDigits(1e-70, 3), 0.0);
}

TEST(XQNumericFunctions, LineDistances)
{
    const XQVector p1(0, 0, 0), p2(1, 0, 0);
    // The line is infinite: x = 5 lies beyond p2 but adds nothing, leaving sqrt(3² + 4²) = 5.
    EXPECT_DOUBLE_EQ(XQLinePointDist(p1, p2, XQVector(5, 3, 4)), 5.0);
    EXPECT_DOUBLE_EQ(XQLinePointDist(p1, p2, XQVector(3, 0, 0)), 0.0);
    // Coincident points define no direction, so the result is the distance to that point.
    EXPECT_DOUBLE_EQ(XQLinePointDist(p1, p1, XQVector(0, 3, 4)), 5.0);
    EXPECT_DOUBLE_EQ(XQLinePointL2Dist(p1, p2, XQVector(0, 3, 4)), 25.0);
}

TEST(XQNumericFunctions, Quaternions)
{
    XQVector axis;
    // The starting value is one the call must replace, so a skipped write would show.
    double angle = -1.0;
    XQQuatToAxis(XQVector4(0, 0, 0, 1), &axis, &angle);
    EXPECT_EQ(angle, 0.0);
    EXPECT_EQ(axis, XQVector(0, 0, 0));

    XQVector4 q;
    // The axis has length 2 but must be normalised first, or z would come out doubled.
    XQAxisToQuat(XQVector(0, 0, 2), M_PI / 2, &q);
    EXPECT_NEAR(q.z, std::sin(M_PI / 4), 1e-15);
    EXPECT_NEAR(q.w, std::cos(M_PI / 4), 1e-15);
    XQQuatToAxis(q, &axis, &angle);
    EXPECT_NEAR(angle, M_PI / 2, 1e-12);
    EXPECT_TRUE(XQVectorsEqual(axis, XQVector(0, 0, 1)));

    // A zero axis leaves the vector part zero while w is still the cosine of half the angle, so
    // this result is not a unit quaternion.
    XQAxisToQuat(XQVector(0, 0, 0), 1.0, &q);
    EXPECT_EQ(q, XQVector4(0, 0, 0, std::cos(0.5)));

    // Two quarter turns about z make a half turn; the product may be written over an operand.
    XQVector4 a;
    XQAxisToQuat(0, 0, 1, M_PI / 2, &a);
    XQVector4 b = a;
    XQMultiplyQuats(a, b, &a);
    EXPECT_NEAR(a.z, 1.0, 1e-12);
    EXPECT_NEAR(a.w, 0.0, 1e-12);
    XQVector v(1, 0, 0);
    v.RotateVector(a);
    EXPECT_TRUE(XQVectorsEqual(v, XQVector(-1, 0, 0)) || (std::fabs(v.x + 1) < 1e-12 && std::fabs(v.y) < 1e-12));

    XQVector4 n(0, 0, 3, 4);
    XQNormalizeQuat(&n);
    EXPECT_DOUBLE_EQ(n.z, 0.6);
    EXPECT_DOUBLE_EQ(n.w, 0.8);
}

TEST(XQNumericFunctions, QuadraticEquation)
{
    double r1 = 99, r2 = 99;
    // Roots are 2 and 1, with the larger expected first.
    XQ2ndDegEq(1, -3, 2, &r1, &r2);
    EXPECT_DOUBLE_EQ(r1, 2.0);
    EXPECT_DOUBLE_EQ(r2, 1.0);
    // With a discriminant of -4 both outputs become 0, so a caller can't tell this from a true
    // double root at zero.
    XQ2ndDegEq(1, 0, 1, &r1, &r2);
    EXPECT_EQ(r1, 0.0);
    EXPECT_EQ(r2, 0.0);
    // a = 0 is the linear equation b x + c = 0.
    XQ2ndDegEq(0, 2, -4, &r1, &r2);
    EXPECT_DOUBLE_EQ(r1, 2.0);
    EXPECT_DOUBLE_EQ(r2, 2.0);
    XQ2ndDegEq(0, 0, 3, &r1, &r2);
    EXPECT_EQ(r1, 0.0);
    EXPECT_EQ(r2, 0.0);
    r1 = 7;
    // With one output null the other is left alone: r1 keeps 7 instead of becoming 2.
    XQ2ndDegEq(1, -3, 2, &r1, nullptr);
    EXPECT_EQ(r1, 7.0);
}

TEST(XQNumericFunctions, ShepardInterpolation)
{
    const XQVector nodes[2] = {XQVector(1, 0, 0), XQVector(-2, 0, 0)};
    const int indices[2] = {0, 1};
    const double scalars[2] = {10.0, 20.0};
    const XQVector vectors[2] = {XQVector(1, 0, 0), XQVector(0, 1, 0)};
    const XQVector origin(0, 0, 0);
    double s = -1;
    XQVector v;

    // Distances 1 and 2: power 1 weights 1/d^2 -> 0.8 / 0.2, other powers 1/d^4 -> 16/17 / 1/17.
    XQShepard3D(nodes, indices, 2, scalars, vectors, 1, &origin, &s, &v);
    EXPECT_NEAR(s, 0.8 * 10 + 0.2 * 20, 1e-12);
    EXPECT_NEAR(v.x, 0.8, 1e-12);
    // Without input vectors the output vector is reset to zero; it does not keep the value from
    // the call above.
    XQShepard3D(nodes, indices, 2, scalars, nullptr, 2, &origin, &s, &v);
    EXPECT_NEAR(s, (16.0 * 10 + 20) / 17.0, 1e-12);
    EXPECT_EQ(v, XQVector(0, 0, 0));

    // The query point coincides with node 1, where 1/d² has no finite value, so that node's own
    // values are returned exactly.
    XQShepard3D(nodes, indices, 2, scalars, vectors, 2, &nodes[1], &s, &v);
    EXPECT_EQ(s, 20.0);
    EXPECT_EQ(v, XQVector(0, 1, 0));

    // Only the first 16 of 20 nodes count.
    XQVector many[20];
    int idx[20];
    double vals[20];
    for (int k = 0; k < 20; ++k) {
        many[k] = XQVector(k + 1.0, 0, 0);
        idx[k] = k;
        // Any weight given to the last four nodes would pull the result above 1.
        vals[k] = k < 16 ? 1.0 : 1000.0;
    }
    XQShepard3D(many, idx, 20, vals, nullptr, 1, &origin, &s, nullptr);
    EXPECT_NEAR(s, 1.0, 1e-12);

    // The framework-array form reads float coordinates.
    zrf::ref<zrf::Array<zrf::Vector3<float>>> coords = new zrf::Array<zrf::Vector3<float>>;
    coords->resize(2);
    (*coords)[0] = zrf::Vector3<float>(1, 0, 0);
    (*coords)[1] = zrf::Vector3<float>(-2, 0, 0);
    const unsigned int uidx[2] = {0, 1};
    XQShepard3D(coords.p(), uidx, 2, scalars, vectors, 1, &origin, &s, &v);
    EXPECT_NEAR(s, 12.0, 1e-12);
    EXPECT_NEAR(v.y, 0.2, 1e-12);
}

TEST(XQNumericFunctions, CoordSystemTransformation)
{
    const XQVector axes[2] = {XQ_XAXIS_VEC, XQ_YAXIS_VEC};
    const XQVector o1(1, 2, 3), o2(4, 4, 4);
    XQMatrix4 m(0.0);
    EXPECT_TRUE(XQGetCoordSystemTransformation(axes, axes, &o1, &o2, &m));
    XQVector p = o1;
    p.TransformPoint(m);
    EXPECT_TRUE(XQVectorsEqual(p, o2));
    // A direction takes only the rotation, so the shift of (3, 2, 1) between the origins must not
    // appear.
    XQVector d(1, 1, 0);
    d.TransformVector(m);
    EXPECT_EQ(d, XQVector(1, 1, 0));

    // A frame turned by 90 degrees about z.
    const XQVector axes2[2] = {XQ_YAXIS_VEC, XQ_NEG_XAXIS_VEC};
    XQGetCoordSystemTransformation(axes, axes2, nullptr, nullptr, &m);
    XQVector x = XQ_XAXIS_VEC;
    x.TransformVector(m);
    EXPECT_NEAR(x.x, 0.0, 1e-12);
    EXPECT_NEAR(x.y, 1.0, 1e-12);
    XQVector y = XQ_YAXIS_VEC;
    y.TransformVector(m);
    EXPECT_NEAR(y.x, -1.0, 1e-12);

    // Opposite first axes rotate by pi about the second axis of system 2.
    const XQVector axes3[2] = {XQ_NEG_XAXIS_VEC, XQ_YAXIS_VEC};
    XQGetCoordSystemTransformation(axes, axes3, nullptr, nullptr, &m);
    x = XQ_XAXIS_VEC;
    x.TransformVector(m);
    EXPECT_NEAR(x.x, -1.0, 1e-9);
    // The second axis must stay fixed; a half turn about z would also reverse x but send y to -1.
    y = XQ_YAXIS_VEC;
    y.TransformVector(m);
    EXPECT_NEAR(y.y, 1.0, 1e-9);
}
