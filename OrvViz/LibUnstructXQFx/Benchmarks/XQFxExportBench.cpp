// Exporting a frame set into a container: 1,000,000 hexahedra on 101^3 nodes with user IDs, one per-node scalar
// as fringes and one relative displacement for 10 states, read from a binary block file and generated for all
// ten frames once. Each run writes one case to a file, as the polygon model of the shown surface
// (DisplayModelOnly) or as the FEM model (FullElementModel), binary, without and with a password. Counters: the
// seconds of the best run, the container's size and the rate it was written at, the peak resident memory of an
// export above what was resident before it, and the process's peak (getrusage).

#include "LibCore/zrfLogManager.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructGrid/Base/XQHugePageBuffers.h"
#include "LibUnstructGrid/Benchmarks/XQHexModelBenchSupport.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructXQFx/XqfxExport/XQFxExport.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

constexpr int EXPORT_BENCH_CELLS = 100;
constexpr int EXPORT_BENCH_STATES = 10;
constexpr int EXPORT_BENCH_SCALAR = 1;
constexpr int EXPORT_BENCH_DISPLACEMENT = 2;
char const* const EXPORT_BENCH_PASSWORD = "Bench-Secret-7";

// The block file and the frame set of all ten states over it, built on first use; files removed at exit.
struct ExportBenchModel
{
    std::string blockFile;
    std::string container;
    zrf::ref<XQDatabase> database;
    zrf::ref<XQFrameSet> frameSet;

    ExportBenchModel()
    {
        zrf::LogManager::instance()->setLevelRecursive("orv.zrf.unstruct", 1);
        blockFile = XqfTestFiles::TempPath("xqfx-bench-export-source");
        container = (std::filesystem::temp_directory_path() / "xqfx-bench-export.xqfx").string();
        int const px = EXPORT_BENCH_CELLS + 1;
        if (!XQHexModelBench::WriteModel(blockFile, EXPORT_BENCH_CELLS, EXPORT_BENCH_CELLS, EXPORT_BENCH_CELLS,
                                         EXPORT_BENCH_STATES, EXPORT_BENCH_SCALAR, EXPORT_BENCH_DISPLACEMENT,
                                         [px](int s, int i, float* scalar, float* displacement) {
                                             *scalar = static_cast<float>(i % px + s);
                                             displacement[0] = 0.01f * static_cast<float>(s);
                                         }))
            return;
        database = new XQDatabase(new XQHexModelBench::Reader());
        database->SetFilename(XQString(blockFile.c_str()));
        if (!database->Open(nullptr, nullptr)) return;
        zrf::ref<XQFrameSet> frames(new XQFrameSet);
        zrf::OpenGLCapabilities caps;
        caps.configureDesktopOpenGLSupport(3, 3, true);
        caps.addCapability(zrf::OpenGLCapabilities::GPU_SHADER4);
        frames->ConfigureRenderingCapabilities(caps);
        frames->SetDatabase(database.p());
        XQFrameGenerator* generator = frames->GetGenerator();
        XQIntArray states;
        for (int s = 1; s <= EXPORT_BENCH_STATES; ++s) states.AddGrow(s);
        generator->SetStateIDs(states);
        XQIntArray models;
        database->GetMetaData()->GetAllFEMModelIDs(&models);
        generator->SetFEMModelIDs(models);
        generator->SetFringeResultID(XQResultID(EXPORT_BENCH_SCALAR, -1));
        generator->m_displacementResultID = EXPORT_BENCH_DISPLACEMENT;
        if (generator->GenerateDisplayModel(-1, nullptr, false, false, nullptr) &&
            frames->GetNumFrames() == EXPORT_BENCH_STATES)
            frameSet = frames;
    }

    ~ExportBenchModel()
    {
        frameSet = nullptr;
        database = nullptr;
        std::remove(blockFile.c_str());
        std::remove(container.c_str());
    }
};

ExportBenchModel& ExportBenchFixture()
{
    static ExportBenchModel model;
    return model;
}

double ExportBenchMaxRssMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// range(0): 1 polygon model (DisplayModelOnly), 0 FEM model (FullElementModel); range(1): with a password;
// range(2): the compression level.
void BM_ExportTenStates(benchmark::State& state)
{
    bool const polygonModel = state.range(0) != 0;
    bool const protect = state.range(1) != 0;
    int const level = static_cast<int>(state.range(2));
    ExportBenchModel& model = ExportBenchFixture();
    if (model.frameSet.isNull())
    {
        state.SkipWithError("fixture not built");
        return;
    }
    double bestSeconds = 1e30;
    double peakMB = 0.0;
    int64_t fileSize = 0;
    for (auto _ : state)
    {
        std::remove(model.container.c_str());
        XQReturnFreedMemory();
        double const before = XQHexModelBench::StatusKB("VmRSS");
        std::ofstream("/proc/self/clear_refs") << "5";
        auto const start = std::chrono::steady_clock::now();
        XQFxExport exporter;
        exporter.m_settings.exportPolygonModel = polygonModel;
        exporter.m_settings.writeAsciiDataFiles = false;
        exporter.m_settings.compressionLevel = level;
        exporter.m_settings.passwordEnabled = protect;
        if (protect) exporter.m_settings.password = XQString(EXPORT_BENCH_PASSWORD);
        bool ok = exporter.Create(XQString(model.container.c_str()));
        ok = ok && exporter.AddCase(model.frameSet.p(), nullptr, nullptr, nullptr, nullptr) == 1;
        ok = exporter.Close() && ok;
        double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!ok)
        {
            state.SkipWithError("export failed");
            return;
        }
        bestSeconds = std::min(bestSeconds, seconds);
        peakMB = std::max(peakMB, (XQHexModelBench::StatusKB("VmHWM") - before) / 1024.0);
        fileSize = static_cast<int64_t>(std::filesystem::file_size(model.container));
    }
    double const fileMB = static_cast<double>(fileSize) / (1024.0 * 1024.0);
    state.SetBytesProcessed(fileSize * state.iterations());
    state.counters["FileMB"] = fileMB;
    state.counters["BestS"] = bestSeconds;
    state.counters["BestMBps"] = fileMB / bestSeconds;
    state.counters["PeakMB"] = peakMB;
    state.counters["ProcessMaxRssMB"] = ExportBenchMaxRssMB();
}

} // namespace

BENCHMARK(BM_ExportTenStates)
    ->Args({1, 0, 6})
    ->Args({1, 1, 6})
    ->Args({0, 0, 6})
    ->Args({0, 1, 6})
    ->Args({0, 0, 1})
    ->ArgNames({"polygon", "password", "level"})
    ->Unit(benchmark::kSecond)
    ->Iterations(2);
