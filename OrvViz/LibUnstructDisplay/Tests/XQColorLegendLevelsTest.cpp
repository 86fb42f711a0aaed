/*
 * Pins down how a colour legend divides its range into levels, without looking at the texture made
 * from them. A test builds a legend, changes it by range, scale, step, datum or contour value, and
 * reads the resulting boundaries back as one list. Return values tell whether a request was
 * accepted, and the dirty flag whether the legend needs generating again. The setup helper is
 * called here without generating, so tests that expect the flag to stay clear generate the legend
 * first.
 */
#include "LibUnstructDisplay/XQColorLegend.h"

#include "LibCore/zrfRef.h"
#include "LibUnstructDisplay/Tests/XQColorLegendTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Level boundaries: the minimum of every level followed by the maximum of the last.
std::vector<double> Boundaries(const XQColorLegend& legend)
{
    // n levels give n + 1 numbers and no levels give an empty list. The inner maxima are not read,
    // so a gap or overlap between neighbours does not show here.
    std::vector<double> result;
    for (int i = 0; i < legend.GetNumLevels(); ++i) {
        result.push_back(legend.GetLevel(i).GetRange().GetMin());
    }
    if (legend.GetNumLevels() > 0) {
        result.push_back(legend.GetLevel(legend.GetNumLevels() - 1).GetRange().GetMax());
    }
    return result;
}

void ExpectBoundariesNear(const std::vector<double>& expected, const XQColorLegend& legend)
{
    const std::vector<double> actual = Boundaries(legend);
    // Stops this helper before the loop can read past the shorter list; the calling test itself
    // goes on.
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(expected[i], actual[i], 1e-12) << "boundary " << i;
    }
}

} // namespace

TEST(XQColorLegendLevels, NewLegendIsInterpolatedOverTheUnitRangeWithTheSchemeControlPoints)
{
    zrf::ref<XQColorLegend> legend = new XQColorLegend;
    EXPECT_EQ(XQ_LEGEND_INTERPOLATED, legend->GetMode());
    EXPECT_EQ(XQRealRange(0.0, 1.0), legend->GetRange());
    EXPECT_FALSE(legend->GetDirty());
    EXPECT_EQ(6, legend->GetNumLevels());
    ExpectBoundariesNear({0.0, 0.125, 0.35, 0.5, 0.65, 0.875, 1.0}, *legend);
}

TEST(XQColorLegendLevels, LevelsModeGivesTenEvenLevels)
{
    zrf::ref<XQColorLegend> legend = new XQColorLegend;
    legend->SetMode(XQ_LEGEND_LEVELS);
    ASSERT_EQ(10, legend->GetNumLevels());
    for (int i = 0; i < 10; ++i) {
        EXPECT_NEAR(0.1, legend->GetLevel(i).GetRange().GetRange(), 1e-12);
    }
    EXPECT_TRUE(legend->GetDirty());
    EXPECT_TRUE(legend->HasEvenSpacedLevels());
}

TEST(XQColorLegendLevels, SetRangeRescalesLevels)
{
    zrf::ref<XQColorLegend> legend = XQLegendTestLevels(5, 0.0, 1.0, false);
    legend->Generate();
    EXPECT_FALSE(legend->SetRange(XQRealRange(0.0, 1.0), true));
    EXPECT_FALSE(legend->GetDirty());

    EXPECT_TRUE(legend->SetRange(XQRealRange(0.0, 10.0), true));
    // Level 1 covered 0.2 to 0.4 of the old unit range, so ten times the range gives 2 to 4.
    EXPECT_NEAR(2.0, legend->GetLevel(1).GetRange().GetMin(), 1e-12);
    EXPECT_NEAR(4.0, legend->GetLevel(1).GetRange().GetMax(), 1e-12);
    EXPECT_TRUE(legend->GetDirty());

    // From a zero-width range the levels spread evenly over the new one.
    legend->SetRange(XQRealRange(5.0, 5.0), false);
    // All old boundaries coincide at 5, which leaves no proportions to rescale; five levels over
    // 10 become 2 wide each.
    legend->SetRange(XQRealRange(0.0, 10.0), true);
    ExpectBoundariesNear({0.0, 2.0, 4.0, 6.0, 8.0, 10.0}, *legend);
}

TEST(XQColorLegendLevels, LogarithmicScalingClampsTheRangeAndSpacesLevelsInLog10)
{
    struct Case
    {
        double min;
        double max;
        double clampedMin;
        double clampedMax;
    };
    // A minimum of zero or less has no logarithm and is replaced. The long digits are the floats
    // 1e-30f and 1e-10f widened to double, since the results are compared exactly.
    const Case cases[] = {
        {0.0, 100.0, 1.0000000031710769e-30, 100.0},
        {-5.0, -1.0, 1.000000013351432e-10, 1.0},
    };
    for (const Case& c : cases) {
        zrf::ref<XQColorLegend> legend = XQLegendTestLevels(4, c.min, c.max, false);
        EXPECT_TRUE(legend->SetLogarithmic(true, true));
        EXPECT_FALSE(legend->SetLogarithmic(true, true));
        EXPECT_EQ(c.clampedMin, legend->GetRange().GetMin());
        EXPECT_EQ(c.clampedMax, legend->GetRange().GetMax());
        // First case: (2 - (-30)) / 4 = 8 decades per level. Second case: (0 - (-10)) / 4 = 2.5.
        const double logStep = (std::log10(c.clampedMax) - std::log10(c.clampedMin)) / 4;
        for (int i = 0; i < 4; ++i) {
            const XQLegendLevel& level = legend->GetLevel(i);
            EXPECT_NEAR(logStep, level.GetLogRangeSize(), 1e-9);
            EXPECT_NEAR(logStep, std::log10(level.GetRange().GetMax()) - std::log10(level.GetRange().GetMin()), 1e-9);
        }
        // Zero and negative values have no logarithm and go to the bottom of the scale.
        EXPECT_EQ(0.0, legend->normalizedValue(0.0));
        EXPECT_EQ(0.0, legend->normalizedValue(-3.0));
        EXPECT_DOUBLE_EQ(1.0, legend->normalizedValue(c.clampedMax));
        EXPECT_NEAR(c.clampedMax, legend->domainValue(1.0), 1e-9 * c.clampedMax);
    }
}

TEST(XQColorLegendLevels, NormalizedValueClampsAndHandlesZeroWidth)
{
    zrf::ref<XQColorLegend> legend = XQLegendTestLevels(5, 0.0, 10.0, false);
    EXPECT_DOUBLE_EQ(0.25, legend->normalizedValue(2.5));
    EXPECT_EQ(1.0, legend->normalizedValue(20.0));
    EXPECT_EQ(0.0, legend->normalizedValue(-1.0));
    EXPECT_EQ(0.0, legend->normalizedValue(std::nan("")));
    EXPECT_DOUBLE_EQ(2.5, legend->domainValue(0.25));
    legend->SetRange(XQRealRange(3.0, 3.0), false);
    // A zero width must not end up as a divisor, so the result is 0 here.
    EXPECT_EQ(0.0, legend->normalizedValue(3.0));
}

TEST(XQColorLegendLevels, ContourLevelSplitsInsideTheRangeOnly)
{
    zrf::ref<XQColorLegend> legend = XQLegendTestLevels(2, 0.0, 1.0, false);
    // A contour value on an existing boundary is accepted without splitting, so the level count
    // stays at 2.
    EXPECT_TRUE(legend->SetContourLevel(0.0));
    EXPECT_TRUE(legend->SetContourLevel(1.0));
    EXPECT_EQ(2, legend->GetNumLevels());
    EXPECT_FALSE(legend->SetContourLevel(1.5));
    EXPECT_EQ(2, legend->GetNumLevels());
    // 0.25 falls inside the first level, 0 to 0.5, and cuts it in two.
    EXPECT_TRUE(legend->SetContourLevel(0.25));
    ExpectBoundariesNear({0.0, 0.25, 0.5, 1.0}, *legend);
}

TEST(XQColorLegendLevels, StepSizeOnALegendWithoutLevels)
{
    zrf::ref<XQColorLegend> legend = XQLegendTestLevels(2, 0.0, 1.0, false);
    legend->RemoveAllLevels();
    // A zero step would never get through the range and is refused; 0.25 then fits four times into
    // the width of 1.
    EXPECT_FALSE(legend->SetStepSize(0.0));
    EXPECT_TRUE(legend->SetStepSize(0.25));
    ExpectBoundariesNear({0.0, 0.25, 0.5, 0.75, 1.0}, *legend);
    EXPECT_EQ(4, legend->GetNumLevels());
}

TEST(XQColorLegendLevels, DatumAndStepSizeMovesTheDatumIntoTheRangeByWholeSteps)
{
    struct Case
    {
        double datum;
        double step;
        std::vector<double> boundaries;
    };
    // The datum moves by whole steps until it lies strictly inside 0 to 10: 12 - 3 * 1 = 9, 12 - 4
    // = 8, -3 + 4 = 1. Boundaries then run both ways from it, and the range ends close the outer
    // levels, which may be narrower than a step, as 8 to 10 is.
    const Case cases[] = {
        {12.0, 1.0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, // datum 9
        {12.0, 4.0, {0, 4, 8, 10}},                      // datum 8
        {-3.0, 4.0, {0, 1, 5, 9, 10}},                   // datum 1
    };
    for (const Case& c : cases) {
        zrf::ref<XQColorLegend> legend = XQLegendTestLevels(5, 0.0, 10.0, false);
        EXPECT_TRUE(legend->SetDatumAndStepSize(c.datum, c.step));
        ExpectBoundariesNear(c.boundaries, *legend);
    }
    zrf::ref<XQColorLegend> legend = XQLegendTestLevels(5, 0.0, 10.0, false);
    EXPECT_FALSE(legend->SetDatumAndStepSize(12.0, 0.0));
    EXPECT_EQ(5, legend->GetNumLevels());
}

TEST(XQColorLegendLevels, DatumAndNumLevelsRefusesFewerThanTwoLevels)
{
    zrf::ref<XQColorLegend> legend = XQLegendTestLevels(5, 0.0, 10.0, false);
    // Clears the dirty flag, so that a clear flag after the refused calls shows they changed
    // nothing.
    legend->Generate();
    const std::vector<double> before = Boundaries(*legend);
    EXPECT_FALSE(legend->SetDatumAndNumLevels(5.0, 1));
    EXPECT_FALSE(legend->SetDatumAndNumLevels(5.0, -3));
    EXPECT_EQ(before, Boundaries(*legend));
    EXPECT_FALSE(legend->GetDirty());

    EXPECT_TRUE(legend->SetDatumAndNumLevels(0.0, 5));
    ExpectBoundariesNear({0, 2, 4, 6, 8, 10}, *legend);
}

TEST(XQColorLegendLevels, StepSizeAndSizeQueries)
{
    zrf::ref<XQColorLegend> legend = XQLegendTestLevels(5, 0.0, 10.0, false);
    EXPECT_DOUBLE_EQ(2.0, legend->GetStepSize());
    EXPECT_DOUBLE_EQ(10.0, legend->GetTotalSize(false));
    // Widens one level from 2 to 3, so there is no common step and GetStepSize answers with the
    // largest double.
    legend->GetLevel(2).SetRange(XQRealRange(4.0, 7.0), false);
    EXPECT_EQ(std::numeric_limits<double>::max(), legend->GetStepSize());
    EXPECT_FALSE(legend->HasEvenSpacedLevels());
    legend->SetMaxNumLevelsToDraw(2);
    EXPECT_DOUBLE_EQ(4.0, legend->GetTotalSize(true));
    legend->SetAllLevelsEqualSize();
    EXPECT_DOUBLE_EQ(1.0, legend->GetLevelSize(2));

    XQLegendLevel found;
    int index = -1;
    EXPECT_TRUE(legend->FindLevel(4.5, &found, &index));
    EXPECT_EQ(2, index);
    EXPECT_FALSE(legend->FindLevel(11.0, &found, &index));
    // A failed search leaves the index from the previous hit untouched.
    EXPECT_EQ(2, index);
}

TEST(XQColorLegendLevels, LevelCopiesLeaveTheTextureRangeBehind)
{
    XQLegendLevel level;
    level.SetLevelID(7);
    level.SetTextureCoordinateRange(0.25f, 0.5f);
    // A new copy does not take over the texture range, while the assignment below keeps the range
    // the target already had.
    const XQLegendLevel copy(level);
    EXPECT_EQ(7, copy.GetLevelID());
    EXPECT_EQ(0.0f, copy.GetTextureCoordinateEnd());
    XQLegendLevel target;
    target.SetTextureCoordinateRange(0.75f, 1.0f);
    target = level;
    EXPECT_EQ(7, target.GetLevelID());
    EXPECT_EQ(0.75f, target.GetTextureCoordinateStart());
}

TEST(XQColorLegendLevels, ItemLevelsInsertAndDelete)
{
    zrf::ref<XQColorLegend> legend = new XQColorLegend;
    legend->SetType(XQ_LEGEND_TYPE_ITEMS);
    legend->SetMode(XQ_LEGEND_LEVELS);
    legend->RemoveAllLevels();
    legend->AddLevel(10, XQString(L"a"), XQByteColor::RED);
    legend->AddLevel(30, XQString(L"c"), XQByteColor::BLUE);
    legend->InsertLevel(1, 20, XQString(L"b"), XQByteColor::GREEN);
    // A negative position inserts at the front.
    legend->InsertLevel(-4, 5, XQString(L"first"), XQByteColor::WHITE);
    ASSERT_EQ(4, legend->GetNumLevels());
    const int ids[] = {5, 10, 20, 30};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ids[i], legend->GetLevel(i).GetLevelID());
        EXPECT_TRUE(legend->GetLevel(i).GetColorSet());
    }
    legend->DeleteLevel(0);
    EXPECT_EQ(10, legend->GetLevel(0).GetLevelID());
    EXPECT_EQ(XQByteColor::RED, legend->GetLevel(0).GetTopColor());
}
