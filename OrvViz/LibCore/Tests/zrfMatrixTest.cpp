/*
 * Checks the 4×4 and 3×3 matrix types against hand-computed values and against identities such as
 * M × inverse = identity. Elements go in row by row while ptr() hands them out column by column,
 * and a product applies its right operand first to a column vector; the later tests build on both
 * conventions. Values that come out exact are compared exactly, and a small tolerance is used
 * where rounding enters. A refused inversion is checked for the false result and for a matrix left
 * as it was.
 */
#include "LibCore/zrfMatrix3.h"
#include "LibCore/zrfMatrix4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using zrf::Mat4d;
using zrf::Mat4f;
using zrf::Math;
using zrf::Vec3d;
using zrf::Vec3f;

// Reads through operator(), so the result doesn't depend on the storage layout. The bounds fix it
// to 4×4, so the 3×3 test needs its own loop.
template <typename M>
void expectNear(const M& expected, const M& actual, double tolerance, const char* what)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(expected(r, c), actual(r, c), tolerance) << what << " at (" << r << ", " << c << ")";
        }
    }
}

void expectVecNear(const Vec3d& expected, const Vec3d& actual, double tolerance, const char* what)
{
    EXPECT_NEAR(expected.x(), actual.x(), tolerance) << what;
    EXPECT_NEAR(expected.y(), actual.y(), tolerance) << what;
    EXPECT_NEAR(expected.z(), actual.z(), tolerance) << what;
}

TEST(MatrixTest, StorageIsColumnMajor)
{
    const Mat4d m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    EXPECT_EQ(4.0, m.rowCol(0, 3));
    EXPECT_EQ(13.0, m.rowCol(3, 0));
    // Element (r, c) sits at index r + 4 × c: the 2 at row 0, column 1 is ptr()[4], and ptr()[1]
    // is the 5 that starts row 1.
    const double expected[16] = {1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(expected[i], m.ptr()[i]) << i;

    Mat4d t = m;
    t.transpose();
    EXPECT_EQ(13.0, t.rowCol(0, 3));
    // Transposing turns the bottom row 13, 14, 15, 16 into the last column, whose top three
    // elements are what translation() reads.
    EXPECT_EQ(Vec3d(13, 14, 15), t.translation());

    EXPECT_TRUE(Mat4d().isIdentity());
    EXPECT_EQ(Mat4d::IDENTITY, Mat4d());
    EXPECT_TRUE(Mat4d::ZERO.isZero());
    EXPECT_TRUE(Mat4f::IDENTITY.isIdentity());
    EXPECT_EQ(Mat4d(Mat4f(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16)), m);
}

TEST(MatrixTest, ProductAppliesRightOperandFirst)
{
    const Mat4d a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    const Mat4d b(2, 0, 1, 0, 0, 1, 0, 3, 1, 0, 0, 0, 0, 2, 0, 1);
    const Mat4d p = a * b;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            double sum = 0;
            // The textbook sum, row of a by column of b, serves as the reference. The operands are
            // small integers, so exact equality holds.
            for (int k = 0; k < 4; ++k) sum += a(r, k) * b(k, c);
            EXPECT_EQ(sum, p(r, c)) << r << ", " << c;
        }
    }
    const zrf::Vec4d v(1, 2, 3, 1);
    const zrf::Vec4d av = a * v;
    // Row 0 gives 1×1 + 2×2 + 3×3 + 4×1 = 18. The fourth component, 102, is kept as it comes, with
    // no division by it.
    EXPECT_EQ(zrf::Vec4d(18, 46, 74, 102), av);
}

TEST(MatrixTest, TranslatePreMultiply)
{
    Mat4d m;
    m.translatePreMultiply(Vec3d(1, 2, 3));
    EXPECT_EQ(Mat4d::fromTranslation(Vec3d(1, 2, 3)), m);
    EXPECT_EQ(1.0, m.ptr()[12]);
    EXPECT_EQ(2.0, m.ptr()[13]);
    EXPECT_EQ(3.0, m.ptr()[14]);

    // T(v) × M for a general M, bottom row included.
    const Mat4d g(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0.5, 0.25, 2, 1);
    // With a bottom row other than 0 0 0 1, the shift reaches all four columns: element (0, 0)
    // becomes 1 + (-1)×0.5 = 0.5. Adding v to the last column alone would fail here.
    Mat4d pre = g;
    pre.translatePreMultiply(Vec3d(-1, 3, 0.5));
    expectNear(Mat4d::fromTranslation(Vec3d(-1, 3, 0.5)) * g, pre, 1e-12, "pre");

    // Multiplying on the right changes just the last column: element (0, 3) becomes 4 + 1×(-1) +
    // 2×3 + 3×0.5 = 10.5.
    Mat4d post = g;
    post.translatePostMultiply(Vec3d(-1, 3, 0.5));
    expectNear(g * Mat4d::fromTranslation(Vec3d(-1, 3, 0.5)), post, 1e-12, "post");
}

TEST(MatrixTest, InversionTable)
{
    const Mat4d rotation = Mat4d::fromRotation(Vec3d(1, 2, 3), 0.7);
    const Mat4d general(2, -1, 0, 3, 1, 4, 2, -2, 0.5, 0, 3, 1, 1, 2, -1, 5);
    // The zero at (3, 3) and the -1 beside it rule out a shortcut that assumes an affine bottom
    // row.
    const Mat4d projective(1.5, 0, 0.2, 0, 0, 2, 0.3, 0, 0, 0, -1.002, -0.2002, 0, 0, -1, 0);
    struct Case { const char* name; Mat4d m; };
    const Case cases[] = {
        {"identity", Mat4d()},
        {"translation", Mat4d::fromTranslation(Vec3d(1, -2, 3))},
        {"scaling", Mat4d::fromScaling(Vec3d(2, 4, 8))},
        {"rotation", rotation},
        {"rigid", Mat4d::fromTranslation(Vec3d(5, 6, 7)) * rotation},
        {"general", general},
        {"projective", projective},
    };
    for (const Case& c : cases) {
        Mat4d inv = c.m;
        ASSERT_TRUE(inv.invert()) << c.name;
        // Both orders of the product are checked, against the untouched source matrix.
        expectNear(Mat4d(), c.m * inv, 1e-12, c.name);
        expectNear(Mat4d(), inv * c.m, 1e-12, c.name);
    }

    Mat4d s = Mat4d::fromScaling(Vec3d(2, 4, 8));
    ASSERT_TRUE(s.invert());
    // Reciprocals of powers of two are exact in binary, so no tolerance is needed.
    EXPECT_EQ(Mat4d::fromScaling(Vec3d(0.5, 0.25, 0.125)), s);

    Mat4d r = rotation;
    ASSERT_TRUE(r.invert());
    Mat4d rt = rotation;
    rt.transpose();
    expectNear(rt, r, 1e-15, "rotation inverse is its transpose");
}

TEST(MatrixTest, SingularMatricesAreLeftUnchanged)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case { const char* name; Mat4d m; };
    // The singular cases reach a zero determinant in different ways. The NaN case needs its own
    // care, since a plain comparison of a NaN determinant with zero is false and would let it
    // through.
    const Case cases[] = {
        {"zero", Mat4d::ZERO},
        {"zero row", Mat4d(1, 2, 3, 4, 0, 0, 0, 0, 9, 10, 11, 12, 13, 14, 15, 16)},
        {"equal rows", Mat4d(1, 2, 3, 4, 1, 2, 3, 4, 0, 1, 0, 0, 0, 0, 0, 1)},
        {"flat scaling", Mat4d::fromScaling(Vec3d(1, 1, 0))},
        {"nan", Mat4d(nan, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
    };
    for (const Case& c : cases) {
        Mat4d m = c.m;
        EXPECT_FALSE(m.invert()) << c.name;
        for (int i = 0; i < 16; ++i) {
            const double before = c.m.ptr()[i];
            const double after = m.ptr()[i];
            // NaN compares unequal even to itself, so an unchanged NaN element has to be
            // recognised separately.
            EXPECT_TRUE(before == after || (std::isnan(before) && std::isnan(after))) << c.name << " element " << i;
        }
    }

    // Starts as true, so that false afterwards proves getInverted() wrote to it.
    bool ok = true;
    const Mat4d same = Mat4d::ZERO.getInverted(&ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(same.isZero());
}

TEST(MatrixTest, InversionHasNoTolerance)
{
    // Determinant 1e-300.
    Mat4d m = Mat4d::fromScaling(Vec3d(1e-100, 1e-100, 1e-100));
    // 1e-300 is tiny but still a normal double, so the matrix counts as invertible; a cut-off such
    // as 1e-12 would refuse it.
    ASSERT_TRUE(m.invert());
    EXPECT_DOUBLE_EQ(1e100, m(0, 0));
    EXPECT_DOUBLE_EQ(1e100, m(2, 2));
}

TEST(MatrixTest, FloatInversionRunsInDoublePrecision)
{
    const Mat4f f(2, -1, 0, 3, 1, 4, 2, -2, 0.5f, 0, 3, 1, 1, 2, -1, 5);
    Mat4f inv = f;
    ASSERT_TRUE(inv.invert());
    Mat4d d(f);
    ASSERT_TRUE(d.invert());
    // The inputs are exact in float, so both inversions start from equal values. Exact equality
    // then demands that rounding to float happens once, at the end.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(static_cast<float>(d.ptr()[i]), inv.ptr()[i]) << i;

    Mat4f singular = Mat4f::fromScaling(Vec3f(1, 0, 1));
    EXPECT_FALSE(singular.invert());
    EXPECT_EQ(Mat4f::fromScaling(Vec3f(1, 0, 1)), singular);
}

TEST(MatrixTest, RotationTable)
{
    const double halfPi = Math::PI_D / 2.0;
    struct Case { const char* name; Vec3d axis; double angle; Vec3d in; Vec3d out; };
    // Positive angles turn counter-clockwise seen from the tip of the axis, so a quarter turn
    // about z takes x to y. A third of a turn about (1, 1, 1) cycles the axes, x to y to z, and
    // the axis length 5 must not scale the result.
    const Case cases[] = {
        {"z quarter", Vec3d::Z_AXIS, halfPi, Vec3d(1, 0, 0), Vec3d(0, 1, 0)},
        {"x quarter", Vec3d::X_AXIS, halfPi, Vec3d(0, 1, 0), Vec3d(0, 0, 1)},
        {"y quarter", Vec3d::Y_AXIS, halfPi, Vec3d(0, 0, 1), Vec3d(1, 0, 0)},
        {"z negative", Vec3d::Z_AXIS, -halfPi, Vec3d(1, 0, 0), Vec3d(0, -1, 0)},
        {"unnormalised axis", Vec3d(0, 0, 5), halfPi, Vec3d(1, 0, 0), Vec3d(0, 1, 0)},
        {"diagonal third turn", Vec3d(1, 1, 1), 2.0 * Math::PI_D / 3.0, Vec3d(1, 0, 0), Vec3d(0, 1, 0)},
        {"half turn", Vec3d(0, 1, 0), Math::PI_D, Vec3d(1, 2, 3), Vec3d(-1, 2, -3)},
        {"on axis", Vec3d(1, 1, 0), 1.234, Vec3d(2, 2, 0), Vec3d(2, 2, 0)},
    };
    for (const Case& c : cases) {
        const Mat4d m = Mat4d::fromRotation(c.axis, c.angle);
        expectVecNear(c.out, c.in.getTransformedPoint(m), 1e-15, c.name);
        // A pure rotation has no translation part, so points and vectors must give the same
        // result.
        expectVecNear(c.out, c.in.getTransformedVector(m), 1e-15, c.name);
        EXPECT_EQ(Vec3d::ZERO, m.translation()) << c.name;
    }

    const Mat4f f = Mat4f::fromRotation(Vec3f::Z_AXIS, Math::PI_F / 2.0f);
    const Vec3f y = Vec3f(1, 0, 0).getTransformedPoint(f);
    EXPECT_NEAR(0.0f, y.x(), 1e-7f);
    EXPECT_NEAR(1.0f, y.y(), 1e-7f);

    // A zero axis gives the identity scaled by cos(angle) in the upper-left 3×3.
    const Mat4d z = Mat4d::fromRotation(Vec3d::ZERO, Math::PI_D / 3.0);
    // cos(60°) is 0.5, which gives the diagonal; element (3, 3) stays 1.
    expectNear(Mat4d(0.5, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 1), z, 1e-15, "zero axis");
}

TEST(MatrixTest, Matrix3Inversion)
{
    const zrf::Mat3f m(2, 0, 1, 1, 3, 0, 0, 1, 4);
    zrf::Mat3f inv = m;
    ASSERT_TRUE(inv.invert());
    const zrf::Mat3f product = m * inv;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(r == c ? 1.0f : 0.0f, product(r, c), 1e-6f) << r << ", " << c;
    }
    const Vec3f back = inv * (m * Vec3f(1, 2, 3));
    EXPECT_NEAR(1.0f, back.x(), 1e-6f);
    EXPECT_NEAR(3.0f, back.z(), 1e-6f);

    // The second row is twice the first, so the determinant is zero and the elements must survive
    // the failed call.
    zrf::Mat3f singular(1, 2, 3, 2, 4, 6, 0, 1, 0);
    EXPECT_FALSE(singular.invert());
    EXPECT_EQ(zrf::Mat3f(1, 2, 3, 2, 4, 6, 0, 1, 0), singular);
}

} // namespace
