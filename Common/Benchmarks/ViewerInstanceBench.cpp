// The viewer instance on a binary block file of 1,000,000 hexahedra (a cube of 100^3 cells on 101^3 nodes) with a
// per-node scalar and a displacement in 10 states, in view 1 on an 800 x 600 offscreen test viewer:
// - open until the first 800 x 600 picture with fringes and displacement shown, in seconds, with the peak
//   resident size above the size before the open (peakMB) and the process's maxrss from getrusage (maxrssMB);
// - a node pick at the picture's centre with its highlight, and a state change with setState, in ms;
// - the frames of the 10-state animation, in ms.
// Baseline from the same run: a memcpy of the file's bytes. Run from a Release build under Xvfb with software GL, e.g.
//   xvfb-run -a -s "-screen 0 1280x1024x24" env LIBGL_ALWAYS_SOFTWARE=1 ./CommonBench
//     --benchmark_filter=ViewerInstance --benchmark_repetitions=5
// for the median, minimum and maximum of the repetitions.

#include "cmxCase.h"
#include "cmxSelectionManager.h"
#include "cmxView.h"
#include "cmxViewManager.h"
#include "cmxViewerInstance.h"

#include "OrvUnstructGrid/Benchmarks/GridBenchSupport.h"

#include "OrvCore/Image.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/MarkupModel.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/View.h"
#include "OrvVisualization/VisualizationComponent.h"
#include "OrvVisualization/Tests/Support/TestViewer.h"

#include "LibUnstructGrid/Benchmarks/XQHexModelBenchSupport.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int INSTANCE_BENCH_CELLS = 100;
constexpr int INSTANCE_BENCH_STATES = 10;
constexpr int INSTANCE_BENCH_SCALAR = 1;
constexpr int INSTANCE_BENCH_DISPLACEMENT = 2;
constexpr int INSTANCE_BENCH_WIDTH = 800;
constexpr int INSTANCE_BENCH_HEIGHT = 600;

// A scalar rising along x and with the state, and a displacement along z growing with the state.
void instanceBenchValues(int s, int i, float* scalar, float* displacement)
{
    const int x = i % (INSTANCE_BENCH_CELLS + 1);
    *scalar = static_cast<float>(x) + 10.0f * static_cast<float>(s);
    displacement[0] = 0.0f;
    displacement[1] = 0.0f;
    displacement[2] = 0.05f * static_cast<float>(s) * static_cast<float>(x) / INSTANCE_BENCH_CELLS;
}

const std::string& instanceBenchFile()
{
    static ugbench::BenchFile file(XqfTestFiles::TempPath("cmx-instance-bench"), [](const std::string& path) {
        return XQHexModelBench::WriteModel(path, INSTANCE_BENCH_CELLS, INSTANCE_BENCH_CELLS, INSTANCE_BENCH_CELLS,
                                           INSTANCE_BENCH_STATES, INSTANCE_BENCH_SCALAR, INSTANCE_BENCH_DISPLACEMENT,
                                           instanceBenchValues);
    });
    return file.m_path;
}

// The components, one 800 x 600 test viewer and the instance whose view 1 it shows, made once per process.
struct InstanceBenchScene
{
    orv::PtrRef<orv::vis::OpenGLContextGroup> group;
    std::unique_ptr<orv::vis::test::TestViewer> viewer;
    orv::PtrRef<cmx::ViewerInstance> instance;
    cmx::Case* shown = nullptr;

    InstanceBenchScene()
    {
        orv::vis::VisualizationComponent::initialize(ugbench::startGridComponents());
        group = orv::vis::VisualizationComponent::createOpenGLContextGroup();
        viewer.reset(new orv::vis::test::TestViewer(group.get(), INSTANCE_BENCH_WIDTH, INSTANCE_BENCH_HEIGHT));
        if (!viewer->isNativeValid() || !viewer->makeCurrentAndInitialize()) viewer.reset();
    }

    cmx::View* view() { return instance.isNull() ? nullptr : instance->viewManager()->viewbyId(1); }

    // Drops the instance, its view detached from the viewer first.
    void close()
    {
        if (cmx::View* existing = view()) existing->view()->detachFromViewer();
        shown = nullptr;
        instance = nullptr;
    }

    // A new instance opens the file into view 1 and shows fringes and displacement, up to the first picture at
    // 800 x 600; whether that picture was made.
    bool open()
    {
        close();
        instance = new cmx::ViewerInstance;
        cmx::View* created = instance->viewManager()->createView(1);
        created->view()->attachToViewer(viewer.get());
        created->view()->camera()->setViewport(0, 0, INSTANCE_BENCH_WIDTH, INSTANCE_BENCH_HEIGHT);
        shown = instance->open(orv::Str(instanceBenchFile()), orv::Str(), nullptr, nullptr, nullptr);
        if (!shown) return false;
        orv::ug::UnstructGridModel* model = shown->model();
        model->modelSpec().setFringesResultId(INSTANCE_BENCH_SCALAR);
        model->modelSpec().setDisplacementResultId(INSTANCE_BENCH_DISPLACEMENT);
        if (!model->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, nullptr)) return false;
        created->updateFromCase();
        const orv::PtrRef<orv::Image> picture =
            instance->viewManager()->getActiveViewAsImage(INSTANCE_BENCH_WIDTH, INSTANCE_BENCH_HEIGHT);
        benchmark::DoNotOptimize(picture.get());
        return picture->width() == static_cast<unsigned int>(INSTANCE_BENCH_WIDTH) &&
               picture->height() == static_cast<unsigned int>(INSTANCE_BENCH_HEIGHT);
    }
};

InstanceBenchScene& instanceBenchScene()
{
    static InstanceBenchScene* scene = new InstanceBenchScene;
    return *scene;
}

// The scene with the file open (opened here when no open benchmark ran before); null with the reason given to
// the benchmark when that failed.
InstanceBenchScene* instanceBenchOpened(benchmark::State& state)
{
    InstanceBenchScene& scene = instanceBenchScene();
    if (!scene.viewer)
    {
        state.SkipWithError("no offscreen OpenGL context");
        return nullptr;
    }
    if (instanceBenchFile().empty())
    {
        state.SkipWithError("the block file was not written");
        return nullptr;
    }
    if (!scene.shown && !scene.open())
    {
        state.SkipWithError("the file did not open up to its first picture");
        return nullptr;
    }
    return &scene;
}

void BM_ViewerInstanceOpen(benchmark::State& state)
{
    if (!instanceBenchOpened(state)) return;
    InstanceBenchScene& scene = instanceBenchScene();
    double peakMB = 0.0;
    bool opened = true;
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.close();
        const double residentKB = ugbench::resetPeakRss();
        state.ResumeTiming();
        opened = scene.open() && opened;
        state.PauseTiming();
        peakMB = std::max(peakMB, ugbench::peakRssMBSince(residentKB));
        state.ResumeTiming();
    }
    if (!opened) state.SkipWithError("the file did not open up to its first picture");
    state.counters["peakMB"] = peakMB;
    state.counters["maxrssMB"] = ugbench::maxRssMB();
}

void BM_ViewerInstanceNodePick(benchmark::State& state)
{
    InstanceBenchScene* scene = instanceBenchOpened(state);
    if (!scene) return;
    cmx::SelectionManager::setPickObjectType(cmx::SelectionManager::NODES);
    bool hit = true;
    for (auto _ : state) hit = scene->view()->pick(INSTANCE_BENCH_WIDTH / 2, INSTANCE_BENCH_HEIGHT / 2, false) && hit;
    if (!hit) state.SkipWithError("the pick at the centre missed the model");
    state.counters["markupParts"] = static_cast<double>(scene->shown->selectionMarkupModel()->partCount());
}

void BM_ViewerInstanceSetState(benchmark::State& state)
{
    InstanceBenchScene* scene = instanceBenchOpened(state);
    if (!scene) return;
    size_t index = 0;
    bool changed = true;
    for (auto _ : state)
    {
        index = (index + 1) % INSTANCE_BENCH_STATES;
        changed = scene->instance->setState(scene->shown, index, nullptr) && changed;
    }
    if (!changed) state.SkipWithError("a state change failed");
}

void BM_ViewerInstanceAnimationFrames(benchmark::State& state)
{
    InstanceBenchScene* scene = instanceBenchOpened(state);
    if (!scene) return;
    size_t frames = 0;
    for (auto _ : state)
    {
        const bool started = scene->instance->startAnimation(scene->shown, nullptr);
        state.PauseTiming();
        frames = started ? scene->shown->model()->frameCount() : 0;
        scene->instance->stopAnimation(scene->shown, nullptr);
        state.ResumeTiming();
    }
    if (frames != static_cast<size_t>(INSTANCE_BENCH_STATES)) state.SkipWithError("the animation did not build a frame per state");
    state.counters["frames"] = static_cast<double>(frames);
}

// The baseline: one copy of the file's bytes.
void BM_ViewerInstanceFileMemcpy(benchmark::State& state)
{
    std::ifstream in(instanceBenchFile(), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty())
    {
        state.SkipWithError("the block file was not written");
        return;
    }
    for (auto _ : state) ugbench::copyIntoNewArray(bytes.data(), bytes.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.counters["fileMB"] = static_cast<double>(bytes.size()) / (1024.0 * 1024.0);
}

void instanceBenchRange(benchmark::internal::Benchmark* benchmark)
{
    ugbench::addRangeStatistics(benchmark)->Unit(benchmark::kMillisecond);
}

} // namespace

// The open first, so that the process's maxrss is not raised by the baseline's copies.
BENCHMARK(BM_ViewerInstanceOpen)->Apply(instanceBenchRange)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_ViewerInstanceNodePick)->Apply(instanceBenchRange);
BENCHMARK(BM_ViewerInstanceSetState)->Apply(instanceBenchRange);
BENCHMARK(BM_ViewerInstanceAnimationFrames)->Apply(instanceBenchRange)->Iterations(3);
BENCHMARK(BM_ViewerInstanceFileMemcpy)->Apply(instanceBenchRange);
