/*
 * Shows a viewer widget, aims a camera at a model and times turns of that camera frame by frame.
 * fpsBenchMain sets the surface format, creates the application and runs the benchmarks, which get
 * their widget from fpsBenchShowWidget and pass it with its view to fpsBenchMeasureTurns. The
 * widget's paint counter lets the result show whether the timed frames were really painted.
 */
#include "WidgetFpsBenchSupport.h"

#include "OrvVisualization/Camera.h"
#include "OrvVisualization/CameraInputHandler.h"
#include "OrvVisualization/View.h"

#include <QApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace orv {
namespace qt {
namespace bench {

void FpsBenchWidget::paintGL()
{
    ++paints;
    ViewerOpenGLWidget::paintGL();
}

namespace {

// Processes events until the window is shown on the screen (5 s at most).
bool fpsBenchWaitForExposure(QWidget* window)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // windowHandle() is null until the widget has a native window, so it is tested before
    // isExposed().
    while (!window->windowHandle() || !window->windowHandle()->isExposed())
    {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    return true;
}

// One frame. The widget's immediate redraw is a repaint() and the processing of the events it leaves: Qt
// turns a repaint() within a screen refresh of the last composition into a posted update.
void fpsBenchFrame(vis::View* view, FpsBenchWidget* widget, double angle)
{
    view->camera()->rotateGlobalAxis(angle, Vec3d(0, 0, 1));
    view->requestImmediateRedraw();
    // glFinish acts on the current context and waits until the drawing is done; without it the
    // clock would measure little more than the queuing of commands.
    widget->makeCurrent();
    widget->context()->functions()->glFinish();
}

} // namespace

FpsBenchWidget* fpsBenchShowWidget(vis::OpenGLContextGroup* group, std::unique_ptr<QWidget>* window)
{
    window->reset(new QWidget);
    auto* layout = new QVBoxLayout(window->get());
    layout->setContentsMargins(0, 0, 0, 0);
    // The window is the widget's parent and deletes it, so the returned pointer is valid just as
    // long as the window.
    auto* widget = new FpsBenchWidget(group, window->get());
    widget->setFixedSize(FPS_BENCH_WIDTH, FPS_BENCH_HEIGHT);
    layout->addWidget(widget);
    (*window)->show();
    if (!fpsBenchWaitForExposure(window->get())) return nullptr;
    if (!widget->isViewerInitialized()) return nullptr;
    return widget;
}

Vec3d fpsBenchPlaceCamera(vis::View* view, const BoundingBox& box)
{
    const Vec3d centre = box.center();
    vis::Camera* camera = view->camera();
    Vec3d direction(0.0, 3.0, -1.0);
    direction.normalize();
    // A sphere touches the view cone at radius / sin(half angle): radius 1 and 40 degrees give 1 /
    // sin(20 degrees) = 2.92. The eye lies on the -y side of the centre and higher in z.
    const double distance = box.radius() / std::sin(0.5 * camera->fieldOfViewYDegrees() * FPS_BENCH_PI / 180.0);
    camera->setFromLookAt(centre - direction * distance, centre, Vec3d(0, 0, 1));
    camera->inputHandler()->setRotationPoint(centre);
    return centre;
}

void fpsBenchMeasureTurns(benchmark::State& state, vis::View* view, FpsBenchWidget* widget)
{
    const double step = 2.0 * FPS_BENCH_PI / FPS_BENCH_FRAMES_PER_TURN;
    for (auto _ : state)
    {
        for (int i = 0; i < FPS_BENCH_WARM_UP_FRAMES; ++i) fpsBenchFrame(view, widget, step);
        // Taken after the warm-up, so earlier paints, such as those of showing the window, stay
        // out of the ratio.
        const long paintsBefore = widget->paints;
        double bestTurn = 0.0;
        for (int turn = 0; turn < 2; ++turn)
        {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < FPS_BENCH_FRAMES_PER_TURN; ++i) fpsBenchFrame(view, widget, step);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // The first turn is assigned, since a minimum with the initial 0 would stay 0.
            bestTurn = turn == 0 ? seconds : std::min(bestTurn, seconds);
        }
        // Counts as the measured time for benchmarks registered with UseManualTime().
        state.SetIterationTime(bestTurn / FPS_BENCH_FRAMES_PER_TURN);
        state.counters["fps"] = FPS_BENCH_FRAMES_PER_TURN / bestTurn;
        // 1.0 means one paint per frame; 103 paints over the 2 * 50 frames give 1.03.
        state.counters["paintsPerFrame"] = static_cast<double>(widget->paints - paintsBefore) / (2 * FPS_BENCH_FRAMES_PER_TURN);
    }
}

double fpsBenchMin(const std::vector<double>& v)
{
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

double fpsBenchMax(const std::vector<double>& v)
{
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

int fpsBenchMain(int argc, char** argv, void (*release)())
{
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSamples(0);
    QSurfaceFormat::setDefaultFormat(format);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Widgets must be destroyed while the QApplication exists, so this comes before it leaves
    // scope.
    release();
    return 0;
}

} // namespace bench
} // namespace qt
} // namespace orv
