/*
 * Checks text anchored at points in a scene: glyph quads lying in a plane, screen-aligned label
 * boxes, and the depth probe that decides which labels show. Plain tests compare bounding boxes
 * and ray hits with font metrics and need no window. The first window fixture draws through a
 * camera, reads the pixels back and looks for them where the same camera projects the anchor. For
 * occlusion the order is opaque geometry, then the probe, then the labels, since the labels ask
 * the detector for the probe's results. The second window fixture counts draw calls and glyph
 * lookups to show that the cost of a frame follows the view and not the text length. Loops over
 * both pipelines run the shader pass first, because nothing in them undoes the switch to fixed
 * function.
 */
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
#include "LibRender/zrfTextDrawingUtils.h"
#include "LibRender/zrfUniformFloat.h"
#include "Support/zrfGLTestFixture.h"
#include "Support/zrfImageCompare.h"
#include "Support/zrfRecordingGLTestFixture.h"
#include "zrfLegendTestFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace zrf;

namespace {

const Vector3<float> kLabelTestX(1.0f, 0.0f, 0.0f);
const Vector3<float> kLabelTestUp2(0.0f, 2.0f, 0.0f);

// Starts at z = 10 and runs straight down z, so it meets the plane z = 0 at exactly (x, y), and an
// expected hit can be read off the arguments.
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
    // The box is that of the glyph's quad and not of the advance: at 0.25 units a pixel it runs
    // from one pixel left of the origin (-0.25) to 8 pixels right of it (2.0).
    EXPECT_DOUBLE_EQ(-0.25, one.min().x());
    EXPECT_DOUBLE_EQ(2.0, one.max().x());
    const BoundingBox two = TextDrawer3d::textBoundingBox("A\nA", origin, kLabelTestX, kLabelTestUp2, font.p(), TextDrawer::VA_BASELINE);
    EXPECT_DOUBLE_EQ(0.0, two.min().y());
    // The last line stands on the position and earlier ones stack above it. The upper 'A' starts
    // one line spacing up, 14 pixels * 0.25 = 3.5, and adds its own height of 2.
    EXPECT_DOUBLE_EQ(3.5 + 2.0, two.max().y());
    // The descender of 'g' (3 pixels) touches the position line with VA_BOTTOM.
    const BoundingBox bottom = TextDrawer3d::textBoundingBox("g", origin, kLabelTestX, kLabelTestUp2, font.p(), TextDrawer::VA_BOTTOM);
    EXPECT_DOUBLE_EQ(0.0, bottom.min().y());
    // Two empty lines hold no glyph, so nothing extends the box and it stays invalid instead of
    // shrinking to a point at the origin.
    EXPECT_FALSE(TextDrawer3d::textBoundingBox("\n", origin, kLabelTestX, kLabelTestUp2, font.p(), TextDrawer::VA_BASELINE).isValid());
    // These offsets are in font pixels, before the scaling by the up vector. A negative one moves
    // the text down, so that its top meets the position; a positive one lifts the descender onto
    // it.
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
    // y = 2.5 is above the capital height of 2. The null hit pointer shows that a caller who only
    // wants a yes or no may leave the point out.
    EXPECT_FALSE(TextDrawer3d::pickText(*downwardRay(1.0, 2.5), "A", origin, kLabelTestX, kLabelTestUp2, font.p(), TextDrawer::VA_BASELINE, nullptr));

    // Between the quads of two 'l's.
    const ref<Glyph> l = font->getGlyph(L'l');
    const double s = 0.25;
    // Right edge of the first quad: left bearing plus bitmap width, in pixels, scaled to units.
    // The second quad's left edge below is the pen advance plus the same bearing.
    const double firstRight = (l->horizontalBearingX() + static_cast<int>(l->width())) * s;
    const double secondLeft = (static_cast<int>(font->advance(L'l', L'l')) + l->horizontalBearingX()) * s;
    // Fatal, because without a gap the midpoint used below would lie on a glyph and the miss would
    // prove nothing.
    ASSERT_LT(firstRight, secondLeft);
    // One pixel below the top of the glyph, so that the height is inside the quad and only x
    // decides between hit and miss.
    const double y = (l->horizontalBearingY() - 1) * s;
    EXPECT_FALSE(TextDrawer3d::pickText(*downwardRay(0.5 * (firstRight + secondLeft), y), "ll", origin, kLabelTestX, kLabelTestUp2, font.p(),
                                        TextDrawer::VA_BASELINE, nullptr));
    // The same height, 0.01 units (0.04 pixels) inside the second quad. A hit here shows that the
    // miss above came from the gap and not from a wrong y.
    EXPECT_TRUE(TextDrawer3d::pickText(*downwardRay(secondLeft + 0.01, y), "ll", origin, kLabelTestX, kLabelTestUp2, font.p(), TextDrawer::VA_BASELINE, nullptr));
}

// Window fixture with a font and a camera whose viewport equals the window, so that projected
// points can be used directly as pixel coordinates of the image read back.
class TextLabelGL : public GLTestFixture
{
protected:
    // The base set-up has to run first, since the camera's viewport is taken from the window size.
    void SetUp() override
    {
        GLTestFixture::SetUp();
        m_font = new FixedAtlasFont(FixedAtlasFont::STANDARD);
        m_camera = new Camera;
        m_camera->setViewport(0, 0, m_width, m_height);
    }
    void usePerspective() { m_camera->setProjectionAsPerspective(40.0, 1.0, 100.0), lookDownZ(); }
    void useOrtho() { m_camera->setProjectionAsOrtho(16.0, 0.1, 100.0), lookDownZ(); }
    // The eye is at z = 10 looking at the origin, so a point's depth in view is 10 - z and a
    // larger z is nearer.
    void lookDownZ() { m_camera->setFromLookAt(Vector3<double>(0.0, 0.0, 10.0), Vector3<double>(0.0, 0.0, 0.0), Vector3<double>(0.0, 1.0, 0.0)); }

    // An opaque green quad in the plane z = 0, written to the depth buffer.
    void drawOpaqueQuad(float x0, float y0, float x1, float y1)
    {
        // Corner order for a triangle strip: lower left, lower right, upper left, upper right.
        // Swapping the last two would leave part of the quad uncovered.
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
        // A failed ASSERT_TRUE returns from the enclosing function, which therefore has to return
        // void. The program must be current before its uniforms are set.
        ASSERT_TRUE(program->useProgram(context()));
        program->applyFixedUniforms(context(), MatrixState(*m_camera));
        program->applyUniform(context(), UniformFloat("u_color", Color4f(0.0f, 1.0f, 0.0f, 1.0f)));
        // Depth writes must be on here: the probe that follows compares the anchors with the
        // depths this quad leaves behind.
        RenderStateDepth(true, RenderStateDepth::LESS, true).applyOpenGL(context());
        geo->render(context(), program, MatrixState(*m_camera));
    }
    ShaderProgram* unlitProgram() { return group()->resourceManager()->getLinkedUnlitColorShaderProgram(context()); }
    // Runs the detector's pass with the nudge program and the current camera. It has to come after
    // the opaque geometry and before any isLabelVisible() call or label drawing that relies on the
    // result.
    void probe(DrawableTextDetectVisible* detector)
    {
        ShaderProgram* nudge = group()->resourceManager()->getLinkedNudgeShaderProgram(context());
        ASSERT_TRUE(nudge->useProgram(context()));
        nudge->clearUniformApplyTracking();
        nudge->applyFixedUniforms(context(), MatrixState(*m_camera));
        detector->render(context(), nudge, MatrixState(*m_camera));
    }
    // The expectation inside reports an anchor that cannot be projected, rather than letting a
    // test go on unnoticed with a meaningless position.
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
        // Rounds to the nearest pixel and steps 3 further in, away from the box's corner at the
        // anchor: a projected x of 40.6 becomes 41, and pixel 44 is sampled.
        const int x = static_cast<int>(std::floor(w.x() + 0.5)) + 3;
        const int y = static_cast<int>(std::floor(w.y() + 0.5)) + 3;
        // No range check is made here, so an anchor must project far enough inside the window for
        // the 3 pixel step to stay in the image.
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
    // Under an orthographic camera facing the text plane the box projects to an upright rectangle,
    // so its two extreme corners give the expected limits of the ink.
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
            // The fixed-function pipeline takes its matrices from OpenGL state and not from
            // uniforms, so the camera has to load them before the draw.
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
        // An edge at window x covers pixels up to x - 1, hence the 1 taken off the upper limits.
        // The 1.5 leaves room for rounding and faint glyph edges.
        EXPECT_NEAR(high.x() - 1.0, ink.maxX, 1.5);
        EXPECT_NEAR(low.y(), ink.minY, 1.5);
        EXPECT_NEAR(high.y() - 1.0, ink.maxY, 1.5);
    }
}

TEST_F(TextLabelGL, LabelsBehindOpaqueGeometryAreHidden)
{
    usePerspective();
    const std::vector<Vector3<float>> anchors = {Vector3<float>(-2.0f, 0.0f, -1.0f), Vector3<float>(2.0f, 0.0f, -1.0f), Vector3<float>(-2.0f, 2.0f, 1.0f)};
    // A maximum of 0 sets no limit, so all three anchors are probed and only depth can hide one.
    ref<DrawableTextDetectVisible> detector = new DrawableTextDetectVisible(anchors, 0);
    EXPECT_FALSE(detector->isLabelVisible(0)); // before the first probe
    ref<DrawableText> labels = new DrawableText;
    labels->setFont(m_font.p());
    labels->setLabelVisibilityQuery(detector.p());
    for (size_t i = 0; i < anchors.size(); ++i) labels->addText(String("L") + String(static_cast<int>(i)), anchors[i]);

    clearWindow(0.0f, 0.0f, 0.0f);
    // Seen from z = 10, the sight line to anchor 0 crosses z = 0 at x = -2 * 10 / 11 = -1.8, y =
    // 0, inside the quad, so the quad hides it. The line to anchor 1 crosses at x = 1.8, right of
    // the quad. Anchor 2 is in front of the plane.
    drawOpaqueQuad(-5.0f, -5.0f, 0.0f, 1.5f);
    probe(detector.p());
    EXPECT_FALSE(detector->isLabelVisible(0));
    EXPECT_TRUE(detector->isLabelVisible(1));
    EXPECT_TRUE(detector->isLabelVisible(2));
    // Only indices 0 to 2 exist. An index past the end answers false.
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
    // The depths in view are 14, 13, 10, 11 and 12 in index order, so the two nearest are indices
    // 2 and 3. Taking the first two or the last two inserted would give a different answer.
    const std::vector<bool> expected = {false, false, true, true, false};
    for (size_t i = 0; i < anchors.size(); ++i) EXPECT_EQ(expected[i], detector->isLabelVisible(i)) << i;

    ref<DrawableText> labels = new DrawableText;
    labels->setFont(m_font.p());
    // With the visibility check off and no detector set, the limit is tested on the labels' own
    // sorting by distance.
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
    // Detector and labels each get the plane set, as each does its own clipping: the detector for
    // its answers, the labels for what they draw.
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
    // With the check off the detector's answer is not used, so the labels' own clipping alone has
    // to keep the first one away.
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
    // One quad for each of the 4 characters: 4 * 4 vertices and 4 * 2 triangles. The box behind
    // the text is not counted.
    EXPECT_EQ(16u, labels->vertexCount());
    EXPECT_EQ(8u, labels->triangleCount());

    const Vector3<double> w = windowOf(anchor);
    // Four pixels right of and above the anchor is inside the label's box, which grows up and to
    // the right from there. The ray further down goes 4 pixels the other way and misses.
    ref<Ray> ray = m_camera->rayFromWindowCoordinates(static_cast<int>(w.x()) + 4, static_cast<int>(w.y()) + 4);
    ASSERT_TRUE(ray.notNull());
    Vector3<double> hit;
    ASSERT_TRUE(labels->rayIntersect(*ray, *m_camera, &hit, nullptr));
    // Without the depth buffer a label lies over the whole scene, so its hit is put at the ray's
    // origin, ahead of any other hit. With it, the hit is the anchor itself and not the point
    // where the ray crosses the box.
    EXPECT_NEAR(0.0, (hit - ray->origin()).length(), 1e-9);
    labels->setUseDepthBuffer(true);
    ASSERT_TRUE(labels->rayIntersect(*ray, *m_camera, &hit, nullptr));
    EXPECT_NEAR(0.0, (hit - Vector3<double>(anchor)).length(), 1e-6);
    ref<Ray> away = m_camera->rayFromWindowCoordinates(static_cast<int>(w.x()) - 4, static_cast<int>(w.y()) - 4);
    EXPECT_FALSE(labels->rayIntersect(*away, *m_camera, &hit, nullptr));
}

namespace {

// Lines of the given length, each of one letter, a to z in turn.
std::wstring labelTestLines(size_t lines, size_t length)
{
    std::wstring text;
    // Room for a break after every line, one more than is used. It spares the 16 MiB text repeated
    // regrowth.
    text.reserve(lines * (length + 1));
    for (size_t i = 0; i < lines; ++i)
    {
        // Breaks go between lines only, so the text has exactly the asked number of lines and no
        // empty one at the end: 3 lines of 2 give "aa\nbb\ncc".
        if (i > 0) text += L'\n';
        text.append(length, static_cast<wchar_t>(L'a' + i % 26));
    }
    return text;
}

// The characters of a text other than line breaks: the glyphs drawing it takes in the test font.
size_t labelTestGlyphs(const String& text)
{
    const std::wstring chars = text.toStdWString();
    return chars.size() - static_cast<size_t>(std::count(chars.begin(), chars.end(), L'\n'));
}

} // namespace

// Labels in the scene with texts from a file, counted through a recording function table and a font that counts
// the glyphs looked up. The orthographic camera shows 8 pixels a unit, so that a label whose up vector is 1 long
// is drawn at the test font's own size: glyphs advance 7 pixels, lines 14.
class TextLabelCostGL : public RecordingGLTestFixture<FixedRecordingOpenGLFunctions>
{
protected:
    void SetUp() override
    {
        RecordingGLTestFixture::SetUp();
        m_font = new GlyphCountingTestFont;
        m_camera = new Camera;
        m_camera->setViewport(0, 0, m_width, m_height);
        m_camera->setProjectionAsOrtho(16.0, 0.1, 100.0);
        m_camera->setFromLookAt(Vector3<double>(0.0, 0.0, 10.0), Vector3<double>(0.0, 0.0, 0.0), Vector3<double>(0.0, 1.0, 0.0));
    }
    // Call before each frame, so that the counts belong to that frame alone. The fixed-function
    // calls are kept in a separate table that may be null.
    void clearCounts()
    {
        m_recording->clearCalls();
        if (m_recording->m_fixed) m_recording->m_fixed->m_calls.clear();
        m_font->m_lookups = 0;
    }
    // One quad a glyph: glDrawElements on the shader pipeline, glBegin on the fixed-function one.
    int glyphsDrawn(bool software) const { return software ? m_recording->ffCount("glBegin") : m_recording->callCount("glDrawElements"); }
    void useFixedFunction()
    {
        // A program left bound from a shader draw would take the place of the fixed-function
        // stages, so it is released first. The matrices are then loaded once, as the camera stays
        // still afterwards.
        ShaderProgram::useNoProgram(context());
        overrideLegacyCapabilities();
        m_camera->applyOpenGL(context());
    }

    ref<GlyphCountingTestFont> m_font;
    ref<Camera> m_camera;
};

// A label of 2,049 lines and one of a line of 16 MiB, starting near the view's lower-left corner and reaching far
// past its top or right edge: every frame looks up and draws only the glyphs the view shows, on both pipelines.
TEST_F(TextLabelCostGL, ThreeDimensionalLabelLaysOutOnlyWhatTheViewShows)
{
    struct Case
    {
        const char* name;
        size_t lines;
        size_t lineLength;
    };
    const Case cases[] = {
        {"a label of 2,049 lines", 2049, 12},
        {"a label of 16 MiB", 1, 16u << 20},
    };
    const Vector3<float> position(-7.0f, -7.0f, 0.0f);
    const Vector3<double> anchor = [&] {
        Vector3<double> window;
        EXPECT_TRUE(m_camera->project(Vector3<double>(position), &window));
        return window;
    }();
    // Lines within two line spacings of the view count as shown.
    const int shownLines = m_height / 14 + 5;
    // For a window of 128 pixels a side this gives 128 / 14 + 5 = 14 lines and 128 / 7 + 2 = 20
    // columns.
    const int shownColumns = m_width / 7 + 2;
    // The drawers are built once and used for both pipelines and all frames, so the large texts
    // are not made again for each pass.
    std::vector<ref<TextDrawer3d>> drawers;
    for (const Case& c : cases)
    {
        drawers.push_back(new TextDrawer3d(m_font.p()));
        drawers.back()->setTextColor(Color3f(1.0f, 1.0f, 1.0f));
        drawers.back()->addText(String(labelTestLines(c.lines, c.lineLength)), position, kLabelTestX, Vector3<float>(0.0f, 1.0f, 0.0f));
    }
    for (bool software : {false, true})
    {
        if (software) useFixedFunction();
        for (size_t i = 0; i < drawers.size(); ++i)
        {
            const Case& c = cases[i];
            SCOPED_TRACE(std::string(c.name) + (software ? " software" : " shader"));
            clearWindow(0.0f, 0.0f, 0.0f);
            // The second frame has to keep within the same limits as the first, so that no work on
            // the whole text may recur per frame.
            for (int frame = 0; frame < 2; ++frame)
            {
                clearCounts();
                if (software) drawers[i]->renderSoftware(context(), MatrixState(*m_camera));
                else drawers[i]->render(context(), MatrixState(*m_camera));
                const int drawn = glyphsDrawn(software);
                EXPECT_GE(drawn, static_cast<int>(std::min<size_t>(c.lineLength, 10))) << "frame " << frame;
                const int lines = std::min(shownLines, static_cast<int>(c.lines));
                // The 3 allows for the "..." that marks a cut. With 14 lines and 20 columns the
                // first label may draw 14 * 15 = 210 glyphs, the second 1 * 20.
                EXPECT_LE(drawn, lines * std::min(shownColumns, static_cast<int>(c.lineLength) + 3)) << "frame " << frame;
                // Glyphs are looked up only on the lines the view shows, up to its right edge.
                EXPECT_LE(m_font->m_lookups, static_cast<size_t>(lines * std::min(shownColumns + 1, static_cast<int>(c.lineLength) + 3) + 8))
                    << "frame " << frame;
            }
            // The last line starts at the anchor; the lines above reach past the view's top, long ones past its right.
            const ImageCompare::Box ink = ImageCompare::differingBox(readBack(), {0, 0, 0, 255}, 60);
            ASSERT_FALSE(ink.isEmpty());
            EXPECT_NEAR(anchor.x(), ink.minX, 1.5);
            EXPECT_NEAR(anchor.y(), ink.minY, 1.5);
            // Checked only where the text is taller than the window: 2,049 * 14 pixels is, a
            // single line is not. The width check below works the same way.
            if (c.lines * 14 > static_cast<size_t>(m_height)) EXPECT_EQ(m_height - 1, ink.maxY);
            if (c.lineLength * 7 > static_cast<size_t>(m_width)) EXPECT_EQ(m_width - 1, ink.maxX);
        }
    }
}

// A label of 2,049 lines seen from so far that all of it would fit in the view: what it draws is what a viewport
// of the size can show, cut once for the size and again when the size changes.
TEST_F(TextLabelCostGL, LabelSeenFromAfarDrawsWhatItsViewportCanShow)
{
    const String text(labelTestLines(2049, 12));
    ref<TextDrawer3d> drawer = new TextDrawer3d(m_font.p());
    // Capitals a sixtieth of a pixel high: all 2,049 lines would take under 60 pixels.
    drawer->addText(text, Vector3<float>(-4.0f, -4.0f, 0.0f), kLabelTestX, Vector3<float>(0.0f, 0.002f, 0.0f));
    // Both matrices are taken once, so that only the viewport size differs between the states
    // below.
    const Mat4d projection = m_camera->projectionMatrix();
    const Mat4d view = m_camera->viewMatrix();
    for (bool software : {false, true})
    {
        SCOPED_TRACE(software ? "software" : "shader");
        if (software) useFixedFunction();
        // Going back to 128 after 1024 shows that the cut follows the current size both when it
        // grows and when it shrinks.
        for (unsigned int side : {128u, 1024u, 128u})
        {
            // The same projection as a viewport of the size; the draw calls go to the window's.
            const MatrixState state(Vector2<int>(0, 0), Vector2<unsigned int>(side, side), projection, view);
            clearCounts();
            if (software) drawer->renderSoftware(context(), state);
            else drawer->render(context(), state);
            const String shown = text_drawing::shownText(text, Vec2ui(side, side));
            const Vec2ui capacity = text_drawing::viewportCapacity(Vec2ui(side, side));
            // Exact and not a limit: the whole cut text fits in the view, so each of its
            // characters is drawn. At 128 the capacity is 24 lines, giving 24 * 12 glyphs plus 3
            // for the mark, 291 in all.
            EXPECT_EQ(static_cast<int>(labelTestGlyphs(shown)), glyphsDrawn(software)) << side;
            EXPECT_LE(glyphsDrawn(software), static_cast<int>(capacity.y() * 15)) << side;
        }
    }
}

// A screen label with a text of 64 lines of 4,095 characters in a box: a frame measures and draws what a viewport
// of the size can show, not the text handed over.
TEST_F(TextLabelCostGL, ScreenLabelMeasuresWhatItsViewportCanShow)
{
    std::wstring text;
    for (int i = 0; i < 64; ++i) text += std::wstring(4095, L'w') + L"\n";
    ref<DrawableText> labels = new DrawableText;
    labels->setFont(m_font.p());
    labels->setCheckPosVisible(false);
    const Vector3<float> anchor(-7.0f, -7.0f, 0.0f);
    labels->addText(String(text), anchor);
    // Fetched before the loop, while the context is still on the shader pipeline; only the first
    // pass uses it.
    ShaderProgram* program = group()->resourceManager()->getLinkedUnlitColorShaderProgram(context());
    const Vec2ui capacity = text_drawing::viewportCapacity(Vec2ui(m_width, m_height));
    for (bool software : {false, true})
    {
        SCOPED_TRACE(software ? "software" : "shader");
        if (software) useFixedFunction();
        for (int frame = 0; frame < 2; ++frame)
        {
            clearWindow(0.0f, 0.0f, 0.0f);
            clearCounts();
            if (software) labels->renderSoftware(context(), MatrixState(*m_camera));
            else labels->render(context(), program, MatrixState(*m_camera));
            // The box is measured from the lines shown, the glyphs drawn are those in the view.
            EXPECT_LE(m_font->m_lookups, static_cast<size_t>(2 * (capacity.x() + 3) * capacity.y() + 64)) << "frame " << frame;
            // The lower limit shows that the box really is measured from the lines shown, in the
            // second frame too. At 128 pixels a side the capacity is 47 by 24, so the lookups lie
            // between 47 * 23 = 1,081 and 2 * 50 * 24 + 64 = 2,464, against 262,080 characters in
            // the text.
            EXPECT_GT(m_font->m_lookups, static_cast<size_t>(capacity.x() * (capacity.y() - 1))) << "frame " << frame;
        }
        // The box's light-yellow background just above and right of the anchor.
        Vector3<double> window;
        ASSERT_TRUE(m_camera->project(Vector3<double>(anchor), &window));
        EXPECT_TRUE(ImageCompare::pixelNear(readBack(), static_cast<int>(window.x()) + 2, static_cast<int>(window.y()) + 2, {255, 255, 204, -1}, 4));
    }
}
