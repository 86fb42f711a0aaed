// File data sources over the hexahedron model of the readers' benchmarks (100^3 hexahedra, 10 states of a
// per-node scalar and a relative displacement): the binary block file through DataSourceXQF and the container
// without and with a password through DataSourceXQFx, each opened and all 10 states loaded with the scalar and
// the displacement, beside a memcpy of the file's bytes. A block file of 2,000 small states loaded one state
// at a time shows the cost of a load late in a long run against one early in it.
//
// Run with --benchmark_repetitions=5 for the median and the range (min, max) of each; compare with
// LibUnstructGridBench's LoadTenStates and LibUnstructXQFxBench's BM_LoadContainerTenStates (the readers
// alone) run in the same session. Counters: the file's size, the peak resident memory of a load above what was
// resident before it. BM_XqfReaderAloneTenStates loads the same states through the source's own block-file
// reader into a results database alone.

#include "GridBenchSupport.h"

#include "OrvUnstructGrid/DataSourceXQF.h"
#include "OrvUnstructGrid/DataSourceXQFx.h"
#include "OrvUnstructGrid/DataStateSpec.h"
#include "OrvUnstructGrid/Error.h"

#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"

#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFSwiftelInterface.h"
#include "LibUnstructGrid/Benchmarks/XQHexModelBenchSupport.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructXQFx/Benchmarks/XQFxContainerModelBench.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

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

constexpr int SOURCE_CELLS_PER_EDGE = 100;
constexpr int SOURCE_NUM_STATES = 10;
constexpr int SOURCE_SCALAR_ID = 1;
constexpr int SOURCE_DISPLACEMENT_ID = 2;
// The long run: 2,000 states of a 10^3 hexahedron grid with one scalar each.
constexpr int RUN_CELLS_PER_EDGE = 10;
constexpr int RUN_NUM_STATES = 2000;
constexpr int RUN_WINDOW = 100;

// The values of the readers' benchmarks.
void sourceBenchValues(int s, int i, float* scalar, float* displacement)
{
    *scalar = static_cast<float>(s) + 0.001f * static_cast<float>(i % 1000);
    displacement[0] = 0.01f * static_cast<float>(s);
    displacement[1] = 0.0f;
    displacement[2] = 0.001f * static_cast<float>(i % 100);
}

const std::string& xqfModel()
{
    static ugbench::BenchFile file(XqfTestFiles::TempPath("ug-source-bench"), [](const std::string& path) {
        return XQHexModelBench::WriteModel(path, SOURCE_CELLS_PER_EDGE, SOURCE_CELLS_PER_EDGE, SOURCE_CELLS_PER_EDGE,
                                           SOURCE_NUM_STATES, SOURCE_SCALAR_ID, SOURCE_DISPLACEMENT_ID, sourceBenchValues);
    });
    return file.m_path;
}

const std::string& xqfxModel(bool protect)
{
    static ugbench::BenchFile plain(XqfTestFiles::TempPath("ug-source-bench", ".xqfx"), [](const std::string& path) {
        return XQFxContainerModelBench::WriteContainerModel(path, false);
    });
    static ugbench::BenchFile locked(XqfTestFiles::TempPath("ug-source-bench-protected", ".xqfx"), [](const std::string& path) {
        return XQFxContainerModelBench::WriteContainerModel(path, true);
    });
    return protect ? locked.m_path : plain.m_path;
}

const std::string& longRunModel()
{
    static ugbench::BenchFile file(XqfTestFiles::TempPath("ug-source-bench-run"), [](const std::string& path) {
        return XQHexModelBench::WriteModel(path, RUN_CELLS_PER_EDGE, RUN_CELLS_PER_EDGE, RUN_CELLS_PER_EDGE, RUN_NUM_STATES,
                                           SOURCE_SCALAR_ID, -1, sourceBenchValues);
    });
    return file.m_path;
}

// With --benchmark_repetitions: the fastest and slowest repetition beside the median, for a range.
void sourceBenchRange(benchmark::internal::Benchmark* benchmark)
{
    ugbench::addRangeStatistics(benchmark);
}

// Starts the peak resident size afresh at the current one; the resident size in kB.
double sourceBenchResetPeak()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return XQHexModelBench::StatusKB("VmRSS");
}

DataStateSpec tenStateSpec()
{
    DataStateSpec spec;
    spec.setScalarResultIds({SOURCE_SCALAR_ID});
    spec.setDisplacementResultIds({SOURCE_DISPLACEMENT_ID});
    return spec;
}

// Opens through open, then loads the 10 states; the time of the whole as the iteration's time.
template <class Open>
void loadTenStates(benchmark::State& state, const std::string& path, Open open)
{
    if (path.empty())
    {
        state.SkipWithError("fixture not written");
        return;
    }
    const int64_t fileSize = static_cast<int64_t>(std::filesystem::file_size(path));
    const DataStateSpec spec = tenStateSpec();
    double peakMB = 0.0;
    for (auto _ : state)
    {
        const double before = sourceBenchResetPeak();
        PtrRef<DataSourceInterface> source = open(path);
        if (source.isNull())
        {
            state.SkipWithError("open failed");
            return;
        }
        for (int s = 1; s <= SOURCE_NUM_STATES; ++s)
        {
            if (!source->loadState(s, spec, nullptr))
            {
                state.SkipWithError("state load failed");
                return;
            }
        }
        peakMB = std::max(peakMB, ugbench::peakRssMBSince(before));
        benchmark::DoNotOptimize(source->stateCount());
        state.PauseTiming();
        source = nullptr;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(fileSize * state.iterations());
    state.counters["FileMB"] = static_cast<double>(fileSize) / (1024.0 * 1024.0);
    state.counters["PeakMB"] = peakMB;
}

void BM_XqfSourceTenStates(benchmark::State& state)
{
    loadTenStates(state, xqfModel(), [](const std::string& path) {
        PtrRef<DataSourceXQF> source = new DataSourceXQF(1);
        return source->open(Str(path), nullptr) ? PtrRef<DataSourceInterface>(source.get()) : PtrRef<DataSourceInterface>();
    });
}
BENCHMARK(BM_XqfSourceTenStates)->Unit(benchmark::kMillisecond)->Iterations(1)->Apply(sourceBenchRange);

// The same loads through the block-file reader that the source creates, into a results database alone: what
// the source adds is its wrapping.
void BM_XqfReaderAloneTenStates(benchmark::State& state)
{
    const std::string& path = xqfModel();
    if (path.empty())
    {
        state.SkipWithError("fixture not written");
        return;
    }
    const int64_t fileSize = static_cast<int64_t>(std::filesystem::file_size(path));
    const XQHexModelBench::StateSpec spec(SOURCE_SCALAR_ID, SOURCE_DISPLACEMENT_ID);
    double peakMB = 0.0;
    for (auto _ : state)
    {
        const double before = sourceBenchResetPeak();
        zrf::ref<XQDatabase> database = new XQDatabase(new XQDataXQFSwiftelInterface);
        database->SetFilename(XQString(path.c_str()));
        XQError error;
        if (!database->Open(nullptr, &error))
        {
            state.SkipWithError("open failed");
            return;
        }
        for (int s = 1; s <= SOURCE_NUM_STATES; ++s)
        {
            if (!database->AddState(s, spec, false, nullptr, &error))
            {
                state.SkipWithError("state load failed");
                return;
            }
        }
        peakMB = std::max(peakMB, ugbench::peakRssMBSince(before));
        benchmark::DoNotOptimize(database->GetNumStates());
        state.PauseTiming();
        database = nullptr;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(fileSize * state.iterations());
    state.counters["FileMB"] = static_cast<double>(fileSize) / (1024.0 * 1024.0);
    state.counters["PeakMB"] = peakMB;
}
BENCHMARK(BM_XqfReaderAloneTenStates)->Unit(benchmark::kMillisecond)->Iterations(1)->Apply(sourceBenchRange);

// range(0) 1: the protected container with its password.
void BM_XqfxSourceTenStates(benchmark::State& state)
{
    const bool protect = state.range(0) != 0;
    loadTenStates(state, xqfxModel(protect), [protect](const std::string& path) {
        PtrRef<DataSourceXQFx> source = new DataSourceXQFx(1);
        if (protect) source->setPassword(Str(XQFxContainerModelBench::CONTAINER_PASSWORD));
        return source->openCase(Str(path), 0, nullptr) ? PtrRef<DataSourceInterface>(source.get())
                                                       : PtrRef<DataSourceInterface>();
    });
}
BENCHMARK(BM_XqfxSourceTenStates)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Apply(sourceBenchRange);

// The baseline: one allocation left uninitialised and one copy of the file's bytes. range(0): 0 the block
// file, 1 the container.
void BM_SourceFileMemcpy(benchmark::State& state)
{
    const std::string& path = state.range(0) == 0 ? xqfModel() : xqfxModel(false);
    if (path.empty())
    {
        state.SkipWithError("fixture not written");
        return;
    }
    const size_t size = static_cast<size_t>(std::filesystem::file_size(path));
    std::vector<char> bytes(size, 1);
    for (auto _ : state)
    {
        ugbench::copyIntoNewArray(bytes.data(), size);
    }
    state.SetBytesProcessed(static_cast<int64_t>(size) * state.iterations());
}
BENCHMARK(BM_SourceFileMemcpy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Apply(sourceBenchRange);

// 2,000 single-state loads in order through one source; the iteration's time is the whole run. Counters: ms
// per load over the first and over the last 100 loads.
void BM_XqfSourceLongRunOfLoads(benchmark::State& state)
{
    const std::string& path = longRunModel();
    if (path.empty())
    {
        state.SkipWithError("fixture not written");
        return;
    }
    DataStateSpec spec;
    spec.setScalarResultIds({SOURCE_SCALAR_ID});
    double firstMs = 0.0;
    double lastMs = 0.0;
    for (auto _ : state)
    {
        PtrRef<DataSourceXQF> source = new DataSourceXQF(1);
        if (!source->open(Str(path), nullptr))
        {
            state.SkipWithError("open failed");
            return;
        }
        std::vector<double> loadMs(RUN_NUM_STATES);
        for (int s = 1; s <= RUN_NUM_STATES; ++s)
        {
            const auto start = std::chrono::steady_clock::now();
            if (!source->loadState(s, spec, nullptr))
            {
                state.SkipWithError("state load failed");
                return;
            }
            loadMs[static_cast<size_t>(s - 1)] =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
        double first = 0.0;
        double last = 0.0;
        for (int i = 0; i < RUN_WINDOW; ++i)
        {
            first += loadMs[static_cast<size_t>(i)];
            last += loadMs[static_cast<size_t>(RUN_NUM_STATES - RUN_WINDOW + i)];
        }
        firstMs = first / RUN_WINDOW;
        lastMs = last / RUN_WINDOW;
        benchmark::DoNotOptimize(source->stateCount());
    }
    state.counters["FirstLoadsMs"] = firstMs;
    state.counters["LastLoadsMs"] = lastMs;
}
BENCHMARK(BM_XqfSourceLongRunOfLoads)->Unit(benchmark::kMillisecond)->Iterations(1)->Apply(sourceBenchRange);

} // namespace
