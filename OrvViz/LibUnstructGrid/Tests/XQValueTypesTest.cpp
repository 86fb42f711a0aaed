/*
 * Pins the edge behaviour of the small value types: coordinates, sizes, rectangles, ranges and
 * colours. The tests build their values locally and share no state, so their order doesn't matter.
 * Within a test, though, one object is often carried through a chain of calls, so an expectation
 * may depend on the statements before it. Much of what is fixed here is what callers meet at the
 * limits: the largest value of a number type standing for undefined, results after a failed
 * operation, and the rounding of colour channels.
 */
#include "LibUnstructGrid/Base/XQByteColor.h"
#include "LibUnstructGrid/Base/XQFloatCoord2D.h"
#include "LibUnstructGrid/Base/XQFloatMinMax.h"
#include "LibUnstructGrid/Base/XQFloatRange.h"
#include "LibUnstructGrid/Base/XQFloatRect.h"
#include "LibUnstructGrid/Base/XQFloatSize2D.h"
#include "LibUnstructGrid/Base/XQIntCoord2D.h"
#include "LibUnstructGrid/Base/XQIntRange.h"
#include "LibUnstructGrid/Base/XQIntRect.h"
#include "LibUnstructGrid/Base/XQIntSize2D.h"
#include "LibUnstructGrid/Base/XQRGBAColor.h"
#include "LibUnstructGrid/Base/XQRGBColor.h"
#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Base/XQRealRange.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>

TEST(XQValueTypes, CoordinatesSizesAndRects)
{
    EXPECT_TRUE(XQFloatSize2D(1, 2) != XQFloatSize2D(1, 3));
    EXPECT_FALSE(XQFloatSize2D(1, 2) != XQFloatSize2D(1, 2));
    XQFloatCoord2D c;
    c.SetUndefined();
    EXPECT_TRUE(c.IsUndefined());
    EXPECT_TRUE(XQIntCoord2D::ZERO.IsZero());
    // One undefined component is enough: the width of 3 is ordinary, but the INT_MAX height makes
    // the size undefined.
    XQIntSize2D s(3, INT_MAX);
    EXPECT_TRUE(s.IsUndefined());

    XQFloatRect r(0, 0, 10, 10);
    // The right edge is outside while the minimum corner is inside, so two rectangles that share a
    // vertical edge don't both claim a point on it.
    EXPECT_FALSE(r.PointInRect(10, 5));
    EXPECT_TRUE(r.PointInRect(0, 0));
    // A failed intersection still changes r: x collapses to 0..0 while y is clipped to 2..8.
    // Callers must go by the return value and can't expect the old rectangle back.
    EXPECT_FALSE(r.Intersect(XQFloatRect(20, 2, 30, 8)));
    EXPECT_EQ(r, XQFloatRect(0, 2, 0, 8));
    XQFloatRect both(0, 0, 10, 10);
    EXPECT_TRUE(both.Intersect(XQFloatRect(5, -5, 20, 5)));
    EXPECT_EQ(both, XQFloatRect(5, 0, 10, 5));
    XQFloatRect n(4, 3, 1, 1);
    n.Normalize();
    EXPECT_EQ(n, XQFloatRect(1, 1, 4, 3));
    // Inflate moves both sides of an axis, so the 3 x 2 rectangle grows by 2 each way to 5 x 4.
    n.Inflate(1, 1);
    EXPECT_EQ(n.Size(), XQFloatSize2D(5, 4));
    // Zero width alone makes the rectangle empty, yet Size still reports the height of 4.
    XQIntRect ir(1, 1, 1, 5);
    EXPECT_TRUE(ir.IsEmpty());
    EXPECT_EQ(ir.Size(), XQIntSize2D(0, 4));
}

TEST(XQValueTypes, ScaleFitInside)
{
    // The smaller of the two ratios scales both dimensions: 200x100 in 50x50 has the ratios 0.25
    // and 0.5, so 0.25 gives 50x25.
    const struct
    {
        XQIntSize2D size;
        XQIntSize2D box;
        XQIntSize2D expected;
    } cases[] = {
        {{200, 100}, {50, 50}, {50, 25}},
        {{100, 200}, {50, 50}, {25, 50}},
        {{0, 0}, {50, 50}, {0, 0}},
        {{200, 100}, {0, 0}, {200, 100}},
        // A zero dimension on either side leaves the size as it is.
        {{200, 0}, {50, 50}, {200, 0}},
        {{0, 100}, {50, 50}, {0, 100}},
        {{200, 100}, {50, 0}, {200, 100}},
    };
    for (const auto& c : cases) {
        XQIntSize2D s = c.size;
        s.ScaleFitInside(c.box);
        EXPECT_EQ(s, c.expected) << c.size.width << "x" << c.size.height;
    }
}

TEST(XQValueTypes, Ranges)
{
    XQFloatRange f;
    f.SetInvalid();
    EXPECT_TRUE(f.IsUndefined());
    EXPECT_FALSE(f.IsValid(false));
    // The first value given to an invalid range becomes both of its bounds.
    EXPECT_TRUE(f.Update(5.0f, false));
    EXPECT_EQ(f.GetMin(), 5.0f);
    EXPECT_EQ(f.GetMax(), 5.0f);
    // With true as the second argument the largest float counts as undefined and is skipped; with
    // false, as for i below, the sentinel is an ordinary value and becomes a bound.
    EXPECT_FALSE(f.Update(FLT_MAX, true));
    EXPECT_EQ(f.GetMax(), 5.0f);

    XQIntRange i;
    EXPECT_FALSE(i.Update(INT_MAX, true));
    EXPECT_TRUE(i.Update(INT_MAX, false));
    EXPECT_EQ(i.GetMax(), INT_MAX);
    XQIntRange i01(0, 1);
    EXPECT_FALSE(i01.ValueInRange(2));

    XQRealRange r(0, 1);
    // The double range allows a small tolerance at its bounds: 1e-13 beyond still counts as
    // inside, 1e-9 doesn't.
    EXPECT_TRUE(r.ValueInRange(1 + 1e-13));
    EXPECT_FALSE(r.ValueInRange(1 + 1e-9));
    double v = 3;
    EXPECT_TRUE(r.ClampValue(&v));
    EXPECT_EQ(v, 1.0);
    // A range of zero width has no relative position, so the largest value of the type is returned
    // instead of the result of 0 / 0.
    EXPECT_EQ(XQRealRange(2, 2).GetRelativeValue(2), DBL_MAX);
    EXPECT_EQ(XQFloatRange(2, 2).GetRelativeValue(2), FLT_MAX);
    EXPECT_DOUBLE_EQ(XQRealRange(2, 4).GetRelativeValue(3), 0.5);
    EXPECT_TRUE(XQRealRange(0, DBL_MAX).IsInvalid(true));

    XQRealMinMax mm;
    // The second argument is the index kept with the value. Here 4 comes from index 0 and -1 from
    // index 1, while DBL_MAX is skipped.
    mm.Update(4, 0, false);
    mm.Update(-1, 1, false);
    mm.Update(DBL_MAX, 2, true);
    EXPECT_EQ(mm.GetMinIndex(), 1);
    EXPECT_EQ(mm.GetMaxIndex(), 0);
    XQRealMinMax other;
    other.Update(10, 7, false);
    EXPECT_TRUE(mm.Update(other, true));
    EXPECT_EQ(mm.GetMax(), 10.0);
    EXPECT_EQ(mm.GetMaxIndex(), 7);
    mm.Reset();
    EXPECT_EQ(mm.GetMin(), 1e300);
    EXPECT_EQ(mm.GetMaxIndex(), -1);
}

TEST(XQValueTypes, ByteColourConversionsClamp)
{
    // Scaling is by 255 and mostly drops the fraction (127.5 gives 127, 254.745 gives 254), but
    // 0.99984 gives 254.96 and must become 255, so a plain cast would fail.
    EXPECT_EQ(XQByteColor(XQRGBColor(0.5f, 0.5f, 0.5f)), XQByteColor(127, 127, 127));
    EXPECT_EQ(XQByteColor(XQRGBColor(0.99984f, 0.0f, 1.0f)), XQByteColor(255, 0, 255));
    EXPECT_EQ(XQByteColor(XQRGBAColor(0.999f, 0.5f, 0.0f, 0.3f)), XQByteColor(254, 127, 0));
    // Out-of-range channels clamp instead of wrapping.
    EXPECT_EQ(XQByteColor(XQRGBColor(1.5f, -0.5f, 2.0f)), XQByteColor(255, 0, 255));
    XQByteColor b;
    b.SetFromFloat(-1.0f, 1.01f, 0.5f);
    EXPECT_EQ(b, XQByteColor(0, 255, 127));
    b.Scale(3.0f);
    EXPECT_EQ(b, XQByteColor(0, 255, 255));
    b.Invert();
    EXPECT_EQ(b, XQByteColor(255, 0, 0));
    // The tolerance is inclusive and applies per channel: the differences are 2, 2 and 0, and
    // their sum of 4 doesn't matter.
    EXPECT_TRUE(XQByteColor(10, 20, 30).IsEqual(XQByteColor(12, 18, 30), 2));
    EXPECT_FALSE(XQByteColor(10, 20, 30).IsEqual(XQByteColor(12, 18, 30), 0));
    EXPECT_EQ(XQByteColor::LIGHTGRAY, XQByteColor(192, 192, 192));
    EXPECT_EQ(XQByteColor::DARKGRAY, XQByteColor(64, 64, 64));
    EXPECT_EQ(XQByteColor::YELLOWGREEN, XQByteColor(154, 205, 50));

    const XQRGBColor back(XQByteColor(255, 0, 51));
    EXPECT_FLOAT_EQ(back.b, 0.2f);
    EXPECT_EQ(XQRGBAColor(XQByteColor::WHITE).a, 1.0f);
    EXPECT_FALSE(XQRGBAColor(0, 0, 0, 1.5f).CheckRanges());
    EXPECT_TRUE(XQRGBColor(0, 0.5f, 1).CheckRanges());
    EXPECT_EQ(XQRGBColor(1, 1, 0).GetContrastColor(), XQRGBColor(0, 0, 0));
    EXPECT_EQ(XQRGBColor(0, 0, 1).GetContrastColor(), XQRGBColor(1, 1, 1));
}

TEST(XQValueTypes, HsvAndHslRoundTrips)
{
    const XQRGBColor samples[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.25f, 0.5f, 0.25f},
                                  {0.9f, 0.3f, 0.6f}, {0.1f, 0.2f, 0.7f}, {0.5f, 0.5f, 0.5f}};
    for (const XQRGBColor& c : samples) {
        float h, s, v;
        // The grey sample yields hue -1 with saturation 0, so the setter has to accept that hue
        // for the round trip to work.
        c.GetAsHSV(&h, &s, &v);
        XQRGBColor hsv;
        EXPECT_TRUE(hsv.SetFromHSV(h, s, v));
        EXPECT_NEAR(hsv.r, c.r, 1e-5);
        EXPECT_NEAR(hsv.g, c.g, 1e-5);
        EXPECT_NEAR(hsv.b, c.b, 1e-5);
        float l;
        c.GetAsHSL(&h, &s, &l);
        XQRGBColor hsl;
        EXPECT_TRUE(hsl.SetFromHSL(h, s, l));
        EXPECT_NEAR(hsl.r, c.r, 1e-5);
        EXPECT_NEAR(hsl.g, c.g, 1e-5);
        EXPECT_NEAR(hsl.b, c.b, 1e-5);
    }

    float h, s, l;
    // The largest channel is 0.5 and the smallest 0.25, so l = 0.75 / 2 = 0.375 and s = 0.25 /
    // 0.75 = 1/3.
    XQRGBColor(0.25f, 0.5f, 0.25f).GetAsHSL(&h, &s, &l);
    EXPECT_FLOAT_EQ(h, 120.0f);
    EXPECT_FLOAT_EQ(s, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(l, 0.375f);
    // Null outputs are skipped, and pure red is reported as 360, not 0.
    XQRGBColor(1, 0, 0).GetAsHSL(&h, nullptr, nullptr);
    EXPECT_EQ(h, 360.0f);
    XQRGBColor(0.5f, 0.5f, 0.5f).GetAsHSV(&h, &s, nullptr);
    EXPECT_EQ(h, -1.0f);
    EXPECT_EQ(s, 0.0f);

    XQRGBColor c(0.1f, 0.2f, 0.3f);
    EXPECT_FALSE(c.SetFromHSV(-10, 1, 1));
    EXPECT_EQ(c, XQRGBColor(0.1f, 0.2f, 0.3f));
    // With saturation 0 the hue has no meaning and isn't checked, so the -10 rejected above passes
    // here.
    EXPECT_TRUE(c.SetFromHSV(-10, 0, 0.5f));
    EXPECT_EQ(c, XQRGBColor(0.5f, 0.5f, 0.5f));
    EXPECT_FALSE(c.SetFromHSL(400, 1, 0.5f));
    EXPECT_TRUE(c.SetFromHSV(std::numeric_limits<float>::quiet_NaN(), 1, 1));
    EXPECT_EQ(c, XQRGBColor(0.5f, 0.5f, 0.5f));
}
