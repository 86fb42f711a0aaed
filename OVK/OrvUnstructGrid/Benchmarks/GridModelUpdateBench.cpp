// The grid model's update road on the hexahedron model of the readers' benchmarks (100^3 hexahedra on 101^3
// nodes with user IDs, 10 states of a per-node scalar and a relative displacement), opened as the binary
// block file through DataSourceXQF (range(0) 0) and as the protected container through DataSourceXQFx with
// its password (range(0) 1):
//   - opening the source;
//   - a full update of state 1 with the scalar as fringes and the displacement, step by step: the check of
//     the model specification and the generator's configuration, the custom results, the display library's three
//     generation steps, the wrapping of the loaded state and the discard walk; and the same update as one
//     call of updateVisualization;
//   - the per-frame road over all 10 states;
//   - quick action 4 (contour lines, legends) after the full update;
//   - a region pick of the left half of an 800 x 600 window over the element road, looking down on the block;
// each beside a memcpy of comparable bytes: one state's share of the block file, and the whole block file.
//
// The block file's values are those of the display library's generation benchmark (GenerateDisplayModelSteps:
// scalar x + state, displacement (0.01 state, 0, 0)), so its steps can be set beside these. Counters: the
// steps in ms; PeakMB, the peak resident memory of the iteration above what was resident before it; and
// MaxRssMB, the process's peak resident size so far (getrusage). Run from a Release build:
//   ./OrvUnstructGridBench --benchmark_filter=GridUpdate --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=false
// for the median and the range (min, max) of each time and counter.

#include "GridBenchSupport.h"

#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/DataSourceXQF.h"
#include "OrvUnstructGrid/DataSourceXQFx.h"
#include "OrvUnstructGrid/DataSource_p.h"
#include "OrvUnstructGrid/DataStateSpec.h"
#include "OrvUnstructGrid/Error.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/PartHitItems.h"
#include "OrvUnstructGrid/UnstructGridComponent.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "OrvCore/Constants.h"
#include "OrvCore/CoreComponent.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/Instance.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvCore/Vec3d.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/View.h"

#include "LibCore/zrfLogManager.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructGrid/Benchmarks/XQHexModelBenchSupport.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructXQFx/Benchmarks/XQFxContainerModelBench.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using orv::PtrRef;
using orv::Str;
using namespace orv::ug;

namespace {

constexpr int UPDATE_BENCH_CELLS = 100;
constexpr int UPDATE_BENCH_STATES = 10;
constexpr int UPDATE_BENCH_SCALAR = 1;
constexpr int UPDATE_BENCH_DISPLACEMENT = 2;
constexpr int UPDATE_BENCH_WINDOW_WIDTH = 800;
constexpr int UPDATE_BENCH_WINDOW_HEIGHT = 600;

using UpdateBenchClock = std::chrono::steady_clock;

double updateBenchMs(UpdateBenchClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(UpdateBenchClock::now() - start).count();
}

// The two fixture files, written on first use and removed at exit.
struct UpdateBenchFiles
{
    orv::Instance* instance = ugbench::startGridComponents();
    ugbench::BenchFile blockFile{XqfTestFiles::TempPath("ug-update-bench"), [](const std::string& path) {
                                     const int px = UPDATE_BENCH_CELLS + 1;
                                     return XQHexModelBench::WriteModel(
                                         path, UPDATE_BENCH_CELLS, UPDATE_BENCH_CELLS, UPDATE_BENCH_CELLS, UPDATE_BENCH_STATES,
                                         UPDATE_BENCH_SCALAR, UPDATE_BENCH_DISPLACEMENT,
                                         [px](int s, int i, float* scalar, float* displacement) {
                                             *scalar = static_cast<float>(i % px + s);
                                             displacement[0] = 0.01f * static_cast<float>(s);
                                         });
                                 }};
    ugbench::BenchFile container{XqfTestFiles::TempPath("ug-update-bench-protected", ".xqfx"),
                                 [](const std::string& path) { return XQFxContainerModelBench::WriteContainerModel(path, true); }};
};

const std::string& updateBenchPath(int kind)
{
    static UpdateBenchFiles files;
    return kind == 0 ? files.blockFile.m_path : files.container.m_path;
}

// The source of a kind opened over its file; null when it does not open.
PtrRef<DataSource> updateBenchOpen(int kind)
{
    const std::string& path = updateBenchPath(kind);
    if (path.empty()) return nullptr;
    if (kind == 0)
    {
        PtrRef<DataSourceXQF> source = new DataSourceXQF(1);
        return source->open(Str(path), nullptr) ? PtrRef<DataSource>(source.get()) : PtrRef<DataSource>();
    }
    PtrRef<DataSourceXQFx> source = new DataSourceXQFx(1);
    source->setPassword(Str(XQFxContainerModelBench::CONTAINER_PASSWORD));
    return source->openCase(Str(path), 0, nullptr) ? PtrRef<DataSource>(source.get()) : PtrRef<DataSource>();
}

// A model over the source, specified for the states with the scalar as fringes and the displacement.
PtrRef<UnstructGridModel> updateBenchModel(DataSource* source, const std::vector<int>& stateIds)
{
    PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(source);
    model->modelSpec().setStateIds(stateIds);
    model->modelSpec().setFringesResultId(UPDATE_BENCH_SCALAR);
    model->modelSpec().setDisplacementResultId(UPDATE_BENCH_DISPLACEMENT);
    return model;
}

std::vector<int> updateBenchAllStates()
{
    std::vector<int> ids;
    for (int s = 1; s <= UPDATE_BENCH_STATES; ++s) ids.push_back(s);
    return ids;
}

// One iteration's source and model, and the resident size in kB before its timed part.
struct UpdateBenchRun
{
    PtrRef<DataSource> source;
    PtrRef<UnstructGridModel> model;
    double beforeKB = 0.0;
};

// Untimed: the source of the kind opened, a model over it for the states, and the peak resident size started
// afresh. False, with the timing left paused, after marking the benchmark skipped when the source did not
// open.
bool updateBenchStartRun(benchmark::State& state, int kind, const std::vector<int>& stateIds, UpdateBenchRun* run)
{
    state.PauseTiming();
    run->source = updateBenchOpen(kind);
    if (run->source.isNull())
    {
        state.SkipWithError("open failed");
        return false;
    }
    run->model = updateBenchModel(run->source.get(), stateIds);
    run->beforeKB = ugbench::resetPeakRss();
    state.ResumeTiming();
    return true;
}

// With the timing paused: the run's peak resident size taken into peakMB, and its model and source released.
void updateBenchEndRun(UpdateBenchRun* run, double* peakMB)
{
    *peakMB = std::max(*peakMB, ugbench::peakRssMBSince(run->beforeKB));
    run->model = nullptr;
    run->source = nullptr;
}

void updateBenchMemoryCounters(benchmark::State& state, double peakMB)
{
    state.counters["PeakMB"] = peakMB;
    state.counters["MaxRssMB"] = ugbench::maxRssMB();
}

void updateBenchLabel(benchmark::State& state, int kind)
{
    state.SetLabel(kind == 0 ? "block file" : "container, password");
}

// With --benchmark_repetitions: the fastest and slowest repetition beside the median, for a range.
void updateBenchRange(benchmark::internal::Benchmark* benchmark)
{
    ugbench::addRangeStatistics(benchmark);
}

// Opening alone: the directory is read, no state is loaded. Counters: the file's size, the states listed.
void BM_GridUpdateOpen(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    const std::string& path = updateBenchPath(kind);
    if (path.empty())
    {
        state.SkipWithError("fixture not written");
        return;
    }
    double peakMB = 0.0;
    size_t statesListed = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const double before = ugbench::resetPeakRss();
        state.ResumeTiming();
        PtrRef<DataSource> source = updateBenchOpen(kind);
        if (source.isNull())
        {
            state.SkipWithError("open failed");
            return;
        }
        benchmark::DoNotOptimize(source->stateCount());
        state.PauseTiming();
        statesListed = source->directory() ? source->directory()->stateInfos().size() : 0;
        peakMB = std::max(peakMB, ugbench::peakRssMBSince(before));
        source = nullptr;
        state.ResumeTiming();
    }
    state.counters["FileMB"] = static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
    state.counters["statesListed"] = static_cast<double>(statesListed);
    updateBenchMemoryCounters(state, peakMB);
    updateBenchLabel(state, kind);
}
BENCHMARK(BM_GridUpdateOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Apply(updateBenchRange);

// The full update of state 1 taken apart, in the order of updateVisualization. The check of the
// specification and the generator's configuration are reached only together, through the start of the
// per-frame road (which also makes sure of the geometry ids, creates the displacement settings and walks the
// states to discard, none after an open); the model's colour-source refresh between the first two generation
// steps is not reachable from here and is left out. The iteration's time is the sum of the steps.
void BM_GridUpdateFullSteps(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    double configure = 0.0, custom = 0.0, populate = 0.0, setup = 0.0, vizModel = 0.0, wrap = 0.0, discard = 0.0;
    double peakMB = 0.0;
    for (auto _ : state)
    {
        UpdateBenchRun run;
        if (!updateBenchStartRun(state, kind, {1}, &run)) return;
        UnstructGridModel* model = run.model.get();
        DataSource* source = run.source.get();
        XQFrameGenerator* generator = model->internal_xqFrameSet()->GetGenerator();

        auto t = UpdateBenchClock::now();
        const bool configured = model->startUpdateVisualizationPerFrame(nullptr) == 1;
        const double configureMs = updateBenchMs(t);

        t = UpdateBenchClock::now();
        DataStateSpec request;
        request.setScalarResultIds({UPDATE_BENCH_SCALAR});
        request.setDisplacementResultIds({UPDATE_BENCH_DISPLACEMENT});
        const bool computed = configured && source->computeCustomResults(1, request);
        const double customMs = updateBenchMs(t);

        t = UpdateBenchClock::now();
        const bool populated = computed && generator->PopulateDataModel(nullptr, -1, false, nullptr);
        const double populateMs = updateBenchMs(t);

        t = UpdateBenchClock::now();
        const bool setUp = populated && generator->SetupDisplayModelStructures(nullptr, -1, false, nullptr);
        const double setupMs = updateBenchMs(t);

        t = UpdateBenchClock::now();
        const bool built = setUp && generator->UpdateVizModel(-1, nullptr, false);
        const double vizModelMs = updateBenchMs(t);

        t = UpdateBenchClock::now();
        DataSourcePrivate::get(source)->updateLkObjects(orv::UNDEFINED_SIZE_T, -1);
        const double wrapMs = updateBenchMs(t);

        // The discard walk: from the last state to the first, each state that only the database and its
        // wrapper hold.
        t = UpdateBenchClock::now();
        auto* interfaceSource = dynamic_cast<DataSourceInterface*>(source);
        XQDatabase* database = source->internal_database();
        for (int i = database ? database->GetNumStates() - 1 : -1; interfaceSource && i >= 0; --i)
        {
            const XQDataState* loaded = database->GetState(i);
            if (loaded && loaded->refCount() == 2) interfaceSource->discardState(loaded->GetID());
        }
        const double discardMs = updateBenchMs(t);

        if (!built || model->frameCount() != 1)
        {
            state.SkipWithError("update failed");
            return;
        }
        state.SetIterationTime((configureMs + customMs + populateMs + setupMs + vizModelMs + wrapMs + discardMs) / 1000.0);
        configure += configureMs;
        custom += customMs;
        populate += populateMs;
        setup += setupMs;
        vizModel += vizModelMs;
        wrap += wrapMs;
        discard += discardMs;
        state.PauseTiming();
        updateBenchEndRun(&run, &peakMB);
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["CheckConfigure_ms"] = configure / n;
    state.counters["CustomResults_ms"] = custom / n;
    state.counters["Populate_ms"] = populate / n;
    state.counters["Setup_ms"] = setup / n;
    state.counters["VizModel_ms"] = vizModel / n;
    state.counters["Wrap_ms"] = wrap / n;
    state.counters["Discard_ms"] = discard / n;
    updateBenchMemoryCounters(state, peakMB);
    updateBenchLabel(state, kind);
}
BENCHMARK(BM_GridUpdateFullSteps)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Apply(updateBenchRange);

// The same update as one call of updateVisualization(FULL).
void BM_GridUpdateFullCall(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    double peakMB = 0.0;
    for (auto _ : state)
    {
        UpdateBenchRun run;
        if (!updateBenchStartRun(state, kind, {1}, &run)) return;
        if (!run.model->updateVisualization(UnstructGridModel::FULL, nullptr, nullptr) || run.model->frameCount() != 1)
        {
            state.SkipWithError("update failed");
            return;
        }
        state.PauseTiming();
        updateBenchEndRun(&run, &peakMB);
        state.ResumeTiming();
    }
    updateBenchMemoryCounters(state, peakMB);
    updateBenchLabel(state, kind);
}
BENCHMARK(BM_GridUpdateFullCall)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->Apply(updateBenchRange);

// The per-frame road over the 10 states: the start, then one call per frame. Counters: the start, the
// first frame, the median of the other nine frames.
void BM_GridUpdatePerFrameTenStates(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    double start = 0.0, first = 0.0, later = 0.0;
    double peakMB = 0.0;
    for (auto _ : state)
    {
        UpdateBenchRun run;
        if (!updateBenchStartRun(state, kind, updateBenchAllStates(), &run)) return;
        UnstructGridModel* model = run.model.get();

        auto t = UpdateBenchClock::now();
        const size_t frames = model->startUpdateVisualizationPerFrame(nullptr);
        start += updateBenchMs(t);
        std::vector<double> frameMs;
        for (size_t f = 0; f < frames; ++f)
        {
            t = UpdateBenchClock::now();
            if (!model->updateVisualizationForFrame(f, nullptr))
            {
                state.SkipWithError("frame update failed");
                return;
            }
            frameMs.push_back(updateBenchMs(t));
        }
        if (frames != UPDATE_BENCH_STATES || model->frameCount() != UPDATE_BENCH_STATES)
        {
            state.SkipWithError("per-frame road gave the wrong frame count");
            return;
        }
        state.PauseTiming();
        first += frameMs.front();
        std::vector<double> rest(frameMs.begin() + 1, frameMs.end());
        std::nth_element(rest.begin(), rest.begin() + static_cast<long>(rest.size() / 2), rest.end());
        later += rest[rest.size() / 2];
        updateBenchEndRun(&run, &peakMB);
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["Start_ms"] = start / n;
    state.counters["FirstFrame_ms"] = first / n;
    state.counters["LaterFrameMedian_ms"] = later / n;
    updateBenchMemoryCounters(state, peakMB);
    updateBenchLabel(state, kind);
}
BENCHMARK(BM_GridUpdatePerFrameTenStates)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->Apply(updateBenchRange);

// A model of a kind after the full update of state 1, kept for the cases that work on built frames.
struct UpdateBenchBuilt
{
    PtrRef<DataSource> source;
    PtrRef<UnstructGridModel> model;
};

UpdateBenchBuilt* updateBenchBuilt(int kind)
{
    static std::unique_ptr<UpdateBenchBuilt> built[2];
    if (kind < 0 || kind > 1) return nullptr;
    if (built[kind]) return built[kind]->model.notNull() ? built[kind].get() : nullptr;
    // One built model at a time: the other kind's frames go first.
    built[1 - kind].reset();
    built[kind].reset(new UpdateBenchBuilt);
    built[kind]->source = updateBenchOpen(kind);
    if (built[kind]->source.isNull()) return nullptr;
    PtrRef<UnstructGridModel> model = updateBenchModel(built[kind]->source.get(), {1});
    if (!model->updateVisualization(UnstructGridModel::FULL, nullptr, nullptr) || model->frameCount() != 1) return nullptr;
    built[kind]->model = model;
    return built[kind].get();
}

void BM_GridUpdateQuickAction4(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    UpdateBenchBuilt* built = updateBenchBuilt(kind);
    if (!built)
    {
        state.SkipWithError("full update failed");
        return;
    }
    for (auto _ : state)
    {
        if (!built->model->updateVisualization(UnstructGridModel::QUICK_COLOR_LEGENDS, nullptr, nullptr))
        {
            state.SkipWithError("quick update failed");
            return;
        }
    }
    updateBenchMemoryCounters(state, 0.0);
    updateBenchLabel(state, kind);
}
BENCHMARK(BM_GridUpdateQuickAction4)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Apply(updateBenchRange);

// The left half of an 800 x 600 window looking straight down on the block through an orthographic camera
// (the window 160 x 120 units over the block's centre), on the element road; range(1) 1 counts what reaches
// into the region, 0 only what lies inside it. Counters: the parts and elements found.
void BM_GridUpdateRegionPickElements(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    const bool partial = state.range(1) != 0;
    UpdateBenchBuilt* built = updateBenchBuilt(kind);
    if (!built)
    {
        state.SkipWithError("full update failed");
        return;
    }
    PtrRef<orv::vis::View> view = new orv::vis::View;
    orv::vis::Camera* camera = view->camera();
    camera->setViewport(0, 0, UPDATE_BENCH_WINDOW_WIDTH, UPDATE_BENCH_WINDOW_HEIGHT);
    camera->disableAutoClip();
    camera->setProjectionAsOrtho(120.0, 1.0, 1000.0);
    const double centre = 0.5 * UPDATE_BENCH_CELLS;
    camera->setFromLookAt(orv::Vec3d(centre, centre, 500.0), orv::Vec3d(centre, centre, 0.0), orv::Vec3d(0, 1, 0));
    size_t parts = 0;
    size_t elements = 0;
    for (auto _ : state)
    {
        std::vector<PartHitItems> hits;
        if (!built->model->regionIntersect(0, 0, UPDATE_BENCH_WINDOW_WIDTH / 2, UPDATE_BENCH_WINDOW_HEIGHT, *view, partial, true, &hits))
        {
            state.SkipWithError("region pick failed");
            return;
        }
        parts = hits.size();
        elements = 0;
        for (const PartHitItems& hit : hits) elements += hit.elementCount();
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["parts"] = static_cast<double>(parts);
    state.counters["elements"] = static_cast<double>(elements);
    updateBenchMemoryCounters(state, 0.0);
    updateBenchLabel(state, kind);
}
BENCHMARK(BM_GridUpdateRegionPickElements)
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Apply(updateBenchRange);

// The baseline: one allocation left uninitialised and one copy of the block file's bytes, the model's values
// uncompressed (the container holds the same values compressed). range(0): 0 one state's share of them (a
// tenth: the update of state 1), 1 all of them (the per-frame road over the 10 states).
void BM_GridUpdateMemcpy(benchmark::State& state)
{
    const std::string& path = updateBenchPath(0);
    if (path.empty())
    {
        state.SkipWithError("fixture not written");
        return;
    }
    size_t size = static_cast<size_t>(std::filesystem::file_size(path));
    if (state.range(0) == 0) size /= UPDATE_BENCH_STATES;
    std::vector<char> bytes(size, 1);
    for (auto _ : state)
    {
        ugbench::copyIntoNewArray(bytes.data(), size);
    }
    state.SetBytesProcessed(static_cast<int64_t>(size) * state.iterations());
    state.counters["MB"] = static_cast<double>(size) / (1024.0 * 1024.0);
}
BENCHMARK(BM_GridUpdateMemcpy)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Apply(updateBenchRange);

} // namespace
