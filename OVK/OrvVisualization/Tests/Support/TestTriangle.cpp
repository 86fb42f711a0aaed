/*
 * Clears a viewer's default framebuffer and draws one indexed triangle into it, building program,
 * geometry and matrix state anew on each call. The context is made current first, since the OpenGL
 * calls that follow depend on it. A failure to link or use the program comes after the clear, so a
 * false return can leave the target cleared but without a triangle.
 */
#include "TestTriangle.h"

#include "TestViewer.h"

#include "LibCore/zrfArray.h"
#include "LibCore/zrfColor4f.h"
#include "LibCore/zrfMatrix4.h"
#include "LibCore/zrfVector2.h"
#include "LibCore/zrfVector3.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfMatrixState.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfPrimitiveSetIndexedUInt.h"
#include "LibRender/zrfShader.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfUniformFloat.h"

namespace orv {
namespace vis {
namespace test {

namespace {

// Nothing here sets zrfa_vertex or zrfu_modelViewProjectionMatrix by name; they are left to the
// framework's geometry and fixed uniforms, so they cannot be renamed freely. GLSL 1.20 is also a
// language version that a core profile context need not accept.
const char* const TEST_TRIANGLE_VS =
    "#version 120\n"
    "attribute vec4 zrfa_vertex;\n"
    "uniform mat4 zrfu_modelViewProjectionMatrix;\n"
    "void main() { gl_Position = zrfu_modelViewProjectionMatrix * zrfa_vertex; }\n";
const char* const TEST_TRIANGLE_FS =
    "#version 120\n"
    "uniform vec4 u_color;\n"
    "void main() { gl_FragColor = u_color; }\n";

// The values of GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT and GL_FRAMEBUFFER, spelled out as no
// OpenGL header is included directly here.
const unsigned int TEST_TRIANGLE_COLOR_BUFFER_BIT = 0x4000;
const unsigned int TEST_TRIANGLE_DEPTH_BUFFER_BIT = 0x0100;
const unsigned int TEST_TRIANGLE_FRAMEBUFFER = 0x8D40;

// Dividing by 255 maps 0 and 255 to exactly 0 and 1. The 128 of the triangle's green becomes about
// 0.502, which an 8-bit target stores as 128 again.
float testTriangleChannel(unsigned char value)
{
    return static_cast<float>(value) / 255.0f;
}

} // namespace

// Red, green and blue all differ, so swapped channels would show in the pixels. The drawing code
// passes alpha as a literal 1.0, and the fourth byte has to stay in step with that.
const unsigned char TestTriangleColors::TRIANGLE[4] = {255, 128, 0, 255};
const unsigned char TestTriangleColors::CLEAR[4] = {0, 0, 102, 255};

bool drawTestTriangle(TestViewer* viewer)
{
    if (!viewer->internal_makeOpenGLContextCurrent()) return false;
    zrf::OpenGLContext* context = viewer->internal_zrfOpenGLContext();
    if (!context) return false;
    zrf::OpenGLFunctions* gl = context->functions();
    if (!gl) return false;

    // The framebuffer is asked of the context, as a viewer's default target need not be object 0.
    gl->glBindFramebuffer(TEST_TRIANGLE_FRAMEBUFFER, context->defaultFramebufferObject());
    gl->glViewport(0, 0, viewer->width(), viewer->height());
    const unsigned char* clear = TestTriangleColors::CLEAR;
    gl->glClearColor(testTriangleChannel(clear[0]), testTriangleChannel(clear[1]), testTriangleChannel(clear[2]), 1.0f);
    gl->glClearDepth(1.0);
    gl->glClear(TEST_TRIANGLE_COLOR_BUFFER_BIT | TEST_TRIANGLE_DEPTH_BUFFER_BIT);

    zrf::ref<zrf::ShaderProgram> program = new zrf::ShaderProgram("testTriangle");
    program->addShader(new zrf::Shader(zrf::Shader::VERTEX_SHADER, "vs", TEST_TRIANGLE_VS));
    program->addShader(new zrf::Shader(zrf::Shader::FRAGMENT_SHADER, "fs", TEST_TRIANGLE_FS));
    if (!program->linkProgram(context)) return false;
    const unsigned char* color = TestTriangleColors::TRIANGLE;
    program->setDefaultUniform(new zrf::UniformFloat(
        "u_color", zrf::Color4f(testTriangleChannel(color[0]), testTriangleChannel(color[1]), testTriangleChannel(color[2]), 1.0f)));

    zrf::ref<zrf::Array<zrf::Vector3<float>>> vertices = new zrf::Array<zrf::Vector3<float>>(3);
    (*vertices)[0] = zrf::Vector3<float>(-0.8f, -0.8f, 0.0f);
    (*vertices)[1] = zrf::Vector3<float>(0.8f, -0.8f, 0.0f);
    (*vertices)[2] = zrf::Vector3<float>(0.0f, 0.8f, 0.0f);
    zrf::ref<zrf::Array<unsigned int>> indices = new zrf::Array<unsigned int>(3);
    for (unsigned int i = 0; i < 3; ++i) (*indices)[i] = i;
    zrf::ref<zrf::DrawableGeo> geo = new zrf::DrawableGeo;
    geo->setVertexArray(vertices.p());
    geo->addPrimitiveSet(new zrf::PrimitiveSetIndexedUInt(zrf::PT_TRIANGLES, indices.p()));

    // With identity matrices the vertices are already in normalised coordinates: in a viewer 100
    // pixels wide, x = -0.8 and x = 0.8 land at pixels 10 and 90.
    const zrf::MatrixState state(zrf::Vector2<int>(0, 0),
                                 zrf::Vector2<unsigned int>(static_cast<unsigned int>(viewer->width()), static_cast<unsigned int>(viewer->height())),
                                 zrf::Matrix4<double>(), zrf::Matrix4<double>());
    // The program has to be in use before its uniforms are applied, because OpenGL sets them on
    // the current program.
    if (!program->useProgram(context)) return false;
    program->clearUniformApplyTracking();
    program->applyDefaultUniforms(context);
    program->applyFixedUniforms(context, state);
    geo->createUploadBufferObjectsGPU(context);
    geo->render(context, program.p(), state);
    zrf::ShaderProgram::useNoProgram(context);
    // Waits until the drawing is complete, so the pixels are there when the caller goes on.
    gl->glFinish();
    return true;
}

} // namespace test
} // namespace vis
} // namespace orv
