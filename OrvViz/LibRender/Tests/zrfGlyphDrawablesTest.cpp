/*
 * Tests the drawables that repeat one glyph: instanced geometry, vectors drawn with a full arrow,
 * and vectors drawn with a simple generated arrow. The plain tests check matrices, bounding boxes
 * and ray picking without a context. The fixture tests draw into a window, count the recorded
 * OpenGL calls and read pixels back, in two cases comparing the shader path with the
 * fixed-function path. Both drawing helpers use identity matrices, so positions in these tests are
 * clip coordinates. Expected pixels follow from a window 128 pixels wide: pixel = (x + 1) * 64.
 */
#include "LibCore/zrfArray.h"
#include "LibCore/zrfRay.h"
#include "LibGeometry/zrfArrowGenerator.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfDrawableInstancedGeometry.h"
#include "LibRender/zrfDrawableVectors.h"
#include "LibRender/zrfDrawableVectorsSimple.h"
#include "LibRender/zrfGeometryBuilderDrawableGeo.h"
#include "LibRender/zrfHitDetailDrawableInstancedGeometry.h"
#include "LibRender/zrfHitDetailDrawableVectors.h"
#include "LibRender/zrfMatrixState.h"
#include "LibRender/zrfOpenGLAuxFunctions.h"
#include "LibRender/zrfOpenGLFixedFunctions.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfOpenGLResourceManager.h"
#include "LibRender/zrfPrimitiveSetIndexedUShort.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfUniformFloat.h"
#include "Support/zrfImageCompare.h"
#include "Support/zrfRecordingGLTestFixture.h"
#include "Support/zrfTestCameras.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zrf;

namespace {

// u_transformationMatrix and, in the fragment shader, u_color are set per instance. Their names
// must match the ones passed to the drawable's constructor.
const char* const kInstancedVs =
    "#version 120\n"
    "attribute vec4 zrfa_vertex;\n"
    "attribute vec3 zrfa_normal;\n"
    "uniform mat4 zrfu_modelViewProjectionMatrix;\n"
    "uniform mat4 u_transformationMatrix;\n"
    "void main() { gl_Position = zrfu_modelViewProjectionMatrix * u_transformationMatrix * zrfa_vertex; }\n";
const char* const kInstancedFs =
    "#version 120\n"
    "uniform vec3 u_color;\n"
    "void main() { gl_FragColor = vec4(u_color, 1.0); }\n";

// With default matrices for view and projection, the range -1 to 1 spans the viewport, which lets
// expected pixels be worked out by hand.
MatrixState glyphIdentityState(int size)
{
    return MatrixState(Vector2<int>(0, 0), Vector2<unsigned int>(size, size), Matrix4<double>(), Matrix4<double>());
}

// Unit cube around the origin as 16-bit triangles.
void makeCubeGlyph(ref<Array<unsigned short>>* indices, ref<Array<Vec3f>>* vertices)
{
    *vertices = new Array<Vec3f>(8);
    // Bits 0, 1 and 2 of the corner number choose the sign of x, y and z. Corner 5, binary 101, is
    // (0.5, -0.5, 0.5). The triangle list below relies on this numbering.
    for (unsigned int c = 0; c < 8; ++c) (**vertices)[c] = Vec3f((c & 1) ? 0.5f : -0.5f, (c & 2) ? 0.5f : -0.5f, (c & 4) ? 0.5f : -0.5f);
    *indices = new Array<unsigned short>(std::vector<unsigned short>{0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                                                     2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5});
}

// The arrow of the arrow generator as 16-bit triangles.
void makeArrowGlyph(ref<Array<unsigned short>>* indices, ref<Array<Vec3f>>* vertices)
{
    // The generator writes into a builder, and the glyph is copied out of the drawable that the
    // builder makes.
    GeometryBuilderDrawableGeo builder;
    ArrowGenerator().generate(&builder);
    ref<DrawableGeo> arrow = builder.drawableGeo();
    // The cast fails for any other index type. Only the first primitive set is taken, so the glyph
    // has to be complete in it.
    auto set = dynamic_cast<const PrimitiveSetIndexedUShort*>(arrow->primitiveSet(0));
    // ASSERT_TRUE compiles only in a function returning void, so the results leave through the two
    // pointers.
    ASSERT_TRUE(set);
    *indices = new Array<unsigned short>(*set->indices());
    *vertices = new Array<Vec3f>(*arrow->vertexArray());
}

ref<Array<Vec3f>> glyphVec3Array(std::initializer_list<Vec3f> values)
{
    return new Array<Vec3f>(std::vector<Vec3f>(values));
}

Ray glyphRay(const Vec3d& origin, const Vec3d& direction)
{
    Ray ray;
    ray.setOrigin(origin);
    ray.setDirection(direction);
    return ray;
}

// Both sides hold 16 elements in column order: the axes start at elements 0, 4 and 8, and the
// translation is in elements 12 to 14.
void expectMatrix(const std::vector<float>& expected, const float* actual)
{
    for (int e = 0; e < 16; ++e) EXPECT_NEAR(expected[e], actual[e], 1e-6f) << "element " << e;
}

} // namespace

class GlyphDrawablesGL : public RecordingGLTestFixture<>
{
protected:
    // The program has to be in use before its uniforms are applied, and the buffers are uploaded
    // before rendering. Upload counts in the tests therefore include the upload made here.
    void draw(Drawable* drawable, ShaderProgram* program)
    {
        const MatrixState state = glyphIdentityState(m_width);
        ASSERT_TRUE(program->useProgram(context()));
        // The same program serves several draws in a test, so the tracking of the earlier draw is
        // dropped before uniforms are applied again.
        program->clearUniformApplyTracking();
        program->applyDefaultUniforms(context());
        program->applyFixedUniforms(context(), state);
        drawable->createUploadBufferObjectsGPU(context());
        drawable->render(context(), program, state);
        ShaderProgram::useNoProgram(context());
    }
    // This path takes its transformation from OpenGL's own matrix stacks, so both are set to
    // identity to match the state used by draw. GL_MODELVIEW is the current matrix mode when the
    // drawable renders.
    void drawFixedFunction(Drawable* drawable)
    {
        OpenGLFixedFunctions* ff = context()->functions()->fixedFunctions();
        ASSERT_NE(nullptr, ff);
        ff->glMatrixMode(0x1701); // GL_PROJECTION
        ff->glLoadIdentity();
        ff->glMatrixMode(0x1700); // GL_MODELVIEW
        ff->glLoadIdentity();
        drawable->renderFixedFunction(context(), glyphIdentityState(m_width));
    }
};

// Draws a 10 x 10 grid in which every cube has its own colour, so a wrong pairing of matrix and
// colour shows up at a known pixel.
TEST_F(GlyphDrawablesGL, InstancedCubesShowTheirColoursOnBothPaths)
{
    ref<Array<unsigned short>> indices;
    ref<Array<Vec3f>> vertices;
    makeCubeGlyph(&indices, &vertices);
    ref<Array<Mat4f>> matrices = new Array<Mat4f>(100);
    ref<Array<Color3f>> colors = new Array<Color3f>(100);
    for (int j = 0; j < 10; ++j)
    {
        for (int i = 0; i < 10; ++i)
        {
            // Cubes 0.1 wide at a spacing of 0.2 leave background between neighbours.
            Mat4f m = Mat4f::fromScaling(Vec3f(0.1f, 0.1f, 0.1f));
            m.setTranslation(Vec3f(-0.9f + 0.2f * i, -0.9f + 0.2f * j, 0.0f));
            (*matrices)[10 * j + i] = m;
            (*colors)[10 * j + i] = Color3f(i / 9.0f, j / 9.0f, 0.5f);
        }
    }
    ref<DrawableInstancedGeometry> drawable = new DrawableInstancedGeometry(PT_TRIANGLES, "u_transformationMatrix", "u_color");
    drawable->setGlyph(indices.p(), vertices.p());
    drawable->setInstanceTransformArray(matrices.p());
    drawable->setColors(colors.p());
    // The counts cover all instances: 8 corners * 100 = 800 vertices and 12 triangles * 100 =
    // 1200.
    EXPECT_EQ(800u, drawable->vertexCount());
    EXPECT_EQ(1200u, drawable->triangleCount());
    // The box includes the glyph's extent and not just the instance centres: -0.9 - 0.05 = -0.95.
    EXPECT_NEAR(-0.95, drawable->boundingBox().min().x(), 1e-6);

    ref<ShaderProgram> program = makeProgram(kInstancedVs, kInstancedFs);
    ASSERT_TRUE(program->linkProgram(context()));
    m_recording->clearCalls();
    clearWindow(0.0f, 0.0f, 0.0f);
    draw(drawable.p(), program.p());
    // The glyph's buffers are uploaded once for all instances. Each instance then costs one draw
    // call and one colour uniform.
    EXPECT_EQ(3, m_recording->callCount("glBufferData"));
    EXPECT_EQ(100, m_recording->callCount("glDrawRangeElements"));
    EXPECT_EQ(100, m_recording->callCount("glUniform3fv"));
    const TestImage shaded = readBack();

    clearWindow(0.0f, 0.0f, 0.0f);
    drawFixedFunction(drawable.p());
    const TestImage fixed = readBack();

    for (int j = 0; j < 10; ++j)
    {
        for (int i = 0; i < 10; ++i)
        {
            // Centre of cube i in pixels: (-0.9 + 1) * 64 = 6.4, plus 0.2 * 64 = 12.8 per step.
            // For i = 9 this is 121.6, cut to 121, still well inside the 6.4 pixel wide cube.
            const int x = static_cast<int>(6.4 + 12.8 * i);
            const int y = static_cast<int>(6.4 + 12.8 * j);
            // Column 3 gives red 255 * 3 / 9 = 85; the constant blue of 0.5 becomes 128.
            const ImageCompare::Rgba expected = {static_cast<int>(std::lround(255 * i / 9.0)), static_cast<int>(std::lround(255 * j / 9.0)), 128, 255};
            EXPECT_TRUE(ImageCompare::pixelNear(shaded, x, y, expected, 2)) << i << "," << j;
            EXPECT_TRUE(ImageCompare::pixelNear(fixed, x, y, expected, 2)) << i << "," << j;
        }
    }
    // The samples above test cube centres; this compares the complete images, with edges and
    // background.
    EXPECT_TRUE(ImageCompare::imagesNear(fixed, shaded, 2, 0));

    // The single colour is sent once.
    drawable->setColors(nullptr);
    drawable->setSingleColor(Color3f(1.0f, 0.0f, 0.0f));
    m_recording->clearCalls();
    clearWindow(0.0f, 0.0f, 0.0f);
    draw(drawable.p(), program.p());
    EXPECT_EQ(1, m_recording->callCount("glUniform3fv"));
    // Pixel (6, 6) lies in the first cube, which was (0, 0, 128) with the colour array, so red
    // shows that the single colour took over.
    EXPECT_TRUE(ImageCompare::pixelNear(readBack(), 6, 6, {255, 0, 0, 255}, 1));
}

// Checks that hits on differently scaled instances are compared in the drawable's coordinates,
// first at true size and then at a fixed pixel size.
TEST(DrawableInstancedGeometry, NearestHitInWorldSpaceAndFixedPixelSize)
{
    ref<Array<unsigned short>> indices;
    ref<Array<Vec3f>> vertices;
    makeCubeGlyph(&indices, &vertices);
    ref<DrawableInstancedGeometry> drawable = new DrawableInstancedGeometry;
    drawable->setGlyph(indices.p(), vertices.p());
    Vector3<double> point;
    // A glyph without instance transforms has nothing to hit.
    EXPECT_FALSE(drawable->rayIntersectCreateDetail(glyphRay({0, 0, 0}, {0, 0, -1}), &point, nullptr));

    // A small cube near the eye and a large one behind it: the large one is nearer in its own
    // (scaled) coordinates but farther in the drawable's.
    Mat4f far = Mat4f::fromScaling(Vec3f(8, 8, 8));
    // In its own coordinates the large cube is hit after 20 / 8 - 0.5 = 2 units and the small one
    // after 9.5, so comparing local distances would pick the wrong one. In the drawable's
    // coordinates the front faces are at z = -16 and z = -9.5.
    far.setTranslation(Vec3f(0, 0, -20));
    ref<Array<Mat4f>> matrices = new Array<Mat4f>(std::vector<Mat4f>{far, Mat4f::fromTranslation(Vec3f(0, 0, -10))});
    drawable->setInstanceTransformArray(matrices.p());
    ref<HitDetail> detail;
    ASSERT_TRUE(drawable->rayIntersectCreateDetail(glyphRay({0, 0, 0}, {0, 0, -1}), &point, &detail));
    EXPECT_NEAR(-9.5, point.z(), 1e-6);
    ASSERT_TRUE(dynamic_cast<HitDetailDrawableInstancedGeometry*>(detail.p()));
    // The index is the position in the transform array, where the small cube is second.
    EXPECT_EQ(1u, static_cast<HitDetailDrawableInstancedGeometry*>(detail.p())->instanceIndex());

    // Fixed pixel size: glyph units are pixels at the instance's depth.
    ref<Camera> camera = makeLookAtCamera(128, 128, Vec3d(0, 0, 0), Vec3d(0, 0, -1));
    camera->setProjectionAsPerspective(40.0, 0.1, 100.0);
    // Height of one pixel at distance 1. It grows in proportion to distance, so at depth 10 a
    // pixel is 10 times this high.
    const double pixel = MatrixState(*camera).pixelHeightAtUnitDistance();
    ASSERT_GT(pixel, 0.0);
    ASSERT_TRUE(drawable->rayIntersectFixedPixelSize(glyphRay({0, 0, 0}, {0, 0, -1}), *camera, &point, &detail));
    EXPECT_EQ(1u, static_cast<HitDetailDrawableInstancedGeometry*>(detail.p())->instanceIndex());
    // The cube is one pixel wide, so its front face is half a pixel nearer than its centre. With a
    // pixel of 0.006, for example, this is -10 + 0.03 = -9.97.
    EXPECT_NEAR(-10.0 + 0.5 * 10.0 * pixel, point.z(), 1e-4);

    ref<Array<Mat4f>> single = new Array<Mat4f>(std::vector<Mat4f>{Mat4f::fromTranslation(Vec3f(0, 0, -20))});
    drawable->setInstanceTransformArray(single.p());
    // A null detail pointer is accepted when just the point is wanted.
    ASSERT_TRUE(drawable->rayIntersectFixedPixelSize(glyphRay({0, 0, 0}, {0, 0, -1}), *camera, &point, nullptr));
    EXPECT_NEAR(-20.0 + 0.5 * 20.0 * pixel, point.z(), 1e-4); // twice as far, twice as large
}

// The glyph points along +z with length 1, so each matrix turns z to the vector, scales by the
// vector's length and moves to the start point.
TEST(DrawableVectors, MatricesOfTurnedScaledAndDisplacedVectors)
{
    ref<Array<Vec3f>> starts = glyphVec3Array({{1, 2, 3}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {4, 4, 4}});
    ref<Array<Vec3f>> vectors = glyphVec3Array({{0, 0, 5}, {0, 0, -2}, {1e-11f, 0, -3}, {3, 0, 0}, {0, 0, 0}});
    ref<DrawableVectors> drawable = new DrawableVectors;
    drawable->setVectors(starts.p(), vectors.p());
    float m[16];
    drawable->vectorMatrix(0, m);
    // A vector already along +z needs no turn: scale 5 on the diagonal and the start point (1, 2,
    // 3) in elements 12 to 14.
    expectMatrix({5, 0, 0, 0, 0, 5, 0, 0, 0, 0, 5, 0, 1, 2, 3, 1}, m);
    drawable->vectorMatrix(1, m);
    // For a vector along -z the turn axis is not defined by the two directions. A half turn about
    // y is used, which negates x and z and keeps y.
    expectMatrix({-2, 0, 0, 0, 0, 2, 0, 0, 0, 0, -2, 0, 0, 0, 0, 1}, m);
    drawable->vectorMatrix(2, m);
    // An x part of 1e-11 is treated as exactly opposite and gives the same half turn, scaled by 3.
    expectMatrix({-3, 0, 0, 0, 0, 3, 0, 0, 0, 0, -3, 0, 0, 0, 0, 1}, m);
    drawable->vectorMatrix(3, m);
    // Elements 8 to 10 are where the glyph's z axis ends up: (3, 0, 0). The other columns are not
    // checked, as they depend on the roll about the arrow.
    EXPECT_NEAR(3.0f, m[8], 1e-6f);
    EXPECT_NEAR(0.0f, m[9], 1e-6f);
    EXPECT_NEAR(0.0f, m[10], 1e-6f);
    drawable->vectorMatrix(4, m); // length 0: zero scale at the start point
    expectMatrix({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4, 4, 1}, m);

    // Displacement interpolates the start points from the undisplaced ones.
    ref<Array<Vec3f>> undisplaced = glyphVec3Array({{1, 2, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    ref<UniformFloat> scale = new UniformFloat("u_displacementScaleFactor", 0.0f);
    drawable->setUndisplacedVertices(undisplaced.p(), scale.p());
    for (float s : {0.0f, 0.5f, 1.0f})
    {
        // The drawable keeps the uniform and reads its value when a matrix is computed, so no
        // further call on the drawable is needed.
        scale->set(s);
        drawable->vectorMatrix(0, m);
        // z runs from the undisplaced 1 to the start point's 3, so a factor of 0.5 gives 2.
        EXPECT_FLOAT_EQ(1.0f + 2.0f * s, m[14]);
    }
    // Undisplaced points of another count are not used.
    ref<Array<Vec3f>> tooFew = glyphVec3Array({{9, 9, 9}});
    drawable->setUndisplacedVertices(tooFew.p(), scale.p());
    drawable->vectorMatrix(0, m);
    EXPECT_FLOAT_EQ(3.0f, m[14]);

    // Bounding box of all start points given so far.
    ref<Array<Vec3f>> more = glyphVec3Array({{-7, 0, 0}});
    drawable->setVectors(more.p(), glyphVec3Array({{1, 0, 0}}).p());
    EXPECT_EQ(Vec3d(-7, 0, 0), drawable->boundingBox().min());
    // The maximum still comes from the fifth start point of the replaced array: new vectors extend
    // the box and do not reset it.
    EXPECT_EQ(Vec3d(4, 4, 4), drawable->boundingBox().max());
}

TEST(DrawableVectors, PickingNearestGlyphAndNeverAZeroVector)
{
    ref<Array<unsigned short>> indices;
    ref<Array<Vec3f>> vertices;
    makeArrowGlyph(&indices, &vertices);
    ref<DrawableVectors> drawable = new DrawableVectors;
    drawable->setGlyph(indices.p(), vertices.p());
    // Two arrows along +x crossing the ray x = 0.5 at z = -5 and z = -2, and a zero vector on the ray.
    ref<Array<Vec3f>> starts = glyphVec3Array({{0, 0, -5}, {0, 0, -2}, {5, 5, 5}});
    ref<Array<Vec3f>> vectors = glyphVec3Array({{1, 0, 0}, {1, 0, 0}, {0, 0, 0}});
    drawable->setVectors(starts.p(), vectors.p());
    // The zero vector is counted too, although it can never be hit.
    EXPECT_EQ(3 * vertices->size(), drawable->vertexCount());

    const Ray ray = glyphRay({0.5, 0, 10}, {0, 0, -1});
    Vector3<double> point;
    ref<HitDetail> detail;
    // Picking is off until setIntersectable(true) is called, even for a ray that crosses an arrow.
    EXPECT_FALSE(drawable->rayIntersectCreateDetail(ray, &point, &detail));
    drawable->setIntersectable(true);
    ASSERT_TRUE(drawable->rayIntersectCreateDetail(ray, &point, &detail));
    ASSERT_TRUE(dynamic_cast<HitDetailDrawableVectors*>(detail.p()));
    // The ray travels down from z = 10 and meets the arrow at z = -2 first, though it is stored
    // second.
    EXPECT_EQ(1u, static_cast<HitDetailDrawableVectors*>(detail.p())->vectorIndex());
    // The hit is on the surface of the shaft, 0.025 above its axis.
    EXPECT_NEAR(-2.0 + 0.025, point.z(), 2e-3);

    // This ray passes through the start of the zero vector. Its matrix has zero scale and cannot
    // be inverted, so the vector must be left out of picking.
    EXPECT_FALSE(drawable->rayIntersectCreateDetail(glyphRay({5, 5, 10}, {0, 0, -1}), &point, &detail));
}

// Draws one arrow from x = -0.8 to 0.8 and measures the area that differs from the background.
TEST_F(GlyphDrawablesGL, ArrowCoversStartToTipOnShaderAndFixedFunctionPaths)
{
    ref<Array<unsigned short>> indices;
    ref<Array<Vec3f>> vertices;
    makeArrowGlyph(&indices, &vertices);
    ref<DrawableVectors> drawable = new DrawableVectors("u_transformationMatrix", "u_color");
    drawable->setVectors(glyphVec3Array({{-0.8f, 0, 0}}).p(), glyphVec3Array({{1.6f, 0, 0}}).p());
    drawable->setGlyph(indices.p(), vertices.p());

    ShaderProgram* program = context()->resourceManager()->getLinkedVectorDrawerShaderProgram(context());
    ASSERT_NE(nullptr, program);
    m_recording->clearCalls();
    clearWindow(0.0f, 0.0f, 0.2f);
    draw(drawable.p(), program);
    EXPECT_EQ(1, m_recording->callCount("glDrawRangeElements"));
    EXPECT_EQ(1, m_recording->callCount("glUniform3fv"));
    const TestImage shaded = readBack();
    // The background is the clear colour: 0.2 * 255 = 51 in blue.
    const ImageCompare::Box box = ImageCompare::differingBox(shaded, {0, 0, 51, 255}, 2);
    // The start is at (-0.8 + 1) * 64 = 12.8 and the tip at 1.8 * 64 = 115.2. The rows reach about
    // 8 pixels to either side of the axis at 64, which is the width of the head.
    EXPECT_NEAR(13, box.minX, 1);
    EXPECT_NEAR(115, box.maxX, 2); // the tip is a point
    EXPECT_NEAR(55, box.minY, 1);
    EXPECT_NEAR(72, box.maxY, 1);
    EXPECT_GT(shaded.pixel(40, 64)[0], 200); // the shaft faces the viewer

    clearWindow(0.0f, 0.0f, 0.2f);
    drawFixedFunction(drawable.p());
    const TestImage fixed = readBack();
    const ImageCompare::Box fixedBox = ImageCompare::differingBox(fixed, {0, 0, 51, 255}, 2);
    EXPECT_NEAR(box.minX, fixedBox.minX, 1);
    EXPECT_NEAR(box.maxX, fixedBox.maxX, 1);
    EXPECT_NEAR(box.minY, fixedBox.minY, 1);
    EXPECT_NEAR(box.maxY, fixedBox.maxY, 1);
    // The two paths are compared by outline and covered area, not by colour. The area may differ
    // by a twentieth, so 3000 pixels allow 150.
    EXPECT_NEAR(box.pixelCount, fixedBox.pixelCount, box.pixelCount / 20);
}

TEST(DrawableVectorsSimple, GeneratedGlyph)
{
    ref<DrawableVectorsSimple> drawable = new DrawableVectorsSimple;
    drawable->generate();
    const Array<Vec3f>& v = *drawable->glyph()->vertexArray();
    // Start, tip, the four corners of the head's base at 1 - 0.2 = 0.8, and last the point inside
    // the head where the shaft line ends.
    const std::vector<Vec3f> expected = {{0, 0, 0}, {0, 0, 1}, {0.07f, 0, 0.8f}, {-0.07f, 0, 0.8f}, {0, 0.07f, 0.8f}, {0, -0.07f, 0.8f}, {0, 0, 0.84f}};
    ASSERT_EQ(expected.size(), v.size());
    for (size_t i = 0; i < v.size(); ++i)
    {
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(expected[i][c], v[i][c], 1e-6f) << i;
    }
    ASSERT_EQ(2u, drawable->glyph()->primitiveSetCount());
    EXPECT_EQ(PT_TRIANGLES, drawable->glyph()->primitiveSet(0)->primitiveType());
    EXPECT_EQ(PT_LINES, drawable->glyph()->primitiveSet(1)->primitiveType());
    // Six indices make the two crossed triangles of the head; the shaft is the line set.
    EXPECT_EQ(6u, drawable->glyph()->primitiveSet(0)->indexCount());

    drawable->setHeadRelativeLength(0.5f);
    drawable->setHeadRelativeRadius(0.1f);
    // The setters store values only: the vertices keep the old 0.8 until generate is called again.
    EXPECT_NEAR(0.8f, (*drawable->glyph()->vertexArray())[2].z(), 1e-6f);
    drawable->generate();
    EXPECT_NEAR(0.5f, (*drawable->glyph()->vertexArray())[2].z(), 1e-6f);
    EXPECT_NEAR(0.1f, (*drawable->glyph()->vertexArray())[2].x(), 1e-6f);
    // The shaft ends a fifth of the head's length past its base: 0.5 + 0.2 * 0.5 = 0.6, as 0.8 +
    // 0.2 * 0.2 = 0.84 before.
    EXPECT_NEAR(0.6f, (*drawable->glyph()->vertexArray())[6].z(), 1e-6f);

    // Picking before any draw computes the matrices itself.
    drawable->setVectors(glyphVec3Array({{0, 0, 0}}).p(), glyphVec3Array({{2, 0, 0}}).p());
    drawable->setIntersectable(true);
    Vector3<double> point;
    EXPECT_TRUE(drawable->rayIntersectCreateDetail(glyphRay({1.9, 0.02, 5}, {0, 0, -1}), &point, nullptr));
    // Picking leaves the cache empty; it is filled by drawing.
    EXPECT_EQ(0u, drawable->vectorMatrixCache()->size());
}

TEST_F(GlyphDrawablesGL, SimpleArrowsFromBuffersKeepTheLineWidthAndFollowTheDisplacement)
{
    ref<DrawableVectorsSimple> drawable = new DrawableVectorsSimple("u_transformationMatrix", "u_color");
    ref<Array<Vec3f>> starts = glyphVec3Array({{-0.8f, 0, 0}});
    drawable->setVectors(starts.p(), glyphVec3Array({{1.6f, 0, 0}}).p());
    drawable->setSingleColor(Color3f(0.0f, 1.0f, 0.0f));
    drawable->setLineWidth(3.0f);
    drawable->generate();

    ShaderProgram* program = context()->resourceManager()->getLinkedVectorSimpleShaderProgram(context());
    ASSERT_NE(nullptr, program);
    OpenGLFunctions* gl = context()->functions();
    // Differs from the drawable's width of 3, so the check after the draw shows that the earlier
    // width is restored.
    gl->glLineWidth(2.0f);
    m_recording->clearCalls();
    clearWindow(0.0f, 0.0f, 0.0f);
    draw(drawable.p(), program);
    EXPECT_EQ(3, m_recording->callCount("glBufferData")); // vertices, normals, combined indices
    // One call for the head triangles and one for the shaft line, both from the same index buffer.
    EXPECT_EQ(2, m_recording->callCount("glDrawRangeElements"));
    double lineWidth = 0.0;
    gl->auxFunctions()->glGetDoublev(0x0B21, &lineWidth); // GL_LINE_WIDTH
    EXPECT_EQ(2.0, lineWidth);
    // One vector takes 16 floats, one matrix.
    ASSERT_EQ(16u, drawable->vectorMatrixCache()->size());

    // The shaft (lines from byte offset 12) runs from the start to 0.84 of the arrow; the head
    // triangle lying in the view plane ends at the tip.
    const TestImage image = readBack();
    EXPECT_TRUE(ImageCompare::pixelNear(image, 40, 64, {0, 255, 0, 255}, 1));
    EXPECT_TRUE(ImageCompare::pixelNear(image, 40, 58, {0, 0, 0, 255}, 1));
    // The shaft ends near (-0.8 + 1.6 * 0.84 + 1) * 64 = 98.8, so at 110 just the head can have
    // drawn this pixel.
    EXPECT_TRUE(ImageCompare::pixelNear(image, 110, 64, {0, 255, 0, 255}, 1));
    const ImageCompare::Box box = ImageCompare::differingBox(image, {0, 0, 0, 255}, 2);
    EXPECT_NEAR(13, box.minX, 1);
    EXPECT_NEAR(115, box.maxX, 2); // the tip is a point

    // A new displacement value moves the cached arrows at the next draw.
    ref<Array<Vec3f>> undisplaced = glyphVec3Array({{-0.8f, -0.5f, 0}});
    ref<UniformFloat> scale = new UniformFloat("u_displacementScaleFactor", 0.0f);
    drawable->setUndisplacedVertices(undisplaced.p(), scale.p());
    // Setting undisplaced vertices empties the cache at once, as the matrices in it were computed
    // without them.
    EXPECT_EQ(0u, drawable->vectorMatrixCache()->size());
    draw(drawable.p(), program);
    // Element 13 is the y translation. A factor of 0 gives the undisplaced -0.5, and 1 gives the
    // start point's 0.
    EXPECT_FLOAT_EQ(-0.5f, (*drawable->vectorMatrixCache())[13]);
    // The value changes in the uniform without the drawable being called, so the next draw has to
    // notice it and compute the cached matrices again.
    scale->set(1.0f);
    draw(drawable.p(), program);
    EXPECT_FLOAT_EQ(0.0f, (*drawable->vectorMatrixCache())[13]);
}
