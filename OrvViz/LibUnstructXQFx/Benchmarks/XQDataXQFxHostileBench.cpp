// Opening the damaged containers of the reader's hostile fixtures from memory through the container reader into a
// results database (open and metadata), beside the copy of a 16 MiB buffer: the text of the main document with one
// 16 MiB attribute, which the reader parses once per open. Each runs ten repetitions and reports the median and the
// range (largest minus smallest); the counter "peak_MB" gives the peak resident memory of one open above what was
// resident before it.

#include "LibCore/zrfLogManager.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Benchmarks/XQHexModelBenchSupport.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructXQFx/Tests/XQFxReaderFixtures.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <vector>

namespace
{

std::vector<unsigned char> const& HostileBenchBytes(xqfxfixture::HostileFixture fault)
{
    static std::map<int, std::vector<unsigned char>> written;
    auto found = written.find(fault);
    if (found == written.end())
    {
        zrf::LogManager::instance()->setLevelRecursive("", 0);
        found = written.emplace(fault, xqfxfixture::WriteHostileFixture(fault)).first;
    }
    return found->second;
}

double HostileBenchRange(std::vector<double> const& values)
{
    if (values.empty()) return 0.0;
    auto const bounds = std::minmax_element(values.begin(), values.end());
    return *bounds.second - *bounds.first;
}

// Open and metadata of the fixture of range(0).
void BM_OpenHostileContainer(benchmark::State& state)
{
    auto const fault = static_cast<xqfxfixture::HostileFixture>(state.range(0));
    std::vector<unsigned char> const& bytes = HostileBenchBytes(fault);
    if (bytes.empty())
    {
        state.SkipWithError("fixture not written");
        return;
    }
    state.SetLabel(xqfxfixture::HostileFixtureName(fault));
    XQFxZipMemFile* mem = xqfxfixture::NewFixtureMemFile(bytes);
    double peakMB = 0.0;
    for (auto _ : state)
    {
        malloc_trim(0);
        double const before = XQHexModelBench::StatusKB("VmRSS");
        std::ofstream("/proc/self/clear_refs") << "5";
        auto* reader = new XQDataXQFxInterface;
        zrf::ref<XQDatabase> database(new XQDatabase(reader));
        XQError error;
        if (reader->Open(mem, -1, nullptr, &error)) database->UpdateMetaData(nullptr, &error);
        database->Close();
        peakMB = std::max(peakMB, (XQHexModelBench::StatusKB("VmHWM") - before) / 1024.0);
    }
    mem->release();
    state.counters["peak_MB"] = peakMB;
}
BENCHMARK(BM_OpenHostileContainer)
    ->DenseRange(0, xqfxfixture::kNumHostileFixtures - 1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ComputeStatistics("range", HostileBenchRange)
    ->ReportAggregatesOnly(true);

// Baseline: copying the 16 MiB of the long attribute once.
void BM_CopyLongAttributeBaseline(benchmark::State& state)
{
    std::vector<char> const source(size_t(16) << 20, 'n');
    std::vector<char> target(source.size());
    for (auto _ : state)
    {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyLongAttributeBaseline)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ComputeStatistics("range", HostileBenchRange)
    ->ReportAggregatesOnly(true);

} // namespace
