// A markup triangles part of 1,000,000 triangles (a selection highlight over a whole part): its
// rebuild (the framework part with its vertex, normal and index arrays, as after add()) and a
// single-hit pick of the markup model through a view, beside the baseline of a memcpy of the part's
// vertices (the least a rebuild that reads every vertex once can cost), into reused and into newly
// allocated memory (a rebuild fills new arrays, whose first touches cost too). Run under Xvfb with
// LIBGL_ALWAYS_SOFTWARE=1, from a Release build, e.g.
//   xvfb-run -a -s "-screen 0 1280x1024x24" env LIBGL_ALWAYS_SOFTWARE=1 ./OrvVisualizationBench
// Each case runs 5 repetitions and reports the median, minimum and maximum.
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/MarkupModel.h"
#include "OrvVisualization/MarkupModelHitItem.h"
#include "OrvVisualization/MarkupPartTriangles.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/View.h"
#include "OrvVisualization/VisualizationComponent.h"

#include "Support/TestViewer.h"

#include "OrvCore/CoreComponent.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/Instance.h"
#include "OrvCore/Ray.h"
#include "OrvCore/Vec3d.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

const size_t MARKUP_BENCH_GRID = 500;
// Two triangles per grid cell, over [-5, 5] x [-5, 5] at z = 0: 1,000,000 triangles after 1000 x 500.
const size_t MARKUP_BENCH_COLUMNS = 2 * MARKUP_BENCH_GRID;
const size_t MARKUP_BENCH_ROWS = MARKUP_BENCH_GRID;

const std::vector<orv::Vec3d>& markupBenchVertices()
{
    static const std::vector<orv::Vec3d> vertices = [] {
        std::vector<orv::Vec3d> v;
        v.reserve(MARKUP_BENCH_COLUMNS * MARKUP_BENCH_ROWS * 6);
        const double dx = 10.0 / static_cast<double>(MARKUP_BENCH_COLUMNS);
        const double dy = 10.0 / static_cast<double>(MARKUP_BENCH_ROWS);
        for (size_t row = 0; row < MARKUP_BENCH_ROWS; ++row)
        {
            for (size_t col = 0; col < MARKUP_BENCH_COLUMNS; ++col)
            {
                const double x0 = -5.0 + dx * static_cast<double>(col);
                const double y0 = -5.0 + dy * static_cast<double>(row);
                v.push_back(orv::Vec3d(x0, y0, 0));
                v.push_back(orv::Vec3d(x0 + dx, y0, 0));
                v.push_back(orv::Vec3d(x0 + dx, y0 + dy, 0));
                v.push_back(orv::Vec3d(x0, y0, 0));
                v.push_back(orv::Vec3d(x0 + dx, y0 + dy, 0));
                v.push_back(orv::Vec3d(x0, y0 + dy, 0));
            }
        }
        return v;
    }();
    return vertices;
}

// The component, a 256 x 256 test viewer and a view looking at the part from (0, 0, 20).
struct MarkupBenchScene
{
    MarkupBenchScene()
    {
        orv::InitializationOptions options;
        options.setFailedAssertAction(orv::InitializationOptions::CONTINUE);
        instance = orv::CoreComponent::initialize(options);
        orv::vis::VisualizationComponent::initialize(instance.get());
        group = orv::vis::VisualizationComponent::createOpenGLContextGroup();
        viewer.reset(new orv::vis::test::TestViewer(group.get(), 256, 256));
        viewer->makeCurrentAndInitialize();
        view = new orv::vis::View;
        view->attachToViewer(viewer.get());
        view->camera()->setViewport(0, 0, 256, 256);
        view->camera()->setFromLookAt(orv::Vec3d(0, 0, 20), orv::Vec3d(0, 0, 0), orv::Vec3d(0, 1, 0));
    }
    ~MarkupBenchScene()
    {
        view->detachFromViewer();
        view = nullptr;
        viewer.reset();
    }

    orv::PtrRef<orv::Instance> instance;
    orv::PtrRef<orv::vis::OpenGLContextGroup> group;
    std::unique_ptr<orv::vis::test::TestViewer> viewer;
    orv::PtrRef<orv::vis::View> view;
};

MarkupBenchScene& markupBenchScene()
{
    static MarkupBenchScene* scene = new MarkupBenchScene;
    return *scene;
}

void BM_MemcpyTriangleVertices(benchmark::State& state)
{
    const std::vector<orv::Vec3d>& vertices = markupBenchVertices();
    std::vector<orv::Vec3d> target(vertices.size());
    for (auto _ : state)
    {
        std::memcpy(target.data(), vertices.data(), vertices.size() * sizeof(orv::Vec3d));
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}

// The same copy into memory just allocated, as a rebuild's new arrays are: first touches included.
void BM_MemcpyTriangleVerticesToNewMemory(benchmark::State& state)
{
    const std::vector<orv::Vec3d>& vertices = markupBenchVertices();
    const size_t bytes = vertices.size() * sizeof(orv::Vec3d);
    for (auto _ : state)
    {
        std::unique_ptr<char[]> target(new char[bytes]);
        std::memcpy(target.get(), vertices.data(), bytes);
        benchmark::DoNotOptimize(target.get());
        benchmark::ClobberMemory();
    }
}

void BM_TrianglesRebuild1M(benchmark::State& state)
{
    MarkupBenchScene& scene = markupBenchScene();
    orv::PtrRef<orv::vis::MarkupPartTriangles> part = new orv::vis::MarkupPartTriangles;
    part->add(markupBenchVertices());
    for (auto _ : state)
    {
        // Every rebuild makes new framework objects, as the first one after add() does.
        benchmark::DoNotOptimize(part->internal_preRenderUpdatePart(true, scene.viewer->internal_zrfOpenGLContext(), nullptr));
    }
}

void BM_TrianglesSingleHitPick1M(benchmark::State& state)
{
    MarkupBenchScene& scene = markupBenchScene();
    orv::PtrRef<orv::vis::MarkupModel> model = new orv::vis::MarkupModel;
    orv::PtrRef<orv::vis::MarkupPartTriangles> part = new orv::vis::MarkupPartTriangles;
    part->add(markupBenchVertices());
    model->addPart(part.get());
    scene.view->addModel(model.get());
    model->internal_preRenderUpdateModel(*scene.view, scene.viewer->internal_zrfOpenGLContext());
    const orv::Ray ray = scene.view->camera()->rayFromWindowCoordinates(131, 125);
    orv::vis::MarkupModelHitItem hit;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(model->rayIntersect(ray, *scene.view, &hit));
    }
    if (hit.partIndex() != 0) state.SkipWithError("the pick missed the part");
    scene.view->removeModel(model.get());
}

double markupBenchMin(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

double markupBenchMax(const std::vector<double>& v)
{
    return *std::max_element(v.begin(), v.end());
}

} // namespace

BENCHMARK(BM_MemcpyTriangleVertices)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", markupBenchMin)->ComputeStatistics("max", markupBenchMax);
BENCHMARK(BM_MemcpyTriangleVerticesToNewMemory)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", markupBenchMin)->ComputeStatistics("max", markupBenchMax);
BENCHMARK(BM_TrianglesRebuild1M)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", markupBenchMin)->ComputeStatistics("max", markupBenchMax);
BENCHMARK(BM_TrianglesSingleHitPick1M)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", markupBenchMin)->ComputeStatistics("max", markupBenchMax);

BENCHMARK_MAIN();
