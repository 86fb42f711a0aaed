/*
 * Pins the float and byte color types, their conversions into each other and the table of named
 * colors. The central rule is that there are two ways from float to byte: the byte constructors
 * truncate, while rByte() and its siblings round. Both clamp out-of-range input. Colors without an
 * alpha of their own become opaque, and an unknown identifier fails an assertion and falls back to
 * black.
 */
#include "LibCore/zrfAssert.h"
#include "LibCore/zrfColor3f.h"
#include "LibCore/zrfColor3ub.h"
#include "LibCore/zrfColor4f.h"
#include "LibCore/zrfColor4ub.h"
#include "LibCore/zrfLogCaptureScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace {

using zrf::Color3;
using zrf::Color3f;
using zrf::Color3ub;
using zrf::Color4f;
using zrf::Color4ub;

TEST(ColorTest, DefaultsAndLayout)
{
    EXPECT_EQ(Color3f(0, 0, 0), Color3f());
    EXPECT_EQ(Color4f(0, 0, 0, 1), Color4f());
    EXPECT_EQ(Color3ub(0, 0, 0), Color3ub());
    EXPECT_EQ(Color4ub(0, 0, 0, 255), Color4ub());
    // The size checks rule out padding, which ptr() relies on to expose the channels as a plain
    // array, with alpha at index 3.
    static_assert(sizeof(Color3f) == 3 * sizeof(float), "packed channels");
    static_assert(sizeof(Color4ub) == 4, "packed channels");
    static_assert(std::is_trivially_copyable_v<Color4f>, "plain value");

    Color4f c(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(0.4f, c.ptr()[3]);
    // Alpha is changed first so that the next call shows its effect: setting from a three-channel
    // color without an alpha argument resets alpha to 1.
    c.a() = 0.3f;
    c.set(Color3f(1, 0.5f, 0));
    EXPECT_EQ(Color4f(1, 0.5f, 0, 1), c);
    c.set(Color3f(0, 0, 1), 0.25f);
    EXPECT_EQ(Color4f(0, 0, 1, 0.25f), c);
    EXPECT_EQ(Color3f(0, 0, 1), c.toColor3f());
    EXPECT_EQ(Color4f(0.5f, 0.5f, 0.5f, 1), Color4f(Color3f(0.5f, 0.5f, 0.5f)));
    EXPECT_EQ(Color4ub(1, 2, 3, 255), Color4ub(Color3ub(1, 2, 3)));
    EXPECT_EQ(Color4ub(1, 2, 3, 4), Color4ub(Color3ub(1, 2, 3), 4));
}

TEST(ColorTest, NamedColors)
{
    // The value column fixes the numbers of the enumerators, so inserting one in the middle of the
    // list makes this test fail.
    struct Case { Color3::ColorIdent ident; int value; Color3ub bytes; };
    const Case cases[] = {
        {Color3::RED, 0, Color3ub(255, 0, 0)},          {Color3::WHITE, 6, Color3ub(255, 255, 255)},
        {Color3::BLACK, 7, Color3ub(0, 0, 0)},          {Color3::GRAY, 9, Color3ub(128, 128, 128)},
        {Color3::BROWN, 11, Color3ub(165, 42, 42)},     {Color3::DARK_VIOLET, 20, Color3ub(148, 0, 211)},
        {Color3::INDIGO, 25, Color3ub(75, 0, 130)},     {Color3::SKY_BLUE, 33, Color3ub(135, 206, 235)},
        {Color3::STEEL_TEAL, 36, Color3ub(81, 134, 148)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value, static_cast<int>(c.ident));
        EXPECT_EQ(c.bytes, Color3ub(c.ident)) << c.value;
        EXPECT_EQ(Color3f::fromByteColor(c.bytes.r(), c.bytes.g(), c.bytes.b()), Color3f(c.ident)) << c.value;
        EXPECT_EQ(Color4ub(c.bytes, 255), Color4ub(c.ident)) << c.value;
        EXPECT_EQ(Color4f(Color3f(c.ident), 1.0f), Color4f(c.ident)) << c.value;
    }
    // GRAY is byte 128, and 128 / 255 is about 0.50196, not 0.5.
    EXPECT_NEAR(0.50196, Color3f(Color3::GRAY).g(), 1e-5);
    EXPECT_EQ(37, Color3::COLOR_IDENT_COUNT);

    Color3f f;
    f = Color3::YELLOW;
    EXPECT_EQ(Color3f(1, 1, 0), f);
    Color3ub b;
    b = Color3::CYAN;
    EXPECT_EQ(Color3ub(0, 255, 255), b);
}

TEST(ColorTest, UnknownColorIdentAssertsAndGivesBlack)
{
    // Equal to COLOR_IDENT_COUNT, so it is the first value past the table.
    const auto unknown = static_cast<Color3::ColorIdent>(37);
    {
        // The reaction to a failed assertion is switched per scope: here it throws, so the
        // constructor does not finish; further down execution continues, which makes the fallback
        // color observable.
        zrf::Assert::ScopedFailedAction action(zrf::Assert::THROW_EXCEPTION);
        zrf::LogCaptureScope log("orv.zrf");
        try {
            Color3ub c(unknown);
            FAIL() << "no assertion";
        } catch (const std::logic_error& e) {
            // Position 0 means that the text starts with the message; what follows it is left
            // open.
            EXPECT_EQ(0u, std::string(e.what()).find("Unknown ColorIdent"));
        }
    }
    zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope log("orv.zrf");
    EXPECT_EQ(Color3ub(0, 0, 0), Color3ub(unknown));
    // Counted right after the first failure, before the further unknown values below can add
    // messages.
    ASSERT_EQ(1u, log.messages().size());
    EXPECT_EQ(zrf::String("ASSERT:  'Unknown ColorIdent'"), log.messages()[0]);
    EXPECT_EQ(Color3ub(0, 0, 0), Color3ub(static_cast<Color3::ColorIdent>(-1)));
    EXPECT_EQ(Color4ub(0, 0, 0, 255), Color4ub(unknown));
    EXPECT_EQ(Color4f(0, 0, 0, 1), Color4f(unknown));
    EXPECT_EQ(Color3f(0, 0, 0), Color3f(unknown));
}

TEST(ColorTest, FloatToByteConversionTable)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // value, through the byte constructors (truncating), through rByte() (rounding)
    struct Case { float value; unsigned char truncated; unsigned char rounded; };
    // 0.5 * 255 is 127.5, which truncates to 127 and rounds to 128; 0.002 * 255 is 0.51, giving 0
    // and 1. Values above 1 and infinity end at 255, negative ones and NaN at 0. Converting such
    // floats to a byte without clamping first would be undefined behavior.
    const Case cases[] = {
        {0.0f, 0, 0},     {0.5f, 127, 128}, {1.0f, 255, 255}, {1.2f, 255, 255}, {-0.3f, 0, 0},
        {0.999f, 254, 255}, {0.001f, 0, 0}, {0.002f, 0, 1},   {1.0000001f, 255, 255},
        {2.0f, 255, 255},  {300.0f, 255, 255}, {-1e30f, 0, 0}, {nan, 0, 0}, {inf, 255, 255}, {-inf, 0, 0},
    };
    for (const Case& c : cases) {
        const Color3f f(c.value, c.value, c.value);
        EXPECT_EQ(c.truncated, Color3ub(f).r()) << c.value;
        EXPECT_EQ(c.truncated, Color3ub(f).b()) << c.value;
        EXPECT_EQ(c.rounded, f.rByte()) << c.value;
        EXPECT_EQ(c.rounded, f.gByte()) << c.value;
        EXPECT_EQ(c.rounded, f.bByte()) << c.value;
        const Color4ub four(Color4f(c.value, c.value, c.value, c.value));
        EXPECT_EQ(Color4ub(c.truncated, c.truncated, c.truncated, c.truncated), four) << c.value;
    }
}

TEST(ColorTest, ByteRoundTripIsExact)
{
    // Truncation makes this delicate: if v / 255 * 255 landed slightly below v, the byte would
    // come back as v - 1. All 256 values are therefore tried.
    for (int v = 0; v < 256; ++v) {
        const unsigned char byte = static_cast<unsigned char>(v);
        const Color3f f(Color3ub(byte, byte, byte));
        EXPECT_EQ(byte, Color3ub(f).r()) << v;
        EXPECT_EQ(byte, f.rByte()) << v;
        const Color4f f4(Color4ub(byte, 0, 0, byte));
        EXPECT_EQ(Color4ub(byte, 0, 0, byte), Color4ub(f4)) << v;
    }
}

TEST(ColorTest, IsValid)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(Color3f(0, 1, 0.5f).isValid());
    // This is the next float above 1, so the range check has no tolerance.
    EXPECT_FALSE(Color3f(0, 1.0000001f, 0).isValid());
    // Comparisons with NaN are false, so a check that only looks for values below 0 or above 1
    // would let it pass.
    EXPECT_FALSE(Color3f(0, 0, nan).isValid());
    EXPECT_FALSE(Color3f(-0.0001f, 0, 0).isValid());
    EXPECT_TRUE(Color4f(0, 0, 0, 1).isValid());
    // Alpha is held to the same range as the color channels.
    EXPECT_FALSE(Color4f(0, 0, 0, 1.5f).isValid());
    EXPECT_FALSE(Color4f(0, 0, 0, nan).isValid());
}

} // namespace
