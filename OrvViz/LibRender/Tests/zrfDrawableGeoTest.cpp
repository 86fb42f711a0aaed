/*
 * Draws small geometries through a recorded OpenGL context and checks both the pixels read back
 * and the calls made on the way. The fixture links a program, and its draw helper applies
 * uniforms, uploads buffers and renders, in that order. Recorded calls are cleared just before the
 * part to be counted. The matrices are identity, so coordinates from -1 to 1 span the window and
 * the expected edges can be worked out in pixels. Two further tests check how primitive sets
 * derive faces and index ranges and share an index buffer.
 */
#include "LibCore/zrfArray.h"
#include "LibCore/zrfColor3ub.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfMatrixState.h"
#include "LibRender/zrfOpenGLFixedFunctions.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfOpenGLResourceManager.h"
#include "LibRender/zrfPrimitiveSetDirect.h"
#include "LibRender/zrfPrimitiveSetIndexedUInt.h"
#include "LibRender/zrfPrimitiveSetIndexedUIntScoped.h"
#include "LibRender/zrfPrimitiveSetIndexedUShort.h"
#include "LibRender/zrfShader.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibRender/zrfVertexBundle.h"
#include "Support/zrfRecordingGLTestFixture.h"
#include "Support/zrfImageCompare.h"
#include "Support/zrfRecordingOpenGLFunctions.h"
#include "Support/zrfTestGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zrf;

namespace {

// Has neither a colour nor an a_shade input, so such arrays on a geometry have no counterpart in
// this program.
const char* const kUnlitVs =
    "#version 120\n"
    "attribute vec4 zrfa_vertex;\n"
    "uniform mat4 zrfu_modelViewProjectionMatrix;\n"
    "void main() { gl_Position = zrfu_modelViewProjectionMatrix * zrfa_vertex; }\n";
const char* const kUnlitFs =
    "#version 120\n"
    "uniform vec4 u_color;\n"
    "void main() { gl_FragColor = u_color; }\n";
// Applies no matrix, so the vertices must already be in clip coordinates. Colour and shade are
// multiplied, so a wrong value in either one shows in the pixel.
const char* const kVertexColorVs =
    "#version 120\n"
    "attribute vec4 zrfa_vertex;\n"
    "attribute vec3 zrfa_color;\n"
    "attribute float a_shade;\n"
    "varying vec3 v_color;\n"
    "void main() { v_color = zrfa_color * a_shade; gl_Position = zrfa_vertex; }\n";
const char* const kVertexColorFs =
    "#version 120\n"
    "varying vec3 v_color;\n"
    "void main() { gl_FragColor = vec4(v_color, 1.0); }\n";


// With identity matrices, x = -0.5 in a window 128 pixels wide falls on pixel (-0.5 + 1) / 2 * 128
// = 32.
MatrixState identityState(int size)
{
    return MatrixState(Vector2<int>(0, 0), Vector2<unsigned int>(size, size), Matrix4<double>(), Matrix4<double>());
}

} // namespace

class DrawableGeoGL : public RecordingGLTestFixture<>
{
protected:
    void TearDown() override
    {
        // Let go of the program before the base fixture is torn down, so that this reference does
        // not outlast it.
        m_program = nullptr;
        GLTestFixture::TearDown();
    }
    // The fixture keeps the reference and the caller gets a bare pointer. A second call in the
    // same test replaces m_program, so the earlier pointer must not be used after that. A failed
    // link is recorded but does not stop the test.
    ShaderProgram* linkProgram(const char* vs, const char* fs)
    {
        m_program = makeProgram(vs, fs);
        EXPECT_TRUE(m_program->linkProgram(context()));
        return m_program.p();
    }
    // Draws the geometry through the program as the render engine does.
    void drawWithProgram(DrawableGeo* geo, ShaderProgram* program, const MatrixState& state)
    {
        // Uniform values go to the program in use, so this must precede the uniform calls. A
        // failure here leaves this helper, not the calling test.
        ASSERT_TRUE(program->useProgram(context()));
        program->clearUniformApplyTracking();
        program->applyDefaultUniforms(context());
        program->applyFixedUniforms(context(), state);
        // Uploading comes before rendering so that the buffers exist when the draw call needs
        // them. For a geometry in client memory mode this creates none.
        geo->createUploadBufferObjectsGPU(context());
        geo->render(context(), program, state);
        // With a program still bound, later fixed-function drawing would run through it.
        ShaderProgram::useNoProgram(context());
    }
    ref<ShaderProgram> m_program;
};

TEST_F(DrawableGeoGL, HeadlightGridMatchesAnalyticColour)
{
    // Normals tilted 36.87 degrees away from the eye: the headlight gives 0.8.
    ref<DrawableGeo> geo = makeTestGrid(100, 100, -0.5f, -0.5f, 0.5f, 0.5f, Vector3<float>(0.0f, 0.6f, 0.8f));
    // 100 x 100 cells with two triangles each.
    EXPECT_EQ(20000u, geo->triangleCount());
    ShaderProgram* program = linkProgram(kTestHeadlightVs, kTestHeadlightFs);
    program->setDefaultUniform(new UniformFloat("u_color", Color4f(1.0f, 0.5f, 0.25f, 1.0f)));

    clearWindow(0.0f, 0.0f, 0.2f);
    drawWithProgram(geo.p(), program, identityState(m_width));
    const TestImage image = readBack();

    // The headlight factor 0.8 turns the colour into 0.8 * 255 = 204, 0.4 * 255 = 102 and 0.2 *
    // 255 = 51. The background has the same blue of 51, so red and green are what tell the grid
    // from it.
    EXPECT_TRUE(ImageCompare::pixelNear(image, 64, 64, { 204, 102, 51, 255 }, 3));
    for (const auto& corner : { std::make_pair(2, 2), std::make_pair(125, 2), std::make_pair(2, 125), std::make_pair(125, 125) })
        EXPECT_TRUE(ImageCompare::pixelNear(image, corner.first, corner.second, { 0, 0, 51, 255 }, 1));
    // The grid spans -0.5 to 0.5, which is 32 up to 96 in pixels, so the last pixel covered is 95.
    const ImageCompare::Box box = ImageCompare::differingBox(image, { 0, 0, 51, 255 }, 2);
    EXPECT_NEAR(32, box.minX, 1);
    EXPECT_NEAR(95, box.maxX, 1);
    EXPECT_NEAR(32, box.minY, 1);
    EXPECT_NEAR(95, box.maxY, 1);
}

TEST_F(DrawableGeoGL, ShaderFixedFunctionAndImmediateModeAgree)
{
    ref<DrawableGeo> geo = makeTestGrid(4, 3, -0.6f, -0.3f, 0.4f, 0.7f, Vector3<float>(0.0f, 0.0f, 1.0f));
    const MatrixState state = identityState(m_width);

    ShaderProgram* program = linkProgram(kUnlitVs, kUnlitFs);
    program->setDefaultUniform(new UniformFloat("u_color", Color4f(0.2f, 0.8f, 0.4f, 1.0f)));
    clearWindow(0.0f, 0.0f, 0.0f);
    drawWithProgram(geo.p(), program, state);
    const TestImage shaded = readBack();

    OpenGLFixedFunctions* ff = context()->functions()->fixedFunctions();
    // The fixed-function table is fetched as a pointer that may be null, so the test stops here
    // instead of calling through it.
    ASSERT_NE(nullptr, ff);
    clearWindow(0.0f, 0.0f, 0.0f);
    // The grid is given no colours here, so the current OpenGL colour has to supply what u_color
    // gave the shader.
    ff->glColor4f(0.2f, 0.8f, 0.4f, 1.0f);
    geo->renderFixedFunction(context(), state);
    const TestImage fixed = readBack();

    clearWindow(0.0f, 0.0f, 0.0f);
    // Set again so that this pass does not depend on the current colour the previous draw left
    // behind.
    ff->glColor4f(0.2f, 0.8f, 0.4f, 1.0f);
    m_recording->clearCalls();
    geo->renderImmediateMode(context(), state);
    // OpenGL does not allow glGetError between glBegin and glEnd, so immediate mode has to do
    // without it. The counts are taken before readBack, so they cover the geometry's own drawing.
    EXPECT_EQ(0, m_recording->callCount("glGetError"));
    EXPECT_EQ(0, m_recording->callCount("glDrawRangeElements"));
    const TestImage immediate = readBack();

    // The left edge -0.6 falls at 0.4 / 2 * 128 = 25.6 and the right edge 0.4 at 1.4 / 2 * 128 =
    // 89.6, hence 26 to 89 with one pixel of tolerance.
    const ImageCompare::Box box = ImageCompare::differingBox(shaded, { 0, 0, 0, 255 }, 2);
    EXPECT_NEAR(26, box.minX, 1);
    EXPECT_NEAR(89, box.maxX, 1);
    EXPECT_TRUE(ImageCompare::pixelNear(shaded, 50, 70, { 51, 204, 102, 255 }, 2));
    EXPECT_TRUE(ImageCompare::imagesNear(fixed, shaded, 2, 0));
    EXPECT_TRUE(ImageCompare::imagesNear(immediate, shaded, 2, 0));
}

TEST_F(DrawableGeoGL, GpuBuffersUploadOnceAndClientMemoryMakesNone)
{
    ref<DrawableGeo> geo = makeTestGrid(10, 10, -0.5f, -0.5f, 0.5f, 0.5f, Vector3<float>(0.0f, 0.0f, 1.0f));
    ShaderProgram* program = linkProgram(kUnlitVs, kUnlitFs);
    program->setDefaultUniform(new UniformFloat("u_color", Color4f(1.0f, 1.0f, 1.0f, 1.0f)));
    const MatrixState state = identityState(m_width);
    OpenGLResourceManager* manager = context()->resourceManager();

    // Client memory: nothing uploaded.
    clearWindow(0.0f, 0.0f, 0.0f);
    drawWithProgram(geo.p(), program, state);
    EXPECT_EQ(0u, manager->bufferObjectCount());
    // Kept as the reference: both sources of vertex data must give the same picture, with a
    // tolerance of 0.
    const TestImage clientImage = readBack();

    geo->setRenderMode(DrawableGeo::GPU_BUFFERS);
    m_recording->clearCalls();
    clearWindow(0.0f, 0.0f, 0.0f);
    drawWithProgram(geo.p(), program, state);
    EXPECT_EQ(3, m_recording->callCount("glBufferData")); // vertices, normals, indices
    EXPECT_EQ(3u, manager->bufferObjectCount());
    EXPECT_TRUE(ImageCompare::imagesNear(readBack(), clientImage, 0, 0));

    for (int frame = 0; frame < 3; ++frame)
    {
        m_recording->clearCalls();
        // Eviction runs before each frame to show that buffers the geometry still refers to
        // survive it, so that no new upload is needed.
        manager->evictOrphanedOpenGLResources(context());
        clearWindow(0.0f, 0.0f, 0.0f);
        drawWithProgram(geo.p(), program, state);
        EXPECT_EQ(0, m_recording->callCount("glBufferData"));
        EXPECT_EQ(0, m_recording->callCount("glDrawElements"));
        EXPECT_EQ(1, m_recording->callCount("glDrawRangeElements"));
        EXPECT_EQ(3u, manager->bufferObjectCount());
    }
    EXPECT_TRUE(ImageCompare::imagesNear(readBack(), clientImage, 0, 0));

    // Back to client memory: the buffers are released and evicted.
    geo->setRenderMode(DrawableGeo::CLIENT_MEMORY);
    // The count is checked after eviction, since it is the manager that drops buffers no longer in
    // use.
    manager->evictOrphanedOpenGLResources(context());
    EXPECT_EQ(0u, manager->bufferObjectCount());
}

TEST_F(DrawableGeoGL, EmptyAttributeArrayIsSkippedWithoutAssertion)
{
    ref<DrawableGeo> geo = makeTestGrid(2, 2, -0.5f, -0.5f, 0.5f, 0.5f, Vector3<float>(0.0f, 0.0f, 1.0f));
    ref<Array<float>> empty = new Array<float>;
    // An array without elements has no data to put into a buffer. The three uploads expected below
    // are the grid's vertices, normals and indices; shade and colour add none.
    geo->setVertexAttribute(new FloatVertexAttribute("a_shade", empty.p()));
    geo->setColorArray(new Array<Color3ub>);
    geo->setRenderMode(DrawableGeo::GPU_BUFFERS);
    ShaderProgram* program = linkProgram(kUnlitVs, kUnlitFs);
    program->setDefaultUniform(new UniformFloat("u_color", Color4f(1.0f, 0.0f, 0.0f, 1.0f)));

    m_recording->clearCalls();
    clearWindow(0.0f, 0.0f, 0.0f);
    drawWithProgram(geo.p(), program, identityState(m_width));
    EXPECT_EQ(3, m_recording->callCount("glBufferData"));
    EXPECT_EQ(3u, context()->resourceManager()->bufferObjectCount());
    EXPECT_TRUE(ImageCompare::pixelNear(readBack(), 64, 64, { 255, 0, 0, 255 }, 1));

    // Nothing to draw: no OpenGL call at all.
    ref<DrawableGeo> nothing = new DrawableGeo;
    // A direct set without an index count has no indices, and the geometry has no vertices either.
    nothing->addPrimitiveSet(new PrimitiveSetDirect(PT_TRIANGLES));
    // Cleared after the setup, so the empty list below speaks for the two render calls. The
    // program is not in use at this point, and rendering must return before that matters.
    m_recording->clearCalls();
    nothing->render(context(), program, identityState(m_width));
    nothing->renderFixedFunction(context(), identityState(m_width));
    EXPECT_TRUE(m_recording->calls().empty());
}

TEST_F(DrawableGeoGL, VertexColoursAndGenericAttributeReachTheProgram)
{
    ref<Array<Vector3<float>>> vertices = new Array<Vector3<float>>(4);
    (*vertices)[0] = Vector3<float>(-1.0f, -1.0f, 0.0f);
    (*vertices)[1] = Vector3<float>(1.0f, -1.0f, 0.0f);
    (*vertices)[2] = Vector3<float>(-1.0f, 1.0f, 0.0f);
    (*vertices)[3] = Vector3<float>(1.0f, 1.0f, 0.0f);
    ref<Array<Color3ub>> colors = new Array<Color3ub>(4);
    for (size_t i = 0; i < 4; ++i) (*colors)[i] = Color3ub(255, 128, 0);
    ref<Array<float>> shade = new Array<float>(4);
    // Half shade turns the colour 255, 128, 0 into about 128, 64, 0, the pixel expected at the
    // end.
    for (size_t i = 0; i < 4; ++i) (*shade)[i] = 0.5f;

    ref<DrawableGeo> geo = new DrawableGeo;
    geo->setVertexArray(vertices.p());
    geo->setColorArray(colors.p());
    geo->setVertexAttribute(new FloatVertexAttribute("a_shade", shade.p()));
    // The four corners are stored row by row, bottom left to top right, which is the zigzag a
    // strip needs to cover the window with two triangles.
    ref<PrimitiveSetDirect> strip = new PrimitiveSetDirect(PT_TRIANGLE_STRIP);
    // A direct set has no index array to take its length from; without this call it would draw
    // nothing.
    strip->setIndexCount(4);
    geo->addPrimitiveSet(strip.p());

    ShaderProgram* program = linkProgram(kVertexColorVs, kVertexColorFs);
    const int shadeLocation = program->attributeLocation(context(), "a_shade");
    // A linker may drop an attribute that does not affect the output. Stopping here tells that
    // case apart from a value that was not passed on.
    ASSERT_GE(shadeLocation, 0);
    m_recording->clearCalls();
    clearWindow(0.0f, 0.0f, 0.0f);
    drawWithProgram(geo.p(), program, identityState(m_width));
    EXPECT_EQ(1, m_recording->callCount("glDrawArrays"));
    EXPECT_TRUE(ImageCompare::pixelNear(readBack(), 64, 64, { 128, 64, 0, 255 }, 2));
}

TEST(PrimitiveSet, FacesOfStripsLoopsAndEmptySets)
{
    ref<Array<unsigned int>> indices = new Array<unsigned int>(5);
    for (unsigned int i = 0; i < 5; ++i) (*indices)[i] = 10 + i;
    PrimitiveSetIndexedUInt strip(PT_TRIANGLE_STRIP, indices.p());
    // A strip of 5 indices has 5 - 2 = 3 faces, yet triangleCount gives 0 for it, so the two
    // cannot stand in for each other.
    EXPECT_EQ(3u, strip.faceCount());
    EXPECT_EQ(0u, strip.triangleCount());
    Array<unsigned int> face;
    // Face 1 covers the indices 11, 12 and 13. As an odd face of a strip it has its first two
    // swapped, giving 12, 11, 13, which keeps the same winding as its neighbours.
    strip.getFaceIndices(1, &face);
    ASSERT_EQ(3u, face.size());
    EXPECT_EQ(12u, face[0]);
    EXPECT_EQ(11u, face[1]);
    EXPECT_EQ(13u, face[2]);

    PrimitiveSetDirect loop(PT_LINE_LOOP);
    loop.setStartIndex(10);
    loop.setIndexCount(4);
    EXPECT_EQ(4u, loop.faceCount());
    EXPECT_EQ(12u, loop.index(2));
    // The last face closes the loop: from 13, the last vertex, back to the start index 10 and not
    // on to 14.
    loop.getFaceIndices(3, &face);
    EXPECT_EQ(13u, face[0]);
    EXPECT_EQ(10u, face[1]);

    // Strips and fans shorter than one face have none.
    PrimitiveSetDirect shortStrip(PT_TRIANGLE_STRIP);
    shortStrip.setIndexCount(1);
    // 1 - 2 would wrap round to a huge number in an unsigned count, so the short case must give 0.
    EXPECT_EQ(0u, shortStrip.faceCount());
    PrimitiveSetDirect emptyLineStrip(PT_LINE_STRIP);
    EXPECT_EQ(0u, emptyLineStrip.faceCount());

    PrimitiveSetIndexedUShort empty(PT_TRIANGLES);
    // With no indices both ends of the range are the largest 32-bit value, so a caller must test
    // for it before using the range.
    EXPECT_EQ(0xFFFFFFFFu, empty.minIndex());
    EXPECT_EQ(0xFFFFFFFFu, empty.maxIndex());
    ref<Array<unsigned short>> shorts = new Array<unsigned short>(3);
    (*shorts)[0] = 7;
    (*shorts)[1] = 3;
    (*shorts)[2] = 9;
    empty.setIndices(shorts.p());
    // The range was already asked for while the set was empty, so setIndices must not let those
    // earlier answers stand.
    EXPECT_EQ(3u, empty.minIndex());
    EXPECT_EQ(9u, empty.maxIndex());
}

TEST_F(DrawableGeoGL, ScopedSetsShareOneBufferAndDrawTheirRange)
{
    ref<Array<unsigned int>> indices = new Array<unsigned int>(100);
    for (unsigned int i = 0; i < 100; ++i) (*indices)[i] = i;
    ref<PrimitiveSetIndexedUIntScoped> first = new PrimitiveSetIndexedUIntScoped(PT_POINTS);
    ref<PrimitiveSetIndexedUIntScoped> second = new PrimitiveSetIndexedUIntScoped(PT_POINTS);
    // The scope is a start and a count into the shared array: 40 to 59 here, 0 to 9 for the second
    // set. Index 1 of the first set is therefore element 41.
    first->setIndices(indices.p(), 40, 20);
    second->setIndices(indices.p(), 0, 10);
    EXPECT_EQ(20u, first->indexCount());
    EXPECT_EQ(41u, first->index(1));
    first->createUploadBufferObjectsGPU(context());
    second->createUploadBufferObjectsGPU(context());
    ASSERT_NE(nullptr, first->indexBuffer());
    // The buffer belongs to the index array and not to the set, so the second upload finds the one
    // made by the first.
    EXPECT_EQ(first->indexBuffer(), second->indexBuffer());
    EXPECT_EQ(1u, context()->resourceManager()->bufferObjectCount());
    // Moving the scope selects another part of the same array, so the buffer must stay as it is.
    first->setScope(10, 5);
    EXPECT_EQ(first->indexBuffer(), second->indexBuffer());
}
