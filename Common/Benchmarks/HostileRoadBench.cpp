// The application's road on each handed-over hostile file, in view 1 on a 320 x 240 offscreen test viewer: the
// open (the case built, its stored properties applied, the view set up), a picture, a pick at the centre, Play
// for three frames and back, every state of the state list, the case exported as the upload exports it and
// that export opened again, each step with a picture; per iteration, with the peak resident size above the
// size before it (peakMB). Baseline from the same run: reading the file's bytes from disk into memory.
// BM_HostileRoadOpen times the open alone, of each file.
// Run from a Release build under Xvfb with software GL, pinned, e.g.
//   xvfb-run -a -s "-screen 0 1280x1024x24" env LIBGL_ALWAYS_SOFTWARE=1 taskset -c 3 ./CommonBench
//     --benchmark_filter=HostileRoad --benchmark_repetitions=5
// for the median, minimum and maximum of the repetitions.

#include "Tests/InstanceRoadSteps.h"
#include "cmxAnimationSettings.h"
#include "cmxCase.h"
#include "cmxCaseInfo.h"
#include "cmxView.h"
#include "cmxViewManager.h"
#include "cmxViewerInstance.h"

#include "OrvUnstructGrid/Benchmarks/GridBenchSupport.h"

#include "OrvCore/Image.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvExport/ExportComponent.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/View.h"
#include "OrvVisualization/VisualizationComponent.h"
#include "OrvVisualization/Tests/Support/TestViewer.h"

#include "LibCore/zrfLogManager.h"
#include "LibUnstructGrid/Tests/XQReaderRoad.h"
#include "LibUnstructDisplay/Tests/Support/XQOFirstPictureFixture.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/Xqf/XQFLumarqStateInfo.h"
#include "LibUnstructGrid/Xqf/XQFLumarqStateInfoBlock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int HOSTILE_ROAD_WIDTH = 320;
constexpr int HOSTILE_ROAD_HEIGHT = 240;

// The components with quiet logs and one offscreen test viewer, made once per process.
struct HostileRoadScene
{
    orv::PtrRef<orv::vis::OpenGLContextGroup> group;
    std::unique_ptr<orv::vis::test::TestViewer> viewer;

    HostileRoadScene()
    {
        orv::Instance* components = ugbench::startGridComponents();
        orv::vis::VisualizationComponent::initialize(components);
        orv::exp::ExportComponent::initialize(components);
        // The road logs what each damaged file lacks: only the time is of interest here.
        zrf::LogManager::instance()->setLevelRecursive("", 0);
        group = orv::vis::VisualizationComponent::createOpenGLContextGroup();
        viewer.reset(new orv::vis::test::TestViewer(group.get(), HOSTILE_ROAD_WIDTH, HOSTILE_ROAD_HEIGHT));
        if (!viewer->isNativeValid() || !viewer->makeCurrentAndInitialize()) viewer.reset();
    }
};

HostileRoadScene& hostileRoadScene()
{
    static HostileRoadScene* scene = new HostileRoadScene;
    return *scene;
}

void hostileRoadPicture(cmx::ViewerInstance& instance)
{
    const orv::PtrRef<orv::Image> picture = instance.viewManager()->getActiveViewAsImage(HOSTILE_ROAD_WIDTH, HOSTILE_ROAD_HEIGHT);
    benchmark::DoNotOptimize(picture.get());
}

void hostileRoadAnimate(cmx::ViewerInstance& instance, cmx::Case* shown)
{
    cmxtest::instancePlayAndChooseEachState(instance, shown, [&instance] { hostileRoadPicture(instance); });
}

// A new viewer instance whose view 1 the scene's viewer shows; detached from it when it goes.
struct HostileRoadInstance
{
    orv::PtrRef<cmx::ViewerInstance> instance = new cmx::ViewerInstance;
    cmx::View* view = nullptr;

    explicit HostileRoadInstance(HostileRoadScene& scene) : view(instance->viewManager()->createView(1))
    {
        view->view()->attachToViewer(scene.viewer.get());
        view->view()->camera()->setViewport(0, 0, HOSTILE_ROAD_WIDTH, HOSTILE_ROAD_HEIGHT);
    }
    ~HostileRoadInstance() { view->view()->detachFromViewer(); }
};

// Runs the step once per iteration, timed; the largest peak resident size above the size before a step, in MB.
template <class Step>
double hostileRoadTimed(benchmark::State& state, Step step)
{
    double peakMB = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const double residentKB = ugbench::resetPeakRss();
        state.ResumeTiming();
        step();
        state.PauseTiming();
        peakMB = std::max(peakMB, ugbench::peakRssMBSince(residentKB));
        state.ResumeTiming();
    }
    return peakMB;
}

// The whole road of one file in a new viewer instance; the number of cases taken along it.
int hostileRoadTake(HostileRoadScene& scene, const std::string& path)
{
    HostileRoadInstance road(scene);
    cmx::ViewerInstance* instance = road.instance.get();
    cmx::View* view = road.view;
    uint64_t fileId = 0;
    cmx::Case* shown = instance->open(orv::Str(path), orv::Str(), nullptr, &fileId, nullptr);
    int taken = 0;
    std::vector<std::string> exports;
    const size_t cases = shown ? instance->caseManager()->fileCollection().numCases(fileId) : 0;
    for (size_t caseIndex = 0; caseIndex < cases; ++caseIndex)
    {
        if (caseIndex > 0) shown = instance->selectCase(fileId, caseIndex, view, nullptr);
        if (!shown) continue;
        ++taken;
        view->updateFromCase();
        hostileRoadPicture(*instance);
        view->pick(HOSTILE_ROAD_WIDTH / 2, HOSTILE_ROAD_HEIGHT / 2, false);
        hostileRoadAnimate(*instance, shown);
        const std::string exported = XqfTestFiles::TempPath("cmx-hostile-road-bench", ".xqfx");
        if (cmxtest::instanceExportAsUpload(view, shown, exported)) exports.push_back(exported);
    }
    for (const std::string& exported : exports)
    {
        if (cmx::Case* reopened = instance->open(orv::Str(exported), orv::Str(), nullptr, nullptr, nullptr))
        {
            view->updateFromCase();
            hostileRoadPicture(*instance);
            hostileRoadAnimate(*instance, reopened);
        }
        std::remove(exported.c_str());
    }
    return taken;
}

void BM_HostileRoad(benchmark::State& state)
{
    HostileRoadScene& scene = hostileRoadScene();
    const char* name = cmxtest::HOSTILE_FILES[state.range(0)];
    state.SetLabel(name);
    if (!scene.viewer)
    {
        state.SkipWithError("no offscreen OpenGL context");
        return;
    }
    const std::string path = XQReaderRoad::ReaderDataFile(name);
    if (path.empty())
    {
        state.SkipWithError("the file is not among the tests' data");
        return;
    }
    int cases = 0;
    state.counters["peakMB"] = hostileRoadTimed(state, [&] { cases = hostileRoadTake(scene, path); });
    state.counters["cases"] = cases;
}

// The open alone: the file opened in a new viewer instance (its case built and its stored properties applied)
// and the view updated from the case, without a picture; the part of the road in which a container's main
// document is read.
void BM_HostileRoadOpen(benchmark::State& state)
{
    HostileRoadScene& scene = hostileRoadScene();
    const char* name = cmxtest::HOSTILE_FILES[state.range(0)];
    state.SetLabel(name);
    const std::string path = XQReaderRoad::ReaderDataFile(name);
    if (!scene.viewer || path.empty())
    {
        state.SkipWithError("no offscreen OpenGL context, or the file is not among the tests' data");
        return;
    }
    bool opened = false;
    state.counters["peakMB"] = hostileRoadTimed(state, [&] {
        HostileRoadInstance road(scene);
        opened = road.instance->open(orv::Str(path), orv::Str(), nullptr, nullptr, nullptr) != nullptr;
        if (opened) road.view->updateFromCase();
    });
    state.counters["opened"] = opened ? 1 : 0;
}

// A block file of the first picture whose state list names 100,000 states (each on the picture's step), for the
// open of a file whose work grows with the states it lists.
constexpr int HOSTILE_ROAD_LISTED_STATES = 100000;

const std::string& hostileRoadManyStatesFile()
{
    static ugbench::BenchFile file(XqfTestFiles::TempPath("cmx-hostile-road-states"), [](const std::string& path) {
        return XqfTestFiles::WriteFile(path, XqfTestFiles::BINARY, false, [](XQFParser& parser) {
            if (!first_picture::WriteModelBlocks(parser)) return false;
            auto* states = new XQFLumarqStateInfoBlock(&parser, 1);
            for (int i = 1; i <= HOSTILE_ROAD_LISTED_STATES; ++i)
            {
                auto* info = new XQFLumarqStateInfo;
                info->m_stateID = i;
                info->m_stepNumber = 1;
                info->m_referenceValue = static_cast<float>(i);
                states->AddStateInfo(info);
            }
            return XqfTestFiles::AddAndWrite(parser, states);
        });
    });
    return file.m_path;
}

// The open of that file up to the first picture, a pick, the choice of its last state and the start of Play on
// its first 2,000 states (the check of the states against the directory and the discard of those not shown).
void BM_HostileRoadManyStates(benchmark::State& state)
{
    HostileRoadScene& scene = hostileRoadScene();
    if (!scene.viewer || hostileRoadManyStatesFile().empty())
    {
        state.SkipWithError("no offscreen OpenGL context, or the file was not written");
        return;
    }
    size_t listed = 0;
    state.counters["peakMB"] = hostileRoadTimed(state, [&] {
        HostileRoadInstance road(scene);
        cmx::Case* shown = road.instance->open(orv::Str(hostileRoadManyStatesFile()), orv::Str(), nullptr, nullptr, nullptr);
        if (!shown) return;
        road.view->updateFromCase();
        hostileRoadPicture(*road.instance);
        road.view->pick(HOSTILE_ROAD_WIDTH / 2, HOSTILE_ROAD_HEIGHT / 2, false);
        const std::vector<int> stateIds = shown->info()->animationSettings()->animationStateIds();
        listed = stateIds.size();
        road.instance->setState(shown, listed - 1, nullptr);
        hostileRoadPicture(*road.instance);
        orv::ug::UnstructGridModel* model = shown->model();
        model->modelSpec().setStateIds(std::vector<int>(stateIds.begin(), stateIds.begin() + std::min<size_t>(listed, 2000)));
        benchmark::DoNotOptimize(model->startUpdateVisualizationPerFrame(nullptr));
    });
    if (listed != static_cast<size_t>(HOSTILE_ROAD_LISTED_STATES)) state.SkipWithError("the case does not list every state");
}

// The baseline: the file's bytes read from disk into memory.
void BM_HostileRoadFileRead(benchmark::State& state)
{
    const char* name = cmxtest::HOSTILE_FILES[state.range(0)];
    state.SetLabel(name);
    const std::string path = XQReaderRoad::ReaderDataFile(name);
    if (path.empty())
    {
        state.SkipWithError("the file is not among the tests' data");
        return;
    }
    size_t size = 0;
    for (auto _ : state)
    {
        std::ifstream in(path, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        benchmark::DoNotOptimize(bytes.data());
        size = bytes.size();
    }
    state.counters["fileKB"] = static_cast<double>(size) / 1024.0;
}

void hostileRoadFiles(benchmark::internal::Benchmark* benchmark)
{
    ugbench::addRangeStatistics(benchmark)->Unit(benchmark::kMillisecond)->DenseRange(0, cmxtest::HOSTILE_CASE_LAYER_FILE_COUNT - 1);
}

void hostileRoadOnce(benchmark::internal::Benchmark* benchmark)
{
    ugbench::addRangeStatistics(benchmark)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_HostileRoad)->Apply(hostileRoadFiles)->Iterations(1);
BENCHMARK(BM_HostileRoadOpen)->Apply(hostileRoadFiles)->Iterations(1);
BENCHMARK(BM_HostileRoadFileRead)->Apply(hostileRoadFiles);
BENCHMARK(BM_HostileRoadManyStates)->Apply(hostileRoadOnce)->Iterations(1);
