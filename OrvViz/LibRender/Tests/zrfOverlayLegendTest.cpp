#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibRender/zrfOverlayCategoryLegend.h"
#include "LibRender/zrfOverlayColorLegendContinuousDomain.h"
#include "LibRender/zrfTextDrawer.h"
#include "zrfLegendTestFont.h"
#include "zrfLegendTestMapper.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace zrf;

namespace {

// Copies the ticks out, so that a test can hold on to them while later calls change the legend.
std::vector<double> ticksOf(const OverlayColorLegendContinuousDomain& legend)
{
    const Array<double>& ticks = legend.tickValues();
    return std::vector<double>(ticks.ptr(), ticks.ptr() + ticks.size());
}

void expectTicks(const std::vector<double>& expected, const std::vector<double>& actual, const std::string& what)
{
    // ASSERT leaves this helper only, not the calling test; it keeps the loop from reading past
    // the shorter vector.
    ASSERT_EQ(expected.size(), actual.size()) << what;
    // The tolerance is relative above 1 and absolute below it: 20000 may be off by 2e-5, 0.5 by
    // 1e-9.
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(expected[i], actual[i], 1e-9 * std::max(1.0, std::fabs(expected[i]))) << what << " tick " << i;
}

class ColorLegend : public ::testing::Test
{
protected:
    ref<LegendTestFont> m_font = new LegendTestFont;
    // Members are initialised in the order they are declared, so the font has to stay above the
    // legend built from it.
    ref<OverlayColorLegendContinuousDomain> m_legend = new OverlayColorLegendContinuousDomain(m_font.p());
};

} // namespace

TEST_F(ColorLegend, Defaults)
{
    EXPECT_EQ(10, m_legend->priority());
    EXPECT_EQ(Vec2ui(200, 200), m_legend->sizeHint());
    EXPECT_EQ(Vec2ui(200, 200), m_legend->maximumSize());
    EXPECT_EQ('g', m_legend->numericFormat());
    EXPECT_EQ(-1, m_legend->numericPrecision());
    EXPECT_EQ(OverlayColorLegendContinuousDomain::TICKMARKS_FOLLOW_LAYOUT, m_legend->tickMarksPosition());
    EXPECT_EQ(1.0, m_legend->numericScalingFirstDegreeTerm());
    Color3f c;
    // The colour is written even though the answer is false, so a caller can read the stored
    // colour while the mode is off.
    EXPECT_FALSE(m_legend->isSingleColorZeroRangeModeEnabled(&c));
    EXPECT_EQ(Color3f(0, 0, 1), c);

    // No height is negative, so -1 would show that customMarkerHeights() left a value unwritten.
    float above = -1, below = -1;
    m_legend->addCustomMarker(OverlayColorLegendContinuousDomain::MARKER_ABOVE, Color3ub(1, 2, 3), "high");
    m_legend->addCustomMarker(OverlayColorLegendContinuousDomain::MARKER_BELOW, Color3ub(1, 2, 3), "low");
    m_legend->customMarkerHeights(&above, &below);
    // One marker takes 33 pixels: a box of 25 and the 8 that part it from the bar or from the next
    // marker.
    EXPECT_EQ(33.0f, above);
    EXPECT_EQ(33.0f, below);
}

TEST_F(ColorLegend, TitleLines)
{
    m_legend->setTitle("Stress\nMPa");
    EXPECT_EQ(String("Stress\nMPa"), m_legend->title());
    // Empty lines are dropped, both in the middle and at the end, so the title read back can
    // differ from the text that was set.
    m_legend->setTitle("Stress\n\nMPa\n");
    EXPECT_EQ(String("Stress\nMPa"), m_legend->title());
    m_legend->setTitle("");
    EXPECT_EQ(String(""), m_legend->title());
}

TEST_F(ColorLegend, NiceNumber)
{
    // Rounds up to the next 1, 2 or 5 times a power of ten: 2 stays 2, but 2.0001 goes to 5 and
    // 7.5 to 10. Zero and negative input give 0 and never reach a logarithm's domain error as a
    // result.
    const struct { double in, out; } cases[] = {{0.3, 0.5}, {2, 2}, {2.0001, 5}, {5, 5}, {7.5, 10}, {12, 20}, {0.05, 0.05}, {0, 0}, {-1, 0}};
    for (const auto& c : cases) EXPECT_NEAR(c.out, m_legend->niceNumber(c.in), 1e-12) << c.in;
}

TEST_F(ColorLegend, SetupFromMapperTakesHintOrRangeEnds)
{
    ref<LegendTestMapper> mapper = new LegendTestMapper(-2, 6);
    m_legend->setupFromScalarMapper(mapper.p());
    expectTicks({-2, 6}, ticksOf(*m_legend), "range ends");
    EXPECT_DOUBLE_EQ(1.0, m_legend->tickValuesNormalized()[1]);

    // A hint from the mapper replaces the range ends and is neither sorted nor completed: 6, the
    // upper end, gets no tick here.
    mapper->setHint({4, -2, 0});
    m_legend->setupFromScalarMapper(mapper.p());
    expectTicks({4, -2, 0}, ticksOf(*m_legend), "hint, order kept");
    // Normalising uses the mapper's range, not the first and last tick: 0 in [-2, 6] is 2 / 8 =
    // 0.25.
    EXPECT_DOUBLE_EQ(0.25, m_legend->tickValuesNormalized()[2]);

    // The legend's own ticks can be set again.
    m_legend->setTickValues(m_legend->tickValues(), mapper.p());
    expectTicks({4, -2, 0}, ticksOf(*m_legend), "own ticks");
}

TEST_F(ColorLegend, LinearNiceTicks)
{
    // The step is the nice number of range / n, and the range ends are ticks even when they are
    // not multiples of it. For [-7.3, 12] and n = 5, 19.3 / 5 = 3.86 becomes 5, giving -5, 0, 5,
    // 10 between the ends. So n is a wish and not a count: that row has six ticks, the last one
    // two.
    const struct { double lo, hi; unsigned int n; std::vector<double> ticks; } cases[] = {
        {0, 100, 5, {0, 20, 40, 60, 80, 100}},
        {-7.3, 12, 5, {-7.3, -5, 0, 5, 10, 12}},
        {2, 3, 4, {2, 2.5, 3}},
        {-10, -2, 4, {-10, -8, -6, -4, -2}},
        {0.5, 7.3, 5, {0.5, 2, 4, 6, 7.3}},
        {0, 7, 3, {0, 7}},
    };
    for (const auto& c : cases)
    {
        ref<LegendTestMapper> mapper = new LegendTestMapper(c.lo, c.hi);
        m_legend->setupNiceNumbersTickmarks(c.n, mapper.p());
        expectTicks(c.ticks, ticksOf(*m_legend), "[" + std::to_string(c.lo) + ", " + std::to_string(c.hi) + "]");
    }
}

TEST_F(ColorLegend, LogarithmicNiceTicks)
{
    // Here the step counts decades: 1 to 1e6 is six decades, and for n = 3 that makes a tick at
    // every second one. The ends need not be powers of ten; beside 0.5 and 20000 neither 1 nor
    // 10000 is expected, only 100.
    const struct { double lo, hi; unsigned int n; std::vector<double> ticks; } cases[] = {
        {1, 1000, 3, {1, 10, 100, 1000}},
        {1, 1e6, 3, {1, 100, 1e4, 1e6}},
        {0.5, 20000, 4, {0.5, 100, 20000}},
    };
    for (const auto& c : cases)
    {
        ref<LegendTestMapper> mapper = new LegendTestMapper(c.lo, c.hi);
        m_legend->setupNiceNumbersTickmarksLogarithmic(c.n, mapper.p());
        expectTicks(c.ticks, ticksOf(*m_legend), "[" + std::to_string(c.lo) + ", " + std::to_string(c.hi) + "]");
    }
}

TEST_F(ColorLegend, DegenerateRangesKeepPreviousTicks)
{
    ref<LegendTestMapper> previous = new LegendTestMapper(0, 100);
    m_legend->setupNiceNumbersTickmarks(5, previous.p());
    const std::vector<double> before = ticksOf(*m_legend);

    // Each call below has no usable step: a range of zero width, a count of 0, or a logarithm of
    // 0. They must return before touching the ticks, so that a legend never ends up with an empty
    // or non-finite set.
    ref<LegendTestMapper> zero = new LegendTestMapper(5, 5);
    m_legend->setupNiceNumbersTickmarks(5, zero.p());
    m_legend->setupNiceNumbersTickmarksLogarithmic(5, zero.p());
    m_legend->setupNiceNumbersTickmarks(0, previous.p());
    m_legend->setupNiceNumbersTickmarksLogarithmic(0, previous.p());
    ref<LegendTestMapper> fromZero = new LegendTestMapper(0, 1000);
    m_legend->setupNiceNumbersTickmarksLogarithmic(3, fromZero.p());
    expectTicks(before, ticksOf(*m_legend), "unchanged");
}

TEST_F(ColorLegend, ScaledTicksAreNiceInShownValues)
{
    ref<LegendTestMapper> mapper = new LegendTestMapper(0, 1);
    // A shown value is -5 + 1000 * value, so the mapper's [0, 1] is shown as [-5, 995].
    m_legend->setNumericScaling(-5, 1000);
    m_legend->setupNiceNumbersTickmarks(5, mapper.p());
    const std::vector<double> ticks = ticksOf(*m_legend);
    // The nice step is found in shown values and then turned back: 1000 / 5 = 200, and the shown
    // 200 is stored as (200 + 5) / 1000 = 0.205. The ends stay the mapper's own and show as -5 and
    // 995.
    expectTicks({-0.0, 0.205, 0.405, 0.605, 0.805, 1.0}, ticks, "stored in mapper values");
    const char* labels[] = {"-5", "200", "400", "600", "800", "995"};
    for (size_t i = 0; i < ticks.size(); ++i) EXPECT_EQ(String(labels[i]), m_legend->tickMarkLabelText(ticks[i])) << i;
    // tickMarkText() leaves the scaling out: the same tick reads 0.205 here and 200 as a label.
    EXPECT_EQ(String("0.205"), m_legend->tickMarkText(ticks[1]));

    // The undefined value, its negative and no number at all are never printed as numbers.
    const double max = std::numeric_limits<double>::max();
    for (double undefined : {max, -max, std::numeric_limits<double>::quiet_NaN()})
    {
        EXPECT_EQ(String("Undefined"), m_legend->tickMarkLabelText(undefined)) << undefined;
        EXPECT_EQ(String("Undefined"), m_legend->tickMarkText(undefined)) << undefined;
    }
    // A shown value that overflows the scaling is no number either.
    m_legend->setNumericScaling(0, 1e300);
    // 1e10 is finite, but 1e10 * 1e300 is beyond the largest double and becomes infinity, so the
    // check has to come after the scaling.
    EXPECT_EQ(String("Undefined"), m_legend->tickMarkLabelText(1e10));

    m_legend->setOverrideTickMarksText("n/a");
    EXPECT_EQ(String("n/a"), m_legend->tickMarkLabelText(ticks[1]));
}

// A precision beyond what a double shows (a stored 2^31 - 1) writes the digits of a double, not a thousand; a
// precision within it is taken as it is, and the widest label is no wider than at 17 digits.
TEST_F(ColorLegend, PrecisionIsHeldToWhatADoubleShows)
{
    struct Row
    {
        char format;
        int precision;
        // What numericPrecision() reports after the setter has limited the request.
        int held;
        // Upper bound in characters for the label of 0.1; with 'f' and 17 decimals that label has
        // 19.
        size_t longest;
    };
    const Row rows[] = {{'g', 2147483647, 17, 24}, {'e', 2147483647, 17, 24}, {'f', 2147483647, 17, 20}, {'g', 17, 17, 24}, {'f', 3, 3, 6}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.format << row.precision);
        m_legend->setNumericFormat(row.format);
        m_legend->setNumericPrecision(row.precision);
        EXPECT_EQ(row.held, m_legend->numericPrecision());
        EXPECT_LE(m_legend->tickMarkLabelText(0.1).size(), row.longest);
        // Formatting with the held precision must give the same label, which shows that the limit
        // reaches the text and not only the getter.
        EXPECT_EQ(String::number(-1.0 / 3.0, row.format, row.held), m_legend->tickMarkLabelText(-1.0 / 3.0));
    }
}

TEST_F(ColorLegend, ZeroFirstDegreeTermIsRefusedAndLogged)
{
    ref<LegendTestMapper> mapper = new LegendTestMapper(0, 1);
    m_legend->setNumericScaling(-5, 1000);
    m_legend->setupNiceNumbersTickmarks(5, mapper.p());
    const std::vector<double> before = ticksOf(*m_legend);

    LogCaptureScope capture("orv.zrf");
    // A first-degree term of 0 would show every value as 3, and turning a shown value back into a
    // mapper value divides by this term. The call is refused as a whole, so the constant term
    // keeps its old -5 too.
    m_legend->setNumericScaling(3, 0);
    EXPECT_EQ(-5.0, m_legend->numericScalingConstantTerm());
    EXPECT_EQ(1000.0, m_legend->numericScalingFirstDegreeTerm());
    ASSERT_EQ(1u, capture.lines().size());
    EXPECT_NE(std::string::npos, capture.lines()[0].toStdString().find("firstDegreeTerm != 0"));

    // The linear call gives the old ticks again because the old scaling is still in force. The
    // logarithmic one changes nothing, since the lower end is 0, shown as -5, and has no
    // logarithm.
    m_legend->setupNiceNumbersTickmarks(5, mapper.p());
    m_legend->setupNiceNumbersTickmarksLogarithmic(5, mapper.p());
    expectTicks(before, ticksOf(*m_legend), "unchanged");
}

TEST_F(ColorLegend, DefaultLayout)
{
    OverlayColorLegendContinuousDomainLayoutInfo layout(Vec2i(0, 0), Vec2ui(200, 200), OverlayItem::BOTTOM_LEFT);
    m_legend->layoutInfo(&layout);
    EXPECT_EQ(8.0f, layout.charHeight);
    EXPECT_EQ(12.0f, layout.lineSpacing);
    EXPECT_EQ(4.0f, layout.legendRect.x);
    // The bar starts at 4 + 4 = 8, the margin and half a character, so that the lowest label has
    // room. Its height is 200 - 8 - 12 = 180.
    EXPECT_EQ(8.0f, layout.legendRect.y);
    EXPECT_EQ(25.0f, layout.legendRect.width);
    EXPECT_EQ(180.0f, layout.legendRect.height);
    EXPECT_EQ(4.0f, layout.x0);
    EXPECT_EQ(29.0f, layout.x1);
    EXPECT_EQ(4.0f, layout.tickStartX);
    // Tick marks start at the bar's outer edge, cross it and run 5 pixels beyond, towards the
    // labels: 29 + 5 = 34.
    EXPECT_EQ(34.0f, layout.tickEndX);

    OverlayColorLegendContinuousDomainLayoutInfo right(Vec2i(0, 0), Vec2ui(200, 200), OverlayItem::TOP_RIGHT);
    m_legend->layoutInfo(&right);
    // At a right-hand corner the bar is mirrored: x1 = 200 - 4 = 196, x0 = 196 - 25 = 171, and the
    // ticks run leftwards to 166.
    EXPECT_EQ(171.0f, right.x0);
    EXPECT_EQ(196.0f, right.x1);
    EXPECT_EQ(196.0f, right.tickStartX);
    EXPECT_EQ(166.0f, right.tickEndX);
    // legendRect.x does not follow the mirroring; the bar's horizontal place is in x0 and x1.
    EXPECT_EQ(4.0f, right.legendRect.x);
}

TEST_F(ColorLegend, Sizes)
{
    m_legend->setTitle("Stress\nMPa");
    m_legend->addCustomMarker(OverlayColorLegendContinuousDomain::MARKER_ABOVE, Color3ub(0, 0, 0), "above");
    EXPECT_EQ(Vec2ui(100, 115), m_legend->minimumSize());

    // Both samples format to 12 characters: 7 * 12 - 2 = 82 pixels, + 4 + 25 + 11.
    m_legend->clearCustomMarkers();
    m_legend->setTitle("");
    m_legend->setWidthToFitText();
    EXPECT_EQ(122u, m_legend->sizeHint().x());
    EXPECT_EQ(200u, m_legend->sizeHint().y());

    m_legend->setTitle(String("A long title of twenty characters"));
    m_legend->setWidthToFitText();
    // The title has 33 characters and needs 229 + 5 = 234 pixels, more than the 122 of the labels,
    // so the title sets the width.
    EXPECT_EQ(7u * 33u - 2u + 5u, m_legend->sizeHint().x());
}

TEST_F(ColorLegend, TickPositions)
{
    ref<LegendTestMapper> mapper = new LegendTestMapper(0, 2.5);
    std::vector<double> values = {0.5, 1.0, 2.5};
    m_legend->setTickValues(Array<double>(values), mapper.p());

    OverlayColorLegendContinuousDomainLayoutInfo layout(Vec2i(0, 0), Vec2ui(200, 200), OverlayItem::BOTTOM_LEFT);
    m_legend->layoutInfo(&layout);
    ASSERT_TRUE(layout.tickPixelPos.notNull());
    const double y = 8, h = 180;
    // Spacing is uniform by default: three ticks sit at 1/3, 2/3 and the top of the bar, whatever
    // their values. The lower end stays free because the range starts at 0, which is not a tick.
    EXPECT_DOUBLE_EQ(y + h / 3, (*layout.tickPixelPos)[0]);
    EXPECT_DOUBLE_EQ(y + 2 * h / 3, (*layout.tickPixelPos)[1]);
    EXPECT_DOUBLE_EQ(y + h, (*layout.tickPixelPos)[2]);

    m_legend->setForceUniformTickMarkSpacing(false);
    m_legend->setDrawLegendWithMinimumValueOnTop(true);
    OverlayColorLegendContinuousDomainLayoutInfo flipped(Vec2i(0, 0), Vec2ui(200, 200), OverlayItem::BOTTOM_LEFT);
    m_legend->layoutInfo(&flipped);
    // With true spacing 0.5 lies at 0.5 / 2.5 = 0.2 of the bar, measured from the top once the
    // minimum is there: 188 - 36 = 152.
    EXPECT_DOUBLE_EQ(y + h - 0.2 * h, (*flipped.tickPixelPos)[0]);
    EXPECT_DOUBLE_EQ(y, (*flipped.tickPixelPos)[2]);
}

TEST_F(ColorLegend, MarkerPositionsAndPick)
{
    m_legend->addCustomMarker(OverlayColorLegendContinuousDomain::MARKER_ABOVE, Color3ub(255, 0, 0), "a1");
    m_legend->addCustomMarker(OverlayColorLegendContinuousDomain::MARKER_BELOW, Color3ub(0, 0, 255), "b1");
    m_legend->addCustomMarker(OverlayColorLegendContinuousDomain::MARKER_ABOVE, Color3ub(255, 0, 0), "a2");
    OverlayColorLegendContinuousDomainLayoutInfo layout(Vec2i(0, 0), Vec2ui(200, 300), OverlayItem::BOTTOM_LEFT);
    m_legend->layoutInfo(&layout);
    // Bar: y = 4 + 4 + 33 = 41, height 300 - 8 - 12 - 66 - 33 = 181, top 222.
    EXPECT_EQ(41.0f, layout.legendRect.y);
    EXPECT_EQ(181.0f, layout.legendRect.height);
    ASSERT_EQ(3u, layout.markerPos.size());
    // Positions come in the order the markers were added, each the centre of its box. Of the
    // markers above the bar the first one added lies highest, so a1 is 33 pixels above a2.
    EXPECT_EQ(222.0f + 33.0f + 12.5f + 8.0f, layout.markerPos[0]);
    EXPECT_EQ(41.0f - 33.0f + 12.5f, layout.markerPos[1]);
    EXPECT_EQ(222.0f + 12.5f + 8.0f, layout.markerPos[2]);

    // Strictly inside the bar only.
    const Vec2i pos(10, 20);
    // pick() takes window coordinates, hence the item position added to each local one. In this
    // layout the bar covers x 4 to 29 and y 41 to 222.
    EXPECT_TRUE(m_legend->pick(10 + 15, 20 + 100, pos, Vec2ui(200, 300), OverlayItem::BOTTOM_LEFT));
    EXPECT_FALSE(m_legend->pick(10 + 4, 20 + 100, pos, Vec2ui(200, 300), OverlayItem::BOTTOM_LEFT));
    EXPECT_FALSE(m_legend->pick(10 + 40, 20 + 100, pos, Vec2ui(200, 300), OverlayItem::BOTTOM_LEFT));
    EXPECT_FALSE(m_legend->pick(10 + 15, 20 + 41, pos, Vec2ui(200, 300), OverlayItem::BOTTOM_LEFT));
    EXPECT_TRUE(m_legend->pick(10 + 185, 20 + 100, pos, Vec2ui(200, 300), OverlayItem::TOP_RIGHT));
    // No room for the bar.
    EXPECT_FALSE(m_legend->pick(10 + 15, 20 + 10, pos, Vec2ui(200, 30), OverlayItem::BOTTOM_LEFT));
}

TEST_F(ColorLegend, OverlappingLabelsAreSkipped)
{
    // 37 ticks 5 pixels apart on the 180-pixel bar.
    ref<LegendTestMapper> mapper = new LegendTestMapper(0, 36);
    std::vector<double> values;
    for (int i = 0; i <= 36; ++i) values.push_back(i);
    m_legend->setTickValues(Array<double>(values), mapper.p());

    OverlayColorLegendContinuousDomainLayoutInfo layout(Vec2i(0, 0), Vec2ui(200, 200), OverlayItem::BOTTOM_LEFT);
    m_legend->layoutInfo(&layout);
    ref<TextDrawer> drawer = new TextDrawer(m_font.p());
    m_legend->setupTextDrawer(drawer.p(), &layout);

    std::vector<bool> expected(37, false);
    // The last label is kept first, and the others are taken from the bottom up if they clear it
    // and the label before. Labels 10 pixels apart are refused and 15 apart accepted.
    for (int i = 0; i <= 33; i += 3) expected[static_cast<size_t>(i)] = true; // 15 px apart, 33 is 15 px below the last
    expected[36] = true;
    EXPECT_EQ(expected, m_legend->tickLabelsDrawn());

    m_legend->setSkipOverlappingTickMarkLabels(false);
    // The flags are worked out again by each setupTextDrawer(), and the same layout can be used
    // for it.
    m_legend->setupTextDrawer(drawer.p(), &layout);
    EXPECT_EQ(std::vector<bool>(37, true), m_legend->tickLabelsDrawn());
}

TEST_F(ColorLegend, SingleColorZeroRangeShowsOneCentredLabel)
{
    ref<LegendTestMapper> mapper = new LegendTestMapper(3, 3);
    m_legend->setupFromScalarMapper(mapper.p());
    ASSERT_TRUE(m_legend->zeroRangeLegend());
    m_legend->setSingleColorZeroRangeMode(Color3f(1, 0, 0));
    // The single label has to appear even with tick labels switched off, as it is the only text
    // that tells the value.
    m_legend->setShowTickmarkLabels(false);

    OverlayColorLegendContinuousDomainLayoutInfo layout(Vec2i(0, 0), Vec2ui(200, 200), OverlayItem::BOTTOM_LEFT);
    m_legend->layoutInfo(&layout);
    // No tick positions exist in this mode, so code that reads tickPixelPos has to test it for
    // null first.
    EXPECT_TRUE(layout.tickPixelPos.isNull());
    ref<TextDrawer> drawer = new TextDrawer(m_font.p());
    m_legend->setupTextDrawer(drawer.p(), &layout);
    EXPECT_EQ(std::vector<bool>{true}, m_legend->tickLabelsDrawn());

    // Without the mode both equal ticks sit at the ends of the bar.
    m_legend->disableSingleColorZeroRangeMode();
    m_legend->layoutInfo(&layout);
    ASSERT_TRUE(layout.tickPixelPos.notNull());
    EXPECT_DOUBLE_EQ(8.0, (*layout.tickPixelPos)[0]);
    EXPECT_DOUBLE_EQ(188.0, (*layout.tickPixelPos)[1]);
}

TEST_F(ColorLegend, MismatchedFreeLabelsAreRefused)
{
    // Lets the run go on after a failed assertion, so that the test can look for its text in the
    // log. Two labels with one position would otherwise stop it.
    Assert::ScopedFailedAction scope(Assert::CONTINUE);
    LogCaptureScope capture("orv.zrf");
    const double positions[1] = {0.5};
    m_legend->setCustomLabels({String("a"), String("b")}, Array<double>(positions, 1));
    OverlayColorLegendContinuousDomainLayoutInfo layout(Vec2i(0, 0), Vec2ui(200, 200), OverlayItem::BOTTOM_LEFT);
    m_legend->layoutInfo(&layout);
    ref<TextDrawer> drawer = new TextDrawer(m_font.p());
    m_legend->setupTextDrawer(drawer.p(), &layout);
    ASSERT_FALSE(capture.lines().empty());
    EXPECT_NE(std::string::npos, capture.lines()[0].toStdString().find("m_customLabels.size() == m_customLabelsRelativePositions.size()"));
}

// ---------------------------------------------------------------------------------------------
// Category legend
// ---------------------------------------------------------------------------------------------

namespace {

class CategoryLegend : public ::testing::Test
{
protected:
    ref<LegendTestFont> m_font = new LegendTestFont;
    // One font serves for both constructor arguments, so titles and categories are measured alike.
    ref<OverlayCategoryLegend> m_legend = new OverlayCategoryLegend(m_font.p(), m_font.p());
};

} // namespace

TEST_F(CategoryLegend, CategoriesAndTitle)
{
    EXPECT_EQ(10, m_legend->priority());
    EXPECT_EQ(Vec2ui(100, 100), m_legend->minimumSize());
    m_legend->addCategory("Steel", Color3f(1, 0, 0));
    m_legend->addCategory("Wood", Color3f(0, 0, 1));
    EXPECT_EQ(2u, m_legend->categoryCount());
    EXPECT_EQ(String("Wood"), m_legend->categoryText(1));
    EXPECT_EQ(Color3f(1, 0, 0), m_legend->categoryColor(0));
    {
        // The block keeps the relaxed assertion handling to this one call. Index 2 is the first
        // invalid one with two categories, and it yields an empty string.
        Assert::ScopedFailedAction scope(Assert::CONTINUE);
        LogCaptureScope capture("orv.zrf");
        EXPECT_EQ(String(), m_legend->categoryText(2));
        ASSERT_FALSE(capture.lines().empty());
        EXPECT_NE(std::string::npos, capture.lines()[0].toStdString().find("index < m_categoryTexts.size()"));
    }
    m_legend->setTitle("Material\n\nGroups");
    EXPECT_EQ(String("Material\nGroups"), m_legend->title());
    m_legend->removeAllCategories();
    EXPECT_EQ(0u, m_legend->categoryCount());
}

TEST_F(CategoryLegend, LayoutPickAndWidth)
{
    m_legend->addCategory("Steel", Color3f(1, 0, 0));
    m_legend->addCategory("Wood", Color3f(0, 0, 1));
    OverlayCategoryLegendLayoutInfo layout;
    m_legend->layoutInfo(&layout, Vec2i(0, 0), Vec2ui(200, 200), OverlayItem::BOTTOM_LEFT);
    EXPECT_EQ(180.0f, layout.legendRect.height);
    // Each category gives up 2 pixels for spacing: (180 - 2 * 2) / 2 = 88.
    EXPECT_EQ(88.0f, layout.boxHeight);
    EXPECT_EQ(4.0f, layout.boxX);
    EXPECT_EQ(34.0f, layout.categoryTextX);
    m_legend->layoutInfo(&layout, Vec2i(0, 0), Vec2ui(200, 200), OverlayItem::BOTTOM_RIGHT);
    EXPECT_EQ(171.0f, layout.boxX);
    EXPECT_EQ(166.0f, layout.categoryTextX);

    const Vec2i pos(10, 20);
    const Vec2ui size(200, 200);
    // The whole column counts, not just the boxes, so the mouse does not lose the legend between
    // two categories.
    EXPECT_TRUE(m_legend->pick(10 + 16, 20 + 93, pos, size, OverlayItem::BOTTOM_LEFT)) << "gap between the boxes";
    EXPECT_TRUE(m_legend->pick(10 + 16, 20 + 150, pos, size, OverlayItem::BOTTOM_LEFT));
    EXPECT_FALSE(m_legend->pick(10 + 50, 20 + 150, pos, size, OverlayItem::BOTTOM_LEFT)) << "text";
    EXPECT_FALSE(m_legend->pick(10 + 16, 20 + 4, pos, size, OverlayItem::BOTTOM_LEFT)) << "column edge";
    EXPECT_TRUE(m_legend->pick(10 + 180, 20 + 150, pos, size, OverlayItem::TOP_RIGHT));

    // A 50-pixel category text and a 20-pixel title.
    m_legend->addCategory("AAAAAAW", Color3f(0, 1, 0));
    m_legend->setTitle("AAM");
    m_legend->setWidthToFitText();
    // The widest text decides: 50 pixels of category text plus 35 for the box and the spaces
    // around it. The title needs less.
    EXPECT_EQ(85u, m_legend->sizeHint().x());
    EXPECT_EQ(200u, m_legend->sizeHint().y());

    // Boxes under one pixel are not drawn, and so not picked: 60 categories in a 180-pixel column leave
    // (180 - 120) / 60 = 1 pixel each, 61 leave less.
    m_legend->setTitle("");
    m_legend->removeAllCategories();
    for (int i = 0; i < 60; ++i) m_legend->addCategory("C", Color3f(1, 0, 0));
    EXPECT_TRUE(m_legend->pick(10 + 16, 20 + 93, pos, size, OverlayItem::BOTTOM_LEFT));
    m_legend->addCategory("C", Color3f(1, 0, 0));
    EXPECT_FALSE(m_legend->pick(10 + 16, 20 + 93, pos, size, OverlayItem::BOTTOM_LEFT));
    m_legend->setTitle("AAM");

    m_legend->removeAllCategories();
    EXPECT_FALSE(m_legend->pick(10 + 16, 20 + 93, pos, size, OverlayItem::BOTTOM_LEFT));
    // The title keeps its place at the top.
    OverlayCategoryLegendLayoutInfo empty;
    // No categories must not lead to a division by their count: the box height is 0, while the
    // column still leaves a line for the title, 200 - 8 - 12 - 12 = 168.
    m_legend->layoutInfo(&empty, Vec2i(0, 0), Vec2ui(200, 200), OverlayItem::BOTTOM_LEFT);
    EXPECT_EQ(0.0f, empty.boxHeight);
    EXPECT_EQ(168.0f, empty.legendRect.height);
    EXPECT_EQ(4.0f, empty.titleX);
}
