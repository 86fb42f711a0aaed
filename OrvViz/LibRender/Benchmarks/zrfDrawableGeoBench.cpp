// Frames per second of drawable geometry: a 1,000,000-triangle grid (500 x 1000 quads, shared vertices,
// normals) drawn with a headlight program into an 800 x 600 offscreen target, from buffer objects and
// from client memory. Run under Xvfb with software OpenGL.
#include "LibCore/zrfArray.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfMatrixState.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfOpenGLResourceManager.h"
#include "LibRender/zrfPrimitiveSetIndexedUInt.h"
#include "LibRender/zrfShader.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibRender/Tests/Support/zrfTestGeometry.h"
#include "LibRender/Tests/Support/zrfTestOpenGLContext.h"

#include <benchmark/benchmark.h>

using namespace zrf;

namespace {

const int kBenchWidth = 800;
const int kBenchHeight = 600;

// Shared body of both benchmarks, which differ only in the render mode. Context, grid and program
// are set up once outside the timed loop; each iteration draws one whole frame.
void drawGrid(benchmark::State& state, DrawableGeo::RenderMode mode)
{
    ref<OpenGLContextGroup> group = new OpenGLContextGroup;
    ref<TestOpenGLContext> context = new TestOpenGLContext(group.p(), kBenchWidth, kBenchHeight);
    if (!context->isNativeValid() || !group->initializeContextGroup(context.p()))
    {
        state.SkipWithError("no OpenGL context");
        return;
    }
    {
        // The refs of this inner block go at its end, before the context is shut down below. The
        // normal has unit length: 0.6 * 0.6 + 0.8 * 0.8 = 1.
        ref<DrawableGeo> geo = makeTestGrid(500, 1000, -0.9f, -0.9f, 0.9f, 0.9f, Vector3<float>(0.0f, 0.6f, 0.8f));
        geo->setRenderMode(mode);
        ref<ShaderProgram> program = new ShaderProgram("bench");
        program->addShader(new Shader(Shader::VERTEX_SHADER, "vs", kTestHeadlightVs));
        program->addShader(new Shader(Shader::FRAGMENT_SHADER, "fs", kTestHeadlightFs));
        program->setDefaultUniform(new UniformFloat("u_color", Color4f(1.0f, 0.5f, 0.25f, 1.0f)));
        program->linkProgram(context.p());
        const MatrixState matrixState(Vector2<int>(0, 0), Vector2<unsigned int>(kBenchWidth, kBenchHeight), Matrix4<double>(), Matrix4<double>());
        OpenGLFunctions* gl = context->functions();
        unsigned char pixel[4];
        for (auto _ : state)
        {
            context->resourceManager()->evictOrphanedOpenGLResources(context.p());
            gl->glViewport(0, 0, kBenchWidth, kBenchHeight);
            gl->glClear(0x00004000 | 0x00000100);
            // The program must be in use before its uniforms are applied, since OpenGL sets
            // uniforms on the current program.
            program->useProgram(context.p());
            program->applyDefaultUniforms(context.p());
            program->applyFixedUniforms(context.p(), matrixState);
            // Called every frame in both modes, so whatever it costs is part of the measured time.
            geo->createUploadBufferObjectsGPU(context.p());
            geo->render(context.p(), program.p(), matrixState);
            // Reading one pixel waits for the frame to finish.
            gl->glReadPixels(kBenchWidth / 2, kBenchHeight / 2, 1, 1, 0x1908, 0x1401, pixel);
            // Keeps the compiler from treating the pixel as unused.
            benchmark::DoNotOptimize(pixel[0]);
        }
        // kIsRate divides the count by the elapsed time: 120 iterations in 2 seconds report 60
        // fps.
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        // Unbinds the program while the context still exists, before the block releases its ref.
        ShaderProgram::useNoProgram(context.p());
    }
    // The context has to be current here, because the group deletes its OpenGL objects through it.
    context->makeCurrent();
    group->contextAboutToBeShutdown(context.p());
}

void BM_DrawableGeoGpuBuffers(benchmark::State& state)
{
    drawGrid(state, DrawableGeo::GPU_BUFFERS);
}
void BM_DrawableGeoClientMemory(benchmark::State& state)
{
    drawGrid(state, DrawableGeo::CLIENT_MEMORY);
}

} // namespace

// Wall time is what counts: a software OpenGL may render on threads of its own, whose work the
// main thread's CPU time would leave out. It is also the time the fps rate is divided by.
BENCHMARK(BM_DrawableGeoGpuBuffers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawableGeoClientMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
