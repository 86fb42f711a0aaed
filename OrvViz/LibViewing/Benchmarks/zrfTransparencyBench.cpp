// Frames per second of order-independent transparency: a 200 x 300 quad grid (120,000 triangles) cut
// into 16 tiles of 7,500 triangles, 8 of them transparent (alpha 0.5, checkerboard), drawn into an
// 800 x 600 framebuffer with the camera turning a little every frame; one frame per iteration, ended
// with glFinish. The view's rendering draws the opaque tiles; the composer adds its renderings after it.
// Run under Xvfb with LIBGL_ALWAYS_SOFTWARE=1.
//   Opaque:          all 16 tiles opaque, no composer.
//   WeightedAverage: 4 renderings.
//   DualPeeling/4:   4 x 4 + 5 renderings.
//   FrontPeeling/4:  3 x 4 + 3 renderings.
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
#include "LibRender/zrfUniformFloat.h"
#include "LibViewing/zrfDepthPeeler.h"
#include "LibViewing/zrfDepthPeelerFront.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfRenderQueueSorter.h"
#include "LibViewing/zrfRenderSequence.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfScene.h"
#include "LibViewing/zrfTransparentWeightedAverage.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace zrf;

namespace {

// Framebuffer size, also used for the camera's viewport and for the composer's resize call, so all
// three agree.
const int kOitBenchWidth = 800;
const int kOitBenchHeight = 600;

// Decides which composer runOitBench creates. OIT_BENCH_OPAQUE creates none and also keeps the
// tiles out of the transparent model.
enum OitBenchMode
{
    OIT_BENCH_OPAQUE,
    OIT_BENCH_WEIGHTED_AVERAGE,
    OIT_BENCH_DUAL_PEELING,
    OIT_BENCH_FRONT_PEELING
};

// One tile of quadsX x quadsY quads of the bumpy grid over [-1, 1] x [-1, 1], with normals.
ref<DrawableGeo> makeOitBenchTile(int tileX, int tileY, int quadsX, int quadsY, int totalX, int totalY)
{
    // Vertices outnumber quads by one in each direction: a tile of 50 x 75 quads has 51 x 76 =
    // 3,876 vertices. Tiles don't share vertices, so those on a common border exist once per tile.
    const size_t nx = static_cast<size_t>(quadsX) + 1;
    const size_t ny = static_cast<size_t>(quadsY) + 1;
    ref<Array<Vector3<float>>> vertices = new Array<Vector3<float>>(nx * ny);
    ref<Array<Vector3<float>>> normals = new Array<Vector3<float>>(nx * ny);
    const float twoPi = 6.2831853f;
    for (size_t j = 0; j < ny; ++j)
    {
        for (size_t i = 0; i < nx; ++i)
        {
            // The parameters run over the whole grid, not over the tile. With 50 quads per tile
            // and totalX 200, the last column of tile 0 and the first column of tile 1 both give
            // 50 / 200 = 0.25, so neighbours meet without a crack and the bump continues across
            // the border.
            const float u = float(tileX * quadsX + static_cast<int>(i)) / float(totalX);
            const float v = float(tileY * quadsY + static_cast<int>(j)) / float(totalY);
            const float z = 0.1f * std::sin(twoPi * u) * std::cos(twoPi * v);
            // Slopes of the height by the chain rule: u covers 0 to 1 while x covers -1 to 1, so
            // du/dx is 1/2, hence the division by 2. The normal of a height field is (-dz/dx,
            // -dz/dy, 1), normalised.
            const float dzdx = 0.1f * twoPi * std::cos(twoPi * u) * std::cos(twoPi * v) / 2.0f;
            const float dzdy = -0.1f * twoPi * std::sin(twoPi * u) * std::sin(twoPi * v) / 2.0f;
            (*vertices)[j * nx + i] = Vector3<float>(-1.0f + 2.0f * u, -1.0f + 2.0f * v, z);
            (*normals)[j * nx + i] = Vector3<float>(-dzdx, -dzdy, 1.0f).normalized();
        }
    }
    // Two triangles of three indices per quad: 50 x 75 x 6 = 22,500. The loops below write exactly
    // that many.
    ref<Array<unsigned int>> triangles = new Array<unsigned int>(static_cast<size_t>(quadsX) * quadsY * 6);
    size_t k = 0;
    for (size_t j = 0; j + 1 < ny; ++j)
    {
        for (size_t i = 0; i + 1 < nx; ++i)
        {
            // Vertex a is the quad's corner at the lowest x and y, and c lies one row above it.
            // With nx = 51 the first quad has a = 0 and c = 51 and gives the triangles 0, 1, 52
            // and 0, 52, 51, both counter-clockwise seen from +z.
            const unsigned int a = static_cast<unsigned int>(j * nx + i);
            const unsigned int c = a + static_cast<unsigned int>(nx);
            for (unsigned int idx : { a, a + 1, c + 1, a, c + 1, c }) (*triangles)[k++] = idx;
        }
    }
    ref<DrawableGeo> geo = new DrawableGeo;
    geo->setVertexArray(vertices.p());
    geo->setNormalArray(normals.p());
    geo->addPrimitiveSet(new PrimitiveSetIndexedUInt(PT_TRIANGLES, triangles.p()));
    return geo;
}

void runOitBench(benchmark::State& state, OitBenchMode mode, unsigned int numPasses)
{
    ref<OpenGLContextGroup> group = new OpenGLContextGroup;
    ref<TestOpenGLContext> context = new TestOpenGLContext(group.p(), kOitBenchWidth, kOitBenchHeight);
    // Without a usable context the benchmark is marked as skipped, and the function must return
    // before the timing loop.
    if (!context->isNativeValid() || !group->initializeContextGroup(context.p()))
    {
        state.SkipWithError("no OpenGL context");
        return;
    }
    {
        const OpenGLCapabilities& caps = *group->capabilities();
        // The tiles share one program and differ only in their u_color uniform, so shader changes
        // between tiles don't enter the measurement.
        ShaderProgramGenerator gen("NormalTriangles", ShaderSourceProvider::instance(), caps);
        gen.configureStandardHeadlightColor();
        ref<ShaderProgram> program = gen.generate();

        ref<ModelBasicList> opaque = new ModelBasicList;
        ref<ModelBasicList> transparent = new ModelBasicList;
        for (int ty = 0; ty < 4; ++ty)
        {
            for (int tx = 0; tx < 4; ++tx)
            {
                // Tiles whose indices have an odd sum are transparent, such as (1, 0) but not (1,
                // 1). In opaque mode the test fails for all tiles, and the transparent model stays
                // empty.
                const bool isTransparent = mode != OIT_BENCH_OPAQUE && (tx + ty) % 2 == 1;
                ref<Effect> effect = new Effect;
                effect->setShaderProgram(program.p());
                effect->setUniform(new UniformFloat("u_color", Color4f(0.2f + 0.2f * tx, 0.3f, 0.2f + 0.2f * ty, isTransparent ? 0.5f : 1.0f)));
                ref<Part> part = new Part;
                // 4 x 4 tiles of 50 x 75 quads make up the 200 x 300 grid. The totals must stay
                // four times the tile size, or the tiles no longer cover [-1, 1].
                part->setDrawable(makeOitBenchTile(tx, ty, 50, 75, 200, 300).p());
                part->setEffect(effect.p());
                (isTransparent ? transparent : opaque)->addPart(part.p());
            }
        }
        // The boxes are computed once the models have their parts; the tiles don't move
        // afterwards, only the camera does.
        opaque->updateBoundingBoxesRecursive();
        transparent->updateBoundingBoxesRecursive();

        ref<Scene> scene = new Scene;
        // Only the opaque model enters the view's scene. The transparent one is handed to the
        // composer alone, so the view's own rendering doesn't draw it.
        scene->addModel(opaque.p());
        ref<Rendering> rendering = new Rendering("view");
        rendering->setScene(scene.p());
        rendering->setRenderQueueSorter(new RenderQueueSorterBasic(RenderQueueSorterBasic::STANDARD));
        rendering->enablePerformanceTiming(false);
        // This camera is also passed to the composer, so the single rotation per frame turns the
        // view and the composer's renderings together.
        ref<Camera> camera = rendering->camera();
        camera->setViewport(0, 0, kOitBenchWidth, kOitBenchHeight);
        camera->viewport()->setClearColor(Color4f(1, 1, 1, 1));
        const Vector3<double> centre(0, 0, 0);
        const Vector3<double> direction = Vector3<double>(0.0, 3.0, -1.0).normalized();
        // The square [-1, 1] x [-1, 1] has a half diagonal of sqrt(2), taken as the sphere's
        // radius without the bump of 0.1. A sphere touches the view cone at radius / sin(half
        // angle): a field of view of 40 degrees would give 1.414 / 0.342, about 4.13.
        const double distance = std::sqrt(2.0) / std::sin(0.5 * camera->fieldOfViewYDeg() * 3.14159265358979323846 / 180.0);
        camera->setFromLookAt(centre - direction * distance, centre, Vector3<double>(0, 0, 1));

        ref<RenderSequence> sequence = new RenderSequence;
        // Added before the composer's renderings, so the view's rendering comes first in the
        // sequence.
        sequence->addRendering(rendering.p());
        ref<RenderSequenceComposer> composer;
        // numPasses reaches only the two peelers; the other modes ignore it.
        switch (mode)
        {
            case OIT_BENCH_OPAQUE: break;
            case OIT_BENCH_WEIGHTED_AVERAGE: composer = new TransparentWeightedAverage(opaque.p(), transparent.p(), camera.p(), 0, caps); break;
            case OIT_BENCH_DUAL_PEELING: composer = new DepthPeeler(opaque.p(), transparent.p(), camera.p(), numPasses, caps); break;
            case OIT_BENCH_FRONT_PEELING: composer = new DepthPeelerFront(opaque.p(), transparent.p(), camera.p(), numPasses, caps); break;
        }
        if (composer.notNull())
        {
            composer->resize(0, 0, kOitBenchWidth, kOitBenchHeight);
            composer->addRenderingsToSequence(sequence.p());
            composer->setRenderQueueSorter(new RenderQueueSorterBasic(RenderQueueSorterBasic::STANDARD));
            // Has to follow addRenderingsToSequence, because the loop must also reach the
            // renderings the composer has just added.
            for (unsigned int i = 0; i < sequence->renderingCount(); ++i) sequence->rendering(i)->enablePerformanceTiming(false);
        }

        OpenGLFunctions* gl = context->functions();
        // One degree in radians, so 360 iterations make a full turn.
        const double step = 3.14159265358979323846 / 180.0;
        // First frame: links and uploads.
        if (composer.notNull()) composer->prepareForRedraw();
        sequence->render(context.p());
        gl->glFinish();
        for (auto _ : state)
        {
            camera->rotateGlobalAxis(step, Vector3<double>(0, 0, 1), centre);
            // Runs after the camera has moved and before the sequence draws, in the same order for
            // each timed frame.
            if (composer.notNull()) composer->prepareForRedraw();
            sequence->render(context.p());
            gl->glFinish();
        }
        // kIsRate divides the number of iterations by the elapsed time, which gives frames per
        // second.
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        // Read while the composer's renderings are still in the sequence; after their removal
        // below only the view's rendering would be counted.
        state.counters["renderings"] = static_cast<double>(sequence->renderingCount());
        state.counters["parts"] = static_cast<double>(sequence->performanceInfo().renderedPartsCount);
        if (composer.notNull()) composer->removeRenderingsFromSequence(sequence.p());
        sequence->deleteOrReleaseOpenGLResources(context.p());
        opaque->deleteOrReleaseOpenGLResources(context.p());
        transparent->deleteOrReleaseOpenGLResources(context.p());
    }
    // The references made in the block above have ended here, so scene, effects and composer let
    // go of their objects before the group is told that its context is shutting down.
    context->makeCurrent();
    group->contextAboutToBeShutdown(context.p());
}

void BM_Transparency_Opaque(benchmark::State& state)
{
    runOitBench(state, OIT_BENCH_OPAQUE, 0);
}
void BM_Transparency_WeightedAverage(benchmark::State& state)
{
    runOitBench(state, OIT_BENCH_WEIGHTED_AVERAGE, 0);
}
void BM_Transparency_DualPeeling(benchmark::State& state)
{
    // The number of passes comes from Arg(4) in the registration below.
    runOitBench(state, OIT_BENCH_DUAL_PEELING, static_cast<unsigned int>(state.range(0)));
}
void BM_Transparency_FrontPeeling(benchmark::State& state)
{
    runOitBench(state, OIT_BENCH_FRONT_PEELING, static_cast<unsigned int>(state.range(0)));
}

} // namespace

// UseRealTime bases the results on wall-clock time, which also covers drawing done on threads
// other than the one running the loop.
BENCHMARK(BM_Transparency_Opaque)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Transparency_WeightedAverage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Transparency_DualPeeling)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Transparency_FrontPeeling)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
