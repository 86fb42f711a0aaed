#include "OrvPlot2d/Plot.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/Str.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"

#include "zrfLegendTestFont.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using orv::plt::Curve;
using orv::plt::Plot;
using orv::plt::PlotCurveLegend;

namespace {

// A plot item over the block font: n characters are 7n - 2 pixels wide, every text 12 high.
zrf::ref<Plot> plotItemForTest()
{
    return new Plot(new zrf::LegendTestFont);
}

void layOutPlotForTest(Plot* plot, unsigned int width, unsigned int height)
{
    plot->resizePlot(zrf::Vector2<unsigned int>(width, height), zrf::Vector2<int>(0, 0));
    plot->updateViewportsAndDrawableItems();
}

std::vector<double> plotItemTestRamp(double first, double last, size_t count)
{
    std::vector<double> values(count);
    for (size_t i = 0; i < count; ++i) values[i] = first + (last - first) * static_cast<double>(i) / static_cast<double>(count - 1);
    return values;
}

} // namespace

TEST(PlotItemTest, CurvesCycleThroughThePaletteAndRemovingNeverRewindsIt)
{
    zrf::ref<Plot> plot = plotItemForTest();
    EXPECT_EQ(18, plot->priority());
    const std::vector<orv::Color3f> expected = {
        {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {1.0f, 140.0f / 255.0f, 0.0f},
        {0.0f, 1.0f, 1.0f}, {0.0f, 100.0f / 255.0f, 0.0f}, {1.0f, 192.0f / 255.0f, 203.0f / 255.0f}, {0.0f, 0.0f, 1.0f}};
    for (size_t i = 0; i < 9; ++i)
    {
        const Curve* curve = plot->addCurve("c", {0.0, 1.0}, {0.0, 1.0});
        EXPECT_EQ(expected[i % 8], curve->color()) << "curve " << i;
    }

    zrf::ref<Plot> other = plotItemForTest();
    for (int i = 0; i < 3; ++i) other->addCurve("", {0.0}, {0.0});
    EXPECT_EQ(orv::Str("Curve"), other->curve(0)->title());
    other->removeAllCurves();
    EXPECT_EQ(expected[3], other->addCurve("next", {0.0}, {0.0})->color());
}

TEST(PlotItemTest, AxesFollowTheCurvesOrOnlyGrowWhenFixed)
{
    const double largest = std::numeric_limits<double>::max();
    zrf::ref<Plot> plot = plotItemForTest();
    // Without curves both axes show [0, 1] and the values ranges are empty.
    EXPECT_EQ(0.0, plot->xAxis().minValue());
    EXPECT_EQ(0.0, plot->yAxis().minValue());
    plot->updateAxis(true);
    EXPECT_EQ(0.0, plot->xAxis().minValue());
    EXPECT_EQ(1.0, plot->xAxis().maxValue());
    EXPECT_EQ(1.0, plot->yAxis().maxValue());
    EXPECT_EQ(largest, plot->xValuesMinimum());
    EXPECT_EQ(-largest, plot->yValuesMaximum());

    // Automatic: removing the curve with the largest x shrinks the x axis.
    plot->addCurve("a", {0.0, 4.0}, {0.0, 1.0});
    plot->addCurve("b", {0.0, 19.0}, {0.0, 1.0});
    EXPECT_EQ(20.0, plot->xAxis().maxValue());
    plot->removeCurve(1);
    EXPECT_EQ(4.0, plot->xAxis().maxValue());
    EXPECT_EQ(4.0, plot->xValuesMaximum());

    // Fixed [0, 1]: a curve over 0..5 widens it to [0, 5]; removing it keeps [0, 5].
    zrf::ref<Plot> fixed = plotItemForTest();
    for (orv::plt::PlotAxis* axis : {&fixed->xAxis(), &fixed->yAxis()})
    {
        axis->setAutoMin(false);
        axis->setAutoMax(false);
    }
    fixed->xAxis().setRange(orv::plt::DoubleMinMax(0.0, 1.0));
    fixed->updateAxis(false);
    fixed->addCurve("wide", {0.0, 5.0}, {0.0, 0.5});
    EXPECT_EQ(0.0, fixed->xAxis().minValue());
    EXPECT_EQ(5.0, fixed->xAxis().maxValue());
    EXPECT_EQ(0.5, fixed->xAxis().tickStep());
    fixed->removeCurve(0);
    EXPECT_EQ(5.0, fixed->xAxis().maxValue());
    EXPECT_EQ(largest, fixed->xValuesMinimum());
}

TEST(PlotItemTest, CurveIndexOutOfRangeRemovesNothing)
{
    zrf::LogCaptureScope capture("orv.zrf");
    zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
    zrf::ref<Plot> plot = plotItemForTest();
    for (int i = 0; i < 3; ++i) plot->addCurve("c", {0.0, 1.0 + i}, {0.0, 1.0});
    plot->removeCurve(3);
    EXPECT_EQ(3u, plot->curveCount());
    EXPECT_EQ(3.0, plot->xAxis().maxValue());
    ASSERT_EQ(1u, capture.messages().size());
    EXPECT_NE(std::string::npos, capture.messages()[0].toStdString().find("curveIndex < curveCount()"));
    EXPECT_THROW(plot->curve(3), std::out_of_range);
}

TEST(PlotItemTest, ShortYListLimitsTheRanges)
{
    zrf::ref<Plot> plot = plotItemForTest();
    const Curve* curve = plot->addCurve("short", plotItemTestRamp(0.0, 9.0, 10), plotItemTestRamp(0.0, 5.0, 6));
    EXPECT_EQ(0.0, curve->xValuesMinimum());
    EXPECT_EQ(5.0, curve->xValuesMaximum());
    EXPECT_EQ(5.0, curve->yValuesMaximum());
    EXPECT_EQ(5.0, plot->xValuesMaximum());
}

TEST(PlotItemTest, LayoutLeavesOutWhatDoesNotFit)
{
    zrf::ref<Plot> plot = plotItemForTest();
    plot->updateAxis(true);

    // Too small: no plot area at all.
    layOutPlotForTest(plot.p(), 104, 300);
    EXPECT_FALSE(plot->isPlotAreaValid());
    EXPECT_EQ(zrf::Vector2<unsigned int>(0, 0), plot->plotAreaSize());

    // Labels "0" .. "1" (widest "0.1", 19 pixels; 12 high) fit in 130 pixels, the titles do not.
    zrf::Vector2<unsigned int> xExt;
    zrf::Vector2<unsigned int> yExt;
    plot->findMaxPlotAxisLabelsExtents(&xExt, &yExt);
    EXPECT_EQ(zrf::Vector2<unsigned int>(19, 12), yExt);
    EXPECT_EQ(12u, xExt.y());
    layOutPlotForTest(plot.p(), 130, 300);
    EXPECT_TRUE(plot->isPlotAreaValid());
    EXPECT_TRUE(plot->showAxisLabels());
    EXPECT_FALSE(plot->showAxisTitles());
    EXPECT_FALSE(plot->showPlotTitle());
    EXPECT_EQ(zrf::Vector2<int>(19 + 19, 12 + 19), plot->plotAreaPosition());
    EXPECT_EQ(zrf::Vector2<unsigned int>(130 - 38 - 15, 300 - 31 - 15), plot->plotAreaSize());

    // Everything fits: left = label + 19 + title + 4, bottom likewise, top = title + 19.
    layOutPlotForTest(plot.p(), 350, 250);
    EXPECT_TRUE(plot->showAxisTitles());
    EXPECT_TRUE(plot->showPlotTitle());
    EXPECT_EQ(zrf::Vector2<int>(38 + 16, 31 + 16), plot->plotAreaPosition());
    EXPECT_EQ(zrf::Vector2<unsigned int>(350 - 54 - 15, 250 - 47 - 31), plot->plotAreaSize());

    // A right legend at least as wide as W - 90 - L is left out, and the right margin stays 15.
    plot->addCurve("a title of forty characters in the plot", {0.0, 1.0}, {0.0, 1.0});
    plot->setDrawCurveLegend(true);
    layOutPlotForTest(plot.p(), 350, 250);
    EXPECT_FALSE(plot->showLegend());
    EXPECT_EQ(350u - 15u - static_cast<unsigned int>(plot->plotAreaPosition().x()), plot->plotAreaSize().x());
}

TEST(PlotItemTest, LegendSizes)
{
    zrf::ref<Plot> plot = plotItemForTest();
    EXPECT_EQ(zrf::Vector2<unsigned int>(30, 8), plot->findMaxCurveLegendExtentRight());
    EXPECT_EQ(zrf::Vector2<unsigned int>(8, 4), plot->findMaxCurveLegendExtentBelow(300));

    // Five curves, the longest title 40 pixels (6 characters), 300 pixels available: items of 68,
    // 270 usable, 3 per row.
    for (const char* title : {"abcdef", "ab", "abc", "a", "abcd"}) plot->addCurve(title, {0.0, 1.0}, {0.0, 1.0});
    EXPECT_EQ(zrf::Vector2<unsigned int>(212, 2 * (12 + 4) + 4), plot->findMaxCurveLegendExtentBelow(300));
    EXPECT_EQ(2u, plot->legendRows());
    EXPECT_EQ(3u, plot->legendColumns());
    EXPECT_EQ(zrf::Vector2<unsigned int>(70, 5 * 16 + 8), plot->findMaxCurveLegendExtentRight());

    // A legend on the right taller than the room gets the room less 15.
    plot->setDrawCurveLegend(true);
    for (int i = 0; i < 20; ++i) plot->addCurve("more", {0.0, 1.0}, {0.0, 1.0});
    layOutPlotForTest(plot.p(), 350, 250);
    ASSERT_TRUE(plot->showLegend());
    EXPECT_EQ(250u - 31u - 47u - 15u, plot->legendHeight());
    EXPECT_EQ(1.0f, plot->legendScale());
}

TEST(PlotItemTest, LegendBelowKeepsTheAreaHeightNonNegative)
{
    // Titles and labels just fit, so that less than 75 pixels remain for a legend below.
    zrf::ref<Plot> plot = plotItemForTest();
    plot->addCurve("c", {0.0, 1.0}, {0.0, 1.0});
    plot->setDrawCurveLegend(true);
    plot->setCurveLegendPostion(PlotCurveLegend::BELOW);
    // Bottom 47 and top 31 with everything shown: the plot title needs 47 + 12 + 90 = 149.
    layOutPlotForTest(plot.p(), 350, 149);
    ASSERT_TRUE(plot->showPlotTitle());
    EXPECT_TRUE(plot->showLegend());
    EXPECT_EQ(0u, plot->legendHeight());
    EXPECT_EQ(149u - 31u - 47u - 4u, plot->plotAreaSize().y());
}

TEST(PlotItemTest, AxisTitleTextsAndLabelsLeftOutWhereTheAxesCross)
{
    zrf::ref<Plot> plot = plotItemForTest();
    plot->addCurve("c", {0.0, 12.5}, {-2.0, 5.0});
    EXPECT_EQ("X Axis (min: 0, max: 12.5)", plot->xAxisTitleText().toStdString());
    EXPECT_EQ("Y Axis (min: -2, max: 5)", plot->yAxisTitleText().toStdString());
    plot->setShowMinMaxOnAxes(false);
    EXPECT_EQ("X Axis", plot->xAxisTitleText().toStdString());

    const auto contains = [](const std::vector<zrf::String>& labels, const char* text) {
        for (const zrf::String& label : labels)
            if (label.toStdString() == text) return true;
        return false;
    };
    // The axes cross at (0, 0) inside the plot: both labels "0" are left out.
    plot->curve(0)->setValues({-1.0, 4.0}, {-2.0, 5.0});
    plot->updateAxis(true);
    layOutPlotForTest(plot.p(), 350, 250);
    EXPECT_FALSE(contains(plot->drawnXAxisLabels(), "0"));
    EXPECT_FALSE(contains(plot->drawnYAxisLabels(), "0"));
    EXPECT_EQ(plot->xAxis().tickCount() - 1, plot->drawnXAxisLabels().size());
    EXPECT_EQ(plot->yAxis().tickCount() - 1, plot->drawnYAxisLabels().size());

    // No x tick near 0: every x label is drawn.
    plot->curve(0)->setValues({1.0, 4.0}, {-2.0, 5.0});
    plot->updateAxis(true);
    layOutPlotForTest(plot.p(), 350, 250);
    EXPECT_EQ(plot->xAxis().tickCount(), plot->drawnXAxisLabels().size());
    EXPECT_TRUE(contains(plot->drawnXAxisLabels(), "1"));

    // The y range starts at the crossing (y from 2): the x axis runs along the bottom, every x
    // label is drawn.
    plot->curve(0)->setValues({-1.0, 4.0}, {2.0, 5.0});
    plot->updateAxis(true);
    layOutPlotForTest(plot.p(), 350, 250);
    EXPECT_TRUE(contains(plot->drawnXAxisLabels(), "0"));
}
