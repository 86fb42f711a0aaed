// A case of many stored cutting planes along the application's road, in view 1 of an 800 x 600 offscreen test
// viewer: the first picture's container (written by the project's own exporter) whose case stores the planes'
// property sets (a scalar mapped, vectors, grid lines and clipping on). Each step is a benchmark of its own over
// the same open case: Open (a new viewer instance opens the file up to its first picture), Play (the case's
// animation built, its frames shown and stopped), State (the other state chosen and pictured) and Click (the case
// chosen again in the view, as a double click on it in the Cases panel does, and pictured). The arguments are the
// count of stored planes and whether they are shown; the planes stored hidden cost only what the application
// pays for them beside their drawing, and the same file without planes (0) is the baseline of the same run. The
// model's work account admits the first 256 of a thousand.
// Run from a Release build under Xvfb with software GL, e.g.
//   xvfb-run -a -s "-screen 0 1280x1024x24" env LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=0 ./CommonBench
//     --benchmark_filter=StoredCuttingPlanes --benchmark_repetitions=3

#include "cmxAnimationSettings.h"
#include "cmxCase.h"
#include "cmxCaseInfo.h"
#include "cmxView.h"
#include "cmxViewManager.h"
#include "cmxViewerInstance.h"

#include "BenchTestViewer.h"

#include "OrvUnstructGrid/Benchmarks/GridBenchSupport.h"

#include "LibCore/zrfPropertySet.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibCore/zrfVariant.h"
#include "LibUnstructDisplay/Tests/Support/XQOFirstPictureFixture.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructXQFx/Tests/XQFxFirstPictureContainer.h"

#include "OrvCore/Image.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/View.h"
#include "OrvVisualization/Tests/Support/TestViewer.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

namespace {

constexpr int PLANES_BENCH_WIDTH = 800;
constexpr int PLANES_BENCH_HEIGHT = 600;

// The components and one 800 x 600 test viewer, made once per process.
cmxbench::BenchTestViewer& planesBenchViewer()
{
    static cmxbench::BenchTestViewer* scene = new cmxbench::BenchTestViewer(PLANES_BENCH_WIDTH, PLANES_BENCH_HEIGHT);
    return *scene;
}

// The first picture's container whose case stores count cutting planes, shown or hidden, written once per count
// and kind.
const std::string& planesBenchFile(int count, bool shown)
{
    static std::map<std::pair<int, bool>, std::string> files;
    auto found = files.find({count, shown});
    if (found != files.end()) return found->second;
    zrf::ref<zrf::PropertySetCollection> sets = new zrf::PropertySetCollection;
    for (int i = 0; i < count; ++i)
    {
        zrf::ref<zrf::PropertySet> plane = new zrf::PropertySet(zrf::String("cutting_plane"));
        plane->setValue("visible", zrf::Variant(shown));
        plane->setValue("point", zrf::Variant(zrf::Vector3<double>(0.0, 0.0, 0.5)));
        plane->setValue("normal", zrf::Variant(zrf::Vector3<double>(0.0, 0.0, 1.0)));
        plane->setValue("map_scalar_result_id", zrf::Variant(first_picture::NODE_SCALAR));
        plane->setValue("map_vector_result_id", zrf::Variant(1));
        plane->setValue("show_vectors", zrf::Variant(true));
        plane->setValue("grid_lines_visible", zrf::Variant(true));
        plane->setValue("clip_model", zrf::Variant(true));
        plane->setValue("id", zrf::Variant(i + 1));
        sets->addPropertySet(plane.p());
    }
    first_picture::ContainerCase onlyCase;
    onlyCase.name = "Planes";
    onlyCase.properties = sets.p();
    const std::string path = XqfTestFiles::TempPath("planes-bench", ".xqfx");
    const bool written = first_picture::WriteContainerCases(first_picture::ModelFile(XqfTestFiles::BINARY), path, std::string(), {onlyCase});
    return files[{count, shown}] = written ? path : std::string();
}

// One viewer instance with the file open in view 1.
struct PlanesBenchRoad
{
    orv::PtrRef<cmx::ViewerInstance> instance = new cmx::ViewerInstance;
    cmx::View* view = nullptr;
    cmx::Case* shown = nullptr;
    uint64_t fileId = 0;

    bool open(orv::vis::test::TestViewer* viewer, const std::string& path)
    {
        view = instance->viewManager()->createView(1);
        view->view()->attachToViewer(viewer);
        view->view()->camera()->setViewport(0, 0, PLANES_BENCH_WIDTH, PLANES_BENCH_HEIGHT);
        shown = instance->open(orv::Str(path), orv::Str(), nullptr, &fileId, nullptr);
        if (!shown) return false;
        view->updateFromCase();
        draw();
        return true;
    }
    void draw()
    {
        benchmark::DoNotOptimize(instance->viewManager()->getActiveViewAsImage(PLANES_BENCH_WIDTH, PLANES_BENCH_HEIGHT).get());
    }
    ~PlanesBenchRoad()
    {
        if (view) view->view()->detachFromViewer();
    }
};

enum PlanesBenchStep
{
    PLANES_OPEN,
    PLANES_PLAY,
    PLANES_STATE,
    PLANES_CLICK,
};

void planesBenchStep(benchmark::State& state, PlanesBenchStep step)
{
    cmxbench::BenchTestViewer& scene = planesBenchViewer();
    if (!scene.viewer)
    {
        state.SkipWithError("no offscreen OpenGL context");
        return;
    }
    const std::string& path = planesBenchFile(static_cast<int>(state.range(0)), state.range(1) != 0);
    if (path.empty())
    {
        state.SkipWithError("the file was not written");
        return;
    }
    std::unique_ptr<PlanesBenchRoad> road;
    if (step != PLANES_OPEN)
    {
        road.reset(new PlanesBenchRoad);
        if (!road->open(scene.viewer.get(), path))
        {
            state.SkipWithError("the file did not open");
            return;
        }
    }
    size_t stateIndex = 0;
    size_t frames = 0;
    for (auto _ : state)
    {
        switch (step)
        {
            case PLANES_OPEN:
            {
                state.PauseTiming();
                road.reset(new PlanesBenchRoad);
                state.ResumeTiming();
                if (!road->open(scene.viewer.get(), path)) state.SkipWithError("the file did not open");
                state.PauseTiming();
                road.reset();
                state.ResumeTiming();
                break;
            }
            case PLANES_PLAY:
            {
                cmx::Case* shown = road->shown;
                frames = 0;
                if (road->instance->startAnimation(shown, nullptr))
                {
                    frames = shown->model()->frameCount();
                    for (size_t frame = 0; frame < frames; ++frame)
                    {
                        road->instance->setAnimationFrame(shown, frame);
                        road->draw();
                    }
                    road->instance->stopAnimation(shown, nullptr);
                }
                road->draw();
                break;
            }
            case PLANES_STATE:
            {
                const orv::PtrRef<cmx::AnimationSettings> settings = road->shown->info()->animationSettings();
                const size_t states = settings.notNull() ? settings->animationStateIds().size() : 0;
                stateIndex = states > 0 ? (stateIndex + 1) % states : 0;
                road->instance->setState(road->shown, stateIndex, nullptr);
                road->draw();
                break;
            }
            case PLANES_CLICK:
            {
                road->shown = road->instance->selectCase(road->fileId, 0, road->view, nullptr);
                if (!road->shown)
                {
                    state.SkipWithError("the case was not shown again");
                    return;
                }
                road->draw();
                break;
            }
        }
    }
    state.counters["planes"] = static_cast<double>(state.range(0));
    state.counters["shown"] = static_cast<double>(state.range(1));
    // Play: the frames the animation built (none where the model's work account refused them).
    if (step == PLANES_PLAY) state.counters["frames"] = static_cast<double>(frames);
}

void StoredCuttingPlanesOpen(benchmark::State& state) { planesBenchStep(state, PLANES_OPEN); }
void StoredCuttingPlanesPlay(benchmark::State& state) { planesBenchStep(state, PLANES_PLAY); }
void StoredCuttingPlanesState(benchmark::State& state) { planesBenchStep(state, PLANES_STATE); }
void StoredCuttingPlanesClick(benchmark::State& state) { planesBenchStep(state, PLANES_CLICK); }

void planesBenchArgs(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Args({0, 0})->Args({1000, 0})->Args({1000, 1})->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(StoredCuttingPlanesOpen)->Apply(planesBenchArgs);
BENCHMARK(StoredCuttingPlanesPlay)->Apply(planesBenchArgs);
BENCHMARK(StoredCuttingPlanesState)->Apply(planesBenchArgs);
BENCHMARK(StoredCuttingPlanesClick)->Apply(planesBenchArgs);
