/*
 * Pins down the numeric behaviour of the vector and color classes, down to the last bit where the
 * order of operations matters. Vectors follow plain floating-point rules, with special handling
 * only expected where a direction or an angle is undefined or nearly so. Color constructors report
 * components outside 0 to 1 through assertions, which the tests log and continue past, while still
 * storing the value given.
 */
#include "OrvCore/Color3f.h"
#include "OrvCore/Color4f.h"
#include "OrvCore/Constants.h"
#include "OrvCore/Vec2d.h"
#include "OrvCore/Vec2f.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <type_traits>

using orv::Vec3d;

namespace {
const double VECTOR_TEST_NAN = std::numeric_limits<double>::quiet_NaN();
const double VECTOR_TEST_INF = std::numeric_limits<double>::infinity();
} // namespace

TEST(VectorTest, NormalizeScalesByOneReciprocal)
{
    Vec3d v(3, 0, 4);
    EXPECT_TRUE(v.normalize());
    // The expected digits show multiplication by a reciprocal: the length is 5, and 3 * (1.0 / 5)
    // gives 0.6000000000000001, whereas 3.0 / 5 would give 0.6.
    EXPECT_EQ(0.6000000000000001, v.x());
    EXPECT_EQ(0.0, v.y());
    EXPECT_EQ(0.8, v.z());

    Vec3d down(0, 0, -2);
    EXPECT_TRUE(down.normalize());
    EXPECT_EQ(Vec3d(0, 0, -1), down);

    Vec3d zero;
    EXPECT_FALSE(zero.normalize());
    EXPECT_EQ(Vec3d(0, 0, 0), zero);

    // A NaN component makes the length NaN, so there is no usable direction: the call fails and
    // clears the whole vector, including the valid components.
    Vec3d withNan(1, VECTOR_TEST_NAN, 2);
    EXPECT_FALSE(withNan == withNan);
    EXPECT_FALSE(withNan.normalize());
    EXPECT_EQ(Vec3d(0, 0, 0), withNan);

    EXPECT_FALSE(orv::Vec2d(0, 0).normalize() );
    orv::Vec2d v2(0, -3);
    EXPECT_TRUE(v2.normalize());
    EXPECT_EQ(orv::Vec2d(0, -1), v2);
    orv::Vec2f f2(3, 4);
    EXPECT_TRUE(f2.normalize());
    EXPECT_EQ(3.0f * (1.0f / 5.0f), f2.x());
}

TEST(VectorTest, ArithmeticIsPlainIeee)
{
    // Nothing guards against a zero divisor: 1 / 0.0 is infinity and 0 / 0.0 is NaN.
    const Vec3d quotient = Vec3d(1, 0, 0) / 0.0;
    EXPECT_EQ(VECTOR_TEST_INF, quotient.x());
    EXPECT_TRUE(std::isnan(quotient.y()));
    EXPECT_TRUE(std::isnan(quotient.z()));

    EXPECT_EQ(Vec3d(0, 0, 1), Vec3d::cross(Vec3d(1, 0, 0), Vec3d(0, 1, 0)));
    EXPECT_EQ(Vec3d(0, 0, -1), Vec3d(0, 1, 0) ^ Vec3d(1, 0, 0));
    // Between two vectors * is the dot product: 4 + 10 + 18 = 32. With a scalar it scales each
    // component.
    EXPECT_EQ(32.0, Vec3d(1, 2, 3) * Vec3d(4, 5, 6));
    EXPECT_EQ(32.0, Vec3d::dot(Vec3d(1, 2, 3), Vec3d(4, 5, 6)));
    EXPECT_EQ(Vec3d(5, 7, 9), Vec3d(1, 2, 3) + Vec3d(4, 5, 6));
    EXPECT_EQ(Vec3d(-3, -3, -3), Vec3d(1, 2, 3) - Vec3d(4, 5, 6));
    EXPECT_EQ(Vec3d(2, 4, 6), Vec3d(1, 2, 3) * 2.0);
    EXPECT_EQ(Vec3d(0, 0, 0), Vec3d(0.0, -0.0, 0.0));
    EXPECT_EQ(14.0, Vec3d(1, 2, 3).lengthSquared());
    EXPECT_EQ(5.0, Vec3d(3, 4, 0).length());

    Vec3d v(1, 2, 3);
    (v += Vec3d(1, 1, 1)) *= 2.0;
    // Each compound operator returns the vector itself, so the chain changes v: (1 + 1) * 2 = 4,
    // and likewise 6 and 8.
    EXPECT_EQ(Vec3d(4, 6, 8), v);
    (v -= Vec3d(2, 2, 2)) /= 2.0;
    EXPECT_EQ(Vec3d(1, 2, 3), v);
    v.set(7, 8, 9);
    v.x() = 1;
    EXPECT_EQ(Vec3d(1, 8, 9), v);

    orv::Vec2d d(1, 2);
    d += orv::Vec2d(1, 1);
    EXPECT_EQ(orv::Vec2d(4, 6), d * 2.0);
    EXPECT_EQ(10.0, d * orv::Vec2d(2, 2));
    EXPECT_EQ(orv::Vec2d(1, 1.5), d / 2.0);

    // Vec2f computes in float: the float square root of 25, and float products.
    static_assert(std::is_same<float, decltype(orv::Vec2f(3, 4).length())>::value, "float length");
    EXPECT_EQ(5.0f, orv::Vec2f(3, 4).length());
    EXPECT_EQ(0.1f * 0.1f + 0.2f * 0.2f, orv::Vec2f(0.1f, 0.2f) * orv::Vec2f(0.1f, 0.2f));
}

TEST(VectorTest, AngleSnapsNearParallel)
{
    const double pi = 3.141592653589793;
    EXPECT_EQ(pi, Vec3d(1, 0, 0).angle(Vec3d(-1, 0, 0)));
    EXPECT_EQ(0.0, Vec3d(1, 0, 0).angle(Vec3d(2, 0, 0)));
    // An angle to a zero or NaN vector is undefined and is given as 0.
    EXPECT_EQ(0.0, Vec3d(1, 0, 0).angle(Vec3d(0, 0, 0)));
    EXPECT_EQ(0.0, Vec3d(1, 0, 0).angle(Vec3d(VECTOR_TEST_NAN, 0, 0)));
    EXPECT_DOUBLE_EQ(pi / 2, Vec3d(1, 0, 0).angle(Vec3d(0, 1, 0)));
    // The snapping limit lies between these two cases: the cosine is about 1 - 5e-7 here and about
    // 1 - 2e-6 for 0.002, which still gives a real angle.
    EXPECT_EQ(0.0, Vec3d(1, 0, 0).angle(Vec3d(1, 0.001, 0)));
    EXPECT_GT(Vec3d(1, 0, 0).angle(Vec3d(1, 0.002, 0)), 0.0);
}

TEST(VectorTest, UndefinedConstants)
{
    // DBL_MAX equals itself, unlike NaN, so an undefined vector can be recognized with ==.
    EXPECT_TRUE(orv::UNDEFINED_VECTOR == orv::UNDEFINED_VECTOR);
    EXPECT_EQ(Vec3d(DBL_MAX, DBL_MAX, DBL_MAX), orv::UNDEFINED_VECTOR);
    EXPECT_EQ(1.7976931348623157e308, orv::UNDEFINED_VECTOR.z());
    EXPECT_EQ(~static_cast<size_t>(0), orv::UNDEFINED_SIZE_T);
}

TEST(ColorTest, ValidatingConstructorsReportEachComponent)
{
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;

    const orv::Color3f red(1.5f, 0.0f, 0.0f);
    ASSERT_EQ(1u, capture.messages().size());
    EXPECT_EQ(zrf::String("ASSERT:  (r >= 0.0f && r <= 1.0f) 'Red component must be in the 0.0 -> 1.0 range'"),
              capture.messages()[0]);
    EXPECT_EQ(1.5f, red.r());
    EXPECT_FALSE(red.isValid());

    // Clearing the log makes the next count cover one constructor alone.
    capture.capture()->clear();
    const orv::Color4f alpha(0.0f, 0.0f, 0.0f, -0.1f);
    ASSERT_EQ(1u, capture.messages().size());
    EXPECT_EQ(zrf::String("ASSERT:  (a >= 0.0f && a <= 1.0f) 'Alpha component must be in the 0.0 -> 1.0 range'"),
              capture.messages()[0]);
    EXPECT_EQ(-0.1f, alpha.a());

    capture.capture()->clear();
    // NaN fails both range comparisons and is reported like 2 and -1. The messages come in
    // component order, and the valid alpha adds none.
    const orv::Color4f all(std::nanf(""), 2.0f, -1.0f, 1.0f);
    const std::vector<zrf::String> messages = capture.messages();
    ASSERT_EQ(3u, messages.size());
    EXPECT_NE(zrf::String::npos, messages[0].find(zrf::String("'Red component")));
    EXPECT_NE(zrf::String::npos, messages[1].find(zrf::String("(g >= 0.0f && g <= 1.0f) 'Green component")));
    EXPECT_NE(zrf::String::npos, messages[2].find(zrf::String("(b >= 0.0f && b <= 1.0f) 'Blue component")));

    capture.capture()->clear();
    const orv::Color3f valid(0.0f, 1.0f, 0.5f);
    EXPECT_TRUE(valid.isValid());
    EXPECT_TRUE(capture.messages().empty());
}

TEST(ColorTest, DefaultsAccessorsAndComparison)
{
    EXPECT_EQ(orv::Color4f(0, 0, 0, 1), orv::Color4f());
    EXPECT_EQ(orv::Color3f(0, 0, 0), orv::Color3f());
    EXPECT_TRUE(orv::Color3f(0, 1, 0) == orv::Color3f(0, 1, 0));
    // One float step below 1 already counts as different, so comparison has no tolerance.
    EXPECT_TRUE(orv::Color3f(0, 1, 0) != orv::Color3f(0, std::nextafter(1.0f, 0.0f), 0));
    EXPECT_TRUE(orv::Color4f(0, 0, 0, 1) != orv::Color4f(0, 0, 0, std::nextafter(1.0f, 0.0f)));

    orv::Color3f c;
    c.r() = std::nanf("");
    // isValid() accepts a NaN component, although the constructor reports one.
    EXPECT_TRUE(c.isValid());
    EXPECT_FALSE(c == c);
    c.g() = 2.0f;
    EXPECT_FALSE(c.isValid());

    orv::Color4f c4;
    c4.a() = 1.5f;
    EXPECT_FALSE(c4.isValid());
    c4.a() = 0.5f;
    c4.b() = -0.0f;
    EXPECT_TRUE(c4.isValid());
    EXPECT_EQ(orv::Color4f(0, 0, 0, 0.5f), c4);
}
