/*
 * Pins the numeric helpers at the values where they are easiest to get wrong: range ends, halves,
 * signs, NaN and infinity. The tables give expected results for exact boundaries, so a changed
 * comparison or threshold shows up at once.
 */
#include "LibCore/zrfMath.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

using zrf::Math;

TEST(MathTest, PowersOfTwo)
{
    struct Case { unsigned int in; unsigned int up; bool pow2; };
    const Case cases[] = {
        {0, 1, false},          {1, 1, true},           {2, 2, true},           {3, 4, false},
        {5, 8, false},          {1024, 1024, true},     {1025, 2048, false},    {0x40000001u, 0x80000000u, false},
        {0x80000000u, 0x80000000u, true}, {0x80000001u, 0, false}, {0xFFFFFFFFu, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.up, Math::roundUpPow2(c.in)) << c.in;
        EXPECT_EQ(c.pow2, Math::isPow2(c.in)) << c.in;
    }
}

TEST(MathTest, RoundHalvesTowardsPlusInfinity)
{
    EXPECT_EQ(3.0, Math::round(2.5));
    // Halves go up and not away from zero: -2.5 gives -2, where std::round would give -3.
    EXPECT_EQ(-2.0, Math::round(-2.5));
    EXPECT_EQ(-3.0, Math::round(-2.6));
    EXPECT_EQ(3.0f, Math::round(2.5f));
    EXPECT_EQ(-2.0f, Math::round(-2.5f));
}

TEST(MathTest, AngleConversions)
{
    EXPECT_DOUBLE_EQ(Math::PI_D, Math::toRadians(180.0));
    EXPECT_DOUBLE_EQ(90.0, Math::toDegrees(Math::PI_D / 2.0));
    EXPECT_FLOAT_EQ(Math::PI_F / 2.0f, Math::toRadians(90.0f));
    EXPECT_EQ(3.1415927410125732f, Math::PI_F);
}

TEST(MathTest, IsUndefined)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(Math::isUndefined(DBL_MAX));
    // The limit itself counts as undefined, and the test is one-sided: large negative values stay
    // defined, so -DBL_MAX is not a marker.
    EXPECT_TRUE(Math::isUndefined(1e308));
    EXPECT_TRUE(Math::isUndefined(nan));
    EXPECT_TRUE(Math::isUndefined(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(Math::isUndefined(-1e308));
    EXPECT_FALSE(Math::isUndefined(9.99e307));
    EXPECT_FALSE(Math::isUndefined(-DBL_MAX));

    EXPECT_TRUE(Math::isUndefined(FLT_MAX));
    // The float limit lies between 2.98e38 and 2.99e38, below FLT_MAX.
    EXPECT_TRUE(Math::isUndefined(2.99e38f));
    EXPECT_TRUE(Math::isUndefined(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(Math::isUndefined(2.98e38f));
    EXPECT_FALSE(Math::isUndefined(-FLT_MAX));
}

TEST(MathTest, AreAlmostEqual)
{
    struct Case { double a; double b; bool equal; };
    const Case cases[] = {
        {0.0, 1e-13, true},    {1.0, 1.0 + 1e-13, true}, {1e-6, -1e-6, false}, {0.0, 1e-11, false},
        {1e-11, 0.0, false},   {5.0, 5.0, true},        {-5.0, -5.0, true},   {-1.0, 1.0, false},
        {1.0, 1.0 + 1e-11, false}, {1e20, 1e20 * (1.0 + 5e-13), true},  {1e-13, -1e-13, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.equal, Math::areAlmostEqual(c.a, c.b)) << c.a << " vs " << c.b;
        EXPECT_EQ(c.equal, Math::areAlmostEqual(c.b, c.a)) << c.b << " vs " << c.a;
    }
}

TEST(MathTest, Crc32)
{
    const char text[] = "123456789";
    // This is the well-known check value of CRC-32 for the nine digits; the length leaves out the
    // terminating zero.
    EXPECT_EQ(0xCBF43926u, Math::crc(text, 9));
    // A null pointer is accepted together with length 0.
    EXPECT_EQ(0u, Math::crc(nullptr, 0));
    const unsigned char zero = 0;
    EXPECT_EQ(0xD202EF8Du, Math::crc(&zero, 1));
}

} // namespace
