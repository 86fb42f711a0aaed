/*
 * Pins the colours that a legend gives to its levels, to positions along its range and to values
 * outside it. Some tests start from a legend in levels mode with a chosen scheme, others from a
 * default legend that they recolour or cut with control points. Expected colours are mostly
 * written out as exact bytes, so a change in rounding shows up as well as a change of scheme. The
 * batch placement of control points is instead compared with the result of single calls, and the
 * last tests cover fallbacks, log messages and the colours above and below the range.
 */
#include "LibUnstructDisplay/XQColorLegend.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfRef.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// Puts the legend into levels mode and sets the number of levels before the scheme, so the scheme
// is applied to a legend that already has its final count.
zrf::ref<XQColorLegend> LevelsLegendWithColoring(int numLevels, XQLegendColoring coloring)
{
    zrf::ref<XQColorLegend> legend = new XQColorLegend;
    legend->SetMode(XQ_LEGEND_LEVELS);
    legend->SetNumLevels(numLevels, true);
    legend->SetLegendColoring(coloring, true);
    return legend;
}

::testing::AssertionResult ColorIs(const XQByteColor& actual, int r, int g, int b)
{
    if (actual.r == r && actual.g == g && actual.b == b) {
        return ::testing::AssertionSuccess();
    }
    // The channels are cast to int because a stream would print an unsigned char as a character.
    return ::testing::AssertionFailure() << "colour (" << int(actual.r) << ", " << int(actual.g) << ", "
                                         << int(actual.b) << "), expected (" << r << ", " << g << ", " << b << ")";
}

} // namespace

// Five normal levels step through blue, cyan, green, yellow and red, and the reversed scheme runs
// the other way. The 14-level rows check a blended colour between those steps, and the single
// reversed level shows that one level takes the scheme's first colour, red.
TEST(XQColorLegendColors, LevelColoursOfTheNormalSchemes)
{
    struct Case
    {
        int numLevels;
        XQLegendColoring coloring;
        int level;
        XQByteColor color;
    };
    const Case cases[] = {
        {5, XQ_LEGEND_COLORING_NORMAL, 0, {0, 0, 255}},
        {5, XQ_LEGEND_COLORING_NORMAL, 1, {0, 255, 255}},
        {5, XQ_LEGEND_COLORING_NORMAL, 2, {0, 255, 0}},
        {5, XQ_LEGEND_COLORING_NORMAL, 3, {255, 255, 0}},
        {5, XQ_LEGEND_COLORING_NORMAL, 4, {255, 0, 0}},
        {5, XQ_LEGEND_COLORING_NORMAL_REVERSED, 0, {255, 0, 0}},
        {5, XQ_LEGEND_COLORING_NORMAL_REVERSED, 1, {255, 255, 0}},
        {5, XQ_LEGEND_COLORING_NORMAL_REVERSED, 4, {0, 0, 255}},
        {14, XQ_LEGEND_COLORING_NORMAL, 0, {0, 0, 255}},
        {14, XQ_LEGEND_COLORING_NORMAL, 6, {0, 255, 65}},
        {14, XQ_LEGEND_COLORING_NORMAL, 13, {255, 0, 0}},
        {1, XQ_LEGEND_COLORING_NORMAL_REVERSED, 0, {255, 0, 0}},
    };
    for (const Case& c : cases) {
        zrf::ref<XQColorLegend> legend = LevelsLegendWithColoring(c.numLevels, c.coloring);
        const XQLegendLevel& level = legend->GetLevel(c.level);
        EXPECT_TRUE(ColorIs(level.GetTopColor(), c.color.r, c.color.g, c.color.b))
            << c.numLevels << " levels, coloring " << c.coloring << ", level " << c.level;
        // In levels mode a level has one flat colour, so its top and bottom agree. Colours that
        // come from the scheme also leave the level's colour-set flag off.
        EXPECT_EQ(level.GetTopColor(), level.GetBottomColor());
        EXPECT_FALSE(level.GetColorSet());
    }
}

TEST(XQColorLegendColors, ContinuousSchemeColours)
{
    struct Case
    {
        XQLegendColoring coloring;
        double t;
        XQByteColor color;
        int alpha;
    };
    const Case cases[] = {
        {XQ_LEGEND_COLORING_NORMAL, 0.35, {0, 255, 254}, 255},
        {XQ_LEGEND_COLORING_NORMAL, 0.65, {255, 254, 0}, 255},
        {XQ_LEGEND_COLORING_NORMAL, -1.0, {0, 0, 255}, 255},
        {XQ_LEGEND_COLORING_TEAL_TABLE, 0.05, {8, 40, 39}, 255},
        {XQ_LEGEND_COLORING_TEAL_TABLE, 1.0, {255, 255, 255}, 255},
        {XQ_LEGEND_COLORING_BLACK_TO_WHITE, 0.5, {127, 127, 127}, 255},
        {XQ_LEGEND_COLORING_TRANSPARENT_WHITE, 0.5, {255, 255, 255}, 127},
    };
    for (const Case& c : cases) {
        zrf::ref<XQColorLegend> legend = new XQColorLegend;
        legend->SetLegendColoring(c.coloring, true);
        XQByteColor color;
        // Starts at 0 so that an expected alpha of 255 proves the call wrote it.
        unsigned char alpha = 0;
        legend->GetColorFromRelPos(c.t, &color, &alpha);
        EXPECT_TRUE(ColorIs(color, c.color.r, c.color.g, c.color.b)) << "coloring " << c.coloring << " at " << c.t;
        EXPECT_EQ(c.alpha, alpha);
    }
}

// Passing true lays the scheme over the levels backwards, so the normal blue, green, red becomes
// red, green, blue. The outer colours follow: above takes the blue of the new top level and below
// the red of the new bottom one.
TEST(XQColorLegendColors, ReversedRecolouringSwapsAboveAndBelow)
{
    zrf::ref<XQColorLegend> legend = LevelsLegendWithColoring(3, XQ_LEGEND_COLORING_NORMAL);
    EXPECT_TRUE(legend->UpdateLevelColors(true));
    EXPECT_TRUE(ColorIs(legend->GetLevel(0).GetTopColor(), 255, 0, 0));
    EXPECT_TRUE(ColorIs(legend->GetLevel(1).GetTopColor(), 0, 255, 0));
    EXPECT_TRUE(ColorIs(legend->GetLevel(2).GetTopColor(), 0, 0, 255));
    EXPECT_EQ(XQByteColor::BLUE, legend->GetAboveColor());
    EXPECT_EQ(XQByteColor::RED, legend->GetBelowColor());
    legend->RemoveAllLevels();
    // Without levels there is nothing to recolour, and the call reports that with false.
    EXPECT_FALSE(legend->UpdateLevelColors(false));
}

// The scheme varies the alpha and not the colour: white at both ends, from 0 at the bottom to 255
// at the top. One level is enough because the alpha is blended within it. Values below the range
// stay clear too, and the checks before and after show that the texture becomes transparent
// through this scheme.
TEST(XQColorLegendColors, TransparentWhiteIsOneLevelFromClearToOpaque)
{
    zrf::ref<XQColorLegend> legend = new XQColorLegend;
    EXPECT_FALSE(legend->GetTransparentTexture());
    legend->SetLegendColoring(XQ_LEGEND_COLORING_TRANSPARENT_WHITE, true);
    // Stops the test unless there is exactly one level, as level 0 is read next.
    ASSERT_EQ(1, legend->GetNumLevels());
    const XQLegendLevel& level = legend->GetLevel(0);
    EXPECT_EQ(XQByteColor::WHITE, level.GetBottomColor());
    EXPECT_EQ(XQByteColor::WHITE, level.GetTopColor());
    EXPECT_EQ(0, level.GetBottomAlpha());
    EXPECT_EQ(255, level.GetTopAlpha());
    EXPECT_EQ(0, legend->GetBelowAlpha());
    EXPECT_TRUE(legend->GetTransparentLevels());
    EXPECT_TRUE(legend->GetTransparentTexture());
}

// The point at 0.5 falls on the boundary between levels 2 and 3, so it colours the top of one and
// the bottom of the other, and the legend has six levels afterwards.
TEST(XQColorLegendColors, ControlPointOnABoundaryRecoloursBothNeighbours)
{
    zrf::ref<XQColorLegend> legend = new XQColorLegend;
    const XQByteColor magenta(255, 0, 255);
    EXPECT_TRUE(legend->SetInterpolationColor(0.5, magenta, 200));
    ASSERT_EQ(6, legend->GetNumLevels());
    EXPECT_EQ(magenta, legend->GetLevel(2).GetTopColor());
    EXPECT_EQ(200, legend->GetLevel(2).GetTopAlpha());
    EXPECT_EQ(magenta, legend->GetLevel(3).GetBottomColor());

    // Inside a level: split into two.
    EXPECT_TRUE(legend->SetInterpolationColor(0.6, magenta, 255));
    // Level 3 now ends at 0.6 and a new level 4 begins there, which raises the count from six to
    // seven. The new level keeps the yellow that the undivided level had at its top.
    ASSERT_EQ(7, legend->GetNumLevels());
    EXPECT_DOUBLE_EQ(0.6, legend->GetLevel(3).GetRange().GetMax());
    EXPECT_EQ(magenta, legend->GetLevel(4).GetBottomColor());
    EXPECT_TRUE(ColorIs(legend->GetLevel(4).GetTopColor(), 255, 255, 0));
}

// Many control points placed at once give the levels one call per point gives, in every order: rising values
// (placed without a walk over the levels before the last), falling, shuffled and repeated ones, values equal
// within the tolerance, at the range's ends, beyond them (clamped), about zero and of a magnitude XQFeq takes as
// zero, on a logarithmic legend, and on a legend that keeps levels of its own.
TEST(XQColorLegendColors, ControlPointsPlacedAtOnceGiveTheLevelsOfOneCallEach)
{
    // The name goes into the failure trace. With keepLevels set, the points are placed among the
    // legend's default levels; otherwise those are removed first.
    struct Case
    {
        const char* name;
        double min;
        double max;
        std::vector<double> values;
        bool logarithmic;
        bool keepLevels;
    };
    std::vector<double> many;
    // Gives 0, 0.5, 1 and so on up to 999.5, which lies within the case's range of 0 to 1000.
    for (int k = 0; k < 2000; ++k) many.push_back(0.5 * k);
    const Case cases[] = {
        {"one", 0.0, 1.0, {0.25}, false, false},
        {"rising", 0.0, 1000.0, many, false, false},
        {"rising from the minimum to the maximum", 0.0, 3.0, {0.0, 1.0, 2.0, 3.0}, false, false},
        {"falling", 0.0, 10.0, {9.0, 7.0, 5.0, 1.0}, false, false},
        {"shuffled with repeats", -5.0, 5.0, {2.0, -3.0, 2.0, 4.0, -3.0, 0.0, 1.0}, false, false},
        {"within the tolerance", 0.0, 2.0, {1.0, 1.0 + 1e-14, 1.5, 1.5 * (1.0 + 1e-13)}, false, false},
        {"beyond the ends", 0.0, 1.0, {-1.0, 0.5, 2.0, 3.0}, false, false},
        {"about zero", -1.0, 1.0, {-1e-70, 0.0, 1e-70, 1e-65, 0.5}, false, false},
        {"from a minimum of a magnitude taken as zero", -1e-70, 1.0, {0.25, 0.5}, false, false},
        {"logarithmic", 1.0, 1000.0, {1.0, 10.0, 100.0, 500.0, 1000.0}, true, false},
        {"rising over levels kept", 0.0, 1.0, {0.1, 0.3, 0.35, 0.9}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<XQByteColor> colors;
        for (size_t k = 0; k < c.values.size(); ++k) {
            // The colour encodes the position k, not the value, so k = 300 gives (44, 1, 211).
            // Repeated values therefore carry different colours, and applying them in the wrong
            // order would show: 2.0 at k = 0 and at k = 2 has blue 255 and then 253.
            colors.push_back(XQByteColor(static_cast<unsigned char>(k % 256), static_cast<unsigned char>(k / 256),
                                         static_cast<unsigned char>(255 - k % 256)));
        }
        zrf::ref<XQColorLegend> legends[2];
        // Both legends get the same range, scale and starting levels, so a difference can come
        // just from how the points are placed.
        for (zrf::ref<XQColorLegend>& legend : legends) {
            legend = new XQColorLegend;
            legend->SetRange(XQRealRange(c.min, c.max), true);
            if (c.logarithmic) legend->SetLogarithmic(true, true);
            if (!c.keepLevels) legend->RemoveAllLevels();
        }
        // The first legend gets one call per value and serves as the reference; the second gets
        // the whole list in one call.
        for (size_t k = 0; k < c.values.size(); ++k) legends[0]->SetInterpolationColor(c.values[k], colors[k], 200);
        legends[1]->SetInterpolationColors(c.values.data(), colors.data(), static_cast<int>(c.values.size()), 200);
        // The counts must agree before the loop, which uses the first legend's count to index
        // both.
        ASSERT_EQ(legends[0]->GetNumLevels(), legends[1]->GetNumLevels());
        for (int i = 0; i < legends[0]->GetNumLevels(); ++i) {
            const XQLegendLevel& one = legends[0]->GetLevel(i);
            const XQLegendLevel& once = legends[1]->GetLevel(i);
            SCOPED_TRACE(i);
            // Limits are compared exactly and not within a tolerance, so the batch call has to
            // arrive at the same doubles as the single calls.
            EXPECT_EQ(one.GetRange().GetMin(), once.GetRange().GetMin());
            EXPECT_EQ(one.GetRange().GetMax(), once.GetRange().GetMax());
            EXPECT_EQ(one.GetLogMin(), once.GetLogMin());
            EXPECT_EQ(one.GetLogRangeSize(), once.GetLogRangeSize());
            EXPECT_EQ(one.GetBottomColor(), once.GetBottomColor());
            EXPECT_EQ(one.GetTopColor(), once.GetTopColor());
            EXPECT_EQ(one.GetBottomAlpha(), once.GetBottomAlpha());
            EXPECT_EQ(one.GetTopAlpha(), once.GetTopAlpha());
            EXPECT_EQ(one.GetColorSet(), once.GetColorSet());
        }
    }
}

// On the default range, 2.0 lies above and -2.0 below, and each takes its own outer colour. The
// largest double is not treated as a very high value: it stands for undefined and gives the grey
// (150, 150, 150).
TEST(XQColorLegendColors, ColourOfAValue)
{
    zrf::ref<XQColorLegend> legend = new XQColorLegend;
    legend->SetAboveColor(XQByteColor(10, 20, 30), 255);
    legend->SetBelowColor(XQByteColor(40, 50, 60), 255);
    XQByteColor color;
    legend->GetInterpolatedColor(2.0, &color);
    EXPECT_TRUE(ColorIs(color, 10, 20, 30));
    legend->GetInterpolatedColor(-2.0, &color);
    EXPECT_TRUE(ColorIs(color, 40, 50, 60));
    legend->GetInterpolatedColor(std::numeric_limits<double>::max(), &color);
    EXPECT_TRUE(ColorIs(color, 150, 150, 150));
    // The minimum itself belongs to the range, so it gets the blue of the first level and not the
    // below colour.
    legend->GetInterpolatedColor(0.0, &color);
    EXPECT_TRUE(ColorIs(color, 0, 0, 255));
    // Halfway between (0, 255, 255) at 0.35 and (0, 255, 0) at 0.5.
    const zrf::Color3ub mapped = legend->mapToColor(0.425);
    EXPECT_EQ(0, mapped.r());
    EXPECT_EQ(255, mapped.g());
    // Half of 255 is 127.5, which is cut to 127.
    EXPECT_EQ(127, mapped.b());
}

// A legend counts as custom when its levels no longer match what its scheme would give. A new
// range alone rescales the levels and keeps the match, while one changed level colour or one extra
// control point breaks it.
TEST(XQColorLegendColors, CustomColouringIsDetected)
{
    zrf::ref<XQColorLegend> legend = new XQColorLegend;
    EXPECT_FALSE(legend->HasCustomLegendColoring());
    legend->SetRange(XQRealRange(-4.0, 8.0), true);
    EXPECT_FALSE(legend->HasCustomLegendColoring());
    legend->GetLevel(2).SetTopColor(XQByteColor(1, 2, 3), 255);
    EXPECT_TRUE(legend->HasCustomLegendColoring());

    zrf::ref<XQColorLegend> extraPoint = new XQColorLegend;
    extraPoint->SetInterpolationColor(0.3, XQByteColor(0, 200, 255), 255);
    EXPECT_TRUE(extraPoint->HasCustomLegendColoring());

    zrf::ref<XQColorLegend> levels = LevelsLegendWithColoring(7, XQ_LEGEND_COLORING_NORMAL_REVERSED);
    EXPECT_FALSE(levels->HasCustomLegendColoring());
    // Lays the colours out in the reverse of the legend's scheme, so the levels stop matching it
    // although no single colour was set by hand.
    levels->UpdateLevelColors(true);
    EXPECT_TRUE(levels->HasCustomLegendColoring());
}

// A number that is not a known scheme must not be stored: the legend falls back to the normal
// scheme, including its red above colour, and writes one log line with the number. The capture is
// created first so that it receives that line.
TEST(XQColorLegendColors, UnknownColouringIsStoredAsNormalWithAWarning)
{
    zrf::LogCaptureScope capture(zrf::String("orv.zrf.unstruct"), 4);
    zrf::ref<XQColorLegend> legend = new XQColorLegend;
    legend->SetLegendColoring(static_cast<XQLegendColoring>(25), true);
    EXPECT_EQ(XQ_LEGEND_COLORING_NORMAL, legend->GetLegendColoring());
    EXPECT_EQ(XQByteColor::RED, legend->GetAboveColor());
    const std::vector<zrf::String> lines = capture.lines();
    // The count is asserted because lines[0] would be out of range if nothing had been logged.
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].toStdString().find("warn"));
    EXPECT_NE(std::string::npos, lines[0].toStdString().find("25"));
}

// Checks that the output colours hold a defined value even when the assertion for an unhandled
// case is told to continue.
TEST(XQColorLegendColors, UnhandledColouringWritesTheUndefinedColourBeforeTheAssertion)
{
    // Lets execution go on past a failed assertion for the length of this test, so that the calls
    // return and their results can be checked.
    zrf::Assert::ScopedFailedAction keepGoing(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture("orv.zrf");
    // The start value differs from the expected 150 in each channel, so a colour left unwritten
    // would fail the check.
    XQByteColor above(1, 1, 1);
    XQByteColor below(1, 1, 1);
    XQColorLegend::GetDefaultAboveBelowColor(static_cast<XQLegendColoring>(18), &above, &below);
    EXPECT_TRUE(ColorIs(above, 150, 150, 150));
    EXPECT_TRUE(ColorIs(below, 150, 150, 150));

    zrf::ref<XQColorLegend> legend = new XQColorLegend;
    XQByteColor color(1, 1, 1);
    // Here the scheme is valid, and it is the count of 14 that has no hardcoded colours.
    legend->GetHardcodedLevelColor(0, 14, &color);
    EXPECT_TRUE(ColorIs(color, 150, 150, 150));

    const std::vector<zrf::String> messages = capture.messages();
    // The messages come in the order of the two calls: first the scheme, then the number of
    // levels.
    ASSERT_EQ(2u, messages.size());
    EXPECT_NE(std::string::npos, messages[0].toStdString().find("Unhandled legend coloring"));
    EXPECT_NE(std::string::npos, messages[1].toStdString().find("Unhandled number of levels"));
}

// Covers both sources of the outer colours: the fixed defaults of a scheme, and the colours of the
// legend's own lowest and highest levels.
TEST(XQColorLegendColors, DefaultAboveBelowColoursOfTheSchemes)
{
    XQByteColor above;
    XQByteColor below;
    XQColorLegend::GetDefaultAboveBelowColor(XQ_LEGEND_COLORING_TERRAIN_TABLE, &above, &below);
    EXPECT_TRUE(ColorIs(above, 100, 75, 50));
    EXPECT_TRUE(ColorIs(below, 156, 206, 49));
    unsigned char aboveAlpha = 0;
    unsigned char belowAlpha = 0;
    XQColorLegend::GetDefaultAboveBelowAlpha(XQ_LEGEND_COLORING_TRANSPARENT_WHITE, &aboveAlpha, &belowAlpha);
    EXPECT_EQ(255, aboveAlpha);
    EXPECT_EQ(0, belowAlpha);

    zrf::ref<XQColorLegend> legend = LevelsLegendWithColoring(4, XQ_LEGEND_COLORING_NORMAL);
    // The alpha of 100 is there to show what is copied: below takes the colour (1, 2, 3) from the
    // lowest level but keeps an alpha of 255.
    legend->GetLevel(0).SetColor(XQByteColor(1, 2, 3), 100);
    legend->SetAboveBelowColorFromMinMaxColor();
    EXPECT_TRUE(ColorIs(legend->GetBelowColor(), 1, 2, 3));
    EXPECT_EQ(255, legend->GetBelowAlpha());
    // The highest level was not changed, so above gets the red of the normal scheme.
    EXPECT_TRUE(ColorIs(legend->GetAboveColor(), 255, 0, 0));
}
