// The block files handed over as they are (the readers' test data), each through the whole reader road, beside
// a copy of the file's bytes (XQReaderRoadBench). A damaged step that lists one value block n times, for blocks
// of n values: loading the state through the results database (scalar, vector and displacement of that step)
// must grow linearly with n, since each block is read and applied once however often the step lists it.

#include "LibCore/zrfLogManager.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Benchmarks/XQReaderRoadBench.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Tests/XQReaderRoad.h"
#include "LibUnstructGrid/Tests/XqfHostileFiles.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFInterface.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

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

char const* const HANDED_OVER_FILES[] = {"results-section-of-400MB-for-3-nodes.xqf", "numeric-lines-after-scalar-block.xqf"};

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

} // namespace

BENCHMARK(BM_HandedOverFileRoad)->DenseRange(0, 1)->Iterations(1)->Apply(XQReaderRoadBench::TenRepetitions);
BENCHMARK(BM_HandedOverFileBytesCopy)->DenseRange(0, 1)->Apply(XQReaderRoadBench::TenRepetitions);
BENCHMARK(BM_RepeatedReferences)->RangeMultiplier(2)->Range(500, 8000)->Complexity()->Unit(benchmark::kMillisecond);
