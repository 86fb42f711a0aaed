// Frames per second of a view showing one plot of 4 curves of 100,000 points each (700 x 500 pixels in
// an 800 x 600 view over a test viewer), one frame per iteration ended with glFinish, beside the same
// view with the plot's curves removed and, as the baseline, a memcpy of the curves' values (the
// least a frame that reads every value once can cost). Run under Xvfb with LIBGL_ALWAYS_SOFTWARE=1,
// from a Release build, e.g.
//   xvfb-run -a -s "-screen 0 1280x1024x24" env LIBGL_ALWAYS_SOFTWARE=1 ./OrvPlot2dBench
// Each case runs 5 repetitions in wall-clock time (the rasteriser may work in threads of its own) and
// reports the median, minimum and maximum.
#include "OrvPlot2d/AxisSettings.h"
#include "OrvPlot2d/OverlayPlot.h"
#include "OrvPlot2d/Plot2dComponent.h"

#include "OrvVisualization/Camera.h"
#include "OrvVisualization/Font.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/Overlay.h"
#include "OrvVisualization/View.h"
#include "OrvVisualization/VisualizationComponent.h"

#include "Support/TestViewer.h"

#include "OrvCore/CoreComponent.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/Instance.h"
#include "OrvCore/Str.h"
#include "OrvCore/Vec3d.h"

#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLFunctions.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

const int PLOT_BENCH_VIEW_WIDTH = 800;
const int PLOT_BENCH_VIEW_HEIGHT = 600;
const size_t PLOT_BENCH_CURVES = 4;
const size_t PLOT_BENCH_POINTS = 100000;

// Time histories: a damped oscillation per curve over the same time steps.
struct PlotBenchData
{
    std::vector<double> x;
    std::vector<std::vector<double>> y;
};

const PlotBenchData& plotBenchData()
{
    static const PlotBenchData data = [] {
        PlotBenchData d;
        d.x.resize(PLOT_BENCH_POINTS);
        for (size_t i = 0; i < PLOT_BENCH_POINTS; ++i) d.x[i] = 1e-4 * static_cast<double>(i);
        for (size_t c = 0; c < PLOT_BENCH_CURVES; ++c)
        {
            std::vector<double> y(PLOT_BENCH_POINTS);
            for (size_t i = 0; i < PLOT_BENCH_POINTS; ++i)
                y[i] = std::exp(-0.2 * d.x[i]) * std::sin((3.0 + static_cast<double>(c)) * d.x[i]) + 0.1 * static_cast<double>(c);
            d.y.push_back(y);
        }
        return d;
    }();
    return data;
}

// The components, the one context group and a viewer, made once per process.
struct PlotBenchViewer
{
    orv::PtrRef<orv::Instance> instance;
    orv::PtrRef<orv::vis::OpenGLContextGroup> group;
    std::unique_ptr<orv::vis::test::TestViewer> viewer;
    bool valid = false;
};

PlotBenchViewer& plotBenchViewer()
{
    static PlotBenchViewer* viewer = [] {
        PlotBenchViewer* v = new PlotBenchViewer;
        orv::InitializationOptions options;
        options.setFailedAssertAction(orv::InitializationOptions::CONTINUE);
        v->instance = orv::CoreComponent::initialize(options);
        orv::vis::VisualizationComponent::initialize(v->instance.get());
        orv::plt::Plot2dComponent::initialize(v->instance.get());
        v->group = orv::vis::VisualizationComponent::createOpenGLContextGroup();
        v->viewer.reset(new orv::vis::test::TestViewer(v->group.get(), PLOT_BENCH_VIEW_WIDTH, PLOT_BENCH_VIEW_HEIGHT));
        v->valid = v->viewer->isNativeValid() && v->viewer->makeCurrentAndInitialize();
        return v;
    }();
    return *viewer;
}

void runPlotBenchFrames(benchmark::State& state, bool withCurves)
{
    PlotBenchViewer& bench = plotBenchViewer();
    if (!bench.valid)
    {
        state.SkipWithError("no OpenGL context");
        return;
    }
    orv::PtrRef<orv::vis::View> view = new orv::vis::View;
    view->attachToViewer(bench.viewer.get());
    view->camera()->setViewport(0, 0, PLOT_BENCH_VIEW_WIDTH, PLOT_BENCH_VIEW_HEIGHT);
    view->camera()->setFromLookAt(orv::Vec3d(0, 0, 10), orv::Vec3d(0, 0, 0), orv::Vec3d(0, 1, 0));
    orv::PtrRef<orv::plt::OverlayPlot> plot = new orv::plt::OverlayPlot(orv::vis::Font::createNormalFont().get());
    plot->setSize(700, 500);
    plot->setDrawCurveLegend(true);
    view->overlay()->addItem(plot.get(), orv::vis::OverlayItem::BOTTOM_LEFT, orv::vis::OverlayItem::VERTICAL);
    if (withCurves)
    {
        const PlotBenchData& data = plotBenchData();
        for (size_t c = 0; c < PLOT_BENCH_CURVES; ++c) plot->addCurve(orv::Str("Node ") + orv::Str::number(static_cast<int>(c)), data.x, data.y[c]);
    }
    zrf::OpenGLContext* context = bench.viewer->internal_zrfOpenGLContext();
    // One frame before timing: programs linked, arrays grown.
    view->renderViewInAttachedViewer();
    context->functions()->glFinish();
    for (auto _ : state)
    {
        view->renderViewInAttachedViewer();
        context->functions()->glFinish();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    view->detachFromViewer();
}

void BM_PlotFrame4x100k(benchmark::State& state)
{
    runPlotBenchFrames(state, true);
}

void BM_PlotFrameWithoutCurves(benchmark::State& state)
{
    runPlotBenchFrames(state, false);
}

// Baseline: one copy of every x and y value the plot's frame reads.
void BM_MemcpyCurveValues(benchmark::State& state)
{
    const PlotBenchData& data = plotBenchData();
    std::vector<double> target(PLOT_BENCH_POINTS);
    for (auto _ : state)
    {
        for (size_t c = 0; c < PLOT_BENCH_CURVES; ++c)
        {
            std::memcpy(target.data(), data.x.data(), PLOT_BENCH_POINTS * sizeof(double));
            benchmark::DoNotOptimize(target.data());
            std::memcpy(target.data(), data.y[c].data(), PLOT_BENCH_POINTS * sizeof(double));
            benchmark::DoNotOptimize(target.data());
            benchmark::ClobberMemory();
        }
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

double plotBenchMin(const std::vector<double>& v)
{
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

double plotBenchMax(const std::vector<double>& v)
{
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

} // namespace

BENCHMARK(BM_MemcpyCurveValues)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", plotBenchMin)->ComputeStatistics("max", plotBenchMax);
BENCHMARK(BM_PlotFrameWithoutCurves)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", plotBenchMin)->ComputeStatistics("max", plotBenchMax);
BENCHMARK(BM_PlotFrame4x100k)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", plotBenchMin)->ComputeStatistics("max", plotBenchMax);

BENCHMARK_MAIN();
