/*
 * Checks how a colour legend decides what to write beside its colour bar: boundary hints, markers
 * above and below, number text, tick values with their positions, and custom markers. The tests
 * set up a legend, call Generate() in those that set an above colour, and then read the answer
 * back through getters. Legends with fixed levels come from a shared helper, while a directly
 * constructed legend starts as an interpolated one. No legend is shared between tests, but inside
 * a test the settings build up, so the order of the steps matters.
 */
#include "LibUnstructDisplay/XQColorLegend.h"

#include "LibCore/zrfRef.h"
#include "LibCore/zrfString.h"
#include "LibUnstructDisplay/Tests/XQColorLegendTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

TEST(XQColorLegendTickMarks, LevelsLegendHintsItsBoundaries)
{
    zrf::ref<XQColorLegend> legend = XQLegendTestLevels(5, 0.0, 10.0);
    const zrf::Array<double> hint = legend->tickValuesHint();
    // Five levels have six boundaries: the range 0 to 10 is cut into steps of 2, giving 0, 2, 4,
    // 6, 8 and 10.
    ASSERT_EQ(6u, hint.size());
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(2.0 * i, hint[i], 1e-12);
    }
    zrf::ref<XQColorLegend> interpolated = new XQColorLegend;
    EXPECT_EQ(0u, interpolated->tickValuesHint().size());
}

TEST(XQColorLegendTickMarks, AboveBelowMarkersWhenTheColoursDifferFromTheEnds)
{
    zrf::ref<XQColorLegend> legend = new XQColorLegend;
    EXPECT_FALSE(legend->NeedToDrawLegendAboveAndBelow());
    // No on/off choice has been made yet, so the colour comparison decides: green differs from the
    // colour at the top end. The explicit XQ_OFF further down overrides that result.
    legend->SetAboveColor(XQByteColor::GREEN, 255);
    legend->Generate();
    EXPECT_TRUE(legend->NeedToDrawLegendAboveAndBelow());
    legend->SetDrawAboveBelowColors(XQ_OFF);
    EXPECT_FALSE(legend->NeedToDrawLegendAboveAndBelow());

    // Within 3 per component counts as the same colour.
    zrf::ref<XQColorLegend> near = new XQColorLegend;
    // Both changed components sit exactly on the limit against a red end: 255 - 252 = 3 and 3 - 0
    // = 3.
    near->SetAboveColor(XQByteColor(252, 3, 0), 255);
    near->Generate();
    EXPECT_FALSE(near->NeedToDrawLegendAboveAndBelow());
    near->SetDrawAboveBelowColors(XQ_ON);
    EXPECT_TRUE(near->NeedToDrawLegendAboveAndBelow());

    // For these two types the explicit XQ_ON and the differing above colour together are still not
    // enough to get the markers.
    for (XQLegendType type : {XQ_LEGEND_TYPE_ITEMS, XQ_LEGEND_TYPE_PARTS}) {
        zrf::ref<XQColorLegend> items = XQLegendTestLevels(3, 0.0, 1.0);
        items->SetType(type);
        items->SetDrawAboveBelowColors(XQ_ON);
        items->SetAboveColor(XQByteColor::GREEN, 255);
        items->Generate();
        EXPECT_FALSE(items->NeedToDrawLegendAboveAndBelow()) << type;
    }
}

TEST(XQColorLegendTickMarks, NumberTextUsesTheUserScaling)
{
    zrf::ref<XQColorLegend> legend = new XQColorLegend;
    // Zero and negative limits are ignored, so the default of 10 stays in force.
    legend->SetMaxNumTickMarks(0);
    legend->SetMaxNumTickMarks(-4);
    EXPECT_EQ(10, legend->GetMaxNumTickMarks());

    // The first argument is an offset and the second a factor: 1.0 + 2.0 * 2.5 = 6. FormatNumber
    // applies the same scaling before it appends the unit.
    legend->SetUserScaling(1.0, 2.0);
    EXPECT_EQ(zrf::String("6 MPa"), zrf::String(legend->FormatNumber(2.5, XQString(L"MPa"))));
    EXPECT_DOUBLE_EQ(6.0, legend->ConvertValueUserScaling(2.5));
    legend->SetUserScaling(0.0, 1.0);
    // With the neutral scaling of 0 and 1, a value as tiny as 1e-70 is written as plain 0 and not
    // in exponent form.
    EXPECT_EQ(zrf::String("0 m"), zrf::String(legend->FormatNumber(1e-70, XQString(L"m"))));
    legend->SetNumericFormat('f', 2);
    EXPECT_EQ(zrf::String("1.50 m"), zrf::String(legend->FormatNumber(1.5, XQString(L"m"))));
    // A stored precision beyond what a double shows is kept, and the text shows 17 digits.
    legend->SetNumericFormat('e', 2147483647);
    EXPECT_EQ(2147483647, legend->GetNumericPrecision());
    // Seventeen significant digits in exponent form are one before the point and sixteen after it.
    EXPECT_EQ(zrf::String("1.50000000000000000e+00 m"), zrf::String(legend->FormatNumber(1.5, XQString(L"m"))));
}

TEST(XQColorLegendTickMarks, InterpolatedTickMarksOfALinearLegend)
{
    zrf::ref<XQColorLegend> legend = new XQColorLegend;
    legend->SetRange(XQRealRange(0.0, 100.0), true);
    std::vector<double> values;
    std::vector<double> positions;
    legend->GetCurrentInterpolatedTickMarks(&values, &positions);
    // Zero appears twice because the bottom end of the range and the regular tick at 0 are both
    // listed, whereas 100 appears once. Positions are fractions of the range, so the value 30 sits
    // at 0.3.
    const std::vector<double> expected = {0, 0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    ASSERT_EQ(expected.size(), values.size());
    ASSERT_EQ(expected.size(), positions.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(expected[i], values[i], 1e-9) << i;
        EXPECT_NEAR(expected[i] / 100.0, positions[i], 1e-9) << i;
    }

    // A range away from zero leaves out ticks too close to its ends.
    legend->SetRange(XQRealRange(0.5, 7.3), true);
    legend->SetMaxNumTickMarks(5);
    legend->GetCurrentInterpolatedTickMarks(&values, &positions);
    // The regular ticks fall on multiples of 2, and the two range ends are added around them.
    const std::vector<double> expectedAway = {0.5, 2, 4, 6, 7.3};
    ASSERT_EQ(expectedAway.size(), values.size());
    for (size_t i = 0; i < expectedAway.size(); ++i) {
        EXPECT_NEAR(expectedAway[i], values[i], 1e-6) << i;
    }

    // Custom ticks replace the computed ones and switch off the range ends, so just the two given
    // values come back. An empty list switches the ends on again.
    legend->SetCustomInterpolatedTickMarks({1.0, 3.0});
    EXPECT_FALSE(legend->GetDrawTopAndBottomTickMarks());
    legend->GetCurrentInterpolatedTickMarks(&values, &positions);
    EXPECT_EQ(std::vector<double>({1.0, 3.0}), values);
    legend->SetCustomInterpolatedTickMarks({});
    EXPECT_TRUE(legend->GetDrawTopAndBottomTickMarks());
}

TEST(XQColorLegendTickMarks, CustomMarkers)
{
    zrf::ref<XQColorLegend> legend = new XQColorLegend;
    legend->AddCustomMarker(XQColorLegend::MARKER_BELOW, XQByteColor::GREEN, XQString(L"low"));
    legend->AddCustomMarker(XQColorLegend::MARKER_ABOVE, XQByteColor::RED, XQString(L"high"));
    ASSERT_EQ(2, legend->CustomMarkerCount());
    // Starts with the opposite of the expected position, so the check passes only if
    // GetCustomMarker writes the output.
    XQColorLegend::MarkerPosition position = XQColorLegend::MARKER_ABOVE;
    XQByteColor color;
    XQString text;
    legend->GetCustomMarker(0, &position, &color, &text);
    EXPECT_EQ(XQColorLegend::MARKER_BELOW, position);
    EXPECT_EQ(XQByteColor::GREEN, color);
    EXPECT_EQ(zrf::String("low"), zrf::String(text));
    legend->ClearCustomMarkers();
    EXPECT_EQ(0, legend->CustomMarkerCount());
}
