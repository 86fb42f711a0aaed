/*
 * Tests the vector templates for two, three and four components, with different element types, and
 * how three-component vectors pass through a 4 x 4 matrix. Expected values are mostly small whole
 * numbers that floating point holds exactly, so EXPECT_EQ can be used; where roots or divisions
 * round, EXPECT_DOUBLE_EQ takes over. Degenerate input, such as a zero or very short vector, must
 * give a zero vector and not a division by zero.
 */
#include "LibCore/zrfMatrix4.h"
#include "LibCore/zrfVector2.h"
#include "LibCore/zrfVector3.h"
#include "LibCore/zrfVector4.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

namespace {

using zrf::Vec2f;
using zrf::Vec2i;
using zrf::Vec3d;
using zrf::Vec3f;
using zrf::Vec4f;

TEST(VectorTest, LayoutIsFlatAndPlain)
{
    static_assert(sizeof(Vec3f) == 3 * sizeof(float), "Vec3f must be three packed floats");
    static_assert(sizeof(Vec2f) == 2 * sizeof(float), "Vec2f must be two packed floats");
    static_assert(sizeof(Vec4f) == 4 * sizeof(float), "Vec4f must be four packed floats");
    static_assert(std::is_trivially_copyable_v<Vec3d>, "vectors are plain values");

    std::vector<Vec3f> points = {Vec3f(1, 2, 3), Vec3f(4, 5, 6)};
    // Six floats are read from the first vector's pointer. This relies on the packing asserted
    // above, which puts the second vector at index 3.
    const float* flat = points[0].ptr();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(float(i + 1), flat[i]);
}

TEST(VectorTest, Constants)
{
    EXPECT_EQ(Vec3d(0, 0, 0), Vec3d::ZERO);
    EXPECT_EQ(Vec3f(1, 0, 0), Vec3f::X_AXIS);
    EXPECT_EQ(Vec3d(0, 1, 0), Vec3d::Y_AXIS);
    EXPECT_EQ(Vec3f(0, 0, 1), Vec3f::Z_AXIS);
    EXPECT_EQ(DBL_MAX, Vec3d::UNDEFINED.x());
    EXPECT_EQ(FLT_MAX, Vec3f::UNDEFINED.z());
    EXPECT_EQ(INT_MAX, zrf::Vec3i::UNDEFINED.y());
    EXPECT_EQ(std::numeric_limits<size_t>::max(), zrf::Vec3st::UNDEFINED.x());
    EXPECT_TRUE(Vec2f::ZERO.isZero());
    EXPECT_TRUE(Vec4f::ZERO.isZero());
    EXPECT_EQ(0xFFFFFFFFu, zrf::UNDEFINED_UINT);
}

TEST(VectorTest, Arithmetic)
{
    const Vec3d a(1, 2, 3);
    const Vec3d b(4, 5, 6);
    EXPECT_EQ(Vec3d(5, 7, 9), a + b);
    EXPECT_EQ(Vec3d(-3, -3, -3), a - b);
    EXPECT_EQ(Vec3d(-1, -2, -3), -a);
    EXPECT_EQ(Vec3d(2, 4, 6), a * 2.0);
    EXPECT_EQ(Vec3d(2, 4, 6), 2.0 * a);
    EXPECT_EQ(Vec3d(0.5, 1, 1.5), a / 2.0);
    EXPECT_EQ(32.0, a.dot(b));
    // Worked out: (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3).
    EXPECT_EQ(Vec3d(-3, 6, -3), a.cross(b));
    EXPECT_EQ(Vec3d::Z_AXIS, Vec3d::X_AXIS.cross(Vec3d::Y_AXIS));
    EXPECT_EQ(14.0, a.lengthSquared());
    EXPECT_DOUBLE_EQ(std::sqrt(27.0), a.distance(b));
    EXPECT_EQ(27.0, a.distanceSquared(b));

    Vec3d c = a;
    // The steps give (5, 7, 9), (4, 6, 8), (8, 12, 16) and finally (2, 3, 4).
    c += b;
    c -= Vec3d(1, 1, 1);
    c *= 2.0;
    c /= 4.0;
    EXPECT_EQ(Vec3d(2, 3, 4), c);
    c[1] = 7;
    c.z() = 8;
    c.setX(9);
    EXPECT_EQ(Vec3d(9, 7, 8), c);
    EXPECT_NE(a, c);

    const Vec2i p(3, -4);
    EXPECT_EQ(Vec2i(6, -8), p + p);
    EXPECT_EQ(25, p.lengthSquared());
    EXPECT_EQ(Vec4f(2, 4, 6, 8), Vec4f(1, 2, 3, 4) * 2.0f);
    EXPECT_EQ(30.0f, Vec4f(1, 2, 3, 4).dot(Vec4f(1, 2, 3, 4)));
}

TEST(VectorTest, ConversionBetweenElementTypes)
{
    const Vec3d d(0.1, 2.5, -3.0);
    const Vec3f f(d);
    EXPECT_EQ(0.1f, f.x());
    // Going back to double does not restore 0.1, because the rounding to float remains; 2.5 and -3
    // are exact in both types.
    EXPECT_EQ(Vec3d(double(0.1f), 2.5, -3.0), Vec3d(f));
    EXPECT_EQ(zrf::Vec2d(1.0, 2.0), zrf::Vec2d(Vec2i(1, 2)));
}

TEST(VectorTest, NormalizeAndLength)
{
    Vec3d v(3, 0, 4);
    EXPECT_EQ(5.0, v.length());
    EXPECT_TRUE(v.normalize());
    EXPECT_DOUBLE_EQ(0.6, v.x());
    EXPECT_EQ(0.0, v.y());
    EXPECT_DOUBLE_EQ(0.8, v.z());

    Vec3d zero(0, 0, 0);
    EXPECT_FALSE(zero.normalize());
    EXPECT_TRUE(zero.isZero());
    EXPECT_TRUE(Vec3f(0, 0, 0).normalized().isZero());
    EXPECT_EQ(Vec2f(1, 0), Vec2f(7, 0).normalized());

    Vec3d w(0, 3, 4);
    // The length is 5, so setting it to 10 doubles each component.
    w.setLength(10);
    EXPECT_DOUBLE_EQ(6.0, w.y());
    EXPECT_DOUBLE_EQ(8.0, w.z());
    w.setLength(0);
    EXPECT_TRUE(w.isZero());
    // A length of 1e-17 counts as zero, so the vector is cleared instead of being scaled up to 1.
    Vec3d tiny(1e-17, 0, 0);
    tiny.setLength(1);
    EXPECT_TRUE(tiny.isZero());
}

TEST(VectorTest, IsUndefined)
{
    EXPECT_TRUE(Vec3d::UNDEFINED.isUndefined());
    // One large component is enough, and it need not equal DBL_MAX, which is about 1.8e308.
    EXPECT_TRUE(Vec3d(0, 1e308, 0).isUndefined());
    EXPECT_TRUE(Vec3f(0, 0, std::numeric_limits<float>::quiet_NaN()).isUndefined());
    // Only the positive end of the range marks a vector as undefined; the largest negative value
    // is an ordinary one.
    EXPECT_FALSE(Vec3d(-DBL_MAX, 0, 0).isUndefined());
    EXPECT_FALSE(Vec3f(1, 2, 3).isUndefined());
    EXPECT_TRUE(zrf::Vec3i::UNDEFINED.isUndefined());
    EXPECT_FALSE(zrf::Vec3i(1, 2, 3).isUndefined());
}

TEST(VectorTest, TransformPointAndDirection)
{
    zrf::Mat4d m = zrf::Mat4d::fromTranslation(Vec3d(10, 0, 0)) * zrf::Mat4d::fromScaling(Vec3d(2, 2, 2));
    m.setRowCol(3, 0, 99.0); // the bottom row takes no part
    // The right-hand factor applies first: x is scaled to 2 and then moved to 12. A direction
    // ignores the translation and stays at 2.
    EXPECT_EQ(Vec3d(12, 4, 6), Vec3d(1, 2, 3).getTransformedPoint(m));
    EXPECT_EQ(Vec3d(2, 4, 6), Vec3d(1, 2, 3).getTransformedVector(m));

    Vec3d p(1, 2, 3);
    // With the factors exchanged the translation comes first, so x becomes (1 + 10) * 2 = 22.
    p.transformPoint(zrf::Mat4d::fromScaling(Vec3d(2, 2, 2)) * zrf::Mat4d::fromTranslation(Vec3d(10, 0, 0)));
    EXPECT_EQ(Vec3d(22, 4, 6), p);
}

} // namespace
