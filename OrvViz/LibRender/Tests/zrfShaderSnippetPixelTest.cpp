/*
 * Draws small shapes with programs generated from shader snippets and compares the pixels read
 * back with values worked out by hand. Each test builds its geometry, generates and links a
 * program, stores the uniform values as program defaults, then draws on a cleared black window.
 * Drawing uploads those defaults and the fixed uniforms, and deletes the program afterwards. Tests
 * that need another window size change it and run the fixture's teardown and setup again before
 * they create anything.
 */
#include "LibCore/zrfArray.h"
#include "LibCore/zrfColor4f.h"
#include "LibCore/zrfVector2.h"
#include "LibCore/zrfVector3.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfMatrixState.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfPrimitiveSetDirect.h"
#include "LibRender/zrfShader.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfShaderProgramGenerator.h"
#include "LibRender/zrfShaderSourceProvider.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibRender/zrfVertexBundle.h"
#include "Support/zrfGLTestFixture.h"
#include "Support/zrfImageCompare.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

using namespace zrf;

using SnippetIdent = ShaderSourceRepository::ShaderIdent;

namespace {

// Corners come as bottom left, bottom right, top left, top right, the order a four-vertex triangle
// strip needs. That is counter-clockwise as long as x0 < x1 and y0 < y1.
ref<Array<Vector3<float>>> quadCorners(float x0, float y0, float x1, float y1, bool counterClockwise = true)
{
    ref<Array<Vector3<float>>> v = new Array<Vector3<float>>(4);
    (*v)[0] = Vector3<float>(x0, y0, 0.0f);
    (*v)[1] = Vector3<float>(x1, y0, 0.0f);
    (*v)[2] = Vector3<float>(x0, y1, 0.0f);
    (*v)[3] = Vector3<float>(x1, y1, 0.0f);
    // Swapping left and right within each row reverses the winding while the quad covers the same
    // area.
    if (!counterClockwise) std::swap((*v)[0], (*v)[1]), std::swap((*v)[2], (*v)[3]);
    return v;
}

// The defaults fit the four corners from quadCorners; count must not exceed the number of vertices
// passed in.
ref<DrawableGeo> geoOf(Array<Vector3<float>>* vertices, int count = 4, PrimitiveType type = PT_TRIANGLE_STRIP)
{
    ref<DrawableGeo> geo = new DrawableGeo;
    geo->setVertexArray(vertices);
    ref<PrimitiveSetDirect> set = new PrimitiveSetDirect(type);
    set->setIndexCount(static_cast<size_t>(count));
    geo->addPrimitiveSet(set.p());
    return geo;
}

} // namespace

class SnippetPixelsGL : public GLTestFixture
{
protected:
    ref<ShaderProgram> program(std::initializer_list<SnippetIdent> vertex, std::initializer_list<SnippetIdent> fragment)
    {
        ShaderProgramGenerator gen("pixels", ShaderSourceProvider::instance(), *group()->capabilities());
        for (SnippetIdent ident : vertex) gen.addVertexCode(ident);
        for (SnippetIdent ident : fragment) gen.addFragmentCode(ident);
        ref<ShaderProgram> p = gen.generate();
        // ASSERT works only in functions returning void, so a failed link is recorded here with
        // the driver's log and the program is still returned. The check in draw then stops the
        // drawing.
        EXPECT_TRUE(p->linkProgram(context())) << p->programInfoLog(context()).toStdString();
        return p;
    }
    // The program must be current before uniforms are uploaded. A failed check leaves only this
    // function, so the caller still reads back the window.
    void draw(DrawableGeo* geo, ShaderProgram* p, const MatrixState& state)
    {
        ASSERT_TRUE(p->useProgram(context()));
        p->applyDefaultUniforms(context());
        p->applyFixedUniforms(context(), state);
        geo->render(context(), p, state);
        ShaderProgram::useNoProgram(context());
        // Comes after unbinding, because OpenGL merely marks a program for deletion while it is
        // current.
        p->deleteProgram(context());
    }
    // With identity matrices, vertex positions are clip coordinates: -1 to 1 spans the whole
    // window.
    MatrixState identityState() const
    {
        return MatrixState(Vector2<int>(0, 0), Vector2<unsigned int>(m_width, m_height), Mat4d(), Mat4d());
    }
    // Draws untransformed on black and reads the window back.
    TestImage drawOnBlack(DrawableGeo* geo, ShaderProgram* p)
    {
        clearWindow(0.0f, 0.0f, 0.0f);
        draw(geo, p, identityState());
        return readBack();
    }
};

TEST_F(SnippetPixelsGL, HeadlightShadesAtItsAnalyticValue)
{
    ref<DrawableGeo> quad = geoOf(quadCorners(-1.0f, -1.0f, 1.0f, 1.0f).p());
    ref<Array<Vector3<float>>> normals = new Array<Vector3<float>>(4);
    for (size_t i = 0; i < 4; ++i) (*normals)[i] = Vector3<float>(0.0f, 0.0f, 1.0f);
    quad->setNormalArray(normals.p());

    ref<ShaderProgram> p = program({ShaderSourceRepository::vs_Standard},
                                   {ShaderSourceRepository::src_Color, ShaderSourceRepository::light_Headlight, ShaderSourceRepository::fs_Standard});
    p->setDefaultUniform(new UniformFloat("u_color", Color4f(1.0f, 0.5f, 0.25f, 1.0f)));
    // Switches the highlight off, so only the ambient, diffuse and emissive terms enter the
    // expected colour.
    p->setDefaultUniform(new UniformFloat("u_specularIntensity", 0.0f));
    p->setDefaultUniform(new UniformFloat("u_ambientIntensity", 0.2f));
    // From the quad's centre the light lies 45 degrees off the normal (0, 0, 1), so the diffuse
    // cosine is 0.7071.
    p->setDefaultUniform(new UniformFloat("u_ecLightPosition", Vector3<float>(10.0f, 0.0f, 10.0f)));
    // The emissive part is added after shading: green is 0.76569 * 0.5 + 0.1 = 0.48284, which is
    // 123 of 255.
    p->setDefaultUniform(new UniformFloat("u_emissiveColor", Vector3<float>(0.0f, 0.1f, 0.0f)));
    // ambient 0.2 + diffuse 0.8 * cos 45 degrees = 0.76569, then the emissive green.
    EXPECT_TRUE(ImageCompare::pixelNear(drawOnBlack(quad.p(), p.p()), 64, 64, {195, 123, 49, 255}, 2));
}

TEST_F(SnippetPixelsGL, TwoSidedColorShowsBackColorOnBackFaces)
{
    ref<Array<Vector3<float>>> vertices = new Array<Vector3<float>>(8);
    ref<Array<Vector3<float>>> front = quadCorners(-1.0f, -1.0f, 0.0f, 1.0f);
    ref<Array<Vector3<float>>> back = quadCorners(0.0f, -1.0f, 1.0f, 1.0f, false);
    // Vertices 0 to 3 are the left half facing the viewer, 4 to 7 the right half with reversed
    // winding.
    for (size_t i = 0; i < 4; ++i) (*vertices)[i] = (*front)[i], (*vertices)[i + 4] = (*back)[i];
    ref<DrawableGeo> geo = new DrawableGeo;
    geo->setVertexArray(vertices.p());
    // Two separate strips, because a single strip over all eight vertices would add triangles
    // joining the halves.
    for (size_t start : {0u, 4u})
    {
        ref<PrimitiveSetDirect> set = new PrimitiveSetDirect(PT_TRIANGLE_STRIP);
        set->setStartIndex(start);
        set->setIndexCount(4);
        geo->addPrimitiveSet(set.p());
    }
    ref<ShaderProgram> p = program({ShaderSourceRepository::vs_Minimal}, {ShaderSourceRepository::src_TwoSidedColor, ShaderSourceRepository::fs_Unlit});
    p->setDefaultUniform(new UniformFloat("u_color", Color4f(1.0f, 0.0f, 0.0f, 1.0f)));
    p->setDefaultUniform(new UniformFloat("u_backColor", Color4f(0.0f, 0.0f, 1.0f, 1.0f)));
    const TestImage image = drawOnBlack(geo.p(), p.p());
    EXPECT_TRUE(ImageCompare::pixelNear(image, 32, 64, {255, 0, 0, 255}, 1));
    EXPECT_TRUE(ImageCompare::pixelNear(image, 96, 64, {0, 0, 255, 255}, 1));
}

TEST_F(SnippetPixelsGL, ModeShapeAtHalfDrawsHalfway)
{
    ref<DrawableGeo> quad = geoOf(quadCorners(0.25f, -0.25f, 0.75f, 0.25f).p());
    // Here the drawn vertices are the displaced shape and this attribute holds the undisplaced
    // one. A factor of 0.5 puts the left edge at (-0.75 + 0.25) / 2 = -0.25 and the right edge at
    // 0.25, so the quad straddles the centre.
    quad->setVertexAttribute(new Vec3fVertexAttribute("a_undispVertex", quadCorners(-0.75f, -0.25f, -0.25f, 0.25f).p()));
    ref<ShaderProgram> p = program({ShaderSourceRepository::vs_Minimal_ModeShape}, {ShaderSourceRepository::src_Color, ShaderSourceRepository::fs_Unlit});
    p->setDefaultUniform(new UniformFloat("u_color", Color4f(0.0f, 1.0f, 0.0f, 1.0f)));
    p->setDefaultUniform(new UniformFloat("u_modeShapeFactor", 0.5f));
    const TestImage image = drawOnBlack(quad.p(), p.p());
    EXPECT_TRUE(ImageCompare::pixelNear(image, 64, 64, {0, 255, 0, 255}, 1));
    EXPECT_TRUE(ImageCompare::pixelNear(image, 16, 64, {0, 0, 0, 255}, 1));
    EXPECT_TRUE(ImageCompare::pixelNear(image, 112, 64, {0, 0, 0, 255}, 1));
}

TEST_F(SnippetPixelsGL, DistanceScaledPointHasTheSphereDiameter)
{
    m_width = 256;
    m_height = 256;
    // The fixture is torn down and set up again so that the new size takes effect. This must come
    // before any geometry or program is made, since those belong to the current context.
    TearDown();
    SetUp();
    ref<Array<Vector3<float>>> centre = new Array<Vector3<float>>(1);
    (*centre)[0] = Vector3<float>(0.0f, 0.0f, 0.0f);
    ref<DrawableGeo> point = geoOf(centre.p(), 1, PT_POINTS);
    ref<ShaderProgram> p = program({ShaderSourceRepository::vs_DistanceScaledPoints}, {ShaderSourceRepository::src_Color, ShaderSourceRepository::fs_Unlit});
    p->setDefaultUniform(new UniformFloat("u_color", Color4f(1.0f, 1.0f, 1.0f, 1.0f)));
    p->setDefaultUniform(new UniformFloat("u_pointRadius", 1.0f));
    // Orthographic (w = 1) with a pixel height of 0.01 at unit distance.
    Mat4d projection;
    projection.setIdentity();
    // Shows 2 * 1.28 = 2.56 units across 256 pixels, hence 0.01 units per pixel. The sphere of
    // radius 1 is 2 units wide, which makes 200 pixels.
    projection(0, 0) = 1.0 / 1.28;
    projection(1, 1) = 1.0 / 1.28;
    const MatrixState state(Vector2<int>(0, 0), Vector2<unsigned int>(m_width, m_height), projection, Mat4d());
    ASSERT_NEAR(0.01, state.pixelHeightAtUnitDistance(), 1e-6);
    // Desktop OpenGL ignores the point size written by a vertex shader unless this is enabled.
    context()->functions()->glEnable(0x8642); // GL_PROGRAM_POINT_SIZE
    clearWindow(0.0f, 0.0f, 0.0f);
    draw(point.p(), p.p(), state);
    context()->functions()->glDisable(0x8642);
    // Both ends of the box are inclusive, hence the + 1 in the sizes below.
    const ImageCompare::Box box = ImageCompare::differingBox(readBack(), {0, 0, 0, 255}, 10);
    EXPECT_EQ(200, box.maxX - box.minX + 1);
    EXPECT_EQ(200, box.maxY - box.minY + 1);
}

TEST_F(SnippetPixelsGL, GradientShowsTheMiddleColourAtTheMiddleRow)
{
    // An odd height gives a true middle row: the centre of row 64 is at 64.5 / 129 = 0.5. An even
    // height has no row there.
    m_height = 129;
    TearDown();
    SetUp();
    // The corners run from 0 to 1, yet the bottom and top rows are expected to be covered: this
    // vertex snippet stretches the unit square over the window.
    ref<DrawableGeo> quad = geoOf(quadCorners(0.0f, 0.0f, 1.0f, 1.0f).p());
    ref<ShaderProgram> p = program({ShaderSourceRepository::vs_FullScreenQuad}, {ShaderSourceRepository::fs_GradientTopMiddleBottom});
    p->setDefaultUniform(new UniformFloat("u_topColor", Color4f(1.0f, 0.0f, 0.0f, 1.0f)));
    p->setDefaultUniform(new UniformFloat("u_middleColor", Color4f(0.0f, 1.0f, 0.0f, 1.0f)));
    p->setDefaultUniform(new UniformFloat("u_bottomColor", Color4f(0.0f, 0.0f, 1.0f, 1.0f)));
    const TestImage image = drawOnBlack(quad.p(), p.p());
    EXPECT_TRUE(ImageCompare::pixelNear(image, 64, 64, {0, 255, 0, 255}, 2));
    // Row 0 is the bottom of the image. Its centre lies half a pixel inside the edge, so a linear
    // blend mixes in about 0.5 / 64.5 of the middle colour, or 2 of 255, which the tolerance of 3
    // allows.
    EXPECT_TRUE(ImageCompare::pixelNear(image, 64, 0, {0, 0, 255, 255}, 3));
    EXPECT_TRUE(ImageCompare::pixelNear(image, 64, 128, {255, 0, 0, 255}, 3));
}
