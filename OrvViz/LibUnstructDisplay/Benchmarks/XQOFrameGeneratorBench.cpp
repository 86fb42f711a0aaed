// Building the display model of a binary block file: hexahedra on a regular grid of nodes with user IDs,
// a per-node scalar and a relative displacement for 10 states. Reports the three generation steps of the
// first frame, the frame of a second state (index data taken over, new vertices and fringe coordinates),
// all ten frames and the peak resident memory, for 100 x 100 x 100 and 500 x 500 x 4 cells.

#include "LibCore/zrfLogManager.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructGrid/Benchmarks/XQHexModelBenchSupport.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFInterface.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int GEN_BENCH_STATES = 10;
constexpr int GEN_BENCH_SCALAR = 1;
constexpr int GEN_BENCH_DISPLACEMENT = 2;

// nx x ny x nz hexahedra over unit cells, node user IDs 1..n; scalar s = x + state, displacement (0.01 state, 0, 0).
bool GenBenchWriteModel(const std::string& path, int nx, int ny, int nz)
{
    const int px = nx + 1;
    return XQHexModelBench::WriteModel(path, nx, ny, nz, GEN_BENCH_STATES, GEN_BENCH_SCALAR, GEN_BENCH_DISPLACEMENT,
                                       [px](int s, int i, float* scalar, float* displacement) {
                                           *scalar = static_cast<float>(i % px + s);
                                           displacement[0] = 0.01f * static_cast<float>(s);
                                       });
}

// The fixture file of a grid, written on first use and removed at exit.
const std::string& GenBenchFile(int nx, int ny, int nz)
{
    static std::map<long, std::string> files;
    const long key = (static_cast<long>(nx) * 1000 + ny) * 1000 + nz;
    auto found = files.find(key);
    if (found != files.end()) {
        return found->second;
    }
    zrf::LogManager::instance()->setLevelRecursive("orv.zrf.unstruct", 1);
    std::string path = XqfTestFiles::TempPath("xqf-bench-generator");
    if (!GenBenchWriteModel(path, nx, ny, nz)) {
        std::remove(path.c_str());
        path.clear();
    }
    return files[key] = path;
}

using GenBenchReader = XQHexModelBench::Reader;

double GenBenchMs(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A frame set over the file, specified for all states, the scalar as fringes and the displacement.
zrf::ref<XQFrameSet> GenBenchFrameSet(const std::string& path, zrf::ref<XQDatabase>* database)
{
    *database = new XQDatabase(new GenBenchReader());
    (*database)->SetFilename(XQString(path.c_str()));
    if (!(*database)->Open(nullptr, nullptr)) {
        return nullptr;
    }
    zrf::ref<XQFrameSet> frameSet = new XQFrameSet;
    zrf::OpenGLCapabilities caps;
    caps.configureDesktopOpenGLSupport(3, 3, true);
    caps.addCapability(zrf::OpenGLCapabilities::GPU_SHADER4);
    frameSet->ConfigureRenderingCapabilities(caps);
    frameSet->SetDatabase(database->p());
    XQFrameGenerator* generator = frameSet->GetGenerator();
    XQIntArray states;
    for (int s = 1; s <= GEN_BENCH_STATES; ++s) {
        states.AddGrow(s);
    }
    generator->SetStateIDs(states);
    XQIntArray models;
    (*database)->GetMetaData()->GetAllFEMModelIDs(&models);
    generator->SetFEMModelIDs(models);
    generator->SetFringeResultID(XQResultID(GEN_BENCH_SCALAR, -1));
    generator->m_displacementResultID = GEN_BENCH_DISPLACEMENT;
    return frameSet;
}

void GenerateDisplayModelSteps(benchmark::State& state)
{
    const int nx = static_cast<int>(state.range(0));
    const int ny = static_cast<int>(state.range(1));
    const int nz = static_cast<int>(state.range(2));
    const std::string& path = GenBenchFile(nx, ny, nz);
    if (path.empty()) {
        state.SkipWithError("fixture not written");
        return;
    }
    double step1 = 0.0;
    double step2 = 0.0;
    double step3 = 0.0;
    double second = 0.0;
    double all = 0.0;
    for (auto _ : state) {
        zrf::ref<XQDatabase> database;
        zrf::ref<XQFrameSet> frameSet = GenBenchFrameSet(path, &database);
        if (frameSet.isNull()) {
            state.SkipWithError("open failed");
            return;
        }
        XQFrameGenerator* generator = frameSet->GetGenerator();
        auto t = std::chrono::steady_clock::now();
        bool ok = generator->PopulateDataModel(nullptr, 1, false, nullptr);
        step1 += GenBenchMs(t);
        t = std::chrono::steady_clock::now();
        ok = ok && generator->SetupDisplayModelStructures(nullptr, 1, false, nullptr);
        step2 += GenBenchMs(t);
        t = std::chrono::steady_clock::now();
        ok = ok && generator->UpdateVizModel(0, nullptr, false);
        step3 += GenBenchMs(t);
        t = std::chrono::steady_clock::now();
        ok = ok && generator->GenerateDisplayModel(1, nullptr, false, false, nullptr);
        second += GenBenchMs(t);
        if (!ok || frameSet->GetNumFrames() < 2 || !frameSet->GetFrame(1) || frameSet->GetFrame(1)->GetNumParts() < 1) {
            state.SkipWithError("generation failed");
            return;
        }
        zrf::ref<XQDatabase> allDatabase;
        zrf::ref<XQFrameSet> allFrames = GenBenchFrameSet(path, &allDatabase);
        frameSet = nullptr;
        database = nullptr;
        t = std::chrono::steady_clock::now();
        if (allFrames.isNull() || !allFrames->GetGenerator()->GenerateDisplayModel(-1, nullptr, false, false, nullptr)) {
            state.SkipWithError("generation of all frames failed");
            return;
        }
        all += GenBenchMs(t);
        benchmark::DoNotOptimize(allFrames->GetNumFrames());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["Step1_ms"] = step1 / n;
    state.counters["Step2_ms"] = step2 / n;
    state.counters["Step3_ms"] = step3 / n;
    state.counters["SecondState_ms"] = second / n;
    state.counters["AllTen_ms"] = all / n;
    state.counters["PeakMB"] = XQHexModelBench::StatusKB("VmHWM") / 1024.0;
}

} // namespace

BENCHMARK(GenerateDisplayModelSteps)->Args({100, 100, 100})->Args({500, 500, 4})->Iterations(1)->Unit(benchmark::kMillisecond);
