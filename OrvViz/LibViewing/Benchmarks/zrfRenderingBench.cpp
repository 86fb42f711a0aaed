// Frames per second of the rendering pipeline: one render sequence frame per iteration (ended with
// glFinish) into an 800 x 600 framebuffer, the camera turning a little every frame around the model,
// framed so that its bounding sphere fills the view's height. Fill parts use a diffuse headlight, edge
// parts an unlit colour. Run under Xvfb with LIBGL_ALWAYS_SOFTWARE=1.
//   Grid/500x1000: 1,000,000 triangles as one headlight part; with edges, its 1,001,500 quad edges as a
//                  second, unlit line part over the same vertex array and a polygon offset on the fill.
//   Grid/200x300:  120,000 triangles, with and without its 120,500 edges.
//   ManyParts:     10,000 parts of 100 triangles under four effects (per-part overhead).
#include "LibCore/zrfArray.h"
#include "LibRender/Tests/Support/zrfTestOpenGLContext.h"
#include "LibRender/Tests/Support/zrfTestGeometry.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfPrimitiveSetIndexedUInt.h"
#include "LibRender/zrfRenderStatePolygonOffset.h"
#include "LibRender/zrfShader.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfShaderProgramGenerator.h"
#include "LibRender/zrfShaderSourceProvider.h"
#include "LibRender/zrfShaderSourceRepository.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfRenderQueueSorter.h"
#include "LibViewing/zrfRenderSequence.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfScene.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cmath>
#include <functional>

using namespace zrf;

namespace {

const int kViewingBenchWidth = 800;
const int kViewingBenchHeight = 600;

// Shared vertices of a quadsX x quadsY grid over [x0, x1] x [y0, y1] with a gentle bump and its normals.
struct BenchGrid
{
    ref<Array<Vector3<float>>> vertices;
    ref<Array<Vector3<float>>> normals;
    ref<Array<unsigned int>> triangles;
    ref<Array<unsigned int>> edges;
};

BenchGrid makeBenchGrid(int quadsX, int quadsY, float x0, float y0, float x1, float y1, bool withEdges)
{
    BenchGrid grid;
    const size_t nx = static_cast<size_t>(quadsX) + 1;
    const size_t ny = static_cast<size_t>(quadsY) + 1;
    grid.vertices = new Array<Vector3<float>>(nx * ny);
    grid.normals = new Array<Vector3<float>>(nx * ny);
    for (size_t j = 0; j < ny; ++j)
    {
        for (size_t i = 0; i < nx; ++i)
        {
            const float u = float(i) / float(quadsX);
            const float v = float(j) / float(quadsY);
            const float su = std::sin(6.2831853f * u);
            const float cu = std::cos(6.2831853f * u);
            const float sv = std::sin(6.2831853f * v);
            const float cv = std::cos(6.2831853f * v);
            const float z = 0.1f * su * cv;
            const float dzdx = 0.1f * 6.2831853f * cu * cv / (x1 - x0);
            const float dzdy = -0.1f * 6.2831853f * su * sv / (y1 - y0);
            (*grid.vertices)[j * nx + i] = Vector3<float>(x0 + (x1 - x0) * u, y0 + (y1 - y0) * v, z);
            (*grid.normals)[j * nx + i] = Vector3<float>(-dzdx, -dzdy, 1.0f).normalized();
        }
    }
    grid.triangles = new Array<unsigned int>(static_cast<size_t>(quadsX) * quadsY * 6);
    size_t k = 0;
    for (size_t j = 0; j + 1 < ny; ++j)
    {
        for (size_t i = 0; i + 1 < nx; ++i)
        {
            const unsigned int a = static_cast<unsigned int>(j * nx + i);
            const unsigned int b = a + 1;
            const unsigned int c = a + static_cast<unsigned int>(nx);
            const unsigned int d = c + 1;
            for (unsigned int idx : { a, b, d, a, d, c }) (*grid.triangles)[k++] = idx;
        }
    }
    if (withEdges)
    {
        const size_t edgeCount = static_cast<size_t>(quadsX) * ny + static_cast<size_t>(quadsY) * nx;
        grid.edges = new Array<unsigned int>(edgeCount * 2);
        size_t e = 0;
        for (size_t j = 0; j < ny; ++j)
        {
            for (size_t i = 0; i + 1 < nx; ++i)
            {
                (*grid.edges)[e++] = static_cast<unsigned int>(j * nx + i);
                (*grid.edges)[e++] = static_cast<unsigned int>(j * nx + i + 1);
            }
        }
        for (size_t j = 0; j + 1 < ny; ++j)
        {
            for (size_t i = 0; i < nx; ++i)
            {
                (*grid.edges)[e++] = static_cast<unsigned int>(j * nx + i);
                (*grid.edges)[e++] = static_cast<unsigned int>((j + 1) * nx + i);
            }
        }
    }
    return grid;
}

// Diffuse headlight with a lean vertex stage: one varying, the eye-space normal.
ref<Effect> makeBenchHeadlightEffect(const Color4f& color, const char* name)
{
    ref<ShaderProgram> program = new ShaderProgram(name);
    program->addShader(new Shader(Shader::VERTEX_SHADER, "vs", kTestHeadlightVs));
    program->addShader(new Shader(Shader::FRAGMENT_SHADER, "fs", kTestHeadlightFs));
    ref<Effect> effect = new Effect;
    effect->setShaderProgram(program.p());
    effect->setUniform(new UniformFloat("u_color", color));
    return effect;
}

ref<Effect> makeBenchUnlitEffect(const OpenGLCapabilities& caps, const Color4f& color)
{
    ShaderProgramGenerator gen("BenchUnlit", ShaderSourceProvider::instance(), caps);
    gen.addVertexCode(ShaderSourceRepository::vs_Minimal);
    gen.addFragmentCode(ShaderSourceRepository::src_Color);
    gen.addFragmentCode(ShaderSourceRepository::fs_Unlit);
    ref<Effect> effect = new Effect;
    effect->setShaderProgram(gen.generate().p());
    effect->setUniform(new UniformFloat("u_color", color));
    return effect;
}

// Builds the model in the context, then draws one frame per iteration.
void runViewingBench(benchmark::State& state, const std::function<void(const OpenGLCapabilities&, ModelBasicList*)>& fill)
{
    ref<OpenGLContextGroup> group = new OpenGLContextGroup;
    ref<TestOpenGLContext> context = new TestOpenGLContext(group.p(), kViewingBenchWidth, kViewingBenchHeight);
    if (!context->isNativeValid() || !group->initializeContextGroup(context.p()))
    {
        state.SkipWithError("no OpenGL context");
        return;
    }
    {
        ref<ModelBasicList> model = new ModelBasicList;
        fill(*group->capabilities(), model.p());
        model->updateBoundingBoxesRecursive();
        ref<Scene> scene = new Scene;
        scene->addModel(model.p());

        ref<Rendering> rendering = new Rendering("bench");
        rendering->setScene(scene.p());
        rendering->setRenderQueueSorter(new RenderQueueSorterBasic(RenderQueueSorterBasic::STANDARD));
        rendering->enablePerformanceTiming(false);
        Camera* camera = rendering->camera();
        camera->setViewport(0, 0, kViewingBenchWidth, kViewingBenchHeight);
        camera->viewport()->setClearColor(Color4f(1, 1, 1, 1));
        // Framed as a reset camera frames it: the bounding sphere fills the view's height, seen from
        // the front, above.
        const BoundingBox box = scene->boundingBox();
        const Vector3<double> direction = Vector3<double>(0.0, 3.0, -1.0).normalized();
        const double distance = box.radius() / std::sin(0.5 * camera->fieldOfViewYDeg() * 3.14159265358979323846 / 180.0);
        camera->setFromLookAt(box.center() - direction * distance, box.center(), Vector3<double>(0, 0, 1));
        ref<RenderSequence> sequence = new RenderSequence;
        sequence->addRendering(rendering.p());

        OpenGLFunctions* gl = context->functions();
        const double step = 3.14159265358979323846 / 180.0;
        // First frame: links and uploads.
        sequence->render(context.p());
        gl->glFinish();
        for (auto _ : state)
        {
            camera->rotateGlobalAxis(step, Vector3<double>(0, 0, 1), box.center());
            sequence->render(context.p());
            gl->glFinish();
        }
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["parts"] = static_cast<double>(rendering->performanceInfo().renderedPartsCount);
        sequence->deleteOrReleaseOpenGLResources(context.p());
    }
    context->makeCurrent();
    group->contextAboutToBeShutdown(context.p());
}

void fillGrid(const OpenGLCapabilities& caps, ModelBasicList* model, int quadsX, int quadsY, bool withEdges)
{
    const BenchGrid grid = makeBenchGrid(quadsX, quadsY, -1.0f, -1.0f, 1.0f, 1.0f, withEdges);
    ref<DrawableGeo> fill = new DrawableGeo;
    fill->setVertexArray(grid.vertices.p());
    fill->setNormalArray(grid.normals.p());
    fill->addPrimitiveSet(new PrimitiveSetIndexedUInt(PT_TRIANGLES, grid.triangles.p()));
    ref<Effect> fillEffect = makeBenchHeadlightEffect(Color4f(0.2f, 0.5f, 0.9f, 1.0f), "BenchHeadlight");
    ref<Part> fillPart = new Part(0, "fill");
    fillPart->setDrawable(fill.p());
    fillPart->setEffect(fillEffect.p());
    model->addPart(fillPart.p());
    if (!withEdges) return;

    // The edges share the vertex array, hence its buffer object.
    ref<RenderStatePolygonOffset> offset = new RenderStatePolygonOffset;
    offset->configurePolygonPositiveOffset();
    fillEffect->setRenderState(offset.p());
    ref<DrawableGeo> lines = new DrawableGeo;
    lines->setVertexArray(grid.vertices.p());
    lines->addPrimitiveSet(new PrimitiveSetIndexedUInt(PT_LINES, grid.edges.p()));
    ref<Part> edgePart = new Part(1, "edges");
    edgePart->setDrawable(lines.p());
    edgePart->setEffect(makeBenchUnlitEffect(caps, Color4f(0, 0, 0, 1)).p());
    edgePart->setPriority(1);
    model->addPart(edgePart.p());
}

void BM_Grid(benchmark::State& state)
{
    const int quadsX = static_cast<int>(state.range(0));
    const int quadsY = static_cast<int>(state.range(1));
    const bool edges = state.range(2) != 0;
    runViewingBench(state, [&](const OpenGLCapabilities& caps, ModelBasicList* model) { fillGrid(caps, model, quadsX, quadsY, edges); });
}

void BM_ManyParts(benchmark::State& state)
{
    runViewingBench(state, [](const OpenGLCapabilities&, ModelBasicList* model) {
        ref<Effect> effects[4];
        const Color4f colors[4] = { Color4f(1, 0, 0, 1), Color4f(0, 1, 0, 1), Color4f(0, 0, 1, 1), Color4f(1, 1, 0, 1) };
        const char* names[4] = { "BenchHeadlight0", "BenchHeadlight1", "BenchHeadlight2", "BenchHeadlight3" };
        for (int i = 0; i < 4; ++i) effects[i] = makeBenchHeadlightEffect(colors[i], names[i]);
        const float cell = 2.0f / 100.0f;
        for (int j = 0; j < 100; ++j)
        {
            for (int i = 0; i < 100; ++i)
            {
                const float x0 = -1.0f + cell * float(i);
                const float y0 = -1.0f + cell * float(j);
                const BenchGrid grid = makeBenchGrid(5, 10, x0, y0, x0 + cell * 0.9f, y0 + cell * 0.9f, false);
                ref<DrawableGeo> geo = new DrawableGeo;
                geo->setVertexArray(grid.vertices.p());
                geo->setNormalArray(grid.normals.p());
                geo->addPrimitiveSet(new PrimitiveSetIndexedUInt(PT_TRIANGLES, grid.triangles.p()));
                ref<Part> part = new Part(j * 100 + i, "cell");
                part->setDrawable(geo.p());
                part->setEffect(effects[(i + j) % 4].p());
                model->addPart(part.p());
            }
        }
    });
}

} // namespace

BENCHMARK(BM_Grid)->Args({ 500, 1000, 0 })->Args({ 500, 1000, 1 })->Args({ 200, 300, 0 })->Args({ 200, 300, 1 })->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ManyParts)->Unit(benchmark::kMillisecond)->UseRealTime();
int main(int argc, char** argv)
{
    // The software rasterizer frees and reallocates its per-frame memory. By default glibc returns the
    // freed top of the heap to the kernel after each frame, and faulting the pages back in costs as much
    // as the drawing, by chance of the heap's layout. Keep freed memory in the process.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
