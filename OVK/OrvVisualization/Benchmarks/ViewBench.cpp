// One frame of a view in which nothing changed, with 1 and 1,000 models of one quad each: the whole
// frame, the framework's drawing of it alone (the effects' preparation and the render sequence),
// and the view's own frame steps alone (clipping situation, model updates, auto clip, clipping
// planes and camera handed to the models). Baseline: a memcpy of the 128 x 128 RGBA picture the
// frame draws. Run under Xvfb with LIBGL_ALWAYS_SOFTWARE=1, from a Release build, e.g.
//   xvfb-run -a -s "-screen 0 1280x1024x24" env LIBGL_ALWAYS_SOFTWARE=1 ./OrvVisualizationBench --benchmark_filter=View
// Each case runs 5 repetitions and reports the median, minimum and maximum.
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/View.h"
#include "OrvVisualization/View_p.h"
#include "OrvVisualization/VisualizationComponent.h"

#include "Support/TestQuadModel.h"
#include "Support/TestViewer.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/CoreComponent.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/Instance.h"
#include "OrvCore/Vec3d.h"

#include "LibRender/zrfCamera.h"
#include "LibViewing/zrfDropShadow.h"
#include "LibViewing/zrfPartHighlighter.h"
#include "LibViewing/zrfRenderSequence.h"
#include "LibViewing/zrfRenderSequenceComposer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The viewer, the camera's viewport and the memcpy baseline share this edge length, so the
// baseline copies as many pixels as the frame has. A new size changes all the View results
// together.
const int VIEW_BENCH_SIZE = 128;

// The component, a 128 x 128 test viewer and a view of a grid of quads, one model each.
struct ViewBenchScene
{
    // The order matters: the instance is handed to the visualization component, the context group
    // to the viewer, and the viewer is made current before the view is attached to it.
    // setModelCount() comes last because it fills the view and already renders frames.
    explicit ViewBenchScene(int modelCount)
    {
        orv::InitializationOptions options;
        options.setFailedAssertAction(orv::InitializationOptions::CONTINUE);
        instance = orv::CoreComponent::initialize(options);
        orv::vis::VisualizationComponent::initialize(instance.get());
        group = orv::vis::VisualizationComponent::createOpenGLContextGroup();
        viewer.reset(new orv::vis::test::TestViewer(group.get(), VIEW_BENCH_SIZE, VIEW_BENCH_SIZE));
        viewer->makeCurrentAndInitialize();
        view = new orv::vis::View;
        view->attachToViewer(viewer.get());
        view->camera()->setViewport(0, 0, VIEW_BENCH_SIZE, VIEW_BENCH_SIZE);
        view->camera()->setFromLookAt(orv::Vec3d(0, 0, 60), orv::Vec3d(0, 0, 0), orv::Vec3d(0, 1, 0));
        setModelCount(modelCount);
    }

    // Swaps the whole set of models, so one scene can serve each model count. It ends with
    // rendered frames, which keeps the first drawing of new models out of the timings.
    void setModelCount(int modelCount)
    {
        view->removeAllModels();
        models.clear();
        const int columns = 40;
        for (int i = 0; i < modelCount; ++i)
        {
            orv::PtrRef<orv::vis::test::TestQuadModel> model = new orv::vis::test::TestQuadModel;
            // Rows of 40 quads with one unit between their corners: model 0 starts at (-20, -20)
            // and model 999 at (19, 4), the end of the 25th row. From 60 units away, a 40 degree
            // field of view shows about 21.8 units to each side of the origin, so the whole grid
            // is in view.
            const double x = -20.0 + (i % columns);
            const double y = -20.0 + (i / columns);
            model->addQuad(x, y, x + 0.8, y + 0.8, 0.0, orv::Color3f(0.2f, 0.6f, 0.2f));
            model->recordClipping = false;
            view->addModel(model.get());
            models.push_back(model);
        }
        // Settle the rebuilds.
        for (int i = 0; i < 3; ++i) view->renderViewInAttachedViewer();
    }

    orv::PtrRef<orv::Instance> instance;
    orv::PtrRef<orv::vis::OpenGLContextGroup> group;
    std::unique_ptr<orv::vis::test::TestViewer> viewer;
    orv::PtrRef<orv::vis::View> view;
    std::vector<orv::PtrRef<orv::vis::test::TestQuadModel>> models;
};

// The view benchmarks share one scene, built on the first call and never deleted, so its OpenGL
// objects are not torn down during static destruction. Repeated calls with the same count reuse
// the settled models; another count rebuilds them.
ViewBenchScene& viewBenchScene(int modelCount)
{
    static ViewBenchScene* scene = new ViewBenchScene(modelCount);
    if (static_cast<int>(scene->models.size()) != modelCount) scene->setModelCount(modelCount);
    return *scene;
}

void BM_ViewMemcpyPicture(benchmark::State& state)
{
    // 128 x 128 pixels of 4 bytes make 65,536 bytes.
    const size_t bytes = static_cast<size_t>(VIEW_BENCH_SIZE) * VIEW_BENCH_SIZE * 4;
    std::vector<unsigned char> source(bytes, 7);
    std::vector<unsigned char> target(bytes);
    for (auto _ : state)
    {
        std::memcpy(target.data(), source.data(), bytes);
        // Without these two calls the compiler could drop the copy, since nothing reads the
        // target.
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}

void BM_ViewUnchangedFrame(benchmark::State& state)
{
    // Fetched before the timed loop, so a rebuild for another model count is not measured.
    ViewBenchScene& scene = viewBenchScene(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        scene.view->renderViewInAttachedViewer();
    }
}

void BM_ViewFrameworkDrawingOnly(benchmark::State& state)
{
    ViewBenchScene& scene = viewBenchScene(static_cast<int>(state.range(0)));
    orv::vis::ViewPrivate* viewPrivate = scene.view->internal_viewPrivate();
    zrf::OpenGLContext* oglContext = scene.viewer->internal_zrfOpenGLContext();
    // The loop below calls the framework directly, not through the viewer's frame, so the context
    // is made current here, once and outside the timing.
    scene.viewer->internal_makeOpenGLContextCurrent();
    for (auto _ : state)
    {
        // Each effect may be missing, hence the null checks. Those present are prepared before the
        // sequence renders.
        if (viewPrivate->m_partHighlighter.notNull()) viewPrivate->m_partHighlighter->prepareForRedraw();
        if (viewPrivate->m_transparencyComposer.notNull()) viewPrivate->m_transparencyComposer->prepareForRedraw();
        if (viewPrivate->m_dropShadow.notNull()) viewPrivate->m_dropShadow->prepareForRedraw();
        viewPrivate->m_renderSequence->render(oglContext);
    }
}

void BM_ViewFrameStepsOnly(benchmark::State& state)
{
    ViewBenchScene& scene = viewBenchScene(static_cast<int>(state.range(0)));
    orv::vis::ViewPrivate* viewPrivate = scene.view->internal_viewPrivate();
    for (auto _ : state)
    {
        // The auto clip runs after the model updates because it fits near and far to the models'
        // box. The camera is handed over last, once the auto clip and the view's clipping planes
        // are done.
        viewPrivate->evaluateAndConfigureViewRelatedClippingInAllModels();
        viewPrivate->preRenderUpdateOfModels();
        viewPrivate->setupCameraAutoClip();
        viewPrivate->applyViewClippingPlanesToAllModels();
        viewPrivate->applyCameraTransformationToClippingPlanesInAllModels(*viewPrivate->zrfCamera());
    }
}

// Gets one value per repetition. An empty vector would dereference end(), so at least one
// repetition has to run.
double viewBenchMin(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

double viewBenchMax(const std::vector<double>& v)
{
    return *std::max_element(v.begin(), v.end());
}

} // namespace

BENCHMARK(BM_ViewMemcpyPicture)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", viewBenchMin)->ComputeStatistics("max", viewBenchMax);
// The cases run with 1 and then 1,000 models, so the shared scene is refilled at each change of
// count, before the timed loop.
BENCHMARK(BM_ViewUnchangedFrame)->Arg(1)->Arg(1000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", viewBenchMin)->ComputeStatistics("max", viewBenchMax);
BENCHMARK(BM_ViewFrameworkDrawingOnly)->Arg(1)->Arg(1000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", viewBenchMin)->ComputeStatistics("max", viewBenchMax);
BENCHMARK(BM_ViewFrameStepsOnly)->Arg(1)->Arg(1000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", viewBenchMin)->ComputeStatistics("max", viewBenchMax);
