/*
 * Checks how an axis turns a value range into its ends, tick step, tick count and labels, and how
 * the underlying min/max pair grows, compares and reports undefined ends. The scaling tests run
 * over tables: each case builds a fresh axis, sets both automatic flags and the range, and
 * computes the scaling before it reads any result. The last two tests use the min/max pair alone,
 * without an axis.
 */
#include "OrvPlot2d/DoubleMinMax.h"
#include "OrvPlot2d/PlotAxis.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using orv::plt::DoubleMinMax;
using orv::plt::PlotAxis;

namespace {

// Marks an undefined end. An empty range holds this as its minimum and the negated value as its
// maximum.
const double AXIS_TEST_MAX = std::numeric_limits<double>::max();

struct AxisScalingCase
{
    const char* name;
    double min;
    double max;
    bool automatic;
    double expectedMin;
    double expectedMax;
    double expectedStep;
    // Counts a tick on both ends where the step reaches the maximum: 0 to 10 in steps of 1 gives
    // 11.
    uint64_t expectedTicks;
    // Expected label texts by index (checked where given).
    std::vector<std::pair<size_t, std::string>> labels;
};

// An index past the end gives a marker text, so a missing label shows up as a failed comparison
// instead of a read out of bounds.
std::string axisTestLabel(const PlotAxis& axis, size_t index)
{
    return index < axis.labels().size() ? axis.labels()[index].toStdString() : std::string("<none>");
}

} // namespace

TEST(PlotAxisTest, AutomaticAndFixedScalingTable)
{
    // A range without width is widened by a tenth of its value, so 5 becomes 4.5 to 5.5, and the
    // reversed [3, 1] is widened around its minimum, to 2.7 to 3.3. Fixed ends stay as given and
    // ticks count from the minimum: from 0.02 in steps of 0.05 the last is 0.27, as 0.32 would
    // pass 0.3. The fixed end 0.3 must keep its seventh tick although 6 * 0.05 in doubles lands
    // just above 0.3.
    const std::vector<AxisScalingCase> cases = {
        {"data [0.3, 9.7]", 0.3, 9.7, true, 0.0, 10.0, 1.0, 11, {{0, "0"}, {1, "1"}, {10, "10"}}},
        {"zero range", 0.0, 0.0, true, 0.0, 1.0, 0.1, 11, {{0, "0"}, {3, "0.3"}, {10, "1"}}},
        {"empty range", AXIS_TEST_MAX, -AXIS_TEST_MAX, true, 0.0, 1.0, 0.1, 11, {{3, "0.3"}}},
        {"[5, 5]", 5.0, 5.0, true, 4.5, 5.5, 0.1, 11, {{0, "4.5"}, {10, "5.5"}}},
        {"[-5, -5]", -5.0, -5.0, true, -5.5, -4.5, 0.1, 11, {{0, "-5.5"}}},
        {"reversed [3, 1]", 3.0, 1.0, true, 2.7, 3.3, 0.1, 7, {{0, "2.7"}, {6, "3.3"}}},
        {"[-0.35, 0.35]", -0.35, 0.35, true, -0.4, 0.4, 0.1, 9, {{0, "-0.4"}, {4, "0"}, {8, "0.4"}}},
        {"fixed [0, 0.3]", 0.0, 0.3, false, 0.0, 0.3, 0.05, 7, {{6, "0.3"}}},
        {"fixed [0, 0.29999]", 0.0, 0.29999, false, 0.0, 0.29999, 0.05, 6, {{5, "0.25"}}},
        {"fixed [0.02, 0.3]", 0.02, 0.3, false, 0.02, 0.3, 0.05, 6, {{0, "0.02"}, {1, "0.07"}, {5, "0.27"}}},
        {"0 to 1e6", 0.0, 1e6, true, 0.0, 1e6, 1e5, 11, {{1, "100000"}, {9, "900000"}, {10, "1e+06"}}},
    };
    for (const AxisScalingCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlotAxis axis;
        axis.setAutoMin(c.automatic);
        axis.setAutoMax(c.automatic);
        axis.setRange(DoubleMinMax(c.min, c.max));
        axis.computeAutoScalingFromRange();
        EXPECT_NEAR(c.expectedMin, axis.minValue(), 1e-12);
        // Looser than for the minimum, because neighbouring doubles near 1e6 already lie about
        // 1e-10 apart.
        EXPECT_NEAR(c.expectedMax, axis.maxValue(), 1e-9);
        EXPECT_NEAR(c.expectedStep, axis.tickStep(), 1e-12);
        EXPECT_EQ(c.expectedTicks, axis.tickCount());
        EXPECT_EQ(axis.tickCount(), axis.labels().size());
        EXPECT_DOUBLE_EQ(axis.minValue(), axis.firstTick());
        for (const auto& label : c.labels) EXPECT_EQ(label.second, axisTestLabel(axis, label.first)) << "label " << label.first;
    }
}

TEST(PlotAxisTest, NoRangeGivesMoreThanOneHundredTicks)
{
    // Fixed and automatic ranges over many magnitudes and offsets, and ranges beyond the float
    // range and the undefined marker.
    const std::vector<std::pair<double, double>> ranges = {
        {0.0, 1e-300}, {0.0, 1e-29}, {1.0, 1.0 + 1e-12}, {-1e300, 1e300}, {-1e308, 1e308}, {0.0, AXIS_TEST_MAX},
        {-std::numeric_limits<double>::infinity(), 1.0}, {std::numeric_limits<double>::quiet_NaN(), 2.0}, {1e15, 1e15 + 3.0}};
    std::vector<std::pair<double, double>> all = ranges;
    // Twenty scales with four offsets and six spans add 480 ranges. The scale multiplies offset
    // and span alike, so the proportions recur at each magnitude.
    for (double scale = 1e-8; scale < 1e9; scale *= 7.3)
        for (double offset : {-3.0, 0.0, 0.7, 1234.5})
            for (double span : {0.013, 0.29999, 1.0, 9.99, 99.9, 98.5})
                all.emplace_back(offset * scale, (offset + span) * scale);
    for (const auto& range : all)
    {
        for (bool automatic : {true, false})
        {
            PlotAxis axis;
            axis.setAutoMin(automatic);
            axis.setAutoMax(automatic);
            axis.setRange(DoubleMinMax(range.first, range.second));
            axis.computeAutoScalingFromRange();
            // Holds for infinite and NaN ends too: even those must leave one tick.
            EXPECT_GE(axis.tickCount(), 1u) << range.first << " " << range.second;
            EXPECT_LE(axis.tickCount(), 100u) << range.first << " " << range.second;
            EXPECT_EQ(axis.tickCount(), axis.labels().size());
        }
    }
}

TEST(PlotAxisTest, FixedEndsStayAndAutomaticEndsReset)
{
    PlotAxis axis;
    axis.setRange(DoubleMinMax(2.0, 3.0));
    axis.setAutoMin(false);
    // The fixed minimum keeps 2, while the automatic maximum drops to the lowest double, so that a
    // later value can replace it.
    axis.resetAutoScaledRange();
    EXPECT_EQ(2.0, axis.minValue());
    EXPECT_EQ(-AXIS_TEST_MAX, axis.maxValue());
    EXPECT_TRUE(axis.updateRange(1.0, 4.0));
    // The result tells whether the range grew; 1.5 to 3.5 lies inside 1 to 4 and changes nothing.
    EXPECT_FALSE(axis.updateRange(1.5, 3.5));
    EXPECT_EQ(DoubleMinMax(1.0, 4.0).min(), axis.range().min());

    // The crossing value 0 clamped into the other axis's range.
    EXPECT_EQ(0.0, axis.crossesAtClamped(DoubleMinMax(-2.0, 5.0)));
    EXPECT_EQ(2.0, axis.crossesAtClamped(DoubleMinMax(2.0, 5.0)));
    EXPECT_EQ(-2.0, axis.crossesAtClamped(DoubleMinMax(-5.0, -2.0)));
}

TEST(PlotAxisTest, NearlyEqual)
{
    struct NearlyEqualCase
    {
        double a;
        double b;
        bool expected;
    };
    // Away from zero the tolerance is relative, about 1e-5: 1.00001 matches 1, 1.0000101 does not.
    // Against an exact zero it is absolute, between 1e-31 and 1e-29. Values of opposite sign
    // differ however small they are.
    const std::vector<NearlyEqualCase> cases = {
        {3.5, 3.5, true},         {0.0, -0.0, true},          {0.0, 1e-31, true},        {1e-31, 0.0, true},
        {0.0, 1e-29, false},      {1.0, 1.00001, true},       {1.00001, 1.0, true},      {1.0, 1.0000101, false},
        {1.0, 0.99999, true},     {1.0, 0.9999899, false},    {-2.0, -2.00001, true},    {1e-20, -1e-20, false},
        {-1e-40, 1e-40, false},   {1e300, 1.000001e300, true}};
    for (const NearlyEqualCase& c : cases)
        EXPECT_EQ(c.expected, DoubleMinMax::nearlyEqual(c.a, c.b)) << c.a << " against " << c.b;
}

TEST(PlotAxisTest, DoubleMinMaxRanges)
{
    DoubleMinMax range;
    EXPECT_TRUE(range.isUndefined());
    EXPECT_TRUE(range.update(1.0, 2.0));
    EXPECT_FALSE(range.update(DoubleMinMax(1.5, 1.5)));
    EXPECT_FALSE(range.isUndefined());
    EXPECT_TRUE(range.isValid(false));
    EXPECT_EQ(1.0, range.range());
    // One undefined end makes the whole range undefined, yet it passes as valid when the argument
    // is true.
    range.set(3.0, AXIS_TEST_MAX);
    EXPECT_TRUE(range.isUndefined());
    EXPECT_TRUE(range.isValid(true));
    range.setInvalid();
    EXPECT_EQ(AXIS_TEST_MAX, range.min());
    EXPECT_FALSE(range.isValid(false));
}
