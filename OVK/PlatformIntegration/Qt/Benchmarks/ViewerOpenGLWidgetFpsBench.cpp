// Frames per second of a view in the viewer widget: an 800 x 600 widget in a shown window, a view with default
// settings whose model is a view model over the frame-set model of the display library's frame-rate benchmark
// (500 x 500 x 4 hexahedra scaled into the unit square in x and y, whose outer surface has 1,016,000
// triangles, with f = sin(2 pi x) cos(2 pi y) + z per node as smooth fringes), with and without mesh lines,
// with the context group made over the Qt backend and with the framework's own GLEW function table.
//
// One run: 5 warm-up frames, then two turns of 50 frames, the camera turning 360 / 50 degrees about the
// vertical through the model's centre per frame; each frame is the view's immediate redraw (the widget's
// repaint() and the events it leaves) ended with glFinish in the widget's context. The better turn counts
// (fps, and its time per frame as the run's time). Run from a Release build, with repetitions for the median
// and the range, beside the peer script in the same hour:
//   xvfb-run -a -s "-screen 0 1280x1024x24" env LIBGL_ALWAYS_SOFTWARE=1 ./OrvQtBench --benchmark_repetitions=5
//   xvfb-run -a -s "-screen 0 1280x1024x24" env LIBGL_ALWAYS_SOFTWARE=1 /usr/bin/python3 scripts/bench/peer_frame_rate.py
// The peer's figures to set beside these are its million-triangle sphere's, with and without edges. The case
// without a model (model:0) measures what the view and the widget add to a frame. Last, the
// time of the view's nearest-vertex search in a 20 x 20 pixel rectangle and in the whole viewport.

#include "PlatformIntegration/Qt/Benchmarks/Support/WidgetFpsBenchSupport.h"
#include "PlatformIntegration/Qt/OpenGLFunctionsBackend_qt5.h"
#include "PlatformIntegration/Qt/Tests/Support/FrameSetViewModel.h"
#include "PlatformIntegration/Qt/ViewerOpenGLWidget.h"

#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/View.h"
#include "OrvVisualization/VisualizationComponent.h"

#include "OrvCore/BoundingBox.h"
#include "OrvCore/CoreComponent.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/Instance.h"
#include "OrvCore/Vec3d.h"

#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibRender/zrfOpenGLFunctions_glew.h"
#include "LibUnstructDisplay/Benchmarks/Support/XQOFpsBenchFrameSet.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOPart.h"

#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using orv::qt::bench::FPS_BENCH_HEIGHT;
using orv::qt::bench::FPS_BENCH_WIDTH;
using orv::qt::bench::FpsBenchWidget;

enum WidgetFpsBackend : int
{
    WIDGET_FPS_GLEW = 0,
    WIDGET_FPS_QT = 1
};

// The components and the two context groups, made once per process.
struct WidgetFpsProcess
{
    orv::PtrRef<orv::Instance> instance;
    orv::qt::OpenGLFunctionsBackend_qt5 qtBackend;
    orv::PtrRef<orv::vis::OpenGLContextGroup> groups[2];
};

WidgetFpsProcess& widgetFpsProcess()
{
    static WidgetFpsProcess* process = [] {
        auto* p = new WidgetFpsProcess;
        orv::InitializationOptions options;
        options.setFailedAssertAction(orv::InitializationOptions::CONTINUE);
        p->instance = orv::CoreComponent::initialize(options);
        orv::vis::VisualizationComponent::initialize(p->instance.get());
        p->groups[WIDGET_FPS_QT] = orv::vis::VisualizationComponent::createOpenGLContextGroup(&p->qtBackend);
        // What a group made without a backend loads: the framework's GLEW table (only one group of the process
        // may be made by the public form).
        p->groups[WIDGET_FPS_GLEW] =
            orv::vis::VisualizationComponent::internal_createOpenGLContextGroupUsingZrfOpenGLFunctions(new zrf::OpenGLFunctions_glew);
        return p;
    }();
    return *process;
}

// One case's window, widget, view and frame set, kept over the repetitions of the case.
struct WidgetFpsScene
{
    int backend = -1;
    bool mesh = false;
    bool withModel = true;
    std::unique_ptr<QWidget> window;
    FpsBenchWidget* widget = nullptr;
    orv::PtrRef<orv::vis::View> view;
    zrf::ref<XQFrameSet> frameSet;
    orv::Vec3d centre;
};

std::unique_ptr<WidgetFpsScene>& widgetFpsCurrentScene()
{
    static std::unique_ptr<WidgetFpsScene> scene;
    return scene;
}

// Detaches the view and destroys the window: the group's last widget frees the group's objects with its
// context current.
void widgetFpsReleaseScene()
{
    std::unique_ptr<WidgetFpsScene>& scene = widgetFpsCurrentScene();
    if (!scene) return;
    if (scene->widget) scene->widget->setView(nullptr);
    scene->view = nullptr;
    scene->window.reset();
    scene.reset();
}

// withModel false: the view shows nothing, and a frame costs what the view and the widget add to the drawing.
WidgetFpsScene* widgetFpsScene(int backend, bool mesh, bool withModel = true)
{
    std::unique_ptr<WidgetFpsScene>& scene = widgetFpsCurrentScene();
    if (scene && scene->backend == backend && scene->mesh == mesh && scene->withModel == withModel) return scene.get();
    widgetFpsReleaseScene();
    orv::vis::OpenGLContextGroup* group = widgetFpsProcess().groups[backend].get();
    auto made = std::make_unique<WidgetFpsScene>();
    made->backend = backend;
    made->mesh = mesh;
    made->withModel = withModel;
    made->widget = orv::qt::bench::fpsBenchShowWidget(group, &made->window);
    if (!made->widget) return nullptr;

    made->view = new orv::vis::View;
    if (!withModel)
    {
        made->widget->setView(made->view.get());
        scene = std::move(made);
        return scene.get();
    }
    made->frameSet = FpsBenchFrameSet(*group->internal_zrfOpenGLContextGroup()->capabilities(), 500, 500, 4, mesh);
    orv::PtrRef<orv::qt::test::FrameSetViewModel> model = new orv::qt::test::FrameSetViewModel(made->frameSet.p());
    made->view->addModel(model.get());
    made->centre = orv::qt::bench::fpsBenchPlaceCamera(made->view.get(), model->boundingBox());
    made->widget->setView(made->view.get());
    scene = std::move(made);
    return scene.get();
}

void ViewerOpenGLWidgetFps(benchmark::State& state)
{
    const int backend = static_cast<int>(state.range(0));
    const bool mesh = state.range(1) != 0;
    const bool withModel = state.range(2) != 0;
    WidgetFpsScene* scene = widgetFpsScene(backend, mesh, withModel);
    if (!scene)
    {
        state.SkipWithError("no shown OpenGL widget");
        return;
    }
    orv::qt::bench::fpsBenchMeasureTurns(state, scene->view.get(), scene->widget);
    const XQVizDataIFS* ifs = withModel ? scene->frameSet->GetFrame(0)->GetPart(0)->GetVizDataIFS() : nullptr;
    state.counters["triangles"] = ifs ? static_cast<double>(ifs->triangleCount()) : 0.0;
    state.counters["samples"] = scene->widget->format().samples();
    state.SetLabel(std::string(backend == WIDGET_FPS_QT ? "qt backend" : "glew") + (mesh ? ", mesh" : "") + (withModel ? "" : ", empty view"));
}

// The nearest vertex in a 20 x 20 pixel rectangle at the centre of the viewport, or in the whole viewport, of
// the same view (Qt backend, no mesh lines).
void ViewRegionClosestVertex(benchmark::State& state)
{
    const bool wholeViewport = state.range(0) != 0;
    WidgetFpsScene* scene = widgetFpsScene(WIDGET_FPS_QT, false);
    if (!scene)
    {
        state.SkipWithError("no shown OpenGL widget");
        return;
    }
    const int width = wholeViewport ? FPS_BENCH_WIDTH : 20;
    const int height = wholeViewport ? FPS_BENCH_HEIGHT : 20;
    const int x = (FPS_BENCH_WIDTH - width) / 2;
    const int y = (FPS_BENCH_HEIGHT - height) / 2;
    orv::Vec3d closest;
    bool found = false;
    for (auto _ : state)
    {
        found = scene->view->regionClosestVertex(x, y, static_cast<unsigned int>(width), static_cast<unsigned int>(height), &closest);
        benchmark::DoNotOptimize(closest);
    }
    state.counters["found"] = found ? 1.0 : 0.0;
}

} // namespace

BENCHMARK(ViewerOpenGLWidgetFps)
    ->ArgNames({"qt", "mesh", "model"})
    ->Args({WIDGET_FPS_QT, 0, 1})
    ->Args({WIDGET_FPS_QT, 1, 1})
    ->Args({WIDGET_FPS_GLEW, 0, 1})
    ->Args({WIDGET_FPS_GLEW, 1, 1})
    ->Args({WIDGET_FPS_QT, 0, 0})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", orv::qt::bench::fpsBenchMin)
    ->ComputeStatistics("max", orv::qt::bench::fpsBenchMax);

BENCHMARK(ViewRegionClosestVertex)
    ->ArgName("wholeViewport")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", orv::qt::bench::fpsBenchMin)
    ->ComputeStatistics("max", orv::qt::bench::fpsBenchMax);

int main(int argc, char** argv)
{
    // No multisampling: the widget's framebuffer has one sample, as the peer's window.
    return orv::qt::bench::fpsBenchMain(argc, argv, widgetFpsReleaseScene);
}
