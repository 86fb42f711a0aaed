#pragma once

// What the frame-rate benchmarks of a view in the viewer widget share: an 800 x 600 widget counting its paints
// in a shown window, the camera looking at the model from below its centre, the camera turning by one step per
// frame, the turns measured, and the program's main over a Qt application without multisampling.

#include "PlatformIntegration/Qt/ViewerOpenGLWidget.h"

#include "OrvCore/BoundingBox.h"
#include "OrvCore/Vec3d.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

class QWidget;

namespace orv {
namespace vis {
class OpenGLContextGroup;
class View;
} // namespace vis

namespace qt {
namespace bench {

constexpr int FPS_BENCH_WIDTH = 800;
constexpr int FPS_BENCH_HEIGHT = 600;
constexpr int FPS_BENCH_FRAMES_PER_TURN = 50;
constexpr int FPS_BENCH_WARM_UP_FRAMES = 5;
constexpr double FPS_BENCH_PI = 3.14159265358979323846;

// The widget, counting its paints (every frame must be one).
class FpsBenchWidget : public ViewerOpenGLWidget
{
public:
    using ViewerOpenGLWidget::ViewerOpenGLWidget;
    long paints = 0;

protected:
    void paintGL() override;
};

// A window holding only a widget of FPS_BENCH_WIDTH x FPS_BENCH_HEIGHT over the group, shown and exposed (5 s
// at most) with the widget's viewer initialized. The widget, or nullptr when the window was not exposed or
// the viewer not initialized (the window is kept in either case).
FpsBenchWidget* fpsBenchShowWidget(vis::OpenGLContextGroup* group, std::unique_ptr<QWidget>* window);

// The display library's benchmark camera: from below the box's centre along (0, 3, -1), z up, the bounding
// sphere filling the field of view, turning about the centre. Returns the centre.
Vec3d fpsBenchPlaceCamera(vis::View* view, const BoundingBox& box);

// Warm-up frames, then two turns of FPS_BENCH_FRAMES_PER_TURN frames, in each iteration of the state; the
// better turn's time per frame is the iteration's time, with the counters fps and paintsPerFrame. One frame:
// the camera turns, the view asks its widget for an immediate redraw, and the widget's context finishes.
void fpsBenchMeasureTurns(benchmark::State& state, vis::View* view, FpsBenchWidget* widget);

double fpsBenchMin(const std::vector<double>& v);
double fpsBenchMax(const std::vector<double>& v);

// The benchmark program's main: no multisampling, a Qt application, the benchmarks, then release() while the
// application still exists.
int fpsBenchMain(int argc, char** argv, void (*release)());

} // namespace bench
} // namespace qt
} // namespace orv
