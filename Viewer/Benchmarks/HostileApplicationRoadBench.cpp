// The hostile files' road through the application a user runs (Tests/ApplicationRoadSteps): per file, the main
// window built with every panel shown, the file opened as the command line's file, and every step of the road
// to the window's close, once per iteration. Counters: the peak resident size above the size before the road
// (peakMB), the same above an empty main window's own peak (aboveEmptyMB), the processor time above the empty
// window's (aboveEmptyS), both also above the small valid control file's same road (aboveControlMB,
// aboveControlS: what a model's road costs on its own, its frames, Play and reopen, left out), the slowest step's
// processor time (slowestStepS) and whether the file opened. Beside them, as baselines: an empty main window's
// own road (built, shown, painted, closed) and the file's bytes read from disk. Run from a Release build under Xvfb with software OpenGL, e.g.
//   xvfb-run -a -s "-screen 0 1280x1024x24" env LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=0 QT_QPA_PLATFORM=xcb
//     build/release/Viewer/ViewerRoadBench --benchmark_repetitions=3
// The settings and the log go to a temporary folder of the run's own.

#include "ApplicationRoadSteps.h"

#include "SXApplication.h"
#include "SXStartup.h"
#include "SXUI.h"
#include "SXUIMediaHint.h"

#include "OrvCore/PtrRef.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/VisualizationComponent.h"
#include "PlatformIntegration/Qt/OpenGLFunctionsBackend_qt5.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

// The process's OpenGL context group, as main makes it.
struct RoadBenchContext
{
    orv::qt::OpenGLFunctionsBackend_qt5 backend;
    orv::PtrRef<orv::vis::OpenGLContextGroup> group = orv::vis::VisualizationComponent::createOpenGLContextGroup(&backend);
};

RoadBenchContext& roadBenchContext()
{
    static RoadBenchContext* context = new RoadBenchContext;
    return *context;
}

double roadBenchStatusMB(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line))
    {
        if (line.compare(0, prefix.size(), prefix) == 0) return std::stod(line.substr(prefix.size())) / 1024.0;
    }
    return 0.0;
}

// The resident size now, in MB, with the peak reset to it.
double roadBenchResetPeak()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return roadBenchStatusMB("VmRSS");
}

struct RoadBenchFigures
{
    double seconds = 0.0; // processor time
    double peakMB = 0.0;  // peak resident size above the size before
    approad::RoadOutcome outcome;
};

// The road of the file (none: the empty window's) once.
RoadBenchFigures roadBenchTake(const QString& path)
{
    approad::setCommandLineFile(path);
    RoadBenchFigures figures;
    const double residentMB = roadBenchResetPeak();
    const double started = approad::processSeconds();
    figures.outcome = approad::takeApplicationRoad(roadBenchContext().group.get());
    figures.seconds = approad::processSeconds() - started;
    figures.peakMB = roadBenchStatusMB("VmHWM") - residentMB;
    return figures;
}

// The empty main window's own figures, taken once, after a first window has warmed the process up.
const RoadBenchFigures& roadBenchEmptyWindow()
{
    static const RoadBenchFigures figures = [] {
        roadBenchTake(QString());
        return roadBenchTake(QString());
    }();
    return figures;
}

// The control file's figures, taken once: the least time and memory of a few roads, as the process's first roads
// still warm it up (the software renderer's programs, the caches of fonts and icons) and a file's own roads come
// later.
const RoadBenchFigures& roadBenchControl()
{
    static const RoadBenchFigures figures = [] {
        const QString path = approad::roadDataFile(QString::fromLatin1(approad::ROAD_CONTROL_FILE));
        RoadBenchFigures least = roadBenchTake(path);
        for (int road = 0; road < 3; ++road)
        {
            const RoadBenchFigures next = roadBenchTake(path);
            least.seconds = std::min(least.seconds, next.seconds);
            least.peakMB = std::min(least.peakMB, next.peakMB);
        }
        return least;
    }();
    return figures;
}

void BM_EmptyMainWindowRoad(benchmark::State& state)
{
    double peakMB = 0.0;
    for (auto _ : state) peakMB = std::max(peakMB, roadBenchTake(QString()).peakMB);
    state.counters["peakMB"] = peakMB;
}

void BM_HostileApplicationRoad(benchmark::State& state)
{
    const char* name = approad::HOSTILE_FILES[state.range(0)];
    state.SetLabel(name);
    const QString path = approad::roadDataFile(QString::fromLatin1(name));
    if (path.isEmpty())
    {
        state.SkipWithError("the file is not among the tests' data");
        return;
    }
    const RoadBenchFigures& empty = roadBenchEmptyWindow();
    const RoadBenchFigures& control = roadBenchControl();
    RoadBenchFigures figures;
    double peakMB = 0.0;
    double seconds = 0.0;
    double slowest = 0.0;
    for (auto _ : state)
    {
        figures = roadBenchTake(path);
        peakMB = std::max(peakMB, figures.peakMB);
        seconds = std::max(seconds, figures.seconds);
        if (const approad::RoadStep* step = figures.outcome.slowest()) slowest = std::max(slowest, step->seconds);
    }
    state.counters["peakMB"] = peakMB;
    state.counters["aboveEmptyMB"] = peakMB - empty.peakMB;
    state.counters["aboveEmptyS"] = seconds - empty.seconds;
    state.counters["aboveControlMB"] = peakMB - control.peakMB;
    state.counters["aboveControlS"] = seconds - control.seconds;
    state.counters["slowestStepS"] = slowest;
    state.counters["opened"] = figures.outcome.opened ? 1 : 0;
    if (!figures.outcome.escaped.isEmpty()) state.SkipWithError("an exception left a step of the road");
}

// The baseline: the file's bytes read from disk into memory.
void BM_HostileApplicationRoadFileRead(benchmark::State& state)
{
    const char* name = approad::HOSTILE_FILES[state.range(0)];
    state.SetLabel(name);
    const QString path = approad::roadDataFile(QString::fromLatin1(name));
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
    {
        state.SkipWithError("the file is not among the tests' data");
        return;
    }
    qint64 size = 0;
    for (auto _ : state)
    {
        file.seek(0);
        const QByteArray bytes = file.readAll();
        benchmark::DoNotOptimize(bytes.constData());
        size = bytes.size();
    }
    state.counters["fileKB"] = static_cast<double>(size) / 1024.0;
}

void roadBenchFiles(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Unit(benchmark::kMillisecond)->DenseRange(0, approad::HOSTILE_FILE_COUNT - 1);
}

} // namespace

BENCHMARK(BM_EmptyMainWindowRoad)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileApplicationRoad)->Apply(roadBenchFiles)->Iterations(1);
BENCHMARK(BM_HostileApplicationRoadFileRead)->Apply(roadBenchFiles);

int main(int argc, char** argv)
{
    // Settings and log of the run's own, as the program keeps them for its user.
    QTemporaryDir home;
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME"})
    {
        const QString folder = home.filePath(QString::fromLatin1(variable));
        QDir().mkpath(folder);
        setenv(variable, QFile::encodeName(folder).constData(), 1);
    }
    const SXUIMediaHint* edition = SXUI::instance()->activeMediaHint();
    QCoreApplication::setOrganizationName(edition->registryOrganizationName());
    QCoreApplication::setApplicationName(edition->registryApplicationName());
    SXStartup::setToolkitAttributes(false);
    // The application sees only the program's name: the benchmark's own switches are not its command line.
    int applicationArgc = 1;
    SXApplication application(applicationArgc, argv);
    std::setlocale(LC_NUMERIC, "C");

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete &roadBenchContext();
    return 0;
}
