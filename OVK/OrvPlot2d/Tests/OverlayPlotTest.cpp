/*
 * Checks overlay plots from start-up to drawn pixels. The plain cases create plots or curves and
 * compare getters and logged messages, without drawing a frame. The fixture at the end attaches a
 * view to a test viewer, renders a plot over a green scene and reads the image back. Most cases
 * begin with startPlotTestComponents, which lets execution go on after a failed assertion, so that
 * refused calls can be examined through a log capture.
 */
#include "Plot2dTestSupport.h"

#include "OrvPlot2d/AxisSettings.h"
#include "OrvPlot2d/Curve.h"
#include "OrvPlot2d/MarkerLine.h"
#include "OrvPlot2d/OverlayPlot.h"
#include "OrvPlot2d/Plot2dComponent.h"

#include "OrvPlot2d/Plot.h"

#include "OrvVisualization/Camera.h"
#include "OrvVisualization/Font.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/Overlay.h"
#include "OrvVisualization/View.h"
#include "OrvVisualization/VisualizationComponent.h"

#include "Support/TestQuadModel.h"
#include "Support/TestViewer.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/Instance.h"
#include "OrvCore/Str.h"
#include "OrvCore/Vec2d.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

// Every case runs in a process of its own (see OrvCoreTestMain.cpp), so that the component starts
// fresh for each.

using orv::Color3f;
using orv::PtrRef;
using orv::Str;
using orv::plt::Curve;
using orv::plt::OverlayPlot;
using orv::plt::Plot2dComponent;

namespace {

// Stands for an undefined value; an empty range has it as minimum and its negative as maximum.
const double OVERLAY_PLOT_TEST_MAX = std::numeric_limits<double>::max();

// Searches for a part of a message, so expectations need not spell out the text that an assertion
// adds around its condition.
bool messagesContain(zrf::LogCaptureScope& capture, const std::string& text)
{
    for (const zrf::String& message : capture.messages())
        if (message.toStdString().find(text) != std::string::npos) return true;
    return false;
}

} // namespace

TEST(OverlayPlotTest, VersionAndStartUp)
{
    EXPECT_EQ(198144, Plot2dComponent::version());
    EXPECT_EQ(Str("3.6.0"), Plot2dComponent::versionString());
    EXPECT_FALSE(Plot2dComponent::isInitialized());

    // Passing false starts the core and visualization but leaves the plot component out, so the
    // refusal of an early curve can be observed.
    PtrRef<orv::Instance> instance = orv::plt::test::startPlotTestComponents(false);
    PtrRef<OverlayPlot> plot = new OverlayPlot(orv::vis::Font::createNormalFont().get());
    {
        // The inner scope limits the capture to the refused call, ahead of the regular start-up.
        zrf::LogCaptureScope capture;
        EXPECT_EQ(nullptr, plot->addCurve("early", {0.0, 1.0}, {0.0, 1.0}));
        EXPECT_EQ(0u, plot->curveCount());
        // The loop checks source and level as well as the exact text, which messagesContain cannot
        // do.
        bool onPlotLogger = false;
        for (const zrf::LogEvent& event : capture.capture()->events())
            if (event.source() == "orv.comp.Plot2d" && event.level() == zrf::Logger::LEVEL_ERROR &&
                event.message() == "Plot2d component has not been properly initialized.")
                onPlotLogger = true;
        EXPECT_TRUE(onPlotLogger);
        EXPECT_TRUE(messagesContain(capture, "ASSERT"));
    }

    EXPECT_TRUE(Plot2dComponent::initialize(instance.get()));
    EXPECT_TRUE(Plot2dComponent::isInitialized());
    // A repeated start-up must also return true.
    EXPECT_TRUE(Plot2dComponent::initialize(instance.get()));
    Curve* named = plot->addCurve("Pressure", {0.0, 1.0}, {0.0, 1.0});
    ASSERT_NE(nullptr, named);
    EXPECT_EQ(Str("Pressure"), named->title());
    // An empty title is replaced by the default name "Curve".
    EXPECT_EQ(Str("Curve"), plot->addCurve("", {0.0}, {0.0})->title());
}

TEST(OverlayPlotTest, NewPlotDefaults)
{
    PtrRef<orv::Instance> instance = orv::plt::test::startPlotTestComponents();
    PtrRef<OverlayPlot> plot = new OverlayPlot(orv::vis::Font::createNormalFont().get());
    EXPECT_EQ(350u, plot->width());
    EXPECT_EQ(250u, plot->height());
    EXPECT_EQ(18, plot->priority());
    EXPECT_EQ(Str("Plot"), plot->title());
    EXPECT_EQ(Str("X Axis"), plot->axisSettings()->xAxisTitle());
    EXPECT_EQ(Str("Y Axis"), plot->axisSettings()->yAxisTitle());
    EXPECT_TRUE(plot->axisSettings()->drawGridLines());
    EXPECT_TRUE(plot->axisSettings()->useAutoRange());
    EXPECT_TRUE(plot->axisSettings()->showRangeInTitle());
    EXPECT_EQ(Color3f(192.0f / 255.0f, 192.0f / 255.0f, 192.0f / 255.0f), plot->axisSettings()->gridLinesColor());
    EXPECT_TRUE(plot->drawBackground());
    EXPECT_EQ(Color3f(0.2f, 0.2f, 1.0f), plot->backgroundColor());
    EXPECT_EQ(1.0f, plot->backgroundOpacity());
    EXPECT_TRUE(plot->drawBorder());
    EXPECT_EQ(Color3f(0.6f, 0.6f, 1.0f), plot->borderColor());
    EXPECT_EQ(3.0f, plot->borderWidth());
    EXPECT_EQ(Color3f(1.0f, 1.0f, 1.0f), plot->axisSettings()->axisColor());
    EXPECT_EQ(Color3f(1.0f, 1.0f, 1.0f), plot->textColor());
    EXPECT_FALSE(plot->drawCurveLegend());
    EXPECT_EQ(OverlayPlot::RIGHT, plot->curveLegendPosition());
    EXPECT_FALSE(plot->markerLine()->drawLine());
    EXPECT_EQ(OVERLAY_PLOT_TEST_MAX, plot->markerLine()->value());
    EXPECT_EQ(Color3f(1.0f, 0.0f, 0.0f), plot->markerLine()->color());
    // Without curves the plot's value range stays the inverted empty pair, while the axes below
    // already report a usable range.
    EXPECT_EQ(OVERLAY_PLOT_TEST_MAX, plot->xValuesMinimum());
    EXPECT_EQ(-OVERLAY_PLOT_TEST_MAX, plot->yValuesMaximum());
    // By the rules of PlotAxis, an empty range is repaired to 0 to 0 and then widened to 0 to 1.
    EXPECT_EQ(0.0, plot->axisSettings()->xAxisRangeMinimum());
    EXPECT_EQ(1.0, plot->axisSettings()->yAxisRangeMaximum());

    plot->setSize(500, 300);
    EXPECT_EQ(500u, plot->width());
    // Reading the framework item shows that the size reaches the object that is laid out, not just
    // the plot's own getter.
    EXPECT_EQ(300u, plot->internal_zrfOverlayItem()->minimumSize().y());
    plot->setPriority(30);
    EXPECT_EQ(30, plot->internal_zrfOverlayItem()->priority());
}

TEST(OverlayPlotTest, SettersKeepWhatTheyDoNotSet)
{
    PtrRef<orv::Instance> instance = orv::plt::test::startPlotTestComponents();
    PtrRef<OverlayPlot> plot = new OverlayPlot(orv::vis::Font::createNormalFont().get());

    plot->setCurveLegendPosition(OverlayPlot::BELOW);
    EXPECT_EQ(OverlayPlot::BELOW, plot->curveLegendPosition());
    // The enumeration ends at BELOW = 1, so 2 is invalid and must leave the earlier choice in
    // place.
    plot->setCurveLegendPosition(static_cast<OverlayPlot::LegendPosition>(2));
    EXPECT_EQ(OverlayPlot::BELOW, plot->curveLegendPosition());

    // Opacity is set before the colour, because the point is that a new background colour does not
    // put it back to 1.
    plot->setBackgroundOpacity(0.5f);
    plot->setBackgroundColor(Color3f(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(Color3f(1.0f, 1.0f, 1.0f), plot->backgroundColor());
    EXPECT_EQ(0.5f, plot->backgroundOpacity());

    // An invalid colour is reported and stored all the same.
    zrf::LogCaptureScope capture;
    Color3f invalid;
    invalid.r() = 1.5f;
    plot->setBorderColor(invalid);
    EXPECT_TRUE(messagesContain(capture, "Invalid color specified. All components must be in the 0.0 to 1.0 range."));
    // 1.5 has an exact float representation, so comparing for equality is sound here.
    EXPECT_EQ(1.5f, plot->borderColor().r());

    plot->markerLine()->setValue(2.5);
    plot->markerLine()->setDrawLine(true);
    plot->markerLine()->setColor(Color3f(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(2.5, plot->markerLine()->value());
    EXPECT_TRUE(plot->markerLine()->drawLine());
    EXPECT_EQ(Color3f(0.0f, 1.0f, 0.0f), plot->markerLine()->color());
}

TEST(OverlayPlotTest, FixedAndAutomaticRanges)
{
    PtrRef<orv::Instance> instance = orv::plt::test::startPlotTestComponents();
    PtrRef<OverlayPlot> plot = new OverlayPlot(orv::vis::Font::createNormalFont().get());
    // The x values call for a step of 1 and round outward to 0 to 10. The y values from -3 to 42
    // call for a step of 5.
    plot->addCurve("c", {0.3, 9.7}, {-3.0, 42.0});
    orv::plt::AxisSettings* axes = plot->axisSettings();
    EXPECT_EQ(10.0, axes->xAxisRangeMaximum());
    // The y range is kept in variables because the next step only has to prove that fixing x
    // leaves it alone.
    const double yMin = axes->yAxisRangeMinimum();
    const double yMax = axes->yAxisRangeMaximum();

    axes->setXAxisRange(0.0, 20.0);
    EXPECT_FALSE(axes->useAutoRange());
    EXPECT_EQ(0.0, axes->xAxisRangeMinimum());
    EXPECT_EQ(20.0, axes->xAxisRangeMaximum());
    EXPECT_EQ(yMin, axes->yAxisRangeMinimum());
    EXPECT_EQ(yMax, axes->yAxisRangeMaximum());

    // Going back to automatic drops the fixed 20 and rounds the data again, which brings the x
    // maximum back to 10.
    axes->setUseAutoRange(true);
    EXPECT_TRUE(axes->useAutoRange());
    EXPECT_EQ(10.0, axes->xAxisRangeMaximum());
    EXPECT_EQ(yMax, axes->yAxisRangeMaximum());

    axes->setYAxisRange(-1.0, 1.0);
    plot->addCurve("d", {0.0, 1.0}, {0.0, 0.5});
    // Curve d lies within -1 to 1, yet the minimum drops to -3, the lowest value of curve c:
    // adding a curve widens a fixed range over the data. It stays at -3 and is not rounded to -5,
    // since the end is not automatic.
    EXPECT_EQ(-3.0, axes->yAxisRangeMinimum());
    axes->forceRangeUpdate();
    EXPECT_EQ(-3.0, axes->yAxisRangeMinimum());
}

TEST(OverlayPlotTest, CurveValuesAndRanges)
{
    // This case starts no component, so nothing else has set the action; the deliberate assertion
    // failures further down need execution to go on.
    zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
    Curve empty;
    EXPECT_EQ(OVERLAY_PLOT_TEST_MAX, empty.xValuesMinimum());
    EXPECT_EQ(-OVERLAY_PLOT_TEST_MAX, empty.yValuesMaximum());
    EXPECT_EQ(Color3f(), empty.color());

    Curve curve("c", {0.1}, {2.0});
    // The ends of a range pass through float, so 0.1 comes back as the double value of 0.1f.
    EXPECT_EQ(0.10000000149011612, curve.xValuesMinimum());
    EXPECT_EQ(static_cast<double>(0.1f), curve.xValuesMaximum());
    // Empty sequences keep the previous ranges.
    curve.setValues({}, {5.0});
    EXPECT_EQ(0.10000000149011612, curve.xValuesMinimum());
    EXPECT_EQ(2.0, curve.yValuesMaximum());

    // Undefined values stay out of the ranges; all undefined gives (+inf, -inf).
    curve.setValues({1.0, 2.0, 3.0}, {OVERLAY_PLOT_TEST_MAX, 4.0, -1.0});
    EXPECT_EQ(-1.0, curve.yValuesMinimum());
    EXPECT_EQ(4.0, curve.yValuesMaximum());
    curve.setValues({1.0}, {OVERLAY_PLOT_TEST_MAX});
    EXPECT_EQ(std::numeric_limits<double>::infinity(), curve.yValuesMinimum());
    // Beyond the float range the ends round to infinity.
    curve.setValues({1e300, -1e300}, {0.0, 0.0});
    EXPECT_EQ(std::numeric_limits<double>::infinity(), curve.xValuesMaximum());
    EXPECT_EQ(-std::numeric_limits<double>::infinity(), curve.xValuesMinimum());

    Curve copy = curve;
    EXPECT_EQ(curve.xValues(), copy.xValues());
    EXPECT_EQ(Str("c"), copy.title());
    // The values themselves keep double precision: -1e300 survives the copy although the range end
    // rounded to infinity.
    EXPECT_EQ(orv::Vec2d(-1e300, 0.0).x(), copy.value(1).x());

    zrf::LogCaptureScope capture;
    Curve uneven("u", {1.0, 2.0, 3.0}, {1.0});
    // The count follows the x values even when there are fewer y values.
    EXPECT_EQ(3u, uneven.valueCount());
    EXPECT_TRUE(messagesContain(capture, "size == m_pimpl->m_valuesY.size()"));
    // An index past the end is reported and yields a zero value.
    EXPECT_EQ(0.0, uneven.value(7).x());
    EXPECT_TRUE(messagesContain(capture, "valueIndex < m_pimpl->m_valuesX.size()"));
    // Only the first x has a partner in y, so 2 and 3 stay out of the range.
    EXPECT_EQ(1.0, uneven.xValuesMaximum());
}

TEST(OverlayPlotTest, NullFontAndOutOfRangeIndexAreReported)
{
    PtrRef<orv::Instance> instance = orv::plt::test::startPlotTestComponents();
    zrf::LogCaptureScope capture;
    PtrRef<OverlayPlot> plot = new OverlayPlot(nullptr);
    // The missing font is reported, but the plot must remain usable for the curve calls that
    // follow.
    EXPECT_TRUE(messagesContain(capture, "A valid font must be specified"));
    plot->addCurve("a", {0.0, 1.0}, {0.0, 1.0});
    plot->addCurve("b", {0.0, 2.0}, {0.0, 1.0});
    plot->addCurve("c", {0.0, 3.0}, {0.0, 1.0});
    // Valid indices are 0 to 2, so 3 is the first one that must be refused without removing
    // anything.
    plot->removeCurve(3);
    EXPECT_EQ(3u, plot->curveCount());
    EXPECT_TRUE(messagesContain(capture, "curveIndex < curveCount()"));
    plot->removeCurve(0);
    // Removal closes the gap: "b" moves from index 1 to 0.
    EXPECT_EQ(Str("b"), plot->curve(0)->title());
    plot->removeAllCurves();
    EXPECT_EQ(0u, plot->curveCount());
}

namespace {

// A 400 x 300 view over a green quad, drawn in a test viewer.
class OverlayPlotViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_instance = orv::plt::test::startPlotTestComponents();
        m_group = orv::vis::VisualizationComponent::createOpenGLContextGroup();
        m_viewer.reset(new orv::vis::test::TestViewer(m_group.get(), 400, 300));
        ASSERT_TRUE(m_viewer->isNativeValid());
        // A failed ASSERT leaves SetUp at once, so m_view can still be null when TearDown runs.
        ASSERT_TRUE(m_viewer->makeCurrentAndInitialize());
        m_view = new orv::vis::View;
        m_view->attachToViewer(m_viewer.get());
        // The viewport equals the viewer's size, so pixel positions in the view and in the image
        // agree.
        m_view->camera()->setViewport(0, 0, 400, 300);
        m_view->camera()->setFromLookAt(orv::Vec3d(0, 0, 10), orv::Vec3d(0, 0, 0), orv::Vec3d(0, 1, 0));
        m_scene = new orv::vis::test::TestQuadModel;
        m_scene->addQuad(-50, -50, 50, 50, 0, Color3f(0, 1, 0));
        m_view->addModel(m_scene.get());
    }

    void TearDown() override
    {
        // The view lets go of the viewer before the viewer is destroyed; the null test covers a
        // SetUp that stopped early.
        if (m_view.notNull()) m_view->detachFromViewer();
        m_view = nullptr;
        m_viewer.reset();
    }

    zrf::TestImage frame()
    {
        // Each call draws anew, so a setting changed between two calls shows in the second image.
        m_view->renderViewInAttachedViewer();
        return m_viewer->readBack();
    }

    PtrRef<orv::vis::View> m_view;

private:
    PtrRef<orv::Instance> m_instance;
    PtrRef<orv::vis::OpenGLContextGroup> m_group;
    std::unique_ptr<orv::vis::test::TestViewer> m_viewer;
    PtrRef<orv::vis::test::TestQuadModel> m_scene;
};

} // namespace

TEST_F(OverlayPlotViewTest, PlotInTheViewsOverlayShowsItsCurveOverTheScene)
{
    const std::array<int, 3> green = {0, 255, 0};
    PtrRef<OverlayPlot> plot = new OverlayPlot(orv::vis::Font::createNormalFont().get());
    m_view->overlay()->addItem(plot.get(), orv::vis::OverlayItem::BOTTOM_LEFT, orv::vis::OverlayItem::VERTICAL);
    // Grid lines could cross the sampled pixels and hide the background colour expected there.
    plot->axisSettings()->setDrawGridLines(false);
    plot->addCurve("y = x", {0.0, 10.0}, {0.0, 10.0});
    plot->markerLine()->setDrawLine(true);
    plot->markerLine()->setValue(5.0);
    plot->markerLine()->setColor(Color3f(1.0f, 0.0f, 1.0f));
    zrf::TestImage image = frame();

    const orv::plt::Plot* item = static_cast<const orv::plt::Plot*>(plot->internal_zrfOverlayItem());
    // The positions below come from the layout made while drawing, so a frame has to be rendered
    // before they are read.
    ASSERT_TRUE(item->isPlotAreaValid());
    ASSERT_TRUE(item->showAxisTitles());
    const auto at = [item](double x, double y) {
        // Converts a data point to an image pixel: floor picks the pixel containing it, and both
        // coordinates are shifted by 3.
        return std::make_pair(3 + static_cast<int>(std::floor(item->pixelX(x))), 3 + static_cast<int>(std::floor(item->pixelY(y))));
    };
    const auto redNear = [&image](std::pair<int, int> p) {
        // Searches a 3 x 3 block, because a thin line may be rasterized one pixel beside the
        // computed point.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (orv::plt::test::plotPixelIs(image, p.first + dx, p.second + dy, {255, 0, 0})) return true;
        return false;
    };
    EXPECT_TRUE(redNear(at(2.5, 2.5)));
    EXPECT_TRUE(redNear(at(8.5, 8.5)));
    // A point well off the diagonal must not be red, which rules out a filled area passing as the
    // curve.
    EXPECT_FALSE(redNear(at(2.5, 8.5)));
    // The marker line crosses the plot area at x = 5.
    EXPECT_TRUE(orv::plt::test::plotPixelIs(image, at(5.0, 8.0).first, at(5.0, 8.0).second, {255, 0, 255}) ||
                orv::plt::test::plotPixelIs(image, at(5.0, 8.0).first - 1, at(5.0, 8.0).second, {255, 0, 255}));
    // Background inside, the scene outside.
    EXPECT_TRUE(orv::plt::test::plotPixelIs(image, at(7.5, 2.5).first, at(7.5, 2.5).second, {51, 51, 255}));
    // The plot is 350 x 250 in the lower left corner, so x = 380 lies to its right and y = 290
    // above it.
    EXPECT_TRUE(orv::plt::test::plotPixelIs(image, 380, 150, green));
    EXPECT_TRUE(orv::plt::test::plotPixelIs(image, 100, 290, green));

    // Half opacity lets the scene through.
    plot->setBackgroundOpacity(0.5f);
    image = frame();
    // Half of (51, 51, 255) plus half of (0, 255, 0) is (25.5, 153, 127.5); the tolerance of 3
    // absorbs rounding.
    EXPECT_TRUE(orv::plt::test::plotPixelIs(image, at(7.5, 2.5).first, at(7.5, 2.5).second, {26, 153, 128}, 3));
}
