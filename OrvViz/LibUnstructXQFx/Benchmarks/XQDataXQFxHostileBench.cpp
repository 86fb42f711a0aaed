// Opening the damaged containers of the reader's hostile fixtures from memory through the container reader into a
// results database (open and metadata), and the containers handed over as they are (the readers' test data)
// through the whole reader road, beside copies of comparable bytes: the 16 MiB text of the main document with one
// 16 MiB attribute, which the reader parses once per open, and the stored bytes of the container whose node entry
// deflates to 2 GiB. Each runs ten repetitions and reports the median and the range (largest minus smallest); the
// counter "peak_MB" gives the peak resident memory of one open above what was resident before it.

#include "LibCore/zrfLogManager.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Benchmarks/XQReaderRoadBench.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Tests/XQReaderRoad.h"
#include "LibUnstructXQFx/Tests/XQFxReaderFixtures.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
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
    XQReaderRoadBench::MeasureRoad(state, [&] {
        auto* reader = new XQDataXQFxInterface;
        zrf::ref<XQDatabase> database(new XQDatabase(reader));
        XQError error;
        if (reader->Open(mem, -1, nullptr, &error)) database->UpdateMetaData(nullptr, &error);
        database->Close();
        return true;
    });
    mem->release();
}
BENCHMARK(BM_OpenHostileContainer)
    ->DenseRange(0, xqfxfixture::kNumHostileFixtures - 1)
    ->Apply(XQReaderRoadBench::TenRepetitions);

// The containers handed over, with the bytes a copy baseline takes for each: all of the file, or the text of the
// one long attribute.
struct HandedOverContainer
{
    char const* m_name;
    size_t m_comparableBytes;
};
HandedOverContainer const HANDED_OVER_CONTAINERS[] = {{"node-entry-deflating-to-2GiB.xqfx", 2095419},
                                                      {"main-document-16MiB-attribute.xqfx", size_t(16) << 20}};

// The whole reader road over the first case of the handed-over container of range(0), with the password "x"
// when range(1) is 1.
void BM_HandedOverContainerRoad(benchmark::State& state)
{
    char const* const name = HANDED_OVER_CONTAINERS[state.range(0)].m_name;
    bool const password = state.range(1) == 1;
    state.SetLabel(std::string(name) + (password ? " password x" : ""));
    std::string const path = XQReaderRoad::ReaderDataFile(name);
    XQReaderRoadBench::MeasureRoad(state, [&] {
        if (path.empty()) return false;
        auto* reader = new XQDataXQFxInterface;
        reader->SetPassword(XQString(password ? "x" : ""));
        benchmark::DoNotOptimize(XQReaderRoad::Take(reader, path));
        return true;
    });
}
BENCHMARK(BM_HandedOverContainerRoad)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(1)
    ->Apply(XQReaderRoadBench::TenRepetitions);

// Baseline: a copy of the comparable bytes of the handed-over container of range(0).
void BM_HandedOverContainerBytesCopy(benchmark::State& state)
{
    state.SetLabel(HANDED_OVER_CONTAINERS[state.range(0)].m_name);
    XQReaderRoadBench::MeasureCopy(state, HANDED_OVER_CONTAINERS[state.range(0)].m_comparableBytes);
}
BENCHMARK(BM_HandedOverContainerBytesCopy)->DenseRange(0, 1)->Apply(XQReaderRoadBench::TenRepetitions);

} // namespace
