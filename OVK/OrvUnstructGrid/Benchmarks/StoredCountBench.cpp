// Stored counts at the bound their work allows on a block of n^3 hexahedra (range(0) = n: 50 for 125,000 cells,
// 100 for the million-cell block of the readers' benchmarks; range(1) = 1: nodes and cells in the agreed scattered
// order), one state with a per-node scalar shown as fringes and a displacement:
//   - mirror copies: the update and one frame (the render model of the shown frame, its box) with the most passes
//     the frame allows, beside the same with one pass (StoredCountMirrorOneCopy);
//   - mode-shape frames: the full update building the most frames the frame's memory allows, and one frame of it;
//   - cutting-plane frames: the animation of the most frames the frame's memory allows, and its last frame;
//   - the refusal of a damaged count (2,000,000,000 frames, 20,000,000 passes), which must cost no more than the
//     update of one frame;
//   - cutting planes stored with a case: one, beside 1,000 of which the account takes what it holds
//     (StoredCountDerivedPlanes);
//   - the handed-over contour files: 65,536 levels on four small parts, refused by the model's budget, beside
//     their control of 10 levels (StoredCountContourFile);
// beside the memcpy of the frames' budget of bytes (StoredCountBudgetMemcpy). Counters: count, the count at the
// bound; PeakMB, the peak resident size of the iteration above the resident size before it. Run from a Release
// build, pinned, with repetitions:
//   taskset -c 2 ./OrvUnstructGridBench --benchmark_filter=StoredCount --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=false

#include "GridBenchSupport.h"

#include "OrvUnstructGrid/CuttingPlane.h"
#include "OrvUnstructGrid/CuttingPlaneAnimation.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/DataSourceXQF.h"
#include "OrvUnstructGrid/DataSourceXQFx.h"
#include "OrvUnstructGrid/Error.h"
#include "OrvUnstructGrid/MirrorSettings.h"
#include "OrvUnstructGrid/ModeShapeAnimation.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/PropertyApplierXQFx.h"
#include "OrvUnstructGrid/StateInfo.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "OrvCore/BoundingBox.h"
#include "OrvCore/ImageResources.h"
#include "OrvCore/PropertySet.h"
#include "OrvCore/PropertySetCollection.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvCore/Variant.h"
#include "OrvCore/Vec3d.h"

#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOWorkBudget.h"
#include "LibUnstructGrid/Tests/XQReaderRoad.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/Xqf/XQFElementBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqDisplacementBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqGeometryBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqGeometryStep.h"
#include "LibUnstructGrid/Xqf/XQFLumarqScalarBlock.h"
#include "LibUnstructGrid/Xqf/XQFNodeBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFResultBlock.h"
#include "LibUnstructGrid/Xqf/XQFResultStepInfo.h"
#include "LibViewing/zrfModelBasicList.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using orv::PtrRef;
using orv::Str;
using namespace orv::ug;

namespace {

constexpr int COUNT_BENCH_SCALAR = 1;
constexpr int COUNT_BENCH_DISPLACEMENT = 2;

// A result step of state 1 reading the result block.
XQFResultStepInfo* countBenchStep(int resultBlockID)
{
    auto* step = new XQFResultStepInfo;
    step->m_stepNumber = 1;
    step->m_stateNumber = 1;
    step->m_name = XQString(L"Time 1");
    step->m_time = 1.0f;
    step->m_resultBlockIDs.AddGrow(resultBlockID);
    return step;
}

// The block of cells^3 hexahedra in one state, with nodes (seed 1) and cells (seed 2) in the agreed scattered
// order when permuted: the node of old index i keeps its coordinates and values and takes the ID of its new
// position, and the connectivity names the nodes' new IDs.
bool countBenchWriteModel(const std::string& path, int cells, bool permuted)
{
    return XqfTestFiles::WriteFile(path, XqfTestFiles::BINARY, false, [&](XQFParser& parser) {
        const int px = cells + 1;
        const int numNodes = px * px * px;
        const int numCells = cells * cells * cells;
        std::vector<int> nodeOrder(static_cast<size_t>(numNodes));
        std::vector<int> cellOrder(static_cast<size_t>(numCells));
        for (int i = 0; i < numNodes; ++i) nodeOrder[static_cast<size_t>(i)] = i;
        for (int i = 0; i < numCells; ++i) cellOrder[static_cast<size_t>(i)] = i;
        if (permuted)
        {
            nodeOrder = XqfTestFiles::ScatteredOrder(static_cast<size_t>(numNodes), 1);
            cellOrder = XqfTestFiles::ScatteredOrder(static_cast<size_t>(numCells), 2);
        }
        std::vector<int> nodeID(static_cast<size_t>(numNodes));
        auto* nodes = new XQFNodeBlock(&parser, 1);
        nodes->Allocate(numNodes, true);
        std::vector<float> scalars(static_cast<size_t>(numNodes));
        std::vector<float> moves(static_cast<size_t>(numNodes) * 3, 0.0f);
        for (int p = 0; p < numNodes; ++p)
        {
            const int old = nodeOrder[static_cast<size_t>(p)];
            nodeID[static_cast<size_t>(old)] = p + 1;
            nodes->AddNode(XQVector(old % px, (old / px) % px, old / (px * px)), p + 1);
            scalars[static_cast<size_t>(p)] = static_cast<float>(old % px);
            moves[3 * static_cast<size_t>(p) + 2] = 0.01f * static_cast<float>(old % px);
        }
        std::vector<int> connectivity;
        connectivity.reserve(static_cast<size_t>(numCells) * 8);
        for (int q = 0; q < numCells; ++q)
        {
            const int c = cellOrder[static_cast<size_t>(q)];
            const int b = c % cells + px * ((c / cells) % cells + px * (c / (cells * cells)));
            const int corners[8] = {b, b + 1, b + 1 + px, b + px, b + px * px, b + 1 + px * px, b + 1 + px + px * px,
                                    b + px + px * px};
            for (int corner : corners) connectivity.push_back(nodeID[static_cast<size_t>(corner)]);
        }
        auto* elements = new XQFElementBlock(&parser, 1);
        elements->SetNodeBlockID(1);
        elements->SetElementNodeIDMapping(zrf::TS_TRUE);
        bool ok = elements->AddElements(XQFEM_HEXAHEDRONS, connectivity.data(), numCells, nullptr, -1, -1);
        ok = XqfTestFiles::AddModelBlocks(parser, nodes, elements) && ok;

        auto* scalarValues = new XQFResultBlock(&parser, 1);
        scalarValues->SetMappingType(XQF_RESULT_PER_NODE);
        scalarValues->SetMapToBlockID(1);
        ok = scalarValues->SetResults(scalars.data(), numNodes, nullptr) && ok;
        ok = XqfTestFiles::AddAndWrite(parser, scalarValues) && ok;
        auto* moveValues = new XQFResultBlock(&parser, 2);
        moveValues->SetDimension(3);
        moveValues->SetMappingType(XQF_RESULT_PER_NODE);
        moveValues->SetMapToBlockID(1);
        ok = moveValues->SetResults(moves.data(), numNodes, nullptr) && ok;
        ok = XqfTestFiles::AddAndWrite(parser, moveValues) && ok;
        auto* scalar = new XQFLumarqScalarBlock(&parser, 1);
        scalar->SetName(XQString(L"Temperature"));
        scalar->SetResultID(COUNT_BENCH_SCALAR);
        scalar->AddStep(countBenchStep(1));
        ok = XqfTestFiles::AddAndWrite(parser, scalar) && ok;
        auto* displacement = new XQFLumarqDisplacementBlock(&parser, 1);
        displacement->SetName(XQString(L"Displacement"));
        displacement->SetResultID(COUNT_BENCH_DISPLACEMENT);
        displacement->SetRelativeDisplacementResults(true);
        displacement->AddStep(countBenchStep(2));
        return XqfTestFiles::AddAndWrite(parser, displacement) && ok;
    });
}

// The block file of n^3 cells, in grid order or permuted, written once for each.
const std::string& countBenchFile(int cells, bool permuted)
{
    static std::map<std::pair<int, bool>, std::unique_ptr<ugbench::BenchFile>> files;
    std::unique_ptr<ugbench::BenchFile>& file = files[{cells, permuted}];
    if (!file)
    {
        const std::string stem = "ug-stored-count-bench-" + std::to_string(cells) + (permuted ? "p" : "");
        file.reset(new ugbench::BenchFile(XqfTestFiles::TempPath(stem), [cells, permuted](const std::string& path) {
            return countBenchWriteModel(path, cells, permuted);
        }));
    }
    return file->m_path;
}

// The model over the block, shown with fringes and displacement after one full update.
struct CountBenchModel
{
    // range(0): the cells along an edge; range(1): 1 for the scattered order.
    explicit CountBenchModel(const benchmark::State& state)
    {
        ugbench::startGridComponents();
        source = new DataSourceXQF(1);
        if (!source->open(Str(countBenchFile(static_cast<int>(state.range(0)), state.range(1) != 0)), nullptr)) return;
        model = new UnstructGridModel;
        model->setDataSource(source.get());
        model->modelSpec().setStateId(1);
        model->modelSpec().setFringesResultId(COUNT_BENCH_SCALAR);
        model->modelSpec().setDisplacementResultId(COUNT_BENCH_DISPLACEMENT);
        Error error;
        ok = model->updateVisualization(UnstructGridModel::FULL, nullptr, &error);
    }

    XQFrameWork work() const { return XQWorkBudget::FrameWork(*model->internal_xqFrameSet()->GetFrame(0)); }

    // One frame: the render model of the frame shown and the model's box.
    size_t frame(size_t index)
    {
        XQFrame* shown = model->internal_xqFrameSet()->GetFrame(static_cast<int>(index));
        zrf::ModelBasicList* render = shown ? shown->GetZrfModel() : nullptr;
        benchmark::DoNotOptimize(model->boundingBox());
        return render ? render->partCount() : 0;
    }

    PtrRef<DataSourceXQF> source;
    PtrRef<UnstructGridModel> model;
    bool ok = false;
};

// Whether the block loaded; the benchmark is skipped, saying so, when it did not.
bool countBenchLoaded(benchmark::State& state, const CountBenchModel& t)
{
    if (!t.ok) state.SkipWithError("the block did not load");
    return t.ok;
}

// Times step (the work a count sizes, up to one frame) once per iteration, and runs reset (back to one frame)
// outside the timing; the count and the peak resident size above the size before each step as counters.
template <class Step, class Reset>
void countBenchRun(benchmark::State& state, CountBenchModel& t, int64_t count, Step step, Reset reset)
{
    double peak = 0.0;
    for (auto _ : state)
    {
        const double resident = ugbench::resetPeakRss();
        step();
        peak = std::max(peak, ugbench::peakRssMBSince(resident));
        state.PauseTiming();
        state.counters["built"] = static_cast<double>(t.model->frameCount());
        reset();
        state.ResumeTiming();
    }
    state.counters["count"] = static_cast<double>(count);
    state.counters["PeakMB"] = peak;
}

// The update and one frame with passes mirror passes.
void countBenchMirror(benchmark::State& state, int64_t passesAbove)
{
    CountBenchModel t(state);
    if (!countBenchLoaded(state, t)) return;
    const int64_t bound = XQWorkBudget::MaxMirrorCopies(t.work());
    const int64_t passes = passesAbove < 0 ? 1 : (passesAbove == 0 ? bound : passesAbove);
    t.model->mirrorSettings().enableMirroring(true);
    t.model->mirrorSettings().setNumberOfMirrorPasses(static_cast<unsigned int>(passes));
    countBenchRun(
        state, t, passes,
        [&] {
            Error error;
            benchmark::DoNotOptimize(t.model->updateVisualization(UnstructGridModel::FULL, nullptr, &error));
            benchmark::DoNotOptimize(t.frame(0));
        },
        [] {});
}

void StoredCountMirrorAtBound(benchmark::State& state) { countBenchMirror(state, 0); }
void StoredCountMirrorOneCopy(benchmark::State& state) { countBenchMirror(state, -1); }
void StoredCountMirrorDamaged(benchmark::State& state) { countBenchMirror(state, 20000000); }

// The full update building frames mode-shape frames and one frame of them; the model goes back to one frame
// outside the timing.
void countBenchModeShape(benchmark::State& state, int64_t framesAbove)
{
    CountBenchModel t(state);
    if (!countBenchLoaded(state, t)) return;
    const int64_t bound = XQWorkBudget::MaxFrames(XQWorkBudget::FrameBytes(t.work(), true), t.work());
    const int64_t frames = framesAbove == 0 ? bound : framesAbove;
    countBenchRun(
        state, t, frames,
        [&] {
            t.model->modelSpec().modeShapeAnimation().setFrameCount(static_cast<size_t>(frames));
            Error error;
            benchmark::DoNotOptimize(t.model->updateVisualization(UnstructGridModel::FULL, nullptr, &error));
            benchmark::DoNotOptimize(t.frame(t.model->frameCount() - 1));
        },
        [&] {
            t.model->modelSpec().modeShapeAnimation().setFrameCount(0);
            Error error;
            t.model->updateVisualization(UnstructGridModel::FULL, nullptr, &error);
        });
}

void StoredCountModeShapeAtBound(benchmark::State& state) { countBenchModeShape(state, 0); }
void StoredCountModeShapeDamaged(benchmark::State& state) { countBenchModeShape(state, 2000000000); }

// The cutting-plane animation of frames frames through the middle of the block, and its last frame; the model
// goes back to one frame outside the timing.
void countBenchCuttingPlane(benchmark::State& state, int64_t framesAbove)
{
    CountBenchModel t(state);
    if (!countBenchLoaded(state, t)) return;
    const double middle = 0.5 * static_cast<double>(state.range(0));
    PtrRef<CuttingPlane> plane = new CuttingPlane;
    plane->setPoint(orv::Vec3d(middle, middle, middle));
    plane->setNormal(orv::Vec3d(1.0, 0.0, 0.0));
    t.model->addCuttingPlane(plane.get());
    Error error;
    if (!t.model->updateVisualization(UnstructGridModel::FULL, nullptr, &error))
    {
        state.SkipWithError("the plane did not cut");
        return;
    }
    const int64_t bound = XQWorkBudget::MaxFrames(XQWorkBudget::SectionFrameBytes(t.work()), t.work());
    const int64_t frames = framesAbove == 0 ? bound : framesAbove;
    countBenchRun(
        state, t, frames,
        [&] {
            CuttingPlaneAnimation animation(t.model.get(), 0);
            animation.setPerFrameDistance(middle / static_cast<double>(frames));
            animation.setFrameCount(static_cast<size_t>(frames));
            animation.generateAnimation();
            benchmark::DoNotOptimize(t.frame(t.model->frameCount() - 1));
        },
        [&] { t.model->updateVisualization(UnstructGridModel::FULL, nullptr, &error); });
}

void StoredCountCuttingPlaneAtBound(benchmark::State& state) { countBenchCuttingPlane(state, 0); }
void StoredCountCuttingPlaneDamaged(benchmark::State& state) { countBenchCuttingPlane(state, 2147483647); }

// The handed-over contour files (range(0): 0 the 10 levels of the control, 1 the 65,536 levels the model's budget
// refuses): the container's case opened, its stored properties applied and the model updated in full, as the
// case manager does; the segments the parts hold as a counter.
void StoredCountContourFile(benchmark::State& state)
{
    static const char* const files[] = {"contour-10-levels-4-parts.xqfx", "contour-65536-levels-4-parts.xqfx"};
    const std::string path = XQReaderRoad::ReaderDataFile(files[state.range(0)]);
    ugbench::startGridComponents();
    double peak = 0.0;
    int64_t segments = -1;
    for (auto _ : state)
    {
        const double resident = ugbench::resetPeakRss();
        PtrRef<DataSourceXQFx> source = new DataSourceXQFx(1);
        if (!source->open(Str(path), nullptr))
        {
            state.SkipWithError("the file did not open");
            return;
        }
        PtrRef<orv::PropertySetCollection> properties = new orv::PropertySetCollection;
        PtrRef<orv::ImageResources> images = new orv::ImageResources;
        source->caseProperties(properties.get(), images.get());
        PtrRef<UnstructGridModel> model = new UnstructGridModel;
        model->setDataSource(source.get());
        model->modelSpec().setStateId(source->directory()->stateInfos().front().id());
        PropertyApplierXQFx(properties.get(), images.get()).applyToModel(model.get());
        Error error;
        benchmark::DoNotOptimize(model->updateVisualization(UnstructGridModel::FULL, nullptr, &error));
        segments = model->internal_xqFrameSet()->GetWorkBudget()->GetContourSegments();
        peak = std::max(peak, ugbench::peakRssMBSince(resident));
    }
    state.SetLabel(files[state.range(0)]);
    state.counters["segments"] = static_cast<double>(segments);
    state.counters["PeakMB"] = peak;
}

// The stored properties of a case asking for range(2) cutting planes across the block applied, with the full
// update and one frame: one plane, beside 1,000 of which the model's account takes what it holds and refuses the
// rest. Counter taken: the planes the model holds.
void StoredCountDerivedPlanes(benchmark::State& state)
{
    CountBenchModel t(state);
    if (!countBenchLoaded(state, t)) return;
    const BoundingBox box = t.model->boundingBox();
    PtrRef<PropertySetCollection> planes = new PropertySetCollection;
    for (int64_t i = 0; i < state.range(2); ++i)
    {
        PtrRef<PropertySet> set = new PropertySet(Str("cutting_plane"));
        set->setValue(Str("point"), Variant(box.center()));
        planes->addPropertySet(set.get());
    }
    size_t taken = 0;
    const auto update = [&t] {
        Error error;
        benchmark::DoNotOptimize(t.model->updateVisualization(UnstructGridModel::FULL, nullptr, &error));
        benchmark::DoNotOptimize(t.frame(0));
    };
    countBenchRun(
        state, t, state.range(2),
        [&] {
            PropertyApplierXQFx(planes.get(), nullptr).applyToModel(t.model.get());
            update();
            taken = t.model->cuttingPlaneCount();
        },
        [&] {
            t.model->removeAllCuttingPlanes();
            update();
        });
    state.counters["taken"] = static_cast<double>(taken);
}

// Baseline: a copy of 1 GiB into a new array, the bytes the frames of an animation of a model of 131,072 own
// units (about 65,000 vertices) may hold.
void StoredCountBudgetMemcpy(benchmark::State& state)
{
    constexpr int64_t kBytes = int64_t(1) << 30;
    const std::vector<char> bytes(static_cast<size_t>(kBytes), 1);
    for (auto _ : state) ugbench::copyIntoNewArray(bytes.data(), bytes.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}

void countBenchSizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Args({50, 0})->Args({50, 1})->Args({100, 0})->Args({100, 1});
    benchmark->Unit(benchmark::kMillisecond)->Iterations(1);
    ugbench::addRangeStatistics(benchmark);
}

} // namespace

BENCHMARK(StoredCountMirrorAtBound)->Apply(countBenchSizes);
BENCHMARK(StoredCountMirrorOneCopy)->Apply(countBenchSizes);
BENCHMARK(StoredCountMirrorDamaged)->Apply(countBenchSizes);
BENCHMARK(StoredCountModeShapeAtBound)->Apply(countBenchSizes);
BENCHMARK(StoredCountModeShapeDamaged)->Apply(countBenchSizes);
BENCHMARK(StoredCountCuttingPlaneAtBound)->Apply(countBenchSizes);
BENCHMARK(StoredCountCuttingPlaneDamaged)->Apply(countBenchSizes);
BENCHMARK(StoredCountDerivedPlanes)->Args({50, 0, 1})->Args({50, 0, 1000})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(StoredCountContourFile)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(StoredCountBudgetMemcpy)->Unit(benchmark::kMillisecond);
