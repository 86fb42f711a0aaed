// Frames per second of a generated display model at 800 x 600: a hexahedron block's outer surface with
// per-node fringes f = sin(2 pi x) cos(2 pi y) + z over unit-cube coordinates, built by the per-part update
// and the render parts, shown through the frame-set model and a rendering; the camera turns one degree per
// frame and every frame ends with glFinish. With and without element mesh lines. Run with repetitions
// (--benchmark_repetitions=N) for the median and the range of the frame rate; scripts/bench-render-fps.sh runs
// it in turns with the peer library's script on the same workload and reports both.

#include "LibCore/zrfColor4f.h"
#include "LibRender/Tests/Support/zrfTestOpenGLContext.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibUnstructDisplay/Benchmarks/Support/XQOFpsBenchFrameSet.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOZrfFrameSetModel.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfRenderQueueSorter.h"
#include "LibViewing/zrfRenderSequence.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfScene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr int FPS_BENCH_WIDTH = 800;
constexpr int FPS_BENCH_HEIGHT = 600;

void FrameSetModelFps(benchmark::State& state)
{
    const int nx = static_cast<int>(state.range(0));
    const int ny = static_cast<int>(state.range(1));
    const int nz = static_cast<int>(state.range(2));
    const bool mesh = state.range(3) != 0;
    zrf::ref<zrf::OpenGLContextGroup> group = new zrf::OpenGLContextGroup;
    zrf::ref<zrf::TestOpenGLContext> context =
        new zrf::TestOpenGLContext(group.p(), FPS_BENCH_WIDTH, FPS_BENCH_HEIGHT);
    if (!context->isNativeValid() || !group->initializeContextGroup(context.p())) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    {
        zrf::ref<XQFrameSet> frameSet = FpsBenchFrameSet(*group->capabilities(), nx, ny, nz, mesh);
        zrf::ref<XQZrfFrameSetModel> model = new XQZrfFrameSetModel(frameSet.p());
        model->setFrameIndex(0);
        model->updateBoundingBoxesRecursive();
        zrf::ref<zrf::Scene> scene = new zrf::Scene;
        scene->addModel(model.p());
        zrf::ref<zrf::Rendering> rendering = new zrf::Rendering("fps");
        rendering->setScene(scene.p());
        rendering->setRenderQueueSorter(new zrf::RenderQueueSorterBasic(zrf::RenderQueueSorterBasic::STANDARD));
        rendering->enablePerformanceTiming(false);
        zrf::Camera* camera = rendering->camera();
        camera->setViewport(0, 0, FPS_BENCH_WIDTH, FPS_BENCH_HEIGHT);
        camera->viewport()->setClearColor(zrf::Color4f(1, 1, 1, 1));
        const zrf::BoundingBox box = model->boundingBox();
        const zrf::Vector3<double> direction = zrf::Vector3<double>(0.0, 3.0, -1.0).normalized();
        const double distance =
            box.radius() / std::sin(0.5 * camera->fieldOfViewYDeg() * 3.14159265358979323846 / 180.0);
        camera->setFromLookAt(box.center() - direction * distance, box.center(), zrf::Vector3<double>(0, 0, 1));
        zrf::ref<zrf::RenderSequence> sequence = new zrf::RenderSequence;
        sequence->addRendering(rendering.p());
        zrf::OpenGLFunctions* gl = context->functions();
        const double step = 3.14159265358979323846 / 180.0;
        sequence->render(context.p());
        gl->glFinish();
        for (auto _ : state) {
            camera->rotateGlobalAxis(step, zrf::Vector3<double>(0, 0, 1), box.center());
            sequence->render(context.p());
            gl->glFinish();
        }
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        const XQVizDataIFS* ifs = frameSet->GetFrame(0)->GetPart(0)->GetVizDataIFS();
        state.counters["triangles"] = ifs ? static_cast<double>(ifs->triangleCount()) : 0.0;
        state.counters["meshEdges"] =
            ifs && ifs->elementMeshIndices() ? static_cast<double>(ifs->elementMeshIndices()->size() / 2) : 0.0;
        // The line segments drawn for those edges: straight rows of edges are drawn as one segment.
        double meshSegments = 0.0;
        const XQVizPartBundle& bundle = frameSet->GetFrame(0)->GetPart(0)->GetVizPartBundle();
        for (size_t i = 0; i < bundle.partCount(); ++i) {
            const auto* geo = dynamic_cast<const zrf::DrawableGeo*>(bundle.part(i)->drawable());
            if (bundle.partType(i) == XQVizPartBundle::SURFACE_MESH && geo) {
                for (size_t s = 0; s < geo->primitiveSetCount(); ++s) meshSegments += geo->primitiveSet(s)->indexCount() / 2;
            }
        }
        state.counters["meshSegments"] = meshSegments;
        sequence->deleteOrReleaseOpenGLResources(context.p());
        frameSet->GetFrame(0)->GetZrfModel()->deleteOrReleaseOpenGLResources(context.p());
    }
    context->makeCurrent();
    group->contextAboutToBeShutdown(context.p());
}

double FpsBenchMin(const std::vector<double>& v)
{
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

double FpsBenchMax(const std::vector<double>& v)
{
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

} // namespace

BENCHMARK(FrameSetModelFps)
    ->Args({100, 100, 100, 0})
    ->Args({100, 100, 100, 1})
    ->Args({500, 500, 4, 0})
    ->Args({500, 500, 4, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", FpsBenchMin)
    ->ComputeStatistics("max", FpsBenchMax);
