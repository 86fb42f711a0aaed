/*
 * Checks the vector, quaternion and 4x4 matrix types together, since vectors are transformed by
 * matrices and matrices are built from axes, angles and quaternions. sampleMatrix supplies a
 * general matrix to the product and inverse tests, and nearIdentity judges their results within
 * 1e-12. The tests also fix conventions that callers rely on: column-major storage, the direction
 * of positive angles, the order in which transformations combine, and what an operation leaves
 * behind when it fails. Exact comparisons are used where the arithmetic allows them, tolerances
 * where sines, cosines or divisions come in.
 */
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Base/XQVector4.h"
#include "LibUnstructGrid/Base/XQVectorFloat.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace {

// The array is read column by column, so 5, -2, 7 is the translation in the last column. The
// matrix isn't symmetric, so swapping rows and columns shows up, and its determinant is 25, so it
// can be inverted.
XQMatrix4 sampleMatrix()
{
    const double values[16] = {2, 1, 0, 0, 0, 3, 1, 0, 1, 0, 4, 0, 5, -2, 7, 1};
    XQMatrix4 m;
    m.SetFromArray(values);
    return m;
}

::testing::AssertionResult nearIdentity(const XQMatrix4& m)
{
    const XQMatrix4 identity;
    for (int i = 0; i < 16; ++i) {
        if (std::fabs(m.Get(i) - identity.Get(i)) > 1e-12) {
            // Naming the element and its value in the result tells more than the bare false that
            // EXPECT_TRUE would print.
            return ::testing::AssertionFailure() << "element " << i << " is " << m.Get(i);
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(XQVector, NormalizeAndSetLength)
{
    // A length of 1e-31 counts as zero: Normalize fails and also clears the vector, so the input
    // isn't kept.
    XQVector v(1e-31, 0, 0);
    EXPECT_FALSE(v.Normalize());
    EXPECT_EQ(v, XQVector(0, 0, 0));
    XQVector z;
    EXPECT_FALSE(z.Normalize());
    EXPECT_EQ(z, XQ_ZERO_VEC);
    EXPECT_EQ(z.GetNormalized(), XQ_ZERO_VEC);
    XQVector w(3, 0, 4);
    EXPECT_TRUE(w.Normalize());
    EXPECT_DOUBLE_EQ(w.Length(), 1.0);

    XQVector zero;
    // A zero vector has no direction to stretch, so this fails, while shrinking an ordinary vector
    // to length 0 below succeeds.
    EXPECT_FALSE(zero.SetLength(5));
    XQVector any(1, 2, 3);
    EXPECT_TRUE(any.SetLength(0));
    EXPECT_EQ(any, XQ_ZERO_VEC);
    XQVector s(0, 3, 4);
    // A negative length turns the vector round: the length is 5, the factor -10 / 5 = -2, so (0,
    // 3, 4) becomes (0, -6, -8).
    EXPECT_TRUE(s.SetLength(-10));
    EXPECT_DOUBLE_EQ(s.y, -6.0);
    EXPECT_DOUBLE_EQ(s.z, -8.0);
}

TEST(XQVector, ComponentQueries)
{
    int index = -1;
    // On a tie the lower index wins. The comparison is signed, so -5 loses to 3 in the next case.
    EXPECT_EQ(XQVector(2, 2, 1).MaxComponent(&index), 2.0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(XQVector(-5, 1, 3).MaxComponent(&index), 3.0);
    EXPECT_EQ(index, 2);
    // Here magnitudes count, so -3 ties with 3 and the lower axis is returned.
    EXPECT_EQ(XQVector(-3, 3, 0).FindClosestAxis(), 0);
    EXPECT_EQ(XQVector(0, -1, 0.5).FindClosestAxis(), 1);
    EXPECT_TRUE(XQVector(1e-61, 0, 0).IsZero(false));
    EXPECT_FALSE(XQVector(1e-61, 0, 0).IsZero(true));
    XQVector u;
    u.SetUndefined();
    EXPECT_EQ(u, XQ_UNDEFINED_VECTOR);
    EXPECT_TRUE(u.IsUndefined());
    // -1.5 must give -2; adding 0.5 and taking the floor would give -1.
    XQVector r(1.5, -1.5, 0.4);
    r.Round();
    EXPECT_EQ(r, XQVector(2, -2, 0));
}

TEST(XQVector, Rotations)
{
    XQVector v(1, 0, 0);
    v.RotateVectorZ(M_PI / 2);
    EXPECT_NEAR(v.x, 0.0, 1e-15);
    EXPECT_NEAR(v.y, 1.0, 1e-15);

    XQVector a(0, 1, 0);
    a.RotateVector(XQVector(1, 0, 0), M_PI / 2);
    EXPECT_NEAR(a.z, 1.0, 1e-15);
    XQVector b(0, 1, 0);
    b.RotateVector(XQVector(0, 0, 0), 1.0);
    EXPECT_EQ(b, XQVector(0, 1, 0));

    XQVector p(1, 2, 3);
    EXPECT_TRUE(p.ProjectVectorOntoPlane(XQVector(0, 0, 1)));
    EXPECT_TRUE(XQVectorsEqual(p, XQVector(1, 2, 0)));
    // This vector is parallel to the normal, so its projection has no length. The call reports
    // false and keeps the input.
    XQVector q(0, 0, 5);
    EXPECT_FALSE(q.ProjectVectorOntoPlane(XQVector(0, 0, 1)));
    EXPECT_EQ(q, XQVector(0, 0, 5));

    // x is set to 1 and another non-zero component balances it: 1 * 2 + (-0.5) * 4 = 0. With x
    // alone non-zero, the y axis is returned.
    EXPECT_EQ(XQVector(2, 0, 4).GetPerpendicularVector(), XQVector(1, 0, -0.5));
    EXPECT_EQ(XQVector(2, 4, 0).GetPerpendicularVector(), XQVector(1, -0.5, 0));
    EXPECT_EQ(XQVector(2, 0, 0).GetPerpendicularVector(), XQVector(0, 1, 0));
}

TEST(XQVector, ParallelAndAngle)
{
    // The order of the arguments matters for zero vectors: a zero first vector counts as parallel,
    // a zero second one doesn't.
    EXPECT_TRUE(XQVectorsParallell(XQVector(0, 0, 0), XQVector(1, 2, 3)));
    EXPECT_FALSE(XQVectorsParallell(XQVector(1, 2, 3), XQVector(0, 0, 0)));
    EXPECT_TRUE(XQVectorsParallell(XQVector(2, 4, 6), XQVector(-1, -2, -3)));
    EXPECT_FALSE(XQVectorsParallell(XQVector(2, 4, 7), XQVector(1, 2, 3)));

    // The expected angles carry pi rounded to single precision, 3.1415927410125732. A right angle
    // is 1.5707963267948966 * 180 / 3.1415927410125732 = 89.9999975 degrees, so using M_PI in the
    // conversion would break these values.
    EXPECT_EQ(XQVectorGetAngle(XQVector(1, 0, 0), XQVector(-1, 0, 0), true), 180.0);
    EXPECT_EQ(XQVectorGetAngle(XQVector(1, 0, 0), XQVector(-1, 0, 0), false), 3.1415927410125732);
    EXPECT_DOUBLE_EQ(XQVectorGetAngle(XQVector(1, 0, 0), XQVector(0, 1, 0), true), 89.99999749552191);
    EXPECT_EQ(XQVectorGetAngle(XQVector(0, 0, 0), XQVector(0, 1, 0), true), 0.0);
    EXPECT_DOUBLE_EQ(XQPointDist(XQVector(1, 1, 1), XQVector(1, 4, 5)), 5.0);
}

TEST(XQVectorFloat, TransformPointInSinglePrecision)
{
    XQMatrix4 m;
    m.Translate(1, 2, 3);
    XQVectorFloat v(1.0f, 1.0f, 1.0f);
    v.TransformPoint(m);
    EXPECT_EQ(v, XQVectorFloat(2.0f, 3.0f, 4.0f));
    EXPECT_FLOAT_EQ(XQVectorFloat(3.0f, 4.0f, 0.0f).Length(), 5.0f);
}

TEST(XQMatrix4, StorageAndProducts)
{
    XQMatrix4 m = sampleMatrix();
    EXPECT_EQ(m[3][0], 5.0);
    EXPECT_EQ(m[7], m[0]);  // out-of-range columns give column 0
    EXPECT_EQ(m.Get(2, 1), 1.0);

    XQMatrix4 squared = m * m;
    XQMatrix4 self = m;
    // Source and target are the same object here and in the call below, which goes wrong if
    // elements are overwritten while still needed.
    self *= self;
    EXPECT_EQ(self, squared);
    XQMatrix4 a = m;
    XQMatrixMultiply(a, XQMatrix4(), &a);
    EXPECT_EQ(a, m);

    // T * this: translation applies after the existing transformation.
    XQMatrix4 s;
    s.Scale(2, 2, 2);
    s.Translate(XQVector(1, 0, 0));
    XQVector p(1, 1, 1);
    p.TransformPoint(s);
    EXPECT_EQ(p, XQVector(3, 2, 2));
    XQMatrix4 post;
    // TranslatePost makes the translation act first: (1 + 1) * 2 = 4, against 1 * 2 + 1 = 3 above.
    post.Scale(2, 2, 2);
    post.TranslatePost(1, 0, 0);
    XQVector q(1, 1, 1);
    q.TransformPoint(post);
    EXPECT_EQ(q, XQVector(4, 2, 2));
}

TEST(XQMatrix4, RotationsAndQuaternions)
{
    XQMatrix4 r;
    r.RotateAxisAngle(XQVector(0, 0, 1), M_PI / 2);
    XQVector v(1, 0, 0);
    v.TransformPoint(r);
    EXPECT_NEAR(v.x, 0.0, 1e-15);
    EXPECT_NEAR(v.y, 1.0, 1e-15);

    XQMatrix4 d;
    // For the same axis and angle the deprecated method turns the other way, taking x to -y.
    d.Rotate_Deprecated(0, 0, 1, M_PI / 2);
    XQVector w(1, 0, 0);
    w.TransformPoint(d);
    EXPECT_NEAR(w.y, -1.0, 1e-15);

    XQVector4 q(9, 9, 9, 9);
    XQMatrix4().GetRotationQuat(&q);
    EXPECT_EQ(q, XQVector4(0, 0, 0, 1));
    XQMatrix4 half;
    // A half turn has w = cos(90 degrees) = 0, so a conversion that divides by w can't handle it.
    half.RotateAxisAngle(1, 0, 0, M_PI);
    half.GetRotationQuat(&q);
    EXPECT_NEAR(q.x, 1.0, 1e-12);
    EXPECT_NEAR(q.w, 0.0, 1e-12);

    // Round trip quaternion -> matrix -> quaternion for a general rotation.
    XQVector4 in;
    XQAxisToQuat(XQVector(1, 2, 3), 0.7, &in);
    XQMatrix4 m;
    m.SetFromRotationQuat(in);
    XQVector4 out;
    m.GetRotationQuat(&out);
    EXPECT_NEAR(out.x, in.x, 1e-12);
    EXPECT_NEAR(out.w, in.w, 1e-12);
    XQMatrix4 md;
    // The deprecated setter yields the transposed matrix, so setters and getters of the two
    // conventions must not be mixed.
    md.SetFromRotQuat_Deprecated(in);
    md.GetRotQuat_Deprecated(&out);
    EXPECT_NEAR(out.y, in.y, 1e-12);
    EXPECT_TRUE(XQMatrixEqual(md, m.GetTransposed(), false));
}

TEST(XQMatrix4, InverseAndDeterminant)
{
    const XQMatrix4 m = sampleMatrix();
    XQMatrix4 inv = m.GetInverse();
    EXPECT_TRUE(nearIdentity(m * inv));
    EXPECT_TRUE(nearIdentity(inv * m));
    EXPECT_TRUE(XQMatrix4().IsIdentity());
    EXPECT_FALSE(m.IsIdentity());
    EXPECT_NEAR(m.Determinant(), 2 * (3 * 4 - 0) - 0 + 1 * (1 * 1 - 0), 1e-12);

    XQMatrix4 adj;
    XQMatrixAdjoint(m, &adj);
    // A matrix times its adjoint is the determinant times the identity, so the diagonal holds 25
    // and the rest 0.
    XQMatrix4 scaled = m * adj;
    EXPECT_NEAR(scaled.Get(0, 0), m.Determinant(), 1e-12);
    EXPECT_NEAR(scaled.Get(1, 0), 0.0, 1e-12);

    // A translation inverts to the opposite translation.
    XQMatrix4 t;
    t.Translate(1, 2, 3);
    XQMatrix4 ti;
    EXPECT_TRUE(XQMatrixInverse(t, &ti));
    EXPECT_EQ(ti.Get(12), -1.0);

    // The constructor puts 1.0 in all elements, not just on the diagonal, which makes the matrix
    // singular. GetInverse then returns zeros, while Invert and XQMatrixInverse return false and
    // leave their target as it was.
    XQMatrix4 singular(1.0);
    EXPECT_EQ(singular.GetInverse(), XQMatrix4(0.0));
    XQMatrix4 keep = singular;
    EXPECT_FALSE(keep.Invert());
    EXPECT_EQ(keep, singular);
    XQMatrix4 untouched(7.0);
    EXPECT_FALSE(XQMatrixInverse(singular, &untouched));
    EXPECT_EQ(untouched, XQMatrix4(7.0));
}

TEST(XQMatrix4, UndefinedAndAxes)
{
    XQMatrix4 m;
    m.Set(0, 0, DBL_MAX);
    EXPECT_TRUE(m.IsUndefined());
    EXPECT_TRUE(XQ_UNDEFINED_MATRIX4.IsUndefined());
    EXPECT_FALSE(XQMatrix4().IsUndefined());

    XQMatrix4 axes;
    axes.SetFromAxes(XQVector(0, 1, 0), XQVector(-1, 0, 0), XQVector(0, 0, 1));
    XQVector x, y;
    axes.GetAsAxes(&x, &y, nullptr);
    EXPECT_EQ(x, XQVector(0, 1, 0));
    EXPECT_EQ(y, XQVector(-1, 0, 0));

    XQMatrix4 cs;
    cs.SetToCoordSysTransformation(XQVector(1, 0, 0), XQVector(0, 1, 0), XQVector(0, 1, 0), XQVector(-1, 0, 0));
    XQVector p(1, 0, 0);  // x of frame b is y of frame a
    p.TransformVector(cs);
    EXPECT_TRUE(XQVectorsEqual(p, XQVector(0, 1, 0)));

    double block[4] = {1, 2, 3, 4};
    XQMatrix4 sub(0.0);
    // The start is given as column 1, row 2, the reverse of Get(row, column), and the block is
    // read by columns: 1 and 2 go to column 1, 3 and 4 to column 2.
    sub.SetSubMatrix(block, 1, 2, 2, 2);
    EXPECT_EQ(sub.Get(2, 1), 1.0);
    EXPECT_EQ(sub.Get(3, 1), 2.0);
    EXPECT_EQ(sub.Get(2, 2), 3.0);
    double back[4] = {};
    sub.GetSubMatrix(back, 1, 2, 2, 2);
    EXPECT_EQ(back[3], 4.0);
}
