// Loading a binary block file of 1,000,000 hexahedra (101^3 nodes with user IDs) into a results database
// through the block-file reader: open, metadata, the geometry and per-node results. LoadTenStates reads one
// scalar and one relative displacement for 10 states; LoadFirstState reads a file of the geometry and one
// scalar of state 1 and compares the time with a plain fread of the same bytes and the peak memory with
// the resident model.

#include "LibCore/zrfLogManager.h"
#include "LibUnstructGrid/Benchmarks/XQHexModelBenchSupport.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQHugePageBuffers.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFInterface.h"

#include <benchmark/benchmark.h>

#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int INTERFACE_CELLS_PER_EDGE = 100;
constexpr int NUM_STATES = 10;
constexpr int SCALAR_ID = 1;
constexpr int DISPLACEMENT_ID = 2;

bool WriteModel(std::string const& path, int numStates, bool withDisplacement)
{
    return XQHexModelBench::WriteModel(path, INTERFACE_CELLS_PER_EDGE, INTERFACE_CELLS_PER_EDGE, INTERFACE_CELLS_PER_EDGE, numStates, SCALAR_ID,
                                       withDisplacement ? DISPLACEMENT_ID : -1,
                                       [](int s, int i, float* scalar, float* displacement) {
                                           *scalar = static_cast<float>(s) + 0.001f * static_cast<float>(i % 1000);
                                           displacement[0] = 0.01f * static_cast<float>(s);
                                           displacement[1] = 0.0f;
                                           displacement[2] = 0.001f * static_cast<float>(i % 100);
                                       });
}

// A fixture file, written on first use and removed at exit.
struct File
{
    std::string m_path;
    File(char const* stem, int numStates, bool withDisplacement)
    {
        zrf::LogManager::instance()->setLevelRecursive("orv.zrf.unstruct", 1);
        m_path = XqfTestFiles::TempPath(stem);
        if (!WriteModel(m_path, numStates, withDisplacement))
        {
            std::remove(m_path.c_str());
            m_path.clear();
        }
    }
    ~File()
    {
        if (!m_path.empty())
        {
            std::remove(m_path.c_str());
        }
    }
};

// Ten states of a scalar and a displacement.
std::string const& ModelFile()
{
    static File file("xqf-bench-reader", NUM_STATES, true);
    return file.m_path;
}

// The geometry and one scalar of state 1.
std::string const& FirstStateFile()
{
    static File file("xqf-bench-first-state", 1, false);
    return file.m_path;
}

using BenchReader = XQHexModelBench::Reader;

void LoadTenStates(benchmark::State& state)
{
    std::string const& path = ModelFile();
    if (path.empty())
    {
        state.SkipWithError("fixture not written");
        return;
    }
    int64_t const fileSize = static_cast<int64_t>(std::filesystem::file_size(path));
    XQHexModelBench::StateSpec const spec(SCALAR_ID, DISPLACEMENT_ID);
    for (auto _ : state)
    {
        zrf::ref<XQDatabase> database(new XQDatabase(new BenchReader()));
        database->SetFilename(XQString(path.c_str()));
        XQError error;
        if (!database->Open(nullptr, &error))
        {
            state.SkipWithError("open failed");
            return;
        }
        for (int s = 1; s <= NUM_STATES; ++s)
        {
            if (!database->AddState(s, spec, false, nullptr, &error))
            {
                state.SkipWithError("state load failed");
                return;
            }
        }
        benchmark::DoNotOptimize(database->GetNumStates());
    }
    state.SetBytesProcessed(fileSize * state.iterations());
    state.counters["FileMB"] = static_cast<double>(fileSize) / (1024.0 * 1024.0);
}

using XQHexModelBench::StatusKB;

// Starts the peak resident size afresh at the current one.
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Seconds of a plain fread of the whole file into one fresh buffer; with hugePages the buffer asks for
// transparent huge pages the way the large arrays of a load do.
double PlainRead(std::string const& path, int64_t size, bool hugePages = false)
{
    std::unique_ptr<char[]> buffer(new char[static_cast<size_t>(size)]);
    if (hugePages)
    {
        constexpr uintptr_t hugePage = uintptr_t(2) << 20;
        uintptr_t const begin = (reinterpret_cast<uintptr_t>(buffer.get()) + hugePage - 1) & ~(hugePage - 1);
        uintptr_t const end = (reinterpret_cast<uintptr_t>(buffer.get()) + static_cast<uintptr_t>(size)) & ~(hugePage - 1);
        if (end > begin)
        {
            madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
        }
    }
    auto const start = std::chrono::steady_clock::now();
    FILE* file = std::fopen(path.c_str(), "rb");
    size_t const read = file ? std::fread(buffer.get(), 1, static_cast<size_t>(size), file) : 0;
    if (file)
    {
        std::fclose(file);
    }
    benchmark::DoNotOptimize(buffer.get());
    double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return read == static_cast<size_t>(size) ? seconds : -1.0;
}

void BM_PlainRead(benchmark::State& state)
{
    std::string const& path = FirstStateFile();
    if (path.empty())
    {
        state.SkipWithError("fixture not written");
        return;
    }
    int64_t const fileSize = static_cast<int64_t>(std::filesystem::file_size(path));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(PlainRead(path, fileSize));
    }
    state.SetBytesProcessed(fileSize * state.iterations());
}

// Open, metadata, geometry and the scalar of state 1. Counters: best load time as a multiple of the best plain
// read of the same file (xRead; xReadHuge against a read into a buffer on huge pages), and the peak memory of
// a load as a multiple of the model left resident after it.
void BM_LoadFirstState(benchmark::State& state)
{
    std::string const& path = FirstStateFile();
    if (path.empty())
    {
        state.SkipWithError("fixture not written");
        return;
    }
    int64_t const fileSize = static_cast<int64_t>(std::filesystem::file_size(path));
    double bestRead = 1e30;
    double bestHugeRead = 1e30;
    for (int i = 0; i < 5; ++i)
    {
        bestRead = std::min(bestRead, PlainRead(path, fileSize));
        bestHugeRead = std::min(bestHugeRead, PlainRead(path, fileSize, true));
    }
    XQHexModelBench::StateSpec const spec(SCALAR_ID);
    double bestLoad = 1e30;
    double peakRatio = 0.0;
    double residentMB = 0.0;
    for (auto _ : state)
    {
        XQReturnFreedMemory();
        double const before = StatusKB("VmRSS");
        ResetPeak();
        auto const start = std::chrono::steady_clock::now();
        zrf::ref<XQDatabase> database(new XQDatabase(new BenchReader()));
        database->SetFilename(XQString(path.c_str()));
        XQError error;
        if (!database->Open(nullptr, &error) || !database->AddState(1, spec, false, nullptr, &error))
        {
            state.SkipWithError("load failed");
            return;
        }
        bestLoad = std::min(bestLoad, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        double const peak = StatusKB("VmHWM");
        XQReturnFreedMemory();
        double const resident = StatusKB("VmRSS") - before;
        residentMB = resident / 1024.0;
        peakRatio = resident > 0.0 ? (peak - before) / resident : 0.0;
        benchmark::DoNotOptimize(database->GetNumStates());
    }
    state.SetBytesProcessed(fileSize * state.iterations());
    state.counters["FileMB"] = static_cast<double>(fileSize) / (1024.0 * 1024.0);
    state.counters["ReadMs"] = 1000.0 * bestRead;
    state.counters["BestMs"] = 1000.0 * bestLoad;
    state.counters["xRead"] = bestLoad / bestRead;
    state.counters["xReadHuge"] = bestLoad / bestHugeRead;
    state.counters["ResidentMB"] = residentMB;
    state.counters["xPeak"] = peakRatio;
}

} // namespace

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFirstState)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(LoadTenStates)->Unit(benchmark::kSecond)->Iterations(3);
