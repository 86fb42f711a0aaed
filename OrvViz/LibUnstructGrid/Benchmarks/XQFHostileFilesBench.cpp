// A damaged step that lists one value block n times, for blocks of n values: loading the state through the
// results database (scalar, vector and displacement of that step) must grow linearly with n, since each
// block is read and applied once however often the step lists it.

#include "LibCore/zrfLogManager.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Tests/XqfHostileFiles.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFInterface.h"

#include <benchmark/benchmark.h>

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

} // namespace

BENCHMARK(BM_RepeatedReferences)->RangeMultiplier(2)->Range(500, 8000)->Complexity()->Unit(benchmark::kMillisecond);
