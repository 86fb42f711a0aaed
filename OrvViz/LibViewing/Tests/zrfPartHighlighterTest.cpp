/*
 * Checks two ways of marking parts: PartHighlighter, which draws copies of the parts into a mask
 * texture, blurs it and mixes a halo over the view, and PartHighlighterStencil, which draws an
 * outline two pixels wide. The first two tests work without an OpenGL context and look at passes,
 * viewports, copies and cameras. The others render a small scene at one unit per pixel and compare
 * the window with values worked out from the blur weights. A highlighter is resized first, then
 * given its parts, and prepared before each frame, after its renderings have been put behind the
 * view's.
 */
#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibRender/Tests/Support/zrfGLTestFixture.h"
#include "LibRender/Tests/Support/zrfImageCompare.h"
#include "LibRender/Tests/Support/zrfTestCameras.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfClippingUniformSetController.h"
#include "LibRender/zrfRenderStateLine.h"
#include "LibRender/zrfRenderStatePolygonMode.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfTexture.h"
#include "LibRender/zrfUniformSet.h"
#include "LibViewing/zrfGaussianBlur.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPartHighlighter.h"
#include "LibViewing/zrfRenderSequence.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfScene.h"
#include "zrfViewingTestScenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace zrf;

namespace {

// The capabilities are set by hand rather than asked of a driver, which lets the plain tests build
// effects and shader programs without a context.
OpenGLCapabilities highlightTestCapabilities()
{
    OpenGLCapabilities caps;
    caps.configureDesktopOpenGLSupport(4, 5, true);
    return caps;
}

// A square of the given half size (in pixels of the test view) centred on the origin, drawn in blue.
ref<Part> makeHighlightTestSquare(const OpenGLCapabilities& caps, float halfSize, bool clipping = false)
{
    // In the 128 pixel view a half size of 20 covers pixels 64 - 20 = 44 to 64 + 20 - 1 = 83 in
    // both directions. With clipping on, the caller still has to give the effect the uniforms of a
    // clipping controller.
    ref<Effect> effect = new Effect;
    effect->setShaderProgram(makeViewingTestColorProgram(caps, Color4f(0, 0, 1, 1), clipping).p());
    return makeViewingTestPart(makeViewingTestQuad(-halfSize, -halfSize, halfSize, halfSize, 0.0f).p(), effect.p(), "square");
}

// Orthographic camera with one unit per pixel over a size x size view, looking down -z.
ref<Camera> makeHighlightTestCamera(unsigned int size)
{
    ref<Camera> camera = makeLookAtCamera(size, size, Vector3<double>(0, 0, 5), Vector3<double>(0, 0, 0));
    camera->setProjectionAsOrtho(static_cast<double>(size), 0.1, 100.0);
    // On black the tint can be read off directly: a white halo of alpha a gives 255 * a in each
    // colour channel.
    camera->viewport()->setClearColor(Color4f(0, 0, 0, 1));
    return camera;
}

// The halo alpha of the mix pass over the pixel x of a row crossing [lo, hi], after the 7-tap blur of sigma 2.
double expectedHaloAlpha(int x, int lo, int hi)
{
    // Works along one row, where the mask is 1 from lo to hi and 0 elsewhere. That is enough for
    // rows far from the upper and lower edges of the shape, because the vertical blur leaves them
    // as they are.
    double sum = 0.0;
    double weights = 0.0;
    for (int i = -3; i <= 3; ++i)
    {
        // The Gaussian exp(-i * i / (2 * sigma * sigma)) with sigma 2 gives the 8. The weights are
        // 1, 0.882, 0.607 and 0.325 for distances 0 to 3, and the seven add up to about 4.627.
        const double w = std::exp(-(i * i) / 8.0);
        weights += w;
        if (x + i >= lo && x + i <= hi) sum += w;
    }
    const double a = sum / weights;
    // The alpha rises from 0 outside to 1 at half coverage and falls back to 0 where the mask is
    // full. For x = 42 and lo = 44 the taps at +2 and +3 hit: a = 0.931 / 4.627 = 0.201, so the
    // alpha is 0.402, or 103 of 255. Deep inside a = 1 and the alpha is 0.
    return std::min(1.0, a <= 0.5 ? 2.0 * a : 4.0 * (1.0 - a));
}

} // namespace

TEST(PartHighlighter, ConstructionResizeAndCopies)
{
    const OpenGLCapabilities caps = highlightTestCapabilities();
    ref<Camera> camera = new Camera;
    ref<PartHighlighter> highlighter = new PartHighlighter(camera.p(), true, caps);
    const Color3f& color = highlighter->hightlightColor();
    EXPECT_EQ(Color3f(1, 1, 1), color);
    EXPECT_EQ(7u, highlighter->gaussianBlur()->kernelSize());
    EXPECT_DOUBLE_EQ(2.0, highlighter->gaussianBlur()->sigma());
    // The blur must read the very texture that the draw passes fill.
    EXPECT_EQ(highlighter->maskTexture(), highlighter->gaussianBlur()->textureToBlur());
    // Just the first pass clears. The lines are added to the solid mask and the mix goes over the
    // finished view, and a clear in either would erase what it builds on.
    EXPECT_EQ(Viewport::CLEAR_COLOR_DEPTH, highlighter->drawRendering()->clearMode());
    EXPECT_EQ(Viewport::DO_NOT_CLEAR, highlighter->drawRenderingLines()->clearMode());
    EXPECT_EQ(Viewport::DO_NOT_CLEAR, highlighter->mixRendering()->clearMode());
    EXPECT_EQ(String("PartHighlighter : Mix Rendering (m_mixRendering)"), highlighter->mixRendering()->renderingName());
    // Alpha 0 in the cleared mask stands for nothing highlighted.
    EXPECT_FLOAT_EQ(0.0f, highlighter->highlightCamera()->viewport()->clearColor().a());

    // The mask is as large as the view but starts at its own corner, so the draw passes use the
    // origin (0, 0). The offset (10, 20) matters just for the mix, which draws to the window.
    highlighter->resize(10, 20, 300, 200);
    EXPECT_EQ(300u, highlighter->maskTexture()->width());
    EXPECT_EQ(200u, highlighter->maskTexture()->height());
    const Viewport* draw = highlighter->drawRendering()->camera()->viewport();
    EXPECT_EQ(highlighter->highlightCamera(), highlighter->drawRenderingLines()->camera());
    EXPECT_EQ(0, draw->x());
    EXPECT_EQ(0, draw->y());
    EXPECT_EQ(300u, draw->width());
    EXPECT_EQ(200u, draw->height());
    const Viewport* mix = highlighter->mixRendering()->camera()->viewport();
    EXPECT_EQ(10, mix->x());
    EXPECT_EQ(20, mix->y());
    EXPECT_EQ(300u, mix->width());
    EXPECT_EQ(200u, mix->height());
    EXPECT_EQ(300u, highlighter->gaussianBlur()->intermediateTexture()->width());

    ref<RenderSequence> sequence = new RenderSequence;
    highlighter->addRenderingsToSequence(sequence.p());
    // The order is part of the contract, as each step uses what the earlier ones wrote: solid
    // parts, lines, vertical blur, horizontal blur, mix.
    ASSERT_EQ(5u, sequence->renderingCount());
    EXPECT_EQ(highlighter->drawRendering(), sequence->rendering(0));
    EXPECT_EQ(highlighter->drawRenderingLines(), sequence->rendering(1));
    EXPECT_EQ(highlighter->gaussianBlur()->verticalBlurRendering(), sequence->rendering(2));
    EXPECT_EQ(highlighter->gaussianBlur()->horizontalBlurRendering(), sequence->rendering(3));
    EXPECT_EQ(highlighter->mixRendering(), sequence->rendering(4));
    highlighter->removeRenderingsFromSequence(sequence.p());
    EXPECT_EQ(0u, sequence->renderingCount());

    // Copies share the drawable and the clipping uniforms; the source is left alone.
    ref<ClippingUniformSetController> clipping = new ClippingUniformSetController;
    ref<Part> part = makeHighlightTestSquare(caps, 5.0f, true);
    part->effect()->setUniformsFromUniformSet(clipping->uniformSet());
    // Kept to show further down that addPart gives its copies effects of their own and does not
    // swap the one on the source part.
    Effect* sourceEffect = part->effect();
    highlighter->addPart(part.p());
    // The second part has no clipping, so its copy must get the program variant without it.
    highlighter->addPart(makeHighlightTestSquare(caps, 3.0f).p());
    highlighter->updateBoundingBoxesRecursive();
    ASSERT_EQ(2u, highlighter->highlightModel()->partCount());
    ASSERT_EQ(2u, highlighter->lineModel()->partCount());
    Part* solid = highlighter->highlightModel()->part(0);
    Part* line = highlighter->lineModel()->part(0);
    // Both copies point to the drawable of the source, so the geometry is not duplicated and a
    // change to it reaches the highlight too.
    EXPECT_EQ(part->drawable(), solid->drawable());
    EXPECT_EQ(part->drawable(), line->drawable());
    EXPECT_EQ(sourceEffect, part->effect());
    EXPECT_EQ(String("DrawHighlightGeo_clipping"), solid->effect()->shaderProgram()->programName());
    EXPECT_EQ(String("DrawHighlightGeo"), highlighter->highlightModel()->part(1)->effect()->shaderProgram()->programName());
    // The solid and the line copy differ in uniforms and render states, not in the program, so one
    // program serves both.
    EXPECT_EQ(solid->effect()->shaderProgram(), line->effect()->shaderProgram());
    // The uniform objects themselves are shared, not their values. A plane moved later therefore
    // reaches the halo without the part being added again.
    EXPECT_EQ(clipping->uniformSet()->uniformByName("u_clipPlaneCount"), solid->effect()->uniformSet()->uniformByName("u_clipPlaneCount"));
    EXPECT_EQ(clipping->uniformSet()->uniformByName("u_ecClipPlanes"), line->effect()->uniformSet()->uniformByName("u_ecClipPlanes"));
    const float* magenta = solid->effect()->uniformSet()->uniformByName("u_color")->floatPtr();
    EXPECT_EQ(1.0f, magenta[0]);
    EXPECT_EQ(0.0f, magenta[1]);
    EXPECT_EQ(1.0f, magenta[3]);
    // The solid copy has red 1 and the line copy red 0, which keeps the two passes apart in the
    // mask.
    EXPECT_EQ(0.0f, line->effect()->uniformSet()->uniformByName("u_color")->floatPtr()[0]);
    auto* lineWidth = dynamic_cast<RenderStateLine*>(line->effect()->renderStateOfType(RenderState::LINE));
    // The cast gives null for a missing or different state, so this has to stop the test before
    // the width is read.
    ASSERT_NE(nullptr, lineWidth);
    EXPECT_EQ(3.0f, lineWidth->width());
    EXPECT_NE(nullptr, line->effect()->renderStateOfType(RenderState::POLYGON_MODE));
    // Asking for the same variant again returns the program already in use, so programs are not
    // built anew for each part.
    EXPECT_EQ(highlighter->gocDrawHighlightGeoShader(true, false), solid->effect()->shaderProgram());
    EXPECT_EQ(String("DrawHighlightGeo_clipping_shaderModeShape"), highlighter->gocDrawHighlightGeoShader(true, true)->programName());
    EXPECT_EQ(String("DrawHighlightGeo_shaderModeShape"), highlighter->gocDrawHighlightGeoShader(false, true)->programName());

    highlighter->removeAllParts();
    // The two models are filled and emptied together; a part left in one of them would keep its
    // halo.
    EXPECT_EQ(0u, highlighter->highlightModel()->partCount());
    EXPECT_EQ(0u, highlighter->lineModel()->partCount());

    // Without the line flag there is no line pass.
    ref<PartHighlighter> plain = new PartHighlighter(camera.p(), false, caps);
    // Callers have to expect null from both getters when the line flag is off.
    EXPECT_EQ(nullptr, plain->drawRenderingLines());
    EXPECT_EQ(nullptr, plain->lineModel());
    // A replacement blur has to read this highlighter's mask, which is why the mask is handed to
    // its constructor.
    ref<GaussianBlur> other = new GaussianBlur(plain->maskTexture(), 3, 1.0, caps);
    plain->setGaussianBlur(other.p());
    EXPECT_EQ(other.p(), plain->gaussianBlur());
    plain->addRenderingsToSequence(sequence.p());
    // One less than the five above, as the line pass is missing; the vertical blur moves up to
    // index 1 and must be that of the replacement.
    ASSERT_EQ(4u, sequence->renderingCount());
    EXPECT_EQ(other->verticalBlurRendering(), sequence->rendering(1));
    plain->removeRenderingsFromSequence(sequence.p());
    EXPECT_EQ(0u, sequence->renderingCount());
}

TEST(PartHighlighter, HighlightCameraFollowsTheMainCamera)
{
    const OpenGLCapabilities caps = highlightTestCapabilities();
    ref<Camera> camera = makeLookAtCamera(100, 50, Vector3<double>(1, 2, 9), Vector3<double>(0, 0, 0));
    // A null model is enough for the stencil highlighter here, since nothing is drawn.
    ref<Model> noModel;
    ref<PartHighlighter> halo = new PartHighlighter(camera.p(), false, caps);
    ref<PartHighlighterStencil> outline = new PartHighlighterStencil(noModel.p(), camera.p(), caps);
    // Perspective comes first because the camera starts with it, and the second round switches it
    // to orthographic for good.
    for (bool ortho : { false, true })
    {
        if (ortho) camera->setProjectionAsOrtho(7.0, 0.5, 40.0);
        // The highlighters have cameras of their own, which take over the view at this call. After
        // the main camera changes it must be called again, or the halo would be drawn from the old
        // position.
        halo->prepareForRedraw();
        outline->prepareForRedraw();
        for (Camera* followed : { halo->highlightCamera(), outline->highlightCamera() })
        {
            EXPECT_EQ(camera->projection(), followed->projection());
            EXPECT_DOUBLE_EQ(camera->frontPlaneFrustumHeight(), followed->frontPlaneFrustumHeight());
            // The depth planes have to match as well, or the mask would cut the parts off at other
            // depths than the view does.
            EXPECT_DOUBLE_EQ(camera->nearPlane(), followed->nearPlane());
            EXPECT_DOUBLE_EQ(camera->farPlane(), followed->farPlane());
            expectVecNear(camera->position(), followed->position());
        }
    }
}

class PartHighlighterGL : public SizedViewingGLTest<GLTestFixture, 128, 128>
{
protected:
    void SetUp() override
    {
        SizedViewingGLTest::SetUp();
        // Each test gets a fresh camera from here, shared by its view and its highlighter, so the
        // two see the scene alike.
        m_camera = makeHighlightTestCamera(128);
    }

    ref<Rendering> makeViewRendering(Model* model)
    {
        ref<Scene> scene = new Scene;
        scene->addModel(model);
        ref<Rendering> view = new Rendering("view");
        view->setScene(scene.p());
        view->setCamera(m_camera.p());
        return view;
    }

    // One frame of the view with the highlighter's renderings after it.
    template <typename Highlighter>
    TestImage renderHighlightFrame(Rendering* view, Highlighter* highlighter)
    {
        // A template, as both highlighters offer the same three calls used here. The view is added
        // first, because the highlighter mixes its result into the picture already there.
        ref<RenderSequence> sequence = new RenderSequence;
        sequence->addRendering(view);
        highlighter->addRenderingsToSequence(sequence.p());
        highlighter->prepareForRedraw();
        // Grey occurs neither in the scene nor in its background, so a view that failed to draw
        // would be noticed.
        clearWindow(0.5f, 0.5f, 0.5f);
        sequence->render(context());
        TestImage image = readBack();
        // Taken out again so that the same highlighter can join the new sequence of the next
        // frame.
        highlighter->removeRenderingsFromSequence(sequence.p());
        return image;
    }

    ref<Camera> m_camera;
};

TEST_F(PartHighlighterGL, HaloAroundTheSilhouetteOnly)
{
    ref<ModelBasicList> model = new ModelBasicList;
    ref<Part> square = makeHighlightTestSquare(*group()->capabilities(), 20.0f);
    model->addPart(square.p());
    model->updateBoundingBoxesRecursive();
    ref<Rendering> view = makeViewRendering(model.p());
    ref<PartHighlighter> highlighter = new PartHighlighter(m_camera.p(), false, *group()->capabilities());
    highlighter->resize(0, 0, 128, 128);

    // Nothing highlighted: the view is unchanged.
    const TestImage plain = renderHighlightFrame(view.p(), highlighter.p());
    EXPECT_TRUE(ImageCompare::pixelNear(plain, 20, 64, { 0, 0, 0, 255 }, 0));
    EXPECT_TRUE(ImageCompare::pixelNear(plain, 64, 64, { 0, 0, 255, 255 }, 0));

    highlighter->addPart(square.p());
    highlighter->updateBoundingBoxesRecursive();
    const TestImage image = renderHighlightFrame(view.p(), highlighter.p());
    // The square covers pixels 44..83; along the middle row the vertical pass changes nothing.
    for (int x = 0; x < 128; ++x)
    {
        // Row 64 crosses the middle of the square, 20 pixels from its upper and lower edges and so
        // beyond the reach of the vertical blur.
        const bool inside = x >= 44 && x <= 83;
        const double alpha = expectedHaloAlpha(x, 44, 83);
        const int white = static_cast<int>(std::lround(255.0 * alpha));
        // Over the blue square the white tint raises red and green while blue stays at 255. At x =
        // 45 the alpha is about 0.805, which gives (205, 205, 255).
        const int blue = inside ? static_cast<int>(std::lround(255.0 * alpha + 255.0 * (1.0 - alpha))) : white;
        EXPECT_TRUE(ImageCompare::pixelNear(image, x, 64, { white, white, blue, -1 }, 6)) << x;
    }
    EXPECT_TRUE(ImageCompare::pixelNear(image, 42, 64, { 103, 103, 103, -1 }, 6)) << "two pixels outside: tinted";
    EXPECT_TRUE(ImageCompare::pixelNear(image, 20, 64, { 0, 0, 0, 255 }, 0)) << "far outside: unchanged";
    EXPECT_TRUE(ImageCompare::pixelNear(image, 54, 64, { 0, 0, 255, 255 }, 0)) << "10 pixels inside: untinted";
    // Beyond the blur's reach (3 pixels) nothing changes, around the corners too.
    for (int y = 0; y < 128; ++y)
    {
        for (int x = 0; x < 128; ++x)
        {
            // The larger of the distances in x and y, positive outside the square: x = 43 gives 1
            // and x = 40 gives 4. The blur runs separately in x and y, so its reach is a square
            // and this measure fits the corners too.
            const int distOutside = std::max(std::max(44 - x, x - 83), std::max(44 - y, y - 83));
            // Pixels to the nearest edge from within, 0 for the outermost row of the square.
            // Closer than 4 to an edge the colour is left to the row check above.
            const int distInside = std::min(std::min(x - 44, 83 - x), std::min(y - 44, 83 - y));
            if (distOutside >= 4)
            {
                EXPECT_TRUE(ImageCompare::pixelNear(image, x, y, { 0, 0, 0, 255 }, 0)) << x << "," << y;
            }
            if (distOutside <= 0 && distInside >= 4)
            {
                EXPECT_TRUE(ImageCompare::pixelNear(image, x, y, { 0, 0, 255, 255 }, 0)) << x << "," << y;
            }
        }
    }

    // A new colour shows in the next frame without any other call.
    highlighter->setHighlightColor(Color3f(1, 0, 0));
    const TestImage red = renderHighlightFrame(view.p(), highlighter.p());
    // The alpha at this pixel is the same as before; just the colour changed, so the 103 is left
    // in red alone.
    EXPECT_TRUE(ImageCompare::pixelNear(red, 42, 64, { 103, 0, 0, -1 }, 6));
    EXPECT_TRUE(ImageCompare::pixelNear(red, 54, 64, { 0, 0, 255, 255 }, 0));
    model->deleteOrReleaseOpenGLResources(context());
}

TEST_F(PartHighlighterGL, EdgeOnPartGetsAHaloOnlyFromItsLines)
{
    // A square in the plane x = 0, seen exactly edge-on.
    ref<Array<Vector3<float>>> vertices = new Array<Vector3<float>>(4);
    (*vertices)[0] = Vector3<float>(0, -20, -20);
    (*vertices)[1] = Vector3<float>(0, 20, -20);
    (*vertices)[2] = Vector3<float>(0, 20, 20);
    (*vertices)[3] = Vector3<float>(0, -20, 20);
    // The quad supplies the primitives, and its positions are replaced by the upright square. Seen
    // from +z its triangles have no area and fill no pixels.
    ref<DrawableGeo> geo = makeViewingTestQuad(0, 0, 1, 1, 0);
    geo->setVertexArray(vertices.p());
    geo->recomputeBoundingBox();
    ref<Effect> effect = new Effect;
    effect->setShaderProgram(makeViewingTestColorProgram(*group()->capabilities(), Color4f(0, 0, 1, 1)).p());
    ref<Part> edgeOn = makeViewingTestPart(geo.p(), effect.p(), "edge-on");
    ref<ModelBasicList> model = new ModelBasicList;
    model->addPart(edgeOn.p());
    model->updateBoundingBoxesRecursive();
    ref<Rendering> view = makeViewRendering(model.p());

    for (bool lineFlag : { false, true })
    {
        SCOPED_TRACE(lineFlag ? "line flag" : "no line flag");
        ref<PartHighlighter> highlighter = new PartHighlighter(m_camera.p(), lineFlag, *group()->capabilities());
        highlighter->resize(0, 0, 128, 128);
        highlighter->addPart(edgeOn.p());
        highlighter->updateBoundingBoxesRecursive();
        const TestImage image = renderHighlightFrame(view.p(), highlighter.p());
        // The view itself stays black here, so whatever differs from black comes from the halo.
        const ImageCompare::Box tinted = ImageCompare::differingBox(image, { 0, 0, 0, 255 }, 10);
        if (!lineFlag)
        {
            // Filled triangles leave no mark in the mask, so without the line pass there is
            // nothing to blur.
            EXPECT_TRUE(tinted.isEmpty());
        }
        else
        {
            ASSERT_FALSE(tinted.isEmpty());
            EXPECT_GE(tinted.minX, 58);
            EXPECT_LE(tinted.maxX, 69);
            // The square spans rows 44 to 83, and the halo must run along nearly its whole height,
            // with two rows to spare at each end.
            EXPECT_LE(tinted.minY, 46);
            EXPECT_GE(tinted.maxY, 81);
            EXPECT_GT(image.pixel(62, 64)[0], 10);
        }
    }
    model->deleteOrReleaseOpenGLResources(context());
}

TEST_F(PartHighlighterGL, HaloFollowsAClipPlaneMovedAfterAddPart)
{
    ref<ClippingUniformSetController> clipping = new ClippingUniformSetController;
    // The plane x = 0 cuts the square through its middle, at the border between pixels 63 and 64.
    clipping->addPlane(Plane(1, 0, 0, 0));
    ref<Part> square = makeHighlightTestSquare(*group()->capabilities(), 20.0f, true);
    square->effect()->setUniformsFromUniformSet(clipping->uniformSet());
    ref<ModelBasicList> model = new ModelBasicList;
    model->addPart(square.p());
    model->updateBoundingBoxesRecursive();
    ref<Rendering> view = makeViewRendering(model.p());
    // The controller is tied to the view alone. The highlighter's copies follow it through the
    // uniforms they share with the square.
    view->addCameraDependentObject(clipping->wrappedAsCameraDependentObject().p());

    ref<PartHighlighter> highlighter = new PartHighlighter(m_camera.p(), false, *group()->capabilities());
    highlighter->resize(0, 0, 128, 128);
    highlighter->addPart(square.p());
    highlighter->updateBoundingBoxesRecursive();

    const TestImage first = renderHighlightFrame(view.p(), highlighter.p());
    // Which side the plane keeps is found from the picture rather than assumed. Column 50 is in
    // the left half and 77 in the right; exactly one of them must be blue.
    const bool keptLeft = first.pixel(50, 64)[2] == 255;
    ASSERT_NE(keptLeft, first.pixel(77, 64)[2] == 255) << "half of the square is clipped";
    // Two pixels beyond the cut at x = 64 the halo shows.
    const int beyondCut = keptLeft ? 65 : 62;
    EXPECT_TRUE(ImageCompare::pixelNear(first, beyondCut, 64, { 103, 103, 103, -1 }, 6));
    EXPECT_TRUE(ImageCompare::pixelNear(first, keptLeft ? 77 : 50, 64, { 0, 0, 0, 255 }, 0)) << "no halo inside the clipped half";

    // Move the cut 10 pixels into the clipped half; the highlighter is not touched.
    clipping->clear();
    // With the left half kept, the plane x - 10 = 0 moves the cut to column 74, so 44 to 73 are
    // visible and the halo is probed at 75. With the right half kept it moves to column 54 and the
    // probe is 52.
    clipping->addPlane(Plane(1, 0, 0, keptLeft ? -10.0 : 10.0));
    const TestImage second = renderHighlightFrame(view.p(), highlighter.p());
    EXPECT_TRUE(ImageCompare::pixelNear(second, beyondCut, 64, { 0, 0, 255, 255 }, 0)) << "now well inside the visible part";
    EXPECT_TRUE(ImageCompare::pixelNear(second, keptLeft ? 75 : 52, 64, { 103, 103, 103, -1 }, 6)) << "the halo moved with the cut";
    model->deleteOrReleaseOpenGLResources(context());
}

TEST_F(PartHighlighterGL, StencilOutlineIsTwoPixelsAroundThePart)
{
    ref<ModelBasicList> model = new ModelBasicList;
    model->addPart(makeHighlightTestSquare(*group()->capabilities(), 20.0f).p());
    model->updateBoundingBoxesRecursive();
    ref<Rendering> view = makeViewRendering(model.p());
    ref<PartHighlighterStencil> outline = new PartHighlighterStencil(model.p(), m_camera.p(), *group()->capabilities());
    outline->resize(128, 128);
    // The stencil is cleared along with the mask so that marks of an earlier frame do not remain,
    // while the mix must leave the view's picture standing.
    EXPECT_EQ(Viewport::CLEAR_COLOR_DEPTH_STENCIL, outline->drawRendering()->clearMode());
    EXPECT_EQ(Viewport::CLEAR_COLOR, outline->spreadRendering()->clearMode());
    EXPECT_EQ(Viewport::DO_NOT_CLEAR, outline->mixRendering()->clearMode());

    for (const Color3f& color : { Color3f(1, 1, 1), Color3f(1, 0, 0) })
    {
        // White is skipped in the first round because it is the default already, so that round
        // checks the default colour and the second the setter.
        if (color != outline->highlightColor()) outline->setHighlightColor(color);
        // Read before the frame is prepared: a new colour must reach the uniform at once.
        const float* uniform = outline->drawRendering()->effectOverride()->uniformSet()->uniformByName("u_color")->floatPtr();
        EXPECT_EQ(color.r(), uniform[0]);
        EXPECT_EQ(color.g(), uniform[1]);
        EXPECT_EQ(1.0f, uniform[3]);

        const TestImage image = renderHighlightFrame(view.p(), outline.p());
        const int r = static_cast<int>(color.r() * 255);
        const int g = static_cast<int>(color.g() * 255);
        int outlinePixels = 0;
        for (int y = 0; y < 128; ++y)
        {
            for (int x = 0; x < 128; ++x)
            {
                // Zero or less inside the square, 1 and 2 on the outline, which puts it on columns
                // 42, 43, 84 and 85 in the middle rows.
                const int dist = std::max(std::max(44 - x, x - 83), std::max(44 - y, y - 83));
                ImageCompare::Rgba expected = { 0, 0, 0, 255 };
                // Green also serves for blue, since the two are equal in both colours tried: white
                // gives (255, 255, 255) and red (255, 0, 0).
                if (dist <= 0) expected = { 0, 0, 255, 255 };
                else if (dist <= 2) expected = { r, g, g, 255 };
                if (dist > 0 && dist <= 2) ++outlinePixels;
                EXPECT_TRUE(ImageCompare::pixelNear(image, x, y, expected, 1)) << x << "," << y;
            }
        }
        // The square of 40 pixels grows by 2 on each side to 44, so the outline has 1936 - 1600 =
        // 336 pixels, square corners included. The count comes from the distances, so it checks
        // the expectation itself and not the image.
        EXPECT_EQ(44 * 44 - 40 * 40, outlinePixels);
    }
    model->deleteOrReleaseOpenGLResources(context());
}
