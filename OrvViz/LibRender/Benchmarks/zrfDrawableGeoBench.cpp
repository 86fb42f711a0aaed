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
#include "LibRender/Tests/Support/zrfTestOpenGLContext.h"

#include <benchmark/benchmark.h>

using namespace zrf;

namespace {

const int kBenchWidth = 800;
const int kBenchHeight = 600;

const char* const kBenchVs =
    "#version 120\n"
    "attribute vec4 zrfa_vertex;\n"
    "attribute vec3 zrfa_normal;\n"
    "uniform mat4 zrfu_modelViewProjectionMatrix;\n"
    "uniform mat3 zrfu_normalMatrix;\n"
    "varying vec3 v_ecNormal;\n"
    "void main() { v_ecNormal = zrfu_normalMatrix * zrfa_normal; gl_Position = zrfu_modelViewProjectionMatrix * zrfa_vertex; }\n";
const char* const kBenchFs =
    "#version 120\n"
    "uniform vec4 u_color;\n"
    "varying vec3 v_ecNormal;\n"
    "void main() { gl_FragColor = vec4(u_color.rgb * max(normalize(v_ecNormal).z, 0.0), 1.0); }\n";

ref<DrawableGeo> makeBenchGrid(int quadsX, int quadsY)
{
    const size_t nx = static_cast<size_t>(quadsX) + 1;
    const size_t ny = static_cast<size_t>(quadsY) + 1;
    ref<Array<Vector3<float>>> vertices = new Array<Vector3<float>>(nx * ny);
    ref<Array<Vector3<float>>> normals = new Array<Vector3<float>>(nx * ny);
    for (size_t j = 0; j < ny; ++j)
        for (size_t i = 0; i < nx; ++i)
        {
            (*vertices)[j * nx + i] = Vector3<float>(-0.9f + 1.8f * float(i) / float(quadsX), -0.9f + 1.8f * float(j) / float(quadsY), 0.0f);
            (*normals)[j * nx + i] = Vector3<float>(0.0f, 0.6f, 0.8f);
        }
    ref<Array<unsigned int>> indices = new Array<unsigned int>(static_cast<size_t>(quadsX) * quadsY * 6);
    size_t k = 0;
    for (size_t j = 0; j + 1 < ny; ++j)
        for (size_t i = 0; i + 1 < nx; ++i)
        {
            const unsigned int a = static_cast<unsigned int>(j * nx + i);
            const unsigned int c = a + static_cast<unsigned int>(nx);
            for (unsigned int v : { a, a + 1, c + 1, a, c + 1, c }) (*indices)[k++] = v;
        }
    ref<DrawableGeo> geo = new DrawableGeo;
    geo->setVertexArray(vertices.p());
    geo->setNormalArray(normals.p());
    geo->addPrimitiveSet(new PrimitiveSetIndexedUInt(PT_TRIANGLES, indices.p()));
    return geo;
}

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
        ref<DrawableGeo> geo = makeBenchGrid(500, 1000);
        geo->setRenderMode(mode);
        ref<ShaderProgram> program = new ShaderProgram("bench");
        program->addShader(new Shader(Shader::VERTEX_SHADER, "vs", kBenchVs));
        program->addShader(new Shader(Shader::FRAGMENT_SHADER, "fs", kBenchFs));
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
            program->useProgram(context.p());
            program->applyDefaultUniforms(context.p());
            program->applyFixedUniforms(context.p(), matrixState);
            geo->createUploadBufferObjectsGPU(context.p());
            geo->render(context.p(), program.p(), matrixState);
            // Reading one pixel waits for the frame to finish.
            gl->glReadPixels(kBenchWidth / 2, kBenchHeight / 2, 1, 1, 0x1908, 0x1401, pixel);
            benchmark::DoNotOptimize(pixel[0]);
        }
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        ShaderProgram::useNoProgram(context.p());
    }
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

BENCHMARK(BM_DrawableGeoGpuBuffers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawableGeoClientMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
