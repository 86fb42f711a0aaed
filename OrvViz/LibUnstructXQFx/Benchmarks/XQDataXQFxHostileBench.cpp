// Opening the damaged containers of the reader's hostile fixtures from memory through the container reader into a
// results database (open and metadata); the containers handed over as they are (the readers' test data) through
// the whole reader road, beside the time to read each file's bytes; every variant of them and of the reader's
// fixtures (each declared count, size and ID at a boundary value) through the same road; and containers written
// by the project's writer that list 100,000 states or hold a database descriptor padded to 300 MiB of text. Each
// runs ten repetitions and reports the median and the range (largest minus smallest); the counter "peak_MB" gives
// the peak resident memory of one walk above what was resident before it. The listing containers are written once
// and have their own baseline (reading the file's bytes).

#include "LibCore/zrfLogManager.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQHugePageBuffers.h"
#include "LibUnstructGrid/Benchmarks/XQReaderRoadBench.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructGrid/Tests/XQReaderRoad.h"
#include "LibUnstructXQFx/Tests/XQFxContainerVariants.h"
#include "LibUnstructXQFx/Tests/XQFxReaderFixtures.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <system_error>
#include <tuple>
#include <utility>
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

// The containers handed over (the readers' test data).
char const* const HANDED_OVER_CONTAINERS[] = {"node-entry-deflating-to-2GiB.xqfx",
                                              "main-document-16MiB-attribute.xqfx",
                                              "text-node-entry-of-300MB-for-12-nodes.xqfx",
                                              "text-node-entry-control.xqfx",
                                              "geometry-info-part-id-below-zero.xqfx",
                                              "failed-first-state-stored-state-list-play.xqfx",
                                              "failed-first-state-cutting-plane-play.xqfx",
                                              "case-naming-a-missing-displacement-result.xqfx",
                                              "container-node-block-without-nodes.xqfx",
                                              "cutting-plane-animation-of-2147483647-frames.xqfx",
                                              "mirror-passes-2e7.xqfx",
                                              "mode-shape-frames-2e9.xqfx",
                                              "documents-padded-to-16MB.xqfx",
                                              "unreferenced-8MiB-zero-entry-bzip2.xqfx",
                                              "unreferenced-8MiB-zero-entry-deflate.xqfx"};
constexpr int NUM_HANDED_OVER = static_cast<int>(sizeof(HANDED_OVER_CONTAINERS) / sizeof(HANDED_OVER_CONTAINERS[0]));

std::vector<unsigned char> ReadWholeFile(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The whole reader road over every case of the handed-over container of range(0), with the password "x" when
// range(1) is 1.
void BM_HandedOverContainerRoad(benchmark::State& state)
{
    char const* const name = HANDED_OVER_CONTAINERS[state.range(0)];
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
    ->ArgsProduct({benchmark::CreateDenseRange(0, NUM_HANDED_OVER - 1, 1), {0, 1}})
    ->Iterations(1)
    ->Apply(XQReaderRoadBench::TenRepetitions);

// Baseline: reading the bytes of the handed-over container of range(0) from its file.
void BM_HandedOverContainerBytesRead(benchmark::State& state)
{
    char const* const name = HANDED_OVER_CONTAINERS[state.range(0)];
    state.SetLabel(name);
    std::string const path = XQReaderRoad::ReaderDataFile(name);
    XQReaderRoadBench::MeasureRoad(state, [&] {
        if (path.empty()) return false;
        benchmark::DoNotOptimize(ReadWholeFile(path).data());
        return true;
    });
}
BENCHMARK(BM_HandedOverContainerBytesRead)->DenseRange(0, NUM_HANDED_OVER - 1)->Iterations(1)->Apply(XQReaderRoadBench::TenRepetitions);

// Baseline: a copy of the 16 MiB text of the main document with one 16 MiB attribute, which the road parses once.
void BM_LongAttributeBytesCopy(benchmark::State& state)
{
    XQReaderRoadBench::MeasureCopy(state, size_t(16) << 20);
}
BENCHMARK(BM_LongAttributeBytesCopy)->Apply(XQReaderRoadBench::TenRepetitions);

// The sources of the variants: the handed-over containers of range(0) below NUM_HANDED_OVER, then the reader's
// fixtures A, B and A with text entries.
std::vector<unsigned char> VariantSourceBytes(int index, std::string* name)
{
    zrf::LogManager::instance()->setLevelRecursive("", 0);
    if (index < NUM_HANDED_OVER)
    {
        *name = HANDED_OVER_CONTAINERS[index];
        std::string const path = XQReaderRoad::ReaderDataFile(*name);
        return path.empty() ? std::vector<unsigned char>() : ReadWholeFile(path);
    }
    xqfxfixture::FixtureOptions options;
    options.ascii = index == NUM_HANDED_OVER + 2;
    *name = index == NUM_HANDED_OVER ? "fixture A" : index == NUM_HANDED_OVER + 1 ? "fixture B" : "fixture A text entries";
    return index == NUM_HANDED_OVER + 1 ? xqfxfixture::WriteFixtureB(options) : xqfxfixture::WriteFixtureA(options);
}

// Every variant of the source of range(0) (each declared count, size and ID at a boundary value) through the
// whole reader road, one after the other: the time is that of all of them; the counters give the slowest
// variant's time ("slowest_ms"), the largest peak of one variant ("peak_MB") and the number of variants.
void BM_ContainerVariantsRoad(benchmark::State& state)
{
    std::string name;
    std::vector<unsigned char> const bytes = VariantSourceBytes(static_cast<int>(state.range(0)), &name);
    std::vector<xqfxtest::ContainerVariant> const variants = xqfxtest::ContainerVariants(bytes);
    state.SetLabel(name);
    if (variants.empty())
    {
        state.SkipWithError("no variants");
        return;
    }
    std::string const path = std::filesystem::temp_directory_path() / ("orv-xqfx-variant-" + std::to_string(::getpid()) + ".xqfx");
    double slowestMs = 0.0;
    double peakMB = 0.0;
    for (auto _ : state)
    {
        for (xqfxtest::ContainerVariant const& variant : variants)
        {
            state.PauseTiming();
            {
                std::ofstream out(path, std::ios::binary);
                out.write(reinterpret_cast<char const*>(variant.bytes.data()), static_cast<std::streamsize>(variant.bytes.size()));
            }
            XQReturnFreedMemory();
            double const before = XQHexModelBench::StatusKB("VmRSS");
            std::ofstream("/proc/self/clear_refs") << "5";
            state.ResumeTiming();
            auto const start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(XQReaderRoad::Take(new XQDataXQFxInterface, path));
            slowestMs = std::max(slowestMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            peakMB = std::max(peakMB, (XQHexModelBench::StatusKB("VmHWM") - before) / 1024.0);
        }
    }
    std::filesystem::remove(path);
    state.counters["slowest_ms"] = slowestMs;
    state.counters["peak_MB"] = peakMB;
    state.counters["variants"] = static_cast<double>(variants.size());
    state.counters["limit_ms"] = XQReaderRoadBench::LIMIT_MS;
    state.counters["limit_MB"] = XQReaderRoadBench::LIMIT_MB;
}
BENCHMARK(BM_ContainerVariantsRoad)->DenseRange(0, NUM_HANDED_OVER + 2)->Iterations(1)->Apply(XQReaderRoadBench::TenRepetitions);

// A listing container written by the project's writer (see BM_ListingContainerOpen), written into a temporary file
// once per process and per (states, padding, geometry), before anything is timed; removed when the process ends.
// With changingGeometry, the geometry of each state names an element block of its own (its geometry entry
// rewritten so; the blocks are not there, which only loading a state would find). Returns the path and the size
// in bytes of the file, an empty path when the writer failed.
struct ListingFile
{
    std::string path;
    size_t numBytes = 0;
};

ListingFile const& ListingContainerFile(int numStates, size_t padding, bool changingGeometry = false)
{
    struct Written
    {
        std::map<std::tuple<int, size_t, bool>, ListingFile> files;
        ~Written()
        {
            std::error_code ignored;
            for (auto const& file : files)
                if (!file.second.path.empty()) std::filesystem::remove(file.second.path, ignored);
        }
    };
    static Written written;
    auto const key = std::make_tuple(numStates, padding, changingGeometry);
    auto found = written.files.find(key);
    if (found != written.files.end()) return found->second;
    zrf::LogManager::instance()->setLevelRecursive("", 0);
    std::vector<unsigned char> bytes = xqfxfixture::WriteListingFixture(numStates, padding);
    if (changingGeometry && !bytes.empty())
    {
        std::string const name = "Database001/Geometry/Geometry0001.xml";
        std::string const text = xqfxtest::ContainerEntryText(bytes, name);
        std::string const part = "<Elements BlockID=\"1\"";
        std::string changed;
        size_t from = 0;
        int blockID = 0;
        for (size_t at = text.find(part); at != std::string::npos; from = at + part.size(), at = text.find(part, from))
            changed += text.substr(from, at - from) + "<Elements BlockID=\"" + std::to_string(++blockID) + "\"";
        changed += text.substr(from);
        bytes = blockID == numStates ? xqfxtest::ContainerWithEntryText(bytes, name, changed) : std::vector<unsigned char>();
    }
    ListingFile file;
    if (!bytes.empty())
    {
        file.path = std::filesystem::temp_directory_path() / ("orv-xqfx-listing-" + std::to_string(::getpid()) + "-" +
                                                             std::to_string(numStates) + "-" + std::to_string(padding) +
                                                             (changingGeometry ? "-changing" : "") + ".xqfx");
        std::ofstream out(file.path, std::ios::binary);
        out.write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        file.numBytes = bytes.size();
    }
    return written.files.emplace(key, file).first->second;
}

std::string ListingLabel(int numStates, int paddingMiB, ListingFile const& file)
{
    return std::to_string(numStates) + " states, descriptor of " + std::to_string(paddingMiB) + " MiB text, " +
           std::to_string(file.numBytes / 1024) + " KiB file";
}

// A container written by the project's writer whose state list, geometry and result list range(0) states,
// opened with its metadata (what comes before anything is shown), and with range(2) 1 its first and last state
// loaded; with range(3) 1, its geometry changes with every state (each state's part in an element block of its
// own: every state's geometry gets an ID of its own); and one whose database descriptor is padded to range(1) MiB
// of text (refused before it is inflated where its parse passes what a container of its entries may take for its
// texts, else read). Only the open is timed: the container is written once, before the repetitions.
void BM_ListingContainerOpen(benchmark::State& state)
{
    int const numStates = static_cast<int>(state.range(0));
    bool const padded = state.range(1) > 0;
    bool const changingGeometry = state.range(3) == 1;
    ListingFile const& file = ListingContainerFile(numStates, static_cast<size_t>(state.range(1)) << 20, changingGeometry);
    bool const loadStates = state.range(2) == 1;
    state.SetLabel(ListingLabel(numStates, static_cast<int>(state.range(1)), file) + (loadStates ? ", first and last state loaded" : "") +
                   (changingGeometry ? ", geometry changing with every state" : ""));
    bool opened = true;
    XQReaderRoadBench::MeasureRoad(state, [&] {
        if (file.path.empty()) return false;
        auto* reader = new XQDataXQFxInterface;
        zrf::ref<XQDatabase> database(new XQDatabase(reader));
        database->SetFilename(XQString(file.path.c_str()));
        XQError error;
        bool const open = database->Open(nullptr, &error);
        opened = opened && open;
        if (open && loadStates)
        {
            XQResultIDArray scalars;
            scalars.AddGrow(XQResultID(1, -1));
            XQStateSpec spec;
            spec.m_pScalarResultIDs = &scalars;
            for (int s : {1, numStates}) database->AddState(s, spec, false, nullptr, &error);
        }
        database->Close();
        return true;
    });
    // The padded descriptor may be refused; every other container opens.
    if (!opened && !padded) state.SkipWithError("the container did not open");
}
BENCHMARK(BM_ListingContainerOpen)
    ->Args({100000, 0, 0, 0})
    ->Args({100000, 0, 1, 0})
    ->Args({100000, 0, 0, 1})
    ->Args({2, 300, 1, 0})
    ->Iterations(1)
    ->Apply(XQReaderRoadBench::TenRepetitions);

// Baseline: reading the bytes of the listing container of BM_ListingContainerOpen's range(0) and range(1) from its
// file, with range(2) 1 the one whose geometry changes with every state.
void BM_ListingContainerBytesRead(benchmark::State& state)
{
    int const numStates = static_cast<int>(state.range(0));
    ListingFile const& file = ListingContainerFile(numStates, static_cast<size_t>(state.range(1)) << 20, state.range(2) == 1);
    state.SetLabel(ListingLabel(numStates, static_cast<int>(state.range(1)), file) + (state.range(2) == 1 ? ", geometry changing with every state" : ""));
    XQReaderRoadBench::MeasureRoad(state, [&] {
        if (file.path.empty()) return false;
        benchmark::DoNotOptimize(ReadWholeFile(file.path).data());
        return true;
    });
}
BENCHMARK(BM_ListingContainerBytesRead)->Args({100000, 0, 0})->Args({100000, 0, 1})->Args({2, 300, 0})->Iterations(1)->Apply(XQReaderRoadBench::TenRepetitions);

} // namespace
