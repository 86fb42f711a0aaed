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
//   xvfb-run -a -s "-screen 0 1280x1024x24" env LIBGL_ALWAYS_SOFTWARE=1 /usr/bin/python3 ../shared/bench/peer_render_fps.py
// The peer's figures to set beside these are its million-triangle sphere's, with and without edges. The case
// without a model (model:0) measures what the view and the widget add to a frame. Last, the
// time of the view's nearest-vertex search in a 20 x 20 pixel rectangle and in the whole viewport.

#include "PlatformIntegration/Qt/OpenGLFunctionsBackend_qt5.h"
#include "PlatformIntegration/Qt/Tests/Support/FrameSetViewModel.h"
#include "PlatformIntegration/Qt/ViewerOpenGLWidget.h"

#include "OrvVisualization/Camera.h"
#include "OrvVisualization/CameraInputHandler.h"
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

#include <QApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int WIDGET_FPS_WIDTH = 800;
constexpr int WIDGET_FPS_HEIGHT = 600;
constexpr int WIDGET_FPS_FRAMES_PER_TURN = 50;
constexpr int WIDGET_FPS_WARM_UP_FRAMES = 5;
constexpr double WIDGET_FPS_PI = 3.14159265358979323846;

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

// The widget, counting its paints (every frame must be one).
class WidgetFpsWidget : public orv::qt::ViewerOpenGLWidget
{
public:
    using ViewerOpenGLWidget::ViewerOpenGLWidget;
    long paints = 0;

protected:
    void paintGL() override
    {
        ++paints;
        ViewerOpenGLWidget::paintGL();
    }
};

// One case's window, widget, view and frame set, kept over the repetitions of the case.
struct WidgetFpsScene
{
    int backend = -1;
    bool mesh = false;
    bool withModel = true;
    std::unique_ptr<QWidget> window;
    WidgetFpsWidget* widget = nullptr;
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

// Processes events until the window is shown on the screen (5 s at most).
bool widgetFpsWaitForExposure(QWidget* window)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!window->windowHandle() || !window->windowHandle()->isExposed())
    {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    return true;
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
    made->window.reset(new QWidget);
    auto* layout = new QVBoxLayout(made->window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    made->widget = new WidgetFpsWidget(group, made->window.get());
    made->widget->setFixedSize(WIDGET_FPS_WIDTH, WIDGET_FPS_HEIGHT);
    layout->addWidget(made->widget);
    made->window->show();
    if (!widgetFpsWaitForExposure(made->window.get())) return nullptr;
    if (!made->widget->isViewerInitialized()) return nullptr;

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
    // The display library's benchmark camera: from below the model's centre along (0, 3, -1), z up, the
    // bounding sphere filling the field of view.
    const orv::BoundingBox box = model->boundingBox();
    made->centre = box.center();
    orv::vis::Camera* camera = made->view->camera();
    orv::Vec3d direction(0.0, 3.0, -1.0);
    direction.normalize();
    const double distance = box.radius() / std::sin(0.5 * camera->fieldOfViewYDegrees() * WIDGET_FPS_PI / 180.0);
    camera->setFromLookAt(made->centre - direction * distance, made->centre, orv::Vec3d(0, 0, 1));
    camera->inputHandler()->setRotationPoint(made->centre);
    made->widget->setView(made->view.get());
    scene = std::move(made);
    return scene.get();
}

// One frame: the camera turns, the view asks its widget for an immediate redraw, and the widget's context
// finishes. The widget's immediate redraw is a repaint() and the processing of the events it leaves: Qt turns
// a repaint() within a screen refresh of the last composition into a posted update.
void widgetFpsFrame(WidgetFpsScene* scene, double angle)
{
    scene->view->camera()->rotateGlobalAxis(angle, orv::Vec3d(0, 0, 1));
    scene->view->requestImmediateRedraw();
    scene->widget->makeCurrent();
    scene->widget->context()->functions()->glFinish();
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
    const double step = 2.0 * WIDGET_FPS_PI / WIDGET_FPS_FRAMES_PER_TURN;
    for (auto _ : state)
    {
        for (int i = 0; i < WIDGET_FPS_WARM_UP_FRAMES; ++i) widgetFpsFrame(scene, step);
        const long paintsBefore = scene->widget->paints;
        double bestTurn = 0.0;
        for (int turn = 0; turn < 2; ++turn)
        {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < WIDGET_FPS_FRAMES_PER_TURN; ++i) widgetFpsFrame(scene, step);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            bestTurn = turn == 0 ? seconds : std::min(bestTurn, seconds);
        }
        state.SetIterationTime(bestTurn / WIDGET_FPS_FRAMES_PER_TURN);
        state.counters["fps"] = WIDGET_FPS_FRAMES_PER_TURN / bestTurn;
        state.counters["paintsPerFrame"] = static_cast<double>(scene->widget->paints - paintsBefore) / (2 * WIDGET_FPS_FRAMES_PER_TURN);
    }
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
    const int width = wholeViewport ? WIDGET_FPS_WIDTH : 20;
    const int height = wholeViewport ? WIDGET_FPS_HEIGHT : 20;
    const int x = (WIDGET_FPS_WIDTH - width) / 2;
    const int y = (WIDGET_FPS_HEIGHT - height) / 2;
    orv::Vec3d closest;
    bool found = false;
    for (auto _ : state)
    {
        found = scene->view->regionClosestVertex(x, y, static_cast<unsigned int>(width), static_cast<unsigned int>(height), &closest);
        benchmark::DoNotOptimize(closest);
    }
    state.counters["found"] = found ? 1.0 : 0.0;
}

double WidgetFpsMin(const std::vector<double>& v)
{
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

double WidgetFpsMax(const std::vector<double>& v)
{
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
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
    ->ComputeStatistics("min", WidgetFpsMin)
    ->ComputeStatistics("max", WidgetFpsMax);

BENCHMARK(ViewRegionClosestVertex)
    ->ArgName("wholeViewport")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", WidgetFpsMin)
    ->ComputeStatistics("max", WidgetFpsMax);

int main(int argc, char** argv)
{
    // No multisampling: the widget's framebuffer has one sample, as the peer's window.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSamples(0);
    QSurfaceFormat::setDefaultFormat(format);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    widgetFpsReleaseScene();
    return 0;
}
