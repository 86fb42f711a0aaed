#include "Plot2dTestSupport.h"

#include "OrvPlot2d/Plot.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/Instance.h"
#include "OrvCore/Str.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfShownText.h"
#include "LibCore/Tests/Support/zrfAllocationHook.h"
#include "LibRender/zrfFixedAtlasFont.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLFunctions.h"

#include "Support/zrfImageCompare.h"
#include "Support/zrfRecordingGLTestFixture.h"
#include "zrfLegendTestFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

// Every case runs in a process of its own (see OrvCoreTestMain.cpp): each makes the process's one
// context group.

using orv::plt::Curve;
using orv::plt::Plot;
using orv::plt::PlotCurveLegend;
using orv::plt::test::PlotTestWindow;
using orv::plt::test::plotPixelIs;

namespace {

// The plot sits in the bottom left corner of a 400 x 300 window, 3 pixels from its edges.
const int PLOT_X = 3;
const int PLOT_Y = 3;
const std::array<int, 3> PLOT_BACKGROUND = {51, 51, 255};
const std::array<int, 3> PLOT_BORDER = {153, 153, 255};
const std::array<int, 3> PLOT_SCENE = {128, 128, 128};
const std::array<int, 3> PLOT_RED = {255, 0, 0};
const std::array<int, 3> PLOT_WHITE = {255, 255, 255};
const std::array<int, 3> PLOT_GRID = {192, 192, 192};
const double PLOT_UNDEFINED = std::numeric_limits<double>::max();

// Whether a pixel of the colour lies within the radius of (x, y).
bool plotDrawingColorNear(const zrf::TestImage& image, int x, int y, const std::array<int, 3>& rgb, int radius = 1)
{
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (plotPixelIs(image, x + dx, y + dy, rgb)) return true;
    return false;
}

// Bounding box of the pixels of the colour.
zrf::ImageCompare::Box plotDrawingColorBox(const zrf::TestImage& image, const std::array<int, 3>& rgb)
{
    zrf::ImageCompare::Box box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
            if (!plotPixelIs(image, x, y, rgb, 0)) continue;
            if (box.pixelCount == 0) box.minX = box.maxX = x, box.minY = box.maxY = y;
            box.minX = std::min(box.minX, x);
            box.maxX = std::max(box.maxX, x);
            box.minY = std::min(box.minY, y);
            box.maxY = std::max(box.maxY, y);
            ++box.pixelCount;
        }
    return box;
}

class PlotDrawingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_instance = orv::plt::test::startPlotTestComponents();
        m_window.reset(new PlotTestWindow(400, 300));
        ASSERT_TRUE(m_window->isValid());
    }
    void TearDown() override { m_window.reset(); }

    // A plot item over the block font, added to the window.
    zrf::ref<Plot> addPlot()
    {
        zrf::ref<Plot> plot = new Plot(new zrf::LegendTestFont);
        m_window->addOverlayItem(plot.p());
        return plot;
    }

    // Window pixel of a data point after a frame.
    static int windowX(const Plot* plot, double x) { return PLOT_X + static_cast<int>(std::floor(plot->pixelX(x))); }
    static int windowY(const Plot* plot, double y) { return PLOT_Y + static_cast<int>(std::floor(plot->pixelY(y))); }

    orv::PtrRef<orv::Instance> m_instance;
    std::unique_ptr<PlotTestWindow> m_window;
};

} // namespace

TEST_F(PlotDrawingTest, PlotWithoutCurvesDrawsBackgroundAndBorderOnly)
{
    zrf::ref<Plot> plot = addPlot();
    const zrf::TestImage image = m_window->render();
    EXPECT_TRUE(plotPixelIs(image, PLOT_X + 175, PLOT_Y + 125, PLOT_BACKGROUND));
    // The border: 3 pixels wide, centred on the rectangle inset by one pixel (so that on the left
    // and at the bottom it reaches one pixel past the item's rectangle).
    for (int d = 0; d < 3; ++d)
    {
        EXPECT_TRUE(plotPixelIs(image, PLOT_X - 1 + d, PLOT_Y + 125, PLOT_BORDER)) << d;
        EXPECT_TRUE(plotPixelIs(image, PLOT_X + 347 + d, PLOT_Y + 125, PLOT_BORDER)) << d;
        EXPECT_TRUE(plotPixelIs(image, PLOT_X + 175, PLOT_Y - 1 + d, PLOT_BORDER)) << d;
        EXPECT_TRUE(plotPixelIs(image, PLOT_X + 175, PLOT_Y + 247 + d, PLOT_BORDER)) << d;
    }
    EXPECT_TRUE(plotPixelIs(image, PLOT_X + 2, PLOT_Y + 125, PLOT_BACKGROUND));
    EXPECT_TRUE(plotPixelIs(image, PLOT_X - 2, PLOT_Y + 125, PLOT_SCENE));
    EXPECT_TRUE(plotPixelIs(image, PLOT_X + 350, PLOT_Y + 125, PLOT_SCENE));
    // Inside the border nothing but background.
    int other = 0;
    for (int y = PLOT_Y + 2; y < PLOT_Y + 247; ++y)
        for (int x = PLOT_X + 2; x < PLOT_X + 347; ++x)
            if (!plotPixelIs(image, x, y, PLOT_BACKGROUND)) ++other;
    EXPECT_EQ(0, other);
    // Outside the plot the scene is unchanged.
    EXPECT_TRUE(plotPixelIs(image, 1, 1, PLOT_SCENE));
    EXPECT_TRUE(plotPixelIs(image, PLOT_X + 355, 100, PLOT_SCENE));
    EXPECT_TRUE(plotPixelIs(image, 100, PLOT_Y + 250, PLOT_SCENE));
    EXPECT_TRUE(plotPixelIs(image, 399, 299, PLOT_SCENE));
}

TEST_F(PlotDrawingTest, TranslucentBackgroundBlendsWithTheScene)
{
    zrf::ref<Plot> plot = addPlot();
    plot->setBackgroundColor(zrf::Color4f(0.2f, 0.2f, 1.0f, 0.5f));
    const zrf::TestImage image = m_window->render();
    EXPECT_TRUE(plotPixelIs(image, PLOT_X + 175, PLOT_Y + 125, {90, 90, 192}, 3));
}

TEST_F(PlotDrawingTest, CurveFollowsThePixelMapping)
{
    zrf::ref<Plot> plot = addPlot();
    plot->setDrawGridLines(false);
    plot->addCurve("y = x", {0.0, 10.0}, {0.0, 10.0});
    const zrf::TestImage image = m_window->render();
    ASSERT_TRUE(plot->isPlotAreaValid());
    EXPECT_EQ(10.0, plot->xAxis().maxValue());
    for (double v : {1.5, 2.5, 5.5, 7.5, 9.5})
    {
        EXPECT_TRUE(plotDrawingColorNear(image, windowX(plot.p(), v), windowY(plot.p(), v), PLOT_RED)) << v;
        EXPECT_FALSE(plotDrawingColorNear(image, windowX(plot.p(), v), windowY(plot.p(), 10.0 - v), PLOT_RED, 2)) << v;
    }
    const zrf::ImageCompare::Box red = plotDrawingColorBox(image, PLOT_RED);
    EXPECT_GE(red.minX, windowX(plot.p(), 0.0) - 1);
    EXPECT_LE(red.maxX, windowX(plot.p(), 10.0) + 1);
}

TEST_F(PlotDrawingTest, UndefinedValuesBreakTheCurve)
{
    zrf::ref<Plot> plot = addPlot();
    plot->setDrawGridLines(false);
    plot->addCurve("gaps", {0.0, 1.0, 2.0, 3.0}, {1.0, PLOT_UNDEFINED, 3.0, 4.0});
    const zrf::TestImage image = m_window->render();
    EXPECT_EQ(1.0, plot->yValuesMinimum());
    const zrf::ImageCompare::Box red = plotDrawingColorBox(image, PLOT_RED);
    ASSERT_FALSE(red.isEmpty());
    EXPECT_GE(red.minX, windowX(plot.p(), 2.0) - 1);
    EXPECT_LE(red.maxX, windowX(plot.p(), 3.0) + 1);
    EXPECT_TRUE(plotDrawingColorNear(image, windowX(plot.p(), 2.5), windowY(plot.p(), 3.5), PLOT_RED));
}

TEST_F(PlotDrawingTest, ShortYListDrawsOnlyThePointsWithBothValues)
{
    zrf::ref<Plot> plot = addPlot();
    plot->setDrawGridLines(false);
    std::vector<double> x;
    for (int i = 0; i < 10; ++i) x.push_back(i);
    plot->addCurve("short", x, {0.0, 1.0, 2.0, 3.0, 4.0, 5.0});
    // The axes take the drawn points only; widen x to see where the curve stops.
    plot->addCurve("frame", {0.0, 9.0}, {PLOT_UNDEFINED, PLOT_UNDEFINED});
    const zrf::TestImage image = m_window->render();
    EXPECT_EQ(9.0, plot->xAxis().maxValue());
    const zrf::ImageCompare::Box red = plotDrawingColorBox(image, PLOT_RED);
    ASSERT_FALSE(red.isEmpty());
    EXPECT_LE(red.minX, windowX(plot.p(), 0.0) + 1);
    EXPECT_GE(red.maxX, windowX(plot.p(), 5.0) - 1);
    EXPECT_LE(red.maxX, windowX(plot.p(), 5.0) + 1);
}

TEST_F(PlotDrawingTest, XAxisLineLiesAtZeroOrAlongTheNearestEdge)
{
    struct AxisLineCase
    {
        double yMin;
        double yMax;
        double lineAt;
    };
    zrf::ref<Plot> plot = addPlot();
    plot->setDrawGridLines(false);
    plot->setShowMinMaxOnAxes(false);
    Curve* curve = plot->addCurve("c", {0.0, 10.0}, {0.0, 1.0});
    for (const AxisLineCase& c : {AxisLineCase{-2.0, 5.0, 0.0}, AxisLineCase{2.0, 5.0, 2.0}, AxisLineCase{-5.0, -2.0, -2.0}})
    {
        SCOPED_TRACE(c.yMin);
        // A flat curve out of the probe's way, at the top or bottom of the range.
        curve->setValues({0.0, 1.0, 1.0, 10.0}, {c.yMin, c.yMax, PLOT_UNDEFINED, c.yMax});
        plot->updateAxis(true);
        const zrf::TestImage image = m_window->render();
        ASSERT_EQ(c.yMin, plot->yAxis().minValue());
        ASSERT_EQ(c.yMax, plot->yAxis().maxValue());
        const int x = windowX(plot.p(), 6.3);
        const int y = windowY(plot.p(), c.lineAt);
        EXPECT_TRUE(plotDrawingColorNear(image, x, y, PLOT_WHITE));
        EXPECT_FALSE(plotPixelIs(image, x, y + 4, PLOT_WHITE));
        EXPECT_FALSE(plotPixelIs(image, x, y - 4, PLOT_WHITE));
    }
}

TEST_F(PlotDrawingTest, GridLinesAreDottedWhereTheContextHasFixedFunctionCalls)
{
    ASSERT_NE(nullptr, m_window->context()->functions()->fixedFunctions());
    zrf::ref<Plot> plot = addPlot();
    plot->addCurve("c", {0.0, 10.0}, {0.0, 10.0});
    const zrf::TestImage image = m_window->render();
    // Along the vertical grid line at x = 8, between the horizontal ones at y = 1 and y = 2.
    const int top = windowY(plot.p(), 2.0) - 3;
    const int bottom = windowY(plot.p(), 1.0) + 3;
    ASSERT_GT(top - bottom, 8);
    int bestColumn = -1;
    int bestCount = 0;
    for (int x = windowX(plot.p(), 8.0) - 1; x <= windowX(plot.p(), 8.0) + 1; ++x)
    {
        int count = 0;
        for (int y = bottom; y <= top; ++y) count += plotPixelIs(image, x, y, PLOT_GRID) ? 1 : 0;
        if (count > bestCount) bestCount = count, bestColumn = x;
    }
    ASSERT_GT(bestCount, 2);
    for (int y = bottom; y < top; ++y)
    {
        const bool on = plotPixelIs(image, bestColumn, y, PLOT_GRID);
        EXPECT_TRUE(on || plotPixelIs(image, bestColumn, y, PLOT_BACKGROUND)) << y;
        EXPECT_NE(on, plotPixelIs(image, bestColumn, y + 1, PLOT_GRID)) << y;
    }
}

TEST_F(PlotDrawingTest, MarkerLineAtTheMaximumLiesOnTheRightEdgeAndOutsideDrawsNothing)
{
    const std::array<int, 3> magenta = {255, 0, 255};
    zrf::ref<Plot> plot = addPlot();
    plot->setDrawGridLines(false);
    plot->addCurve("c", {0.0, 10.0}, {0.0, 1.0});
    plot->markerLines().draw = true;
    plot->markerLines().color = zrf::Color3f(1.0f, 0.0f, 1.0f);
    plot->markerLines().value = 10.0;
    zrf::TestImage image = m_window->render();
    const int rightEdge = plot->plotAreaPosition().x() + static_cast<int>(plot->plotAreaSize().x());
    const zrf::ImageCompare::Box box = plotDrawingColorBox(image, magenta);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_LE(std::abs(box.minX - rightEdge), 1);
    EXPECT_LE(box.maxX - box.minX, 1);
    EXPECT_LE(std::abs(box.minY - plot->plotAreaPosition().y()), 1);

    plot->markerLines().value = 10.5;
    image = m_window->render();
    EXPECT_TRUE(plotDrawingColorBox(image, magenta).isEmpty());
}

TEST_F(PlotDrawingTest, LegendBelowPlacesEntriesRowByRow)
{
    zrf::ref<Plot> plot = addPlot();
    plot->setDrawCurveLegend(true);
    plot->setCurveLegendPostion(PlotCurveLegend::BELOW);
    plot->setDrawGridLines(false);
    // Curves far below the drawn range so that only the legend shows their colours.
    std::vector<Curve*> curves;
    for (const char* title : {"abcdef", "ab", "abc", "a", "abcd"}) plot->addCurve(title, {0.0, 1.0}, {5.0, 5.0});
    plot->xAxis().setAutoMin(false);
    plot->yAxis().setAutoMin(false);
    plot->yAxis().setAutoMax(false);
    plot->yAxis().setRange(orv::plt::DoubleMinMax(0.0, 1.0));
    plot->updateAxis(false);
    const zrf::TestImage image = m_window->render();
    ASSERT_TRUE(plot->showLegend());
    ASSERT_EQ(3u, plot->legendColumns());
    ASSERT_EQ(2u, plot->legendRows());
    EXPECT_EQ(212u, plot->legendWidth());

    const int areaLeft = plot->plotAreaPosition().x() - PLOT_X;
    const int x0 = areaLeft + static_cast<int>(plot->plotAreaSize().x() / 2) - static_cast<int>(plot->legendWidth() / 2);
    const int y0 = 7;
    const int th = 12;
    const int firstRow = y0 + static_cast<int>(plot->legendHeight()) - 4 - th / 2;
    const int pitch = 40 + 28;
    for (size_t k = 0; k < 5; ++k)
    {
        const int row = static_cast<int>(k / 3);
        const int column = static_cast<int>(k % 3);
        const orv::Color3f c = plot->curve(k)->color();
        const std::array<int, 3> rgb = {static_cast<int>(std::lround(c.r() * 255)), static_cast<int>(std::lround(c.g() * 255)),
                                        static_cast<int>(std::lround(c.b() * 255))};
        const int x = PLOT_X + x0 + 14 + column * pitch;
        const int y = PLOT_Y + firstRow - row * (th + 4);
        EXPECT_TRUE(plotPixelIs(image, x, y, rgb) || plotPixelIs(image, x, y - 1, rgb)) << "curve " << k;
    }
    // The frame in the border colour at the box's lower left corner.
    EXPECT_TRUE(plotDrawingColorNear(image, PLOT_X + x0 + 100, PLOT_Y + y0, PLOT_BORDER));
}

TEST_F(PlotDrawingTest, ScaledLegendBelowShortensItsEntries)
{
    zrf::ref<Plot> plot = addPlot();
    plot->setDrawCurveLegend(true);
    plot->setCurveLegendPostion(PlotCurveLegend::BELOW);
    plot->setDrawGridLines(false);
    // One entry of 38 characters (264 pixels): the box (300) is wider than the 281 pixels below the
    // plot area, so the entry is drawn at the scale 281 / 300.
    plot->addCurve("abcdefghijklmnopqrstuvwxyzabcdefghijkl", {0.0, 1.0}, {5.0, 5.0});
    plot->yAxis().setAutoMin(false);
    plot->yAxis().setAutoMax(false);
    plot->yAxis().setRange(orv::plt::DoubleMinMax(0.0, 1.0));
    plot->updateAxis(false);
    const zrf::TestImage image = m_window->render();
    ASSERT_TRUE(plot->showLegend());
    ASSERT_EQ(281u, plot->plotAreaSize().x());
    EXPECT_EQ(300u, plot->legendWidth());
    const float s = plot->legendScale();
    EXPECT_FLOAT_EQ(281.0f / 300.0f, s);

    const int x0 = plot->plotAreaPosition().x() - PLOT_X + 140 - 150;
    const int y = 7 + static_cast<int>(plot->legendHeight()) - 4 - 6;
    int firstRed = -1;
    int lastRed = -1;
    int firstWhite = -1;
    for (int x = 0; x < 350; ++x)
    {
        const bool red = plotPixelIs(image, PLOT_X + x, PLOT_Y + y, PLOT_RED) || plotPixelIs(image, PLOT_X + x, PLOT_Y + y - 1, PLOT_RED);
        if (red && firstRed < 0) firstRed = x;
        if (red) lastRed = x;
        if (firstWhite < 0 && plotPixelIs(image, PLOT_X + x, PLOT_Y + y, PLOT_WHITE, 0)) firstWhite = x;
    }
    // The sample starts 4 s inside the box and is 20 s long; the title follows 2 s after it.
    EXPECT_LE(std::abs(firstRed - static_cast<int>(std::lround(x0 + 4.0f * s))), 1);
    EXPECT_LE(std::abs(lastRed - static_cast<int>(std::lround(x0 + 24.0f * s))), 1);
    EXPECT_LE(std::abs(firstWhite - static_cast<int>(std::lround(x0 + 26.0f * s))), 1);
}

TEST_F(PlotDrawingTest, XTitleMovesUpByTheLegendBelow)
{
    zrf::ref<Plot> plot = addPlot();
    plot->setTitle("");
    plot->addCurve("", {0.0, 1.0}, {0.0, 1.0})->setTitle("");
    // The lowest white pixel of the plot is the bottom of the x title.
    const auto lowestWhiteRow = [](const zrf::TestImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (plotPixelIs(image, x, y, PLOT_WHITE, 0)) return y;
        return -1;
    };
    const int without = lowestWhiteRow(m_window->render());
    plot->setDrawCurveLegend(true);
    plot->setCurveLegendPostion(PlotCurveLegend::BELOW);
    const zrf::TestImage withImage = m_window->render();
    const int with = lowestWhiteRow(withImage);
    ASSERT_TRUE(plot->showLegend());
    EXPECT_EQ(PLOT_Y + 7, without);
    EXPECT_EQ(static_cast<int>(plot->legendHeight()) + 8, with - without);
}

TEST_F(PlotDrawingTest, EmptyTitlesDrawWithoutAssertions)
{
    zrf::LogCaptureScope capture;
    zrf::ref<Plot> plot = addPlot();
    plot->xAxis().setTitle("");
    plot->yAxis().setTitle("");
    plot->setShowMinMaxOnAxes(false);
    plot->setDrawCurveLegend(true);
    Curve* curve = plot->addCurve("named", {0.0, 1.0}, {0.0, 1.0});
    curve->setTitle("");
    const zrf::TestImage image = m_window->render();
    ASSERT_TRUE(plot->showLegend());
    for (const zrf::String& message : capture.messages()) ADD_FAILURE() << message.toStdString();
    // The legend keeps the line sample of the untitled curve.
    const int x0 = 350 - static_cast<int>(plot->legendWidth()) - 7;
    const int y0 = static_cast<int>(std::trunc(plot->pixelY(plot->yAxis().maxValue()))) - static_cast<int>(plot->legendHeight());
    const int y = y0 + static_cast<int>(plot->legendHeight()) - 4 - 6;
    EXPECT_TRUE(plotPixelIs(image, PLOT_X + x0 + 14, PLOT_Y + y, PLOT_RED) || plotPixelIs(image, PLOT_X + x0 + 14, PLOT_Y + y - 1, PLOT_RED));
}

TEST_F(PlotDrawingTest, PlotWithoutFontDrawsNothing)
{
    zrf::ref<Plot> plot = new Plot(nullptr);
    m_window->addOverlayItem(plot.p());
    plot->addCurve("c", {0.0, 1.0}, {0.0, 1.0});
    plot->setDrawCurveLegend(true);
    const zrf::TestImage image = m_window->render();
    EXPECT_TRUE(zrf::ImageCompare::differingBox(image, {PLOT_SCENE[0], PLOT_SCENE[1], PLOT_SCENE[2], 255}, 1).isEmpty());
    EXPECT_EQ(1u, plot->curveCount());
}

namespace {

// A plot with every element: curves (one with a gap), grid lines, labels, titles, a right legend
// and a marker line.
zrf::ref<Plot> fullPlotForComparison()
{
    zrf::ref<Plot> plot = new Plot(new zrf::LegendTestFont);
    plot->addCurve("rise", {0.0, 2.0, 4.0, 6.0, 8.0}, {-1.0, 1.0, 2.0, 2.5, 4.0});
    plot->addCurve("fall", {0.0, 2.0, 4.0, 6.0, 8.0}, {3.0, PLOT_UNDEFINED, 1.0, 0.0, -0.5});
    plot->setDrawCurveLegend(true);
    plot->markerLines().draw = true;
    plot->markerLines().value = 5.0;
    return plot;
}

} // namespace

TEST(PlotSoftwareDrawingTest, FixedFunctionDrawingMatchesShaderDrawing)
{
    orv::PtrRef<orv::Instance> instance = orv::plt::test::startPlotTestComponents();
    zrf::TestImage shaderImage;
    {
        PlotTestWindow window(400, 300);
        ASSERT_TRUE(window.isValid());
        zrf::ref<Plot> plot = fullPlotForComparison();
        window.addOverlayItem(plot.p());
        shaderImage = window.render();
    }
    PlotTestWindow window(400, 300, true);
    ASSERT_TRUE(window.isValid());
    ASSERT_FALSE(window.context()->capabilities()->supportsShaderBasedPipeline());
    zrf::ref<Plot> plot = fullPlotForComparison();
    window.addOverlayItem(plot.p());
    const zrf::TestImage softwareImage = window.render();
    ASSERT_TRUE(plot->showLegend());
    EXPECT_FALSE(plotDrawingColorBox(softwareImage, PLOT_RED).isEmpty());
    EXPECT_TRUE(zrf::ImageCompare::imagesNear(softwareImage, shaderImage, 16, 400 * 300 / 200));
}

namespace {

// A recording table without the fixed-function calls.
class PlotNoFixedFunctionsRecording : public zrf::RecordingOpenGLFunctions
{
public:
    zrf::OpenGLFixedFunctions* fixedFunctions() override { return nullptr; }
};

class PlotWithoutFixedFunctionsTest : public zrf::RecordingGLTestFixture<PlotNoFixedFunctionsRecording>
{
};

} // namespace

TEST_F(PlotWithoutFixedFunctionsTest, FixedFunctionDrawingWithoutTheCallsDrawsNothing)
{
    zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture("orv.zrf");
    zrf::ref<Plot> plot = new Plot(new zrf::LegendTestFont);
    plot->addCurve("c", {0.0, 1.0, 2.0}, {0.0, 1.0, 0.5});
    plot->setDrawCurveLegend(true);
    plot->markerLines().draw = true;
    plot->markerLines().value = 1.0;
    m_recording->clearCalls();
    plot->renderSoftware(context(), zrf::Vector2<int>(0, 0), zrf::Vector2<unsigned int>(350, 250), zrf::OverlayItem::BOTTOM_LEFT);
    ASSERT_TRUE(plot->showLegend());
    for (const char* call : {"glDrawArrays", "glDrawElements", "glLineWidth", "glEnable"}) EXPECT_EQ(0, m_recording->callCount(call)) << call;
    int lineStepFailures = 0;
    for (const zrf::String& message : capture.messages())
        if (message.toStdString().find("!software || glff") != std::string::npos) ++lineStepFailures;
    // Background and border, grid lines, axes, curves, legend and marker line.
    EXPECT_EQ(6, lineStepFailures);
}

// The plot, axis and curve titles come from a case's properties and may be of any length: a frame measures and
// draws what the plot can show of them, while the plot keeps them whole.
TEST_F(PlotDrawingTest, TitlesOfAnyLengthCostAFrameWhatThePlotShows)
{
    zrf::ref<zrf::GlyphCountingTestFont> font = new zrf::GlyphCountingTestFont;
    zrf::ref<Plot> plot = new Plot(font.p());
    m_window->addOverlayItem(plot.p());
    plot->setDrawCurveLegend(true);
    plot->setCurveLegendPostion(PlotCurveLegend::BELOW);
    const std::wstring longTitle(1u << 20, L'T');
    plot->setTitle(zrf::String(longTitle));
    plot->xAxis().setTitle(zrf::String(longTitle));
    plot->yAxis().setTitle(zrf::String(longTitle));
    plot->addCurve(orv::Str(longTitle), {0.0, 1.0}, {0.0, 1.0});
    plot->updateAxis(false);
    m_window->render();
    font->m_lookups = 0;
    const zrf::TestImage image = m_window->render();
    // Each title is cut to the 127 characters a plot of 400 x 300 pixels shows of a line, and measured and drawn a
    // few times; the tick labels take a few hundred more.
    EXPECT_GT(font->m_lookups, 127u);
    EXPECT_LT(font->m_lookups, 8000u);
    EXPECT_TRUE(plot->showAxisLabels());
    EXPECT_TRUE(plot->showLegend());
    EXPECT_EQ(longTitle.size(), plot->title().size());
    EXPECT_EQ(longTitle.size(), plot->xAxis().title().size());
    EXPECT_EQ(longTitle.size(), plot->curve(0)->title().size());
    // The plot's background shows left of its area.
    EXPECT_TRUE(plotDrawingColorNear(image, PLOT_X + 5, PLOT_Y + 150, PLOT_BACKGROUND, 3));
}

namespace {

thread_local bool plotCounting = false;
thread_local size_t plotAllocatedBytes = 0;
thread_local size_t plotAllocations = 0;

void plotCountAllocation(const volatile void*, size_t bytes)
{
    if (!plotCounting) return;
    plotAllocatedBytes += bytes;
    ++plotAllocations;
}

} // namespace

// A plot is handed its titles as the case's properties are cut (256 lines of 1,024 characters at most): each
// title is cut to what the plot shows once, when it or the plot's size changes, and the frames after share that
// cut, so that a frame with such titles allocates what a frame with short ones does.
TEST_F(PlotDrawingTest, LongTitlesAreCutOnceAndCostAFrameWhatShortOnesDo)
{
    ASSERT_TRUE(zrftest::installAllocationHook(&plotCountAllocation)) << "allocations are not counted";
    std::wstring handed;
    for (int i = 0; i < 2048; ++i) handed += (i ? L"\n" : L"") + std::wstring(4095, static_cast<wchar_t>(L'a' + i % 26));
    handed = zrf::ShownText::cut(handed.c_str(), handed.size());
    zrf::ref<Plot> plot = addPlot();
    plot->setDrawCurveLegend(true);
    plot->addCurve("", {0.0, 1.0}, {0.0, 1.0});
    plot->updateAxis(false);
    for (int i = 0; i < 3; ++i) m_window->render();
    const auto frameBytes = [this] {
        plotAllocatedBytes = 0;
        plotAllocations = 0;
        plotCounting = true;
        m_window->render();
        plotCounting = false;
        return plotAllocatedBytes;
    };
    size_t first[2] = {0, 0};
    size_t later[2] = {0, 0};
    size_t again[2] = {0, 0};
    for (int round = 0; round < 2; ++round)
    {
        const std::wstring title = round == 0 ? std::wstring(L"T") : handed;
        plot->setTitle(zrf::String(title));
        plot->xAxis().setTitle(zrf::String(title));
        plot->yAxis().setTitle(zrf::String(title));
        plot->curve(0)->setTitle(orv::Str(title));
        first[round] = frameBytes();
        later[round] = frameBytes();
        again[round] = frameBytes();
    }
    // The frame after the titles change cuts the four of them (tens of kilobytes each); the frames after it share
    // those cuts and allocate alike.
    EXPECT_GT(first[1], later[1] + 64 * 1024) << later[1];
    EXPECT_LE(std::max(later[1], again[1]) - std::min(later[1], again[1]), 16u * 1024u);
    // A frame with the long titles allocates what one with short titles does (it shows less of them, as they do not
    // fit), far from a copy of the titles handed (a megabyte each).
    EXPECT_LE(later[1], later[0] + 64 * 1024) << later[0];
}
