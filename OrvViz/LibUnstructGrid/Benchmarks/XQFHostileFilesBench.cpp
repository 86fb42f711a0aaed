// The block files handed over as they are (the readers' test data), each through the whole reader road, beside
// a copy of the file's bytes (XQReaderRoadBench); every variant of them and of the project's result model (each
// declared number at a boundary value, XqfVariants) through the same road, one after the other. A damaged step that lists one value block n times, for blocks
// of n values: loading the state through the results database (scalar, vector and displacement of that step)
// must grow linearly with n, since each block is read and applied once however often the step lists it.

#include "LibCore/zrfLogManager.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Benchmarks/XQReaderRoadBench.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Tests/XQReaderRoad.h"
#include "LibUnstructGrid/Tests/XqfHostileFiles.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/Tests/XqfVariants.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFInterface.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace
{

void BM_RepeatedReferences(benchmark::State& state)
{
    zrf::LogManager::instance()->setLevelRecursive("", 0);
    int const n = static_cast<int>(state.range(0));
    std::string const path = XqfTestFiles::TempPath("xqf-repeated-bench");
    XqfTestFiles::WriteBytes(path, XqfHostileFiles::RepeatedReferencesFile(n, n));
    XqfHostileFiles::RepeatedReferencesRequest const request;
    for (auto _ : state)
    {
        zrf::ref<XQDatabase> database(new XQDatabase(new XQDataXQFInterface()));
        database->SetFilename(XQString(path.c_str()));
        XQError error;
        bool const ok = database->Open(nullptr, &error) && database->AddState(1, request.m_spec, false, nullptr, &error);
        if (!ok)
        {
            state.SkipWithError("loading failed");
            break;
        }
        benchmark::DoNotOptimize(database.p());
    }
    state.SetComplexityN(n);
}

using XqfVariants::HANDED_OVER_FILES;
constexpr int NUM_HANDED_OVER_FILES = static_cast<int>(std::size(HANDED_OVER_FILES));

// The whole reader road over the handed-over file of range(0).
void BM_HandedOverFileRoad(benchmark::State& state)
{
    char const* const name = HANDED_OVER_FILES[state.range(0)];
    state.SetLabel(name);
    std::string const path = XQReaderRoad::ReaderDataFile(name);
    XQReaderRoadBench::MeasureRoad(state, [&] {
        if (path.empty())
        {
            return false;
        }
        benchmark::DoNotOptimize(XQReaderRoad::Take(new XQDataXQFInterface(), path));
        return true;
    });
}

// Baseline: a copy of as many bytes as the handed-over file of range(0) holds.
void BM_HandedOverFileBytesCopy(benchmark::State& state)
{
    std::error_code error;
    std::string const path = XQReaderRoad::ReaderDataFile(HANDED_OVER_FILES[state.range(0)]);
    state.SetLabel(HANDED_OVER_FILES[state.range(0)]);
    XQReaderRoadBench::MeasureCopy(state, static_cast<size_t>(std::filesystem::file_size(path, error)));
}

// The variant sources, made once.
std::vector<std::pair<std::string, std::string>> const& VariantSources()
{
    static std::vector<std::pair<std::string, std::string>> const sources = XqfVariants::Sources();
    return sources;
}

// Every variant of the source of range(0) through the whole reader road, one after the other (each written to
// a file first, outside the time). "slowest_ms" is the slowest single walk, "variants" their number; "peak_MB"
// the largest peak of them all.
void BM_VariantsRoad(benchmark::State& state)
{
    auto const& source = VariantSources()[static_cast<size_t>(state.range(0))];
    state.SetLabel(source.first);
    std::string const path = XqfTestFiles::TempPath("xqf-variant-bench");
    double slowest = 0.0;
    int variants = 0;
    XQReaderRoadBench::MeasureRoad(state, [&] {
        variants = 0;
        XqfVariants::ForEachVariant(source.second, [&](XqfVariants::Variant const& variant) {
            state.PauseTiming();
            XqfTestFiles::WriteBytes(path, variant.m_bytes);
            state.ResumeTiming();
            auto const start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(XQReaderRoad::Take(new XQDataXQFInterface(), path));
            std::chrono::duration<double, std::milli> const took = std::chrono::steady_clock::now() - start;
            slowest = std::max(slowest, took.count());
            ++variants;
        });
        return !source.second.empty();
    });
    state.counters["slowest_ms"] = slowest;
    state.counters["variants"] = variants;
}

// Baseline: a copy of as many bytes as the variant source of range(0) holds.
void BM_VariantsBytesCopy(benchmark::State& state)
{
    auto const& source = VariantSources()[static_cast<size_t>(state.range(0))];
    state.SetLabel(source.first);
    XQReaderRoadBench::MeasureCopy(state, source.second.size());
}

} // namespace

BENCHMARK(BM_HandedOverFileRoad)
    ->DenseRange(0, NUM_HANDED_OVER_FILES - 1)
    ->Iterations(1)
    ->Apply(XQReaderRoadBench::TenRepetitions);
BENCHMARK(BM_HandedOverFileBytesCopy)->DenseRange(0, NUM_HANDED_OVER_FILES - 1)->Apply(XQReaderRoadBench::TenRepetitions);
BENCHMARK(BM_VariantsRoad)->DenseRange(0, XqfVariants::NUM_SOURCES - 1)->Iterations(1)->Apply(XQReaderRoadBench::TenRepetitions);
BENCHMARK(BM_VariantsBytesCopy)->DenseRange(0, XqfVariants::NUM_SOURCES - 1)->Apply(XQReaderRoadBench::TenRepetitions);
BENCHMARK(BM_RepeatedReferences)->RangeMultiplier(2)->Range(500, 8000)->Complexity()->Unit(benchmark::kMillisecond);
