// Cost of one OpenGL call through the Qt 5 functions backend beside the same call made straight through
// Qt's function object of the current context (the baseline). The call is glGetError, which does almost
// nothing in the driver, so the difference is what the backend adds. Three ways through the backend:
// with the context announced by the caller (as the viewer widget does), and without an announcement, when
// each call asks Qt for the current context.

#include "PlatformIntegration/Qt/OpenGLFunctionsBackend_qt5.h"

#include "OrvCore/CoreComponent.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/Instance.h"
#include "OrvVisualization/OpenGLBackendInfo.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// One offscreen context, current for the whole run, and a backend initialised in it.
struct BackendBenchProcess
{
    orv::PtrRef<orv::Instance> instance;
    QOffscreenSurface surface;
    QOpenGLContext context;
    std::unique_ptr<orv::qt::OpenGLFunctionsBackend_qt5> backend;
    bool valid = false;
};

BackendBenchProcess& backendBenchProcess()
{
    static BackendBenchProcess* process = [] {
        auto* p = new BackendBenchProcess;
        orv::InitializationOptions options;
        options.setFailedAssertAction(orv::InitializationOptions::CONTINUE);
        p->instance = orv::CoreComponent::initialize(options);
        p->surface.create();
        orv::vis::OpenGLBackendInfo info;
        p->backend.reset(new orv::qt::OpenGLFunctionsBackend_qt5);
        p->valid = p->context.create() && p->context.makeCurrent(&p->surface) && p->backend->initializeBackend(&info);
        return p;
    }();
    return *process;
}

double backendBenchMin(const std::vector<double>& v)
{
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

double backendBenchMax(const std::vector<double>& v)
{
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

void QtFunctionObjectCall(benchmark::State& state)
{
    BackendBenchProcess& p = backendBenchProcess();
    if (!p.valid) return state.SkipWithError("no OpenGL context");
    QOpenGLFunctions* gl = p.context.functions();
    for (auto _ : state) benchmark::DoNotOptimize(gl->glGetError());
}

void BackendCallAnnouncedContext(benchmark::State& state)
{
    BackendBenchProcess& p = backendBenchProcess();
    if (!p.valid) return state.SkipWithError("no OpenGL context");
    orv::qt::OpenGLFunctionsBackend_qt5::announceCurrentContext(&p.context);
    orv::vis::OpenGLFunctionsBackend* backend = p.backend.get();
    benchmark::DoNotOptimize(backend);
    for (auto _ : state) benchmark::DoNotOptimize(backend->glGetError());
}

void BackendCallWithoutAnnouncement(benchmark::State& state)
{
    BackendBenchProcess& p = backendBenchProcess();
    if (!p.valid) return state.SkipWithError("no OpenGL context");
    orv::qt::OpenGLFunctionsBackend_qt5::announceCurrentContext(nullptr);
    orv::vis::OpenGLFunctionsBackend* backend = p.backend.get();
    benchmark::DoNotOptimize(backend);
    for (auto _ : state) benchmark::DoNotOptimize(backend->glGetError());
}

} // namespace

BENCHMARK(QtFunctionObjectCall)->Repetitions(9)->ComputeStatistics("min", backendBenchMin)->ComputeStatistics("max", backendBenchMax);
BENCHMARK(BackendCallAnnouncedContext)->Repetitions(9)->ComputeStatistics("min", backendBenchMin)->ComputeStatistics("max", backendBenchMax);
BENCHMARK(BackendCallWithoutAnnouncement)->Repetitions(9)->ComputeStatistics("min", backendBenchMin)->ComputeStatistics("max", backendBenchMax);

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
