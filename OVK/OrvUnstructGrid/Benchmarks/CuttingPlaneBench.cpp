// Cutting planes of a grid model over the block of 100^3 unit hexahedra (101^3 nodes) of the readers'
// benchmarks, written as a binary block file with the smooth field of the extraction benchmark
// (sin(k x) cos(k y) + z / 100, k = 2 pi / 100) as a per-node scalar and loaded through DataSourceXQF. The
// model shows state 1 with the field as fringes and two planes mapping it: plane 0 at z = 0.5 (the animated
// one) and plane 1 through the middle, z = 50.
//   - CutPlaneGenerateAnimation: CuttingPlaneAnimation::generateAnimation of 30 frames, plane 0 moving by
//     3.3 per frame (so that every frame cuts the block); counters: PeakMB, the peak resident memory of the
//     iteration above what was resident before it, and MaxRssMB, the process's peak so far.
//   - CutPlaneData: CuttingPlane::data of the middle section into a new CuttingPlaneData (20,000 triangles).
//   - the baselines: a memcpy of the middle section's bytes as data hands them out, and a memcpy of the block's
//     connectivity (32 MB).
// Run from a Release build with --benchmark_filter=CutPlane --benchmark_repetitions=5
// --benchmark_report_aggregates_only=false for the median and the range (min, max).

#include "GridBenchSupport.h"

#include "OrvUnstructGrid/Tests/CuttingPlaneDataArrays.h"

#include "OrvUnstructGrid/CuttingPlane.h"
#include "OrvUnstructGrid/CuttingPlaneAnimation.h"
#include "OrvUnstructGrid/CuttingPlaneData.h"
#include "OrvUnstructGrid/DataSourceXQF.h"
#include "OrvUnstructGrid/Error.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/UnstructGridComponent.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "OrvCore/CoreComponent.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/Instance.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfLogManager.h"
#include "LibUnstructGrid/Benchmarks/XQHexModelBenchSupport.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using orv::PtrRef;
using orv::Str;
using orv::Vec3d;
using namespace orv::ug;

namespace {

constexpr int CUT_BENCH_CELLS = 100;
constexpr int CUT_BENCH_SCALAR = 1;
constexpr size_t CUT_BENCH_FRAMES = 30;
constexpr double CUT_BENCH_FRAME_DISTANCE = 3.3;

// The model with its two planes, updated once; null members when something failed.
struct CutBenchModel
{
    PtrRef<orv::Instance> instance;
    PtrRef<DataSourceXQF> source;
    PtrRef<UnstructGridModel> model;
    PtrRef<CuttingPlane> animated;
    PtrRef<CuttingPlane> middle;

    CutBenchModel()
    {
        instance = ugbench::startGridComponents();

        const std::string path = XqfTestFiles::TempPath("ug-cut-plane-bench");
        const int px = CUT_BENCH_CELLS + 1;
        const double k = 2.0 * 3.141592653589793 / CUT_BENCH_CELLS;
        const bool written = XQHexModelBench::WriteModel(
            path, CUT_BENCH_CELLS, CUT_BENCH_CELLS, CUT_BENCH_CELLS, 1, CUT_BENCH_SCALAR, -1,
            [px, k](int, int i, float* scalar, float*) {
                const double x = i % px;
                const double y = (i / px) % px;
                const double z = i / (px * px);
                *scalar = static_cast<float>(std::sin(k * x) * std::cos(k * y) + z / CUT_BENCH_CELLS);
            });
        source = new DataSourceXQF(1);
        const bool opened = written && source->open(Str(path), nullptr);
        if (!opened)
        {
            std::remove(path.c_str());
            source = nullptr;
            return;
        }
        model = new UnstructGridModel;
        model->setDataSource(source.get());
        model->modelSpec().setStateIds({1});
        model->modelSpec().setFringesResultId(CUT_BENCH_SCALAR);
        animated = new CuttingPlane;
        animated->setPoint(Vec3d(50, 50, 0.5));
        animated->setMapScalarResultId(CUT_BENCH_SCALAR);
        middle = new CuttingPlane;
        middle->setPoint(Vec3d(50, 50, 50));
        middle->setMapScalarResultId(CUT_BENCH_SCALAR);
        model->addCuttingPlane(animated.get());
        model->addCuttingPlane(middle.get());
        Error error;
        const bool updated = model->updateVisualization(UnstructGridModel::FULL, nullptr, &error);
        std::remove(path.c_str());
        if (!updated) model = nullptr;
    }

    bool ready() const { return model.notNull(); }
};

// The model, or null after marking the benchmark skipped when it could not be built.
CutBenchModel* readyCutBenchModel(benchmark::State& state)
{
    static CutBenchModel model;
    if (model.ready()) return &model;
    state.SkipWithError("model not built");
    return nullptr;
}

// With --benchmark_repetitions: the fastest and slowest repetition beside the median, for a range.
void cutBenchRange(benchmark::internal::Benchmark* benchmark)
{
    ugbench::addRangeStatistics(benchmark)
        ->Unit(benchmark::kMillisecond);
}

// The bytes the middle section's data hands out: every array of a filled CuttingPlaneData.
size_t cutBenchSectionBytes(CuttingPlane& plane)
{
    CuttingPlaneData data;
    plane.data(1, &data);
    return CuttingPlaneDataArrays(data).byteCount();
}

void cutBenchMemcpy(benchmark::State& state, size_t bytes)
{
    std::vector<unsigned char> source(bytes, 1);
    std::unique_ptr<unsigned char[]> target(new unsigned char[bytes]);
    for (auto _ : state)
    {
        std::memcpy(target.get(), source.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

void BM_CutPlaneGenerateAnimation(benchmark::State& state)
{
    CutBenchModel* bench = readyCutBenchModel(state);
    if (!bench) return;
    double peakMB = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const double before = ugbench::resetPeakRss();
        state.ResumeTiming();
        CuttingPlaneAnimation animation(bench->model.get(), 0);
        animation.setPerFrameDistance(CUT_BENCH_FRAME_DISTANCE);
        animation.setFrameCount(CUT_BENCH_FRAMES);
        animation.generateAnimation();
        state.PauseTiming();
        peakMB = std::max(peakMB, ugbench::peakRssMBSince(before));
        state.ResumeTiming();
    }
    state.counters["Frames"] = static_cast<double>(bench->model->frameCount());
    state.counters["PeakMB"] = peakMB;
    state.counters["MaxRssMB"] = ugbench::maxRssMB();
}
BENCHMARK(BM_CutPlaneGenerateAnimation)->Apply(cutBenchRange);

void BM_CutPlaneData(benchmark::State& state)
{
    CutBenchModel* bench = readyCutBenchModel(state);
    if (!bench) return;
    size_t vertices = 0;
    for (auto _ : state)
    {
        CuttingPlaneData data;
        bench->middle->data(1, &data);
        std::vector<Vec3d> out;
        state.PauseTiming();
        data.allVertices(&out);
        vertices = out.size();
        state.ResumeTiming();
    }
    state.counters["Vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_CutPlaneData)->Apply(cutBenchRange);

// Baseline of CutPlaneData: the same bytes copied once.
void BM_CutPlaneSectionMemcpy(benchmark::State& state)
{
    CutBenchModel* bench = readyCutBenchModel(state);
    if (!bench) return;
    static const size_t bytes = cutBenchSectionBytes(*bench->middle);
    state.counters["Bytes"] = static_cast<double>(bytes);
    cutBenchMemcpy(state, bytes);
}
BENCHMARK(BM_CutPlaneSectionMemcpy)->Apply(cutBenchRange);

// Baseline of CutPlaneGenerateAnimation: the block's connectivity (8 node indexes of 4 bytes per element).
void BM_CutPlaneConnectivityMemcpy(benchmark::State& state)
{
    cutBenchMemcpy(state, 8 * sizeof(int) * static_cast<size_t>(CUT_BENCH_CELLS) * CUT_BENCH_CELLS * CUT_BENCH_CELLS);
}
BENCHMARK(BM_CutPlaneConnectivityMemcpy)->Apply(cutBenchRange);

} // namespace
