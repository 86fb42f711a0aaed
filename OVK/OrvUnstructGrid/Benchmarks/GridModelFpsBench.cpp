// Frames per second of a grid model in the viewer widget, on the road a program takes: the model of the
// widget's frame-rate benchmark (OrvQtBench: 500 x 500 x 4 hexahedra scaled into the unit square in x and y,
// f = sin(2 pi x) cos(2 pi y) + z per node) written as a binary block file, opened by DataSourceXQF, shown
// by an UnstructGridModel with f as smooth fringes (and with element mesh lines in the mesh case) in a view
// with default settings, in an 800 x 600 widget of a shown window over the Qt backend's context group.
//
// The frames are OrvQtBench's: 5 warm-up frames, then two turns of 50 frames, the camera turning 360 / 50
// degrees about the vertical per frame from the same start (from below the model's centre along (0, 3, -1),
// z up, the bounding sphere filling the field of view); each frame is the view's immediate redraw (repaint()
// and the events it leaves) ended with glFinish in the widget's context, and a counter checks that each frame
// paints once. The better turn counts. Run from a Release build, beside OrvQtBench in the same session:
//   xvfb-run -a -s "-screen 0 1280x1024x24" env LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=4
//       ./OrvUnstructGridFpsBench --benchmark_repetitions=5 --benchmark_report_aggregates_only=false
// (one command line).

#include "GridBenchSupport.h"

#include "OrvUnstructGrid/DataSourceXQF.h"
#include "OrvUnstructGrid/Error.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/PartSettings.h"
#include "OrvUnstructGrid/UnstructGridComponent.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "PlatformIntegration/Qt/Benchmarks/Support/WidgetFpsBenchSupport.h"
#include "PlatformIntegration/Qt/OpenGLFunctionsBackend_qt5.h"
#include "PlatformIntegration/Qt/ViewerOpenGLWidget.h"

#include "OrvCore/BoundingBox.h"
#include "OrvCore/CoreComponent.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/Instance.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvCore/Vec3d.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/View.h"
#include "OrvVisualization/VisualizationComponent.h"

#include "LibCore/zrfLogManager.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"

#include <QImage>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using orv::qt::bench::FpsBenchWidget;

constexpr int GRID_FPS_NX = 500;
constexpr int GRID_FPS_NY = 500;
constexpr int GRID_FPS_NZ = 4;
constexpr int GRID_FPS_PART_ID = 1;
constexpr int GRID_FPS_SCALAR_ID = 1;

// The model as a binary block file: nodes on the grid scaled by 1 / max(nx, ny, nz) with user IDs 1..n (x
// fastest), one block of hexahedra (part 1) in state 1, and f per node in state 1. Whether all was written.
bool gridFpsWriteModel(const std::string& path)
{
    return XqfTestFiles::WriteFile(path, XqfTestFiles::BINARY, false, [](XQFParser& parser) {
        const int px = GRID_FPS_NX + 1;
        const int py = GRID_FPS_NY + 1;
        const int numNodes = px * py * (GRID_FPS_NZ + 1);
        const double scale = 1.0 / std::max(GRID_FPS_NX, std::max(GRID_FPS_NY, GRID_FPS_NZ));
        std::vector<float> values(static_cast<size_t>(numNodes));
        for (int i = 0; i < numNodes; ++i)
        {
            const double x = (i % px) * scale;
            const double y = ((i / px) % py) * scale;
            const double z = (i / (px * py)) * scale;
            values[static_cast<size_t>(i)] =
                static_cast<float>(std::sin(2.0 * 3.14159265358979 * x) * std::cos(2.0 * 3.14159265358979 * y) + z);
        }
        bool ok = XqfTestFiles::AddHexGridBlocks(parser, GRID_FPS_NX, GRID_FPS_NY, GRID_FPS_NZ, true, GRID_FPS_PART_ID,
                                                 L"Block", scale);
        return XqfTestFiles::AddNodeScalarOfState1(parser, values.data(), numNodes, GRID_FPS_SCALAR_ID, L"State 1") && ok;
    });
}

// The components, the Qt backend's context group and the model file, made once per process.
struct GridFpsProcess
{
    orv::PtrRef<orv::Instance> instance;
    orv::qt::OpenGLFunctionsBackend_qt5 backend;
    orv::PtrRef<orv::vis::OpenGLContextGroup> group;
    std::string path;

    ~GridFpsProcess()
    {
        if (!path.empty()) std::remove(path.c_str());
    }
};

GridFpsProcess& gridFpsProcess()
{
    static GridFpsProcess* process = [] {
        auto* p = new GridFpsProcess;
        orv::InitializationOptions options;
        options.setFailedAssertAction(orv::InitializationOptions::CONTINUE);
        p->instance = orv::CoreComponent::initialize(options);
        orv::vis::VisualizationComponent::initialize(p->instance.get());
        orv::ug::UnstructGridComponent::initialize(p->instance.get());
        ugbench::quietGridLogs();
        p->group = orv::vis::VisualizationComponent::createOpenGLContextGroup(&p->backend);
        p->path = XqfTestFiles::TempPath("ug-fps-bench");
        if (!gridFpsWriteModel(p->path))
        {
            std::remove(p->path.c_str());
            p->path.clear();
        }
        return p;
    }();
    return *process;
}

// One case's window, widget, view, source and model, kept over the repetitions of the case.
struct GridFpsScene
{
    bool mesh = false;
    std::unique_ptr<QWidget> window;
    FpsBenchWidget* widget = nullptr;
    orv::PtrRef<orv::vis::View> view;
    orv::PtrRef<orv::ug::DataSourceXQF> source;
    orv::PtrRef<orv::ug::UnstructGridModel> model;
};

std::unique_ptr<GridFpsScene>& gridFpsCurrentScene()
{
    static std::unique_ptr<GridFpsScene> scene;
    return scene;
}

// Detaches the view and destroys the window: the group's last widget frees the group's objects with its
// context current.
void gridFpsReleaseScene()
{
    std::unique_ptr<GridFpsScene>& scene = gridFpsCurrentScene();
    if (!scene) return;
    if (scene->widget) scene->widget->setView(nullptr);
    scene->view = nullptr;
    scene->model = nullptr;
    scene->source = nullptr;
    scene->window.reset();
    scene.reset();
}

GridFpsScene* gridFpsScene(bool mesh)
{
    std::unique_ptr<GridFpsScene>& scene = gridFpsCurrentScene();
    if (scene && scene->mesh == mesh) return scene.get();
    gridFpsReleaseScene();
    GridFpsProcess& process = gridFpsProcess();
    if (process.path.empty()) return nullptr;
    auto made = std::make_unique<GridFpsScene>();
    made->mesh = mesh;
    made->widget = orv::qt::bench::fpsBenchShowWidget(process.group.get(), &made->window);
    if (!made->widget) return nullptr;

    made->source = new orv::ug::DataSourceXQF(1);
    if (!made->source->open(orv::Str(process.path), nullptr)) return nullptr;
    made->model = new orv::ug::UnstructGridModel;
    made->model->setDataSource(made->source.get());
    made->model->modelSpec().setStateIds({1});
    made->model->modelSpec().setFringesResultId(GRID_FPS_SCALAR_ID);
    orv::ug::PartSettings* part = made->model->partSettings(0, GRID_FPS_PART_ID);
    if (!part) return nullptr;
    part->setSmoothShading(true);
    part->setDrawStyle(mesh ? orv::ug::PartSettings::SURFACE_MESH : orv::ug::PartSettings::SURFACE);

    made->view = new orv::vis::View;
    made->view->addModel(made->model.get());
    made->widget->setView(made->view.get());
    if (!made->model->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, nullptr) || made->model->frameCount() != 1)
    {
        made->widget->setView(nullptr);
        return nullptr;
    }
    orv::qt::bench::fpsBenchPlaceCamera(made->view.get(), made->model->boundingBox());
    scene = std::move(made);
    return scene.get();
}

void GridModelWidgetFps(benchmark::State& state)
{
    const bool mesh = state.range(0) != 0;
    GridFpsScene* scene = gridFpsScene(mesh);
    if (!scene)
    {
        state.SkipWithError("no grid model shown in an OpenGL widget");
        return;
    }
    orv::qt::bench::fpsBenchMeasureTurns(state, scene->view.get(), scene->widget);
    const XQFrame* frame = scene->model->internal_xqFrameSet()->GetFrame(0);
    const XQVizDataIFS* ifs = frame && frame->GetNumParts() > 0 ? frame->GetPart(0)->GetVizDataIFS() : nullptr;
    state.counters["triangles"] = ifs ? static_cast<double>(ifs->triangleCount()) : 0.0;
    state.counters["samples"] = scene->widget->format().samples();
    // The share of the last picture's pixels that differ from its corner: the model was drawn.
    const QImage picture = scene->widget->grabFramebuffer();
    const QRgb corner = picture.isNull() ? 0 : picture.pixel(0, 0);
    double ink = 0.0;
    for (int y = 0; y < picture.height(); ++y)
    {
        for (int x = 0; x < picture.width(); ++x) ink += picture.pixel(x, y) != corner ? 1.0 : 0.0;
    }
    state.counters["inkShare"] = picture.isNull() ? 0.0 : ink / (static_cast<double>(picture.width()) * picture.height());
    state.SetLabel(mesh ? "grid model, mesh" : "grid model");
}

} // namespace

BENCHMARK(GridModelWidgetFps)
    ->ArgName("mesh")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", orv::qt::bench::fpsBenchMin)
    ->ComputeStatistics("max", orv::qt::bench::fpsBenchMax);

int main(int argc, char** argv)
{
    // No multisampling, as OrvQtBench.
    return orv::qt::bench::fpsBenchMain(argc, argv, gridFpsReleaseScene);
}
