// Loading a container of 1,000,000 hexahedra (101^3 nodes with user IDs, binary data entries) into a results
// database through the container reader: open, metadata and, for 10 states, the geometry, one per-node scalar
// and one relative displacement. The same model as the block-file reader's LoadTenStates benchmark; once
// without and once with a password. Counters: the container's size, the peak resident memory of a load above
// what was resident before it, and the memory the loaded model keeps.

#include "LibCore/zrfLogManager.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQHugePageBuffers.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Benchmarks/XQHexModelBenchSupport.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructXQFx/Benchmarks/XQFxContainerModelBench.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

using XQFxContainerModelBench::CONTAINER_DISPLACEMENT_ID;
using XQFxContainerModelBench::CONTAINER_NUM_STATES;
using XQFxContainerModelBench::CONTAINER_PASSWORD;
using XQFxContainerModelBench::CONTAINER_SCALAR_ID;
using XQFxContainerModelBench::WriteContainerModel;

// A container written on first use and removed at exit.
struct ContainerFile
{
    std::string m_path;
    ContainerFile(char const* stem, bool protect)
    {
        zrf::LogManager::instance()->setLevelRecursive("orv.zrf.unstruct", 1);
        m_path = (std::filesystem::temp_directory_path() / (std::string(stem) + ".xqfx")).string();
        if (!WriteContainerModel(m_path, protect))
        {
            std::remove(m_path.c_str());
            m_path.clear();
        }
    }
    ~ContainerFile()
    {
        if (!m_path.empty()) std::remove(m_path.c_str());
    }
};

std::string const& ContainerModel(bool protect)
{
    static ContainerFile plain("xqfx-bench-reader", false);
    static ContainerFile protectedFile("xqfx-bench-reader-protected", true);
    return protect ? protectedFile.m_path : plain.m_path;
}

// Open, metadata and the 10 states; range(0) 1 with the password.
void BM_LoadContainerTenStates(benchmark::State& state)
{
    bool const protect = state.range(0) != 0;
    std::string const& path = ContainerModel(protect);
    if (path.empty())
    {
        state.SkipWithError("fixture not written");
        return;
    }
    int64_t const fileSize = static_cast<int64_t>(std::filesystem::file_size(path));
    XQHexModelBench::StateSpec const spec(CONTAINER_SCALAR_ID, CONTAINER_DISPLACEMENT_ID);
    double peakMB = 0.0;
    double residentMB = 0.0;
    double bestSeconds = 1e30;
    for (auto _ : state)
    {
        XQReturnFreedMemory();
        double const before = XQHexModelBench::StatusKB("VmRSS");
        std::ofstream("/proc/self/clear_refs") << "5";
        auto const start = std::chrono::steady_clock::now();
        auto* reader = new XQDataXQFxInterface;
        if (protect) reader->SetPassword(CONTAINER_PASSWORD);
        zrf::ref<XQDatabase> database(new XQDatabase(reader));
        database->SetFilename(XQString(path.c_str()));
        XQError error;
        if (!database->Open(nullptr, &error))
        {
            state.SkipWithError("open failed");
            return;
        }
        for (int s = 1; s <= CONTAINER_NUM_STATES; ++s)
        {
            if (!database->AddState(s, spec, false, nullptr, &error))
            {
                state.SkipWithError("state load failed");
                return;
            }
        }
        bestSeconds = std::min(bestSeconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        peakMB = (XQHexModelBench::StatusKB("VmHWM") - before) / 1024.0;
        XQReturnFreedMemory();
        residentMB = (XQHexModelBench::StatusKB("VmRSS") - before) / 1024.0;
        benchmark::DoNotOptimize(database->GetNumStates());
    }
    state.SetBytesProcessed(fileSize * state.iterations());
    state.counters["FileMB"] = static_cast<double>(fileSize) / (1024.0 * 1024.0);
    state.counters["BestS"] = bestSeconds;
    state.counters["PeakMB"] = peakMB;
    state.counters["ResidentMB"] = residentMB;
}

} // namespace

BENCHMARK(BM_LoadContainerTenStates)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(3);
