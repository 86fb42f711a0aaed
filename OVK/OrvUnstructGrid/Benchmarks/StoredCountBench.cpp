// Stored counts at the bound their work allows on a block of n^3 hexahedra (range(0) = n: 50 for 125,000 cells,
// 100 for the million-cell block of the readers' benchmarks), one state with a per-node scalar shown as fringes
// and a displacement:
//   - mirror copies: the update and one frame (the render model of the shown frame, its box) with the most passes
//     the frame allows, beside the same with one pass (StoredCountMirrorOneCopy);
//   - mode-shape frames: the full update building the most frames the frame's memory allows, and one frame of it;
//   - cutting-plane frames: the animation of the most frames the frame's memory allows, and its last frame;
//   - the refusal of a damaged count (2,000,000,000 frames, 20,000,000 passes), which must cost no more than the
//     update of one frame;
// beside the memcpy of the frames' budget of bytes (StoredCountBudgetMemcpy). Counters: count, the count at the
// bound; PeakMB, the peak resident size of the iteration above the resident size before it. Run from a Release
// build, pinned, with repetitions:
//   taskset -c 2 ./OrvUnstructGridBench --benchmark_filter=StoredCount --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=false

#include "GridBenchSupport.h"

#include "OrvUnstructGrid/CuttingPlane.h"
#include "OrvUnstructGrid/CuttingPlaneAnimation.h"
#include "OrvUnstructGrid/DataSourceXQF.h"
#include "OrvUnstructGrid/Error.h"
#include "OrvUnstructGrid/MirrorSettings.h"
#include "OrvUnstructGrid/ModeShapeAnimation.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "OrvCore/BoundingBox.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvCore/Vec3d.h"

#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOWorkBudget.h"
#include "LibUnstructGrid/Benchmarks/XQHexModelBenchSupport.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibViewing/zrfModelBasicList.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

using orv::PtrRef;
using orv::Str;
using namespace orv::ug;

namespace {

constexpr int COUNT_BENCH_SCALAR = 1;
constexpr int COUNT_BENCH_DISPLACEMENT = 2;

// The block file of n^3 cells, written once per n.
const std::string& countBenchFile(int cells)
{
    static std::map<int, std::unique_ptr<ugbench::BenchFile>> files;
    std::unique_ptr<ugbench::BenchFile>& file = files[cells];
    if (!file)
    {
        const std::string path = XqfTestFiles::TempPath("ug-stored-count-bench-" + std::to_string(cells));
        file.reset(new ugbench::BenchFile(path, [cells](const std::string& path) {
            const XQHexModelBench::NodeValues values = [cells](int, int i, float* scalar, float* displacement) {
                *scalar = static_cast<float>(i % (cells + 1));
                displacement[0] = 0.0f;
                displacement[1] = 0.0f;
                displacement[2] = 0.01f * static_cast<float>(i % (cells + 1));
            };
            return XQHexModelBench::WriteModel(path, cells, cells, cells, 1, COUNT_BENCH_SCALAR,
                                               COUNT_BENCH_DISPLACEMENT, values);
        }));
    }
    return file->m_path;
}

// The model over the block, shown with fringes and displacement after one full update.
struct CountBenchModel
{
    explicit CountBenchModel(int cells)
    {
        ugbench::startGridComponents();
        source = new DataSourceXQF(1);
        if (!source->open(Str(countBenchFile(cells)), nullptr)) return;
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
    CountBenchModel t(static_cast<int>(state.range(0)));
    if (!countBenchLoaded(state, t)) return;
    const int64_t bound = XQWorkBudget::MIRROR_COPY_UNITS / XQWorkBudget::CopyUnits(t.work());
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
    CountBenchModel t(static_cast<int>(state.range(0)));
    if (!countBenchLoaded(state, t)) return;
    const int64_t bound = XQWorkBudget::MaxFrames(XQWorkBudget::FrameBytes(t.work(), true));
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
    CountBenchModel t(static_cast<int>(state.range(0)));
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
    const int64_t bound = XQWorkBudget::MaxFrames(XQWorkBudget::SectionFrameBytes(t.work()));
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

// Baseline: a copy of the animations' budget of bytes into a new array.
void StoredCountBudgetMemcpy(benchmark::State& state)
{
    const std::vector<char> bytes(static_cast<size_t>(XQWorkBudget::ANIMATION_BYTES), 1);
    for (auto _ : state) ugbench::copyIntoNewArray(bytes.data(), bytes.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * XQWorkBudget::ANIMATION_BYTES);
}

void countBenchSizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);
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
BENCHMARK(StoredCountBudgetMemcpy)->Unit(benchmark::kMillisecond);
