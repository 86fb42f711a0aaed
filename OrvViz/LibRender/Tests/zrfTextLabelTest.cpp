#include "LibCore/zrfPlane.h"
#include "LibCore/zrfRay.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfClipPlaneSet.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfDrawableText.h"
#include "LibRender/zrfDrawableTextDetectVisible.h"
#include "LibRender/zrfFixedAtlasFont.h"
#include "LibRender/zrfMatrixState.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibRender/zrfOpenGLResourceManager.h"
#include "LibRender/zrfPrimitiveSetDirect.h"
#include "LibRender/zrfRenderStateDepth.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfTextDrawer3d.h"
#include "LibRender/zrfUniformFloat.h"
#include "Support/zrfGLTestFixture.h"
#include "Support/zrfImageCompare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

using namespace zrf;

namespace {

const Vector3<float> kLabelTestX(1.0f, 0.0f, 0.0f);
const Vector3<float> kLabelTestUp2(0.0f, 2.0f, 0.0f);

ref<Ray> downwardRay(double x, double y)
{
    ref<Ray> ray = new Ray;
    ray->setOrigin(Vector3<double>(x, y, 10.0));
    ray->setDirection(Vector3<double>(0.0, 0.0, -1.0));
    return ray;
}

} // namespace

TEST(TextDrawer3d, UpLengthSetsTheCapitalHeightAndLinesStackByLineSpacing)
{
    ref<FixedAtlasFont> font = new FixedAtlasFont(FixedAtlasFont::STANDARD);
    const Vector3<float> origin(0.0f, 0.0f, 0.0f);
    // Up length 2 over an 'A' of 8 pixels: 0.25 units per pixel.
    const BoundingBox one = TextDrawer3d::textBoundingBox("A", origin, kLabelTestX, kLabelTestUp2, font.p(), TextDrawer::VA_BASELINE);
    EXPECT_DOUBLE_EQ(0.0, one.min().y());
    EXPECT_DOUBLE_EQ(2.0, one.max().y());
    EXPECT_DOUBLE_EQ(-0.25, one.min().x());
    EXPECT_DOUBLE_EQ(2.0, one.max().x());
    const BoundingBox two = TextDrawer3d::textBoundingBox("A\nA", origin, kLabelTestX, kLabelTestUp2, font.p(), TextDrawer::VA_BASELINE);
    EXPECT_DOUBLE_EQ(0.0, two.min().y());
    EXPECT_DOUBLE_EQ(3.5 + 2.0, two.max().y());
    // The descender of 'g' (3 pixels) touches the position line with VA_BOTTOM.
    const BoundingBox bottom = TextDrawer3d::textBoundingBox("g", origin, kLabelTestX, kLabelTestUp2, font.p(), TextDrawer::VA_BOTTOM);
    EXPECT_DOUBLE_EQ(0.0, bottom.min().y());
    EXPECT_FALSE(TextDrawer3d::textBoundingBox("\n", origin, kLabelTestX, kLabelTestUp2, font.p(), TextDrawer::VA_BASELINE).isValid());
    EXPECT_EQ(-9, TextDrawer3d::getVerticalAlignmentInPixels(font.p(), TextDrawer::VA_TOP));
    EXPECT_EQ(3, TextDrawer3d::getVerticalAlignmentInPixels(font.p(), TextDrawer::VA_BOTTOM));
}

TEST(TextDrawer3d, RayThroughAGlyphPicksItAndThroughTheGapDoesNot)
{
    ref<FixedAtlasFont> font = new FixedAtlasFont(FixedAtlasFont::STANDARD);
    const Vector3<float> origin(0.0f, 0.0f, 0.0f);
    Vector3<double> hit;
    EXPECT_TRUE(TextDrawer3d::pickText(*downwardRay(1.0, 1.0), "A", origin, kLabelTestX, kLabelTestUp2, font.p(), TextDrawer::VA_BASELINE, &hit));
    EXPECT_NEAR(1.0, hit.x(), 1e-6);
    EXPECT_NEAR(1.0, hit.y(), 1e-6);
    EXPECT_NEAR(0.0, hit.z(), 1e-6);
    EXPECT_FALSE(TextDrawer3d::pickText(*downwardRay(1.0, 2.5), "A", origin, kLabelTestX, kLabelTestUp2, font.p(), TextDrawer::VA_BASELINE, nullptr));

    // Between the quads of two 'l's.
    const ref<Glyph> l = font->getGlyph(L'l');
    const double s = 0.25;
    const double firstRight = (l->horizontalBearingX() + static_cast<int>(l->width())) * s;
    const double secondLeft = (static_cast<int>(font->advance(L'l', L'l')) + l->horizontalBearingX()) * s;
    ASSERT_LT(firstRight, secondLeft);
    const double y = (l->horizontalBearingY() - 1) * s;
    EXPECT_FALSE(TextDrawer3d::pickText(*downwardRay(0.5 * (firstRight + secondLeft), y), "ll", origin, kLabelTestX, kLabelTestUp2, font.p(),
                                        TextDrawer::VA_BASELINE, nullptr));
    EXPECT_TRUE(TextDrawer3d::pickText(*downwardRay(secondLeft + 0.01, y), "ll", origin, kLabelTestX, kLabelTestUp2, font.p(), TextDrawer::VA_BASELINE, nullptr));
}

class TextLabelGL : public GLTestFixture
{
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        m_font = new FixedAtlasFont(FixedAtlasFont::STANDARD);
        m_camera = new Camera;
        m_camera->setViewport(0, 0, m_width, m_height);
    }
    void usePerspective() { m_camera->setProjectionAsPerspective(40.0, 1.0, 100.0), lookDownZ(); }
    void useOrtho() { m_camera->setProjectionAsOrtho(16.0, 0.1, 100.0), lookDownZ(); }
    void lookDownZ() { m_camera->setFromLookAt(Vector3<double>(0.0, 0.0, 10.0), Vector3<double>(0.0, 0.0, 0.0), Vector3<double>(0.0, 1.0, 0.0)); }

    // An opaque green quad in the plane z = 0, written to the depth buffer.
    void drawOpaqueQuad(float x0, float y0, float x1, float y1)
    {
        ref<Array<Vector3<float>>> v = new Array<Vector3<float>>(4);
        (*v)[0] = Vector3<float>(x0, y0, 0.0f);
        (*v)[1] = Vector3<float>(x1, y0, 0.0f);
        (*v)[2] = Vector3<float>(x0, y1, 0.0f);
        (*v)[3] = Vector3<float>(x1, y1, 0.0f);
        ref<DrawableGeo> geo = new DrawableGeo;
        geo->setVertexArray(v.p());
        ref<PrimitiveSetDirect> set = new PrimitiveSetDirect(PT_TRIANGLE_STRIP);
        set->setIndexCount(4);
        geo->addPrimitiveSet(set.p());
        ShaderProgram* program = unlitProgram();
        ASSERT_TRUE(program->useProgram(context()));
        program->applyFixedUniforms(context(), MatrixState(*m_camera));
        program->applyUniform(context(), UniformFloat("u_color", Color4f(0.0f, 1.0f, 0.0f, 1.0f)));
        RenderStateDepth(true, RenderStateDepth::LESS, true).applyOpenGL(context());
        geo->render(context(), program, MatrixState(*m_camera));
    }
    ShaderProgram* unlitProgram() { return group()->resourceManager()->getLinkedUnlitColorShaderProgram(context()); }
    void probe(DrawableTextDetectVisible* detector)
    {
        ShaderProgram* nudge = group()->resourceManager()->getLinkedNudgeShaderProgram(context());
        ASSERT_TRUE(nudge->useProgram(context()));
        nudge->clearUniformApplyTracking();
        nudge->applyFixedUniforms(context(), MatrixState(*m_camera));
        detector->render(context(), nudge, MatrixState(*m_camera));
    }
    Vector3<double> windowOf(const Vector3<float>& point)
    {
        Vector3<double> window;
        EXPECT_TRUE(m_camera->project(Vector3<double>(point), &window));
        return window;
    }
    // Whether a label box (the default light-yellow background) lies just above and right of the anchor.
    bool labelShownAt(const TestImage& image, const Vector3<float>& anchor)
    {
        const Vector3<double> w = windowOf(anchor);
        const int x = static_cast<int>(std::floor(w.x() + 0.5)) + 3;
        const int y = static_cast<int>(std::floor(w.y() + 0.5)) + 3;
        const uint8_t* p = image.pixel(x, y);
        return std::abs(p[0] - 255) <= 3 && std::abs(p[1] - 255) <= 3 && std::abs(p[2] - 204) <= 3;
    }

    ref<FixedAtlasFont> m_font;
    ref<Camera> m_camera;
};

TEST_F(TextLabelGL, ThreeDimensionalTextCoversItsBoundingBoxOnBothPipelines)
{
    useOrtho();
    const Vector3<float> position(-1.0f, -1.0f, 0.0f);
    const BoundingBox box = TextDrawer3d::textBoundingBox("A", position, kLabelTestX, kLabelTestUp2, m_font.p(), TextDrawer::VA_BASELINE);
    const Vector3<double> low = windowOf(Vector3<float>(box.min()));
    const Vector3<double> high = windowOf(Vector3<float>(box.max()));
    for (bool software : {false, true})
    {
        SCOPED_TRACE(software ? "software" : "shader");
        if (software) ShaderProgram::useNoProgram(context()), overrideLegacyCapabilities();
        ref<TextDrawer3d> drawer = new TextDrawer3d(m_font.p());
        drawer->setTextColor(Color3f(1.0f, 1.0f, 1.0f));
        drawer->addText("A", position, kLabelTestX, kLabelTestUp2);
        clearWindow(0.0f, 0.0f, 0.0f);
        if (software)
        {
            m_camera->applyOpenGL(context());
            drawer->renderSoftware(context(), MatrixState(*m_camera));
        }
        else
        {
            drawer->render(context(), MatrixState(*m_camera));
        }
        const ImageCompare::Box ink = ImageCompare::differingBox(readBack(), {0, 0, 0, 255}, 60);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_NEAR(low.x(), ink.minX, 1.5);
        EXPECT_NEAR(high.x() - 1.0, ink.maxX, 1.5);
        EXPECT_NEAR(low.y(), ink.minY, 1.5);
        EXPECT_NEAR(high.y() - 1.0, ink.maxY, 1.5);
    }
}

TEST_F(TextLabelGL, LabelsBehindOpaqueGeometryAreHidden)
{
    usePerspective();
    const std::vector<Vector3<float>> anchors = {Vector3<float>(-2.0f, 0.0f, -1.0f), Vector3<float>(2.0f, 0.0f, -1.0f), Vector3<float>(-2.0f, 2.0f, 1.0f)};
    ref<DrawableTextDetectVisible> detector = new DrawableTextDetectVisible(anchors, 0);
    EXPECT_FALSE(detector->isLabelVisible(0)); // before the first probe
    ref<DrawableText> labels = new DrawableText;
    labels->setFont(m_font.p());
    labels->setLabelVisibilityQuery(detector.p());
    for (size_t i = 0; i < anchors.size(); ++i) labels->addText(String("L") + String(static_cast<int>(i)), anchors[i]);

    clearWindow(0.0f, 0.0f, 0.0f);
    drawOpaqueQuad(-5.0f, -5.0f, 0.0f, 1.5f);
    probe(detector.p());
    EXPECT_FALSE(detector->isLabelVisible(0));
    EXPECT_TRUE(detector->isLabelVisible(1));
    EXPECT_TRUE(detector->isLabelVisible(2));
    EXPECT_FALSE(detector->isLabelVisible(3));

    labels->render(context(), unlitProgram(), MatrixState(*m_camera));
    const TestImage image = readBack();
    EXPECT_FALSE(labelShownAt(image, anchors[0]));
    EXPECT_TRUE(ImageCompare::pixelNear(image, static_cast<int>(windowOf(anchors[0]).x()) + 3, static_cast<int>(windowOf(anchors[0]).y()) + 3,
                                        {0, 255, 0, -1}, 8));
    EXPECT_TRUE(labelShownAt(image, anchors[1]));
    EXPECT_TRUE(labelShownAt(image, anchors[2]));
}

TEST_F(TextLabelGL, AtMostTheNearestMaximumLabelsAreProbedAndDrawn)
{
    usePerspective();
    // Inserted farthest first; the eye is at z = 10.
    const std::vector<Vector3<float>> anchors = {Vector3<float>(-3.0f, 2.0f, -4.0f), Vector3<float>(-3.0f, -3.0f, -3.0f), Vector3<float>(-1.0f, 0.0f, 0.0f),
                                                 Vector3<float>(1.0f, -2.5f, -1.0f), Vector3<float>(2.5f, 1.5f, -2.0f)};
    ref<DrawableTextDetectVisible> detector = new DrawableTextDetectVisible(anchors, 2);
    clearWindow(0.0f, 0.0f, 0.0f);
    probe(detector.p());
    const std::vector<bool> expected = {false, false, true, true, false};
    for (size_t i = 0; i < anchors.size(); ++i) EXPECT_EQ(expected[i], detector->isLabelVisible(i)) << i;

    ref<DrawableText> labels = new DrawableText;
    labels->setFont(m_font.p());
    labels->setCheckPosVisible(false);
    labels->setMaxNumLabelsToDraw(2);
    for (const Vector3<float>& anchor : anchors) labels->addText("L", anchor);
    clearWindow(0.0f, 0.0f, 0.0f);
    labels->render(context(), unlitProgram(), MatrixState(*m_camera));
    const TestImage image = readBack();
    for (size_t i = 0; i < anchors.size(); ++i) EXPECT_EQ(expected[i], labelShownAt(image, anchors[i])) << i;

    // Without a limit every label shows.
    labels->setMaxNumLabelsToDraw(0);
    clearWindow(0.0f, 0.0f, 0.0f);
    labels->render(context(), unlitProgram(), MatrixState(*m_camera));
    const TestImage all = readBack();
    for (size_t i = 0; i < anchors.size(); ++i) EXPECT_TRUE(labelShownAt(all, anchors[i])) << i;
}

TEST_F(TextLabelGL, ClippedAnchorsAreNeverDrawn)
{
    usePerspective();
    const std::vector<Vector3<float>> anchors = {Vector3<float>(-2.0f, 0.0f, 0.0f), Vector3<float>(2.0f, 0.0f, 0.0f)};
    ref<ClipPlaneSet> clipping = new ClipPlaneSet;
    clipping->addPlane(Plane(1.0, 0.0, 0.0, 0.0)); // clips x < 0

    ref<DrawableTextDetectVisible> detector = new DrawableTextDetectVisible(anchors, 0);
    detector->setClipPlaneSet(clipping.p());
    ref<DrawableText> labels = new DrawableText;
    labels->setFont(m_font.p());
    labels->setLabelVisibilityQuery(detector.p());
    labels->setClipPlaneSet(clipping.p());
    labels->addText("Clipped", anchors[0]);
    labels->addText("Shown", anchors[1]);

    clearWindow(0.0f, 0.0f, 0.0f);
    probe(detector.p());
    EXPECT_FALSE(detector->isLabelVisible(0));
    EXPECT_TRUE(detector->isLabelVisible(1));
    for (bool check : {true, false})
    {
        labels->setCheckPosVisible(check);
        clearWindow(0.0f, 0.0f, 0.0f);
        labels->render(context(), unlitProgram(), MatrixState(*m_camera));
        const TestImage image = readBack();
        EXPECT_FALSE(labelShownAt(image, anchors[0]));
        EXPECT_TRUE(labelShownAt(image, anchors[1]));
    }
}

TEST_F(TextLabelGL, ScreenLabelPickReturnsTheRayOriginOrTheAnchor)
{
    usePerspective();
    ref<DrawableText> labels = new DrawableText;
    labels->setFont(m_font.p());
    const Vector3<float> anchor(1.0f, 1.0f, 0.0f);
    labels->addText("Pick", anchor);
    EXPECT_EQ(16u, labels->vertexCount());
    EXPECT_EQ(8u, labels->triangleCount());

    const Vector3<double> w = windowOf(anchor);
    ref<Ray> ray = m_camera->rayFromWindowCoordinates(static_cast<int>(w.x()) + 4, static_cast<int>(w.y()) + 4);
    ASSERT_TRUE(ray.notNull());
    Vector3<double> hit;
    ASSERT_TRUE(labels->rayIntersect(*ray, *m_camera, &hit, nullptr));
    EXPECT_NEAR(0.0, (hit - ray->origin()).length(), 1e-9);
    labels->setUseDepthBuffer(true);
    ASSERT_TRUE(labels->rayIntersect(*ray, *m_camera, &hit, nullptr));
    EXPECT_NEAR(0.0, (hit - Vector3<double>(anchor)).length(), 1e-6);
    ref<Ray> away = m_camera->rayFromWindowCoordinates(static_cast<int>(w.x()) - 4, static_cast<int>(w.y()) - 4);
    EXPECT_FALSE(labels->rayIntersect(*away, *m_camera, &hit, nullptr));
}
