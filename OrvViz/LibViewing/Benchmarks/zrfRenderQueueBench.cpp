// Heap allocations of the render queue from frame to frame, counted through the global operator new of
// this benchmark program (every C++ allocation of the process goes through it).
//   QueueReused:  the builder refills one queue kept across frames, as a rendering does (the counter
//                 "allocs/frame" is 0 once the first frame has made the items).
//   QueueFresh:   the baseline: a new queue for every frame, one heap item per part.
//   RenderingFrame: a whole frame of a rendering (culling, queue, sorting, drawing) into a 64 x 64
//                 framebuffer; its allocations per frame beside the time.
// 2,000 parts of one small triangle under four effects. Run with --benchmark_repetitions=10 for the
// median and the range (min, max) of the repetitions. Run under Xvfb with LIBGL_ALWAYS_SOFTWARE=1.
#include "LibCore/zrfArray.h"
#include "LibRender/Tests/Support/zrfTestOpenGLContext.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfPrimitiveSetIndexedUInt.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfShaderProgramGenerator.h"
#include "LibRender/zrfShaderSourceProvider.h"
#include "LibRender/zrfShaderSourceRepository.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfPartRenderHintCollection.h"
#include "LibViewing/zrfRenderQueue.h"
#include "LibViewing/zrfRenderQueueBuilder.h"
#include "LibViewing/zrfRenderQueueSorter.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfScene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

namespace {

std::atomic<unsigned long long> g_queueBenchAllocations(0);

} // namespace

void* operator new(std::size_t size)
{
    g_queueBenchAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

using namespace zrf;

namespace {

const int kQueueBenchPartCount = 2000;
const int kQueueBenchSize = 64;

void withQueueBenchRange(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

// A context, a model of small parts under four unlit effects and a rendering over it, made and released
// around body(context, rendering, visible parts).
void runQueueBench(benchmark::State& state, const std::function<void(TestOpenGLContext*, Rendering*, PartRenderHintCollection*)>& body)
{
    ref<OpenGLContextGroup> group = new OpenGLContextGroup;
    ref<TestOpenGLContext> context = new TestOpenGLContext(group.p(), kQueueBenchSize, kQueueBenchSize);
    if (!context->isNativeValid() || !group->initializeContextGroup(context.p()))
    {
        state.SkipWithError("no OpenGL context");
        return;
    }
    {
        ref<Effect> effects[4];
        for (int e = 0; e < 4; ++e)
        {
            ShaderProgramGenerator gen("QueueBenchUnlit", ShaderSourceProvider::instance(), *group->capabilities());
            gen.addVertexCode(ShaderSourceRepository::vs_Minimal);
            gen.addFragmentCode(ShaderSourceRepository::src_Color);
            gen.addFragmentCode(ShaderSourceRepository::fs_Unlit);
            effects[e] = new Effect;
            effects[e]->setShaderProgram(gen.generate().p());
            effects[e]->setUniform(new UniformFloat("u_color", Color4f(0.25f * float(e), 0.5f, 0.5f, 1.0f)));
        }
        ref<ModelBasicList> model = new ModelBasicList;
        for (int i = 0; i < kQueueBenchPartCount; ++i)
        {
            const float x = -1.0f + 2.0f * float(i % 50) / 50.0f;
            const float y = -1.0f + 2.0f * float(i / 50) / 40.0f;
            ref<Array<Vector3<float>>> vertices = new Array<Vector3<float>>(3);
            (*vertices)[0] = Vector3<float>(x, y, 0.0f);
            (*vertices)[1] = Vector3<float>(x + 0.03f, y, 0.0f);
            (*vertices)[2] = Vector3<float>(x, y + 0.04f, 0.0f);
            ref<Array<unsigned int>> indices = new Array<unsigned int>(std::vector<unsigned int>{0, 1, 2});
            ref<DrawableGeo> geo = new DrawableGeo;
            geo->setVertexArray(vertices.p());
            geo->addPrimitiveSet(new PrimitiveSetIndexedUInt(PT_TRIANGLES, indices.p()));
            ref<Part> part = new Part(i, "cell");
            part->setDrawable(geo.p());
            part->setEffect(effects[i % 4].p());
            part->updateBoundingBox();
            model->addPart(part.p());
        }
        model->updateBoundingBoxesRecursive();
        ref<Scene> scene = new Scene;
        scene->addModel(model.p());
        ref<Rendering> rendering = new Rendering("queue bench");
        rendering->setScene(scene.p());
        rendering->setRenderQueueSorter(new RenderQueueSorterBasic(RenderQueueSorterBasic::STANDARD));
        rendering->enablePerformanceTiming(false);
        rendering->camera()->setViewport(0, 0, kQueueBenchSize, kQueueBenchSize);
        rendering->camera()->setFromLookAt(Vector3<double>(0, 0, 5), Vector3<double>(0, 0, 0), Vector3<double>(0, 1, 0));
        // First frame: links the programs, uploads the buffers and fills the queue once.
        rendering->render(context.p());
        context->functions()->glFinish();

        ref<PartRenderHintCollection> visible = new PartRenderHintCollection;
        scene->findVisibleParts(visible.p(), *rendering->camera(), *rendering->cullSettings(), 0xFFFFFFFFu);
        body(context.p(), rendering.p(), visible.p());
        state.counters["parts"] = static_cast<double>(visible->count());
        model->deleteOrReleaseOpenGLResources(context.p());
    }
    context->makeCurrent();
    group->contextAboutToBeShutdown(context.p());
}

// Allocations counted over the timed loop, per iteration.
class QueueBenchAllocationCount
{
public:
    QueueBenchAllocationCount() : m_start(g_queueBenchAllocations.load()) {}
    void report(benchmark::State& state) const
    {
        const double count = static_cast<double>(g_queueBenchAllocations.load() - m_start);
        state.counters["allocs/frame"] = state.iterations() > 0 ? count / static_cast<double>(state.iterations()) : 0.0;
    }

private:
    unsigned long long m_start;
};

void populateAndSort(TestOpenGLContext* context, Rendering* rendering, PartRenderHintCollection* visible, RenderQueue* queue)
{
    RenderQueueBuilder builder(visible, context, rendering->camera());
    builder.populateRenderQueue(queue);
    rendering->renderQueueSorter()->sort(queue);
    benchmark::DoNotOptimize(queue->item(0));
}

void BM_QueueReused(benchmark::State& state)
{
    runQueueBench(state, [&state](TestOpenGLContext* context, Rendering* rendering, PartRenderHintCollection* visible) {
        ref<RenderQueue> queue = new RenderQueue;
        populateAndSort(context, rendering, visible, queue.p());
        const QueueBenchAllocationCount allocations;
        for (auto _ : state) populateAndSort(context, rendering, visible, queue.p());
        allocations.report(state);
    });
}
BENCHMARK(BM_QueueReused)->Unit(benchmark::kMicrosecond)->Apply(withQueueBenchRange);

void BM_QueueFresh(benchmark::State& state)
{
    runQueueBench(state, [&state](TestOpenGLContext* context, Rendering* rendering, PartRenderHintCollection* visible) {
        const QueueBenchAllocationCount allocations;
        for (auto _ : state)
        {
            ref<RenderQueue> queue = new RenderQueue;
            // The queue of the old road: every item released with the frame.
            populateAndSort(context, rendering, visible, queue.p());
            queue->removeAll();
        }
        allocations.report(state);
    });
}
BENCHMARK(BM_QueueFresh)->Unit(benchmark::kMicrosecond)->Apply(withQueueBenchRange);

void BM_RenderingFrame(benchmark::State& state)
{
    runQueueBench(state, [&state](TestOpenGLContext* context, Rendering* rendering, PartRenderHintCollection*) {
        const QueueBenchAllocationCount allocations;
        for (auto _ : state)
        {
            rendering->render(context);
            context->functions()->glFinish();
        }
        allocations.report(state);
    });
}
BENCHMARK(BM_RenderingFrame)->Unit(benchmark::kMicrosecond)->UseRealTime()->Apply(withQueueBenchRange);

} // namespace
