// The handed-over files whose stored counts multiply later work ("num_mirror_passes" 20,000,000,
// "num_mode_shape_frames" 2,000,000,000, "cutting_plane_anim_num_frames" 2,147,483,647, "num_contour_levels"
// 65,536 on four parts, and its control of 10 levels), taken along the
// application's road in view 1 of an 800 x 600 offscreen test viewer: a new viewer instance opens the file up to
// its first picture and, when the case has an animation, Play builds it, the last frame is shown and pictured,
// and the animation stops. Counters: frames, the frames Play built; PeakMB, the peak resident size of the iteration above the
// resident size before it. Baseline from the same run: a memcpy of the file's bytes (StoredCountRoadFileMemcpy).
// Run from a Release build under Xvfb with software GL, pinned, e.g.
//   xvfb-run -a -s "-screen 0 1280x1024x24" env LIBGL_ALWAYS_SOFTWARE=1 taskset -c 2 ./CommonBench
//     --benchmark_filter=StoredCountRoad --benchmark_repetitions=5 --benchmark_report_aggregates_only=false

#include "cmxCase.h"
#include "cmxView.h"
#include "cmxViewManager.h"
#include "cmxViewerInstance.h"

#include "BenchTestViewer.h"

#include "OrvUnstructGrid/Benchmarks/GridBenchSupport.h"

#include "OrvCore/Image.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/View.h"
#include "OrvVisualization/Tests/Support/TestViewer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int ROAD_BENCH_WIDTH = 800;
constexpr int ROAD_BENCH_HEIGHT = 600;

const char* const ROAD_BENCH_FILES[] = {
    "mirror-passes-2e7.xqfx",
    "mode-shape-frames-2e9.xqfx",
    "cutting-plane-animation-of-2147483647-frames.xqfx",
    "contour-65536-levels-4-parts.xqfx",
    "contour-10-levels-4-parts.xqfx",
};

std::string roadBenchFile(benchmark::State& state)
{
    return std::string(CMX_BENCH_DATA_DIR) + "/" + ROAD_BENCH_FILES[state.range(0)];
}

// The road of one file; whether it opened, and in frames the frames Play built (0 for a case without an
// animation).
bool roadBenchTake(orv::vis::test::TestViewer* viewer, const std::string& path, size_t* frames)
{
    orv::PtrRef<cmx::ViewerInstance> instance = new cmx::ViewerInstance;
    cmx::View* view = instance->viewManager()->createView(1);
    view->view()->attachToViewer(viewer);
    view->view()->camera()->setViewport(0, 0, ROAD_BENCH_WIDTH, ROAD_BENCH_HEIGHT);
    *frames = 0;
    cmx::Case* shown = instance->open(orv::Str(path), orv::Str(), nullptr, nullptr, nullptr);
    if (shown)
    {
        view->updateFromCase();
        benchmark::DoNotOptimize(
            instance->viewManager()->getActiveViewAsImage(ROAD_BENCH_WIDTH, ROAD_BENCH_HEIGHT).get());
        if (instance->startAnimation(shown, nullptr))
        {
            *frames = shown->model()->frameCount();
            instance->setAnimationFrame(shown, *frames > 0 ? *frames - 1 : 0);
            benchmark::DoNotOptimize(
                instance->viewManager()->getActiveViewAsImage(ROAD_BENCH_WIDTH, ROAD_BENCH_HEIGHT).get());
            instance->stopAnimation(shown, nullptr);
        }
    }
    view->view()->detachFromViewer();
    return shown != nullptr;
}

void StoredCountRoad(benchmark::State& state)
{
    // The components and one 800 x 600 test viewer, made once per process.
    static cmxbench::BenchTestViewer* scene = new cmxbench::BenchTestViewer(ROAD_BENCH_WIDTH, ROAD_BENCH_HEIGHT);
    if (!scene->viewer)
    {
        state.SkipWithError("no offscreen OpenGL context");
        return;
    }
    const std::string path = roadBenchFile(state);
    double peakMB = 0.0;
    size_t frames = 0;
    bool opened = true;
    for (auto _ : state)
    {
        state.PauseTiming();
        const double residentKB = ugbench::resetPeakRss();
        state.ResumeTiming();
        opened = roadBenchTake(scene->viewer.get(), path, &frames) && opened;
        state.PauseTiming();
        peakMB = std::max(peakMB, ugbench::peakRssMBSince(residentKB));
        state.ResumeTiming();
    }
    if (!opened) state.SkipWithError("the file did not open");
    state.SetLabel(ROAD_BENCH_FILES[state.range(0)]);
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["PeakMB"] = peakMB;
}

// The baseline: one copy of the file's bytes.
void StoredCountRoadFileMemcpy(benchmark::State& state)
{
    std::ifstream in(roadBenchFile(state), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty())
    {
        state.SkipWithError("the file was not found");
        return;
    }
    for (auto _ : state) ugbench::copyIntoNewArray(bytes.data(), bytes.size());
    state.SetLabel(ROAD_BENCH_FILES[state.range(0)]);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void roadBenchFiles(benchmark::internal::Benchmark* benchmark)
{
    benchmark->DenseRange(0, 4);
    ugbench::addRangeStatistics(benchmark)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(StoredCountRoad)->Apply(roadBenchFiles)->Iterations(1);
BENCHMARK(StoredCountRoadFileMemcpy)->Apply(roadBenchFiles);
