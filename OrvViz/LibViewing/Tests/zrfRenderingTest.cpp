/*
 * GoogleTest cases for rendering scenes, laying out overlays, ordering renderings in a sequence
 * and restoring redirected render targets. Cases without a GL context check computed rectangles,
 * strings and pointers. Pixel cases build a small scene, render it directly or through a
 * RenderSequence, and compare pixels read back with positions worked out from the camera.
 * Recording cases count GL calls instead, so they clear the log just before the part they measure.
 * The overlay items and callbacks defined here count their own calls, which shows whether a stage
 * of a frame ran at all.
 */
#include "LibCore/zrfLogCaptureScope.h"
#include "LibRender/Tests/Support/zrfGLTestFixture.h"
#include "LibRender/Tests/Support/zrfImageCompare.h"
#include "LibRender/Tests/Support/zrfRecordingGLTestFixture.h"
#include "LibRender/Tests/Support/zrfTestCameras.h"
#include "LibRender/zrfBufferObjectManaged.h"
#include "LibCore/zrfColor3ub.h"
#include "LibRender/zrfFramebufferObject.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfOpenGLResourceManager.h"
#include "LibRender/zrfRenderState_FF.h"
#include "LibRender/zrfRenderbufferObject.h"
#include "LibViewing/zrfCullSettings.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfRenderQueueSorter.h"
#include "LibViewing/zrfRenderSequence.h"
#include "LibViewing/zrfRenderSequenceComposer.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfScene.h"
#include "zrfViewingTestScenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zrf;

namespace {

const unsigned int kRenderingTestScissorTest = 0x0C11; // GL_SCISSOR_TEST
const unsigned int kRenderingTestScissorBox = 0x0C10;  // GL_SCISSOR_BOX

// Fills its rectangle with one colour; counts its calls.
class FillOverlayItem : public OverlayItem
{
public:
    FillOverlayItem(unsigned int w, unsigned int h, const Color4f& color = Color4f(1, 1, 0, 1)) : m_size(w, h), m_color(color) {}

    // Hint, maximum and minimum are the same, so an item offers the layout one fixed size and the
    // expected rectangles can be worked out by hand.
    Vector2<unsigned int> sizeHint() override { return m_size; }
    Vector2<unsigned int> maximumSize() override { return m_size; }
    Vector2<unsigned int> minimumSize() override { return m_size; }
    void render(OpenGLContext* ctx, const Vector2<int>& position, const Vector2<unsigned int>& size, LayoutCorner) override
    {
        // Counted apart from softwareCalls so that a test can tell which of the two paths drew the
        // item; the pixels are the same either way.
        ++renderCalls;
        fill(ctx, position, size);
    }
    void renderSoftware(OpenGLContext* ctx, const Vector2<int>& position, const Vector2<unsigned int>& size, LayoutCorner) override
    {
        ++softwareCalls;
        fill(ctx, position, size);
    }

    int renderCalls = 0;
    int softwareCalls = 0;

private:
    // Draws by clearing a scissored area, which needs no geometry or shader and so works in both
    // paths. The scissor test is not switched on here: the caller must have enabled it, because
    // glClear ignores the scissor box otherwise and would fill the whole target. The scissor box
    // and clear colour are left changed on return.
    void fill(OpenGLContext* ctx, const Vector2<int>& position, const Vector2<unsigned int>& size)
    {
        OpenGLFunctions* gl = ctx->functions();
        gl->glScissor(position.x(), position.y(), static_cast<int>(size.x()), static_cast<int>(size.y()));
        gl->glClearColor(m_color.r(), m_color.g(), m_color.b(), m_color.a());
        gl->glClear(0x00004000);
    }

    Vector2<unsigned int> m_size;
    Color4f m_color;
};

// The geometry must already have its vertex array, since its size sets the length of the colour
// array. Giving every vertex the same colour keeps interpolation across the quad flat.
void setViewingQuadColor(DrawableGeo* geo, const Color3ub& color)
{
    ref<Array<Color3ub>> colors = new Array<Color3ub>(geo->vertexArray()->size());
    for (size_t i = 0; i < colors->size(); ++i) (*colors)[i] = color;
    geo->setColorArray(colors.p());
}

// Red quad at z 0 over [-1, 0.5]^2 listed before a green one at z -1 over [-0.5, 1]^2, seen orthographically
// from +z with 16 pixels per unit in a 64 x 64 viewport.
struct TwoQuadScene
{
    ref<Scene> scene = new Scene;
    ref<ModelBasicList> model = new ModelBasicList;
    ref<Camera> camera;

    // The capabilities decide how the parts are shaded, so a scene has to be built after any
    // change to them and used only with a context that matches.
    TwoQuadScene(const OpenGLCapabilities& caps, unsigned int width, unsigned int height)
    {
        camera = makeLookAtCamera(width, height, Vector3<double>(0, 0, 5), Vector3<double>(0, 0, 0));
        // The visible height grows with the viewport to keep the scale fixed: 64 pixels show 4
        // units and 128 pixels show 8, which is 16 pixels per unit both times.
        camera->setProjectionAsOrtho(4.0 * height / 64.0, 0.1, 100.0);
        camera->viewport()->setClearColor(Color4f(0, 0, 1, 1));
        // The nearer quad goes in first. Drawn in this order without a depth test, the green one
        // would cover the overlap, so a red overlap shows that depth decides.
        model->addPart(makeQuad(caps, -1.0f, 0.5f, 0.0f, Color3ub(255, 0, 0)).p());
        model->addPart(makeQuad(caps, -0.5f, 1.0f, -1.0f, Color3ub(0, 255, 0)).p());
        // Has to follow the last addPart, as the boxes must cover both quads: view-frustum culling
        // is on by default and parts are judged by where they lie.
        model->updateBoundingBoxesRecursive();
        scene->addModel(model.p());
    }

    // The quad carries its colour twice, as a vertex array and, where shaders are supported, in
    // the program. Both pipelines can then draw the same image from the same scene code.
    static ref<Part> makeQuad(const OpenGLCapabilities& caps, float lo, float hi, float z, const Color3ub& color)
    {
        ref<DrawableGeo> geo = makeViewingTestQuad(lo, lo, hi, hi, z);
        setViewingQuadColor(geo.p(), color);
        ref<Effect> effect = new Effect;
        if (caps.supportsShaderBasedPipeline())
            effect->setShaderProgram(makeViewingTestColorProgram(caps, Color4f(Color3f(color))).p());
        // With fixed-function lighting on, the lit material would replace the vertex colours, and
        // the legacy image would no longer match the shader one.
        effect->setRenderState(new RenderStateLighting_FF(false));
        return makeViewingTestPart(geo.p(), effect.p());
    }
};

// World 0 falls on pixel 32, so red spans pixels 32 - 16 = 16 to 32 + 8 = 40 and green spans 24 to
// 48 on both axes. Pixel 20 is therefore red only, 32 lies in both and 44 is green only. The
// samples keep some pixels away from the edges, so rasterization rounding does not matter.
void expectTwoQuadImage(const TestImage& image)
{
    EXPECT_TRUE(ImageCompare::pixelNear(image, 20, 20, { 255, 0, 0, -1 }, 2)) << "red only";
    EXPECT_TRUE(ImageCompare::pixelNear(image, 32, 32, { 255, 0, 0, -1 }, 2)) << "overlap: nearer red";
    EXPECT_TRUE(ImageCompare::pixelNear(image, 44, 44, { 0, 255, 0, -1 }, 2)) << "green only";
    EXPECT_TRUE(ImageCompare::pixelNear(image, 2, 61, { 0, 0, 255, -1 }, 2)) << "background";
    EXPECT_TRUE(ImageCompare::pixelNear(image, 61, 2, { 0, 0, 255, -1 }, 2)) << "background";
}

// Installed as the callback before the parts are drawn; a count of zero after render means the
// frame stopped before that point.
class CountingCallback : public RenderingCallback
{
public:
    void invokeCallback(OpenGLContext*, Rendering*) override { ++calls; }
    int calls = 0;
};

} // namespace

TEST(Rendering, DebugStringAndDefaults)
{
    ref<Rendering> rendering = new Rendering("main");
    // The whole string is compared, so a changed default, label or column of padding fails here.
    // The mask is 2^32 - 1, with all 32 bits set, and the part limit is 2^64 - 1, which in
    // practice means no limit.
    EXPECT_EQ(String("Rendering: main"
                     "\n Clearmode:                       CLEAR_COLOR_DEPTH"
                     "\n enableMask:                      4294967295"
                     "\n m_maxNumPartsToDraw:             18446744073709551615"
                     "\n m_viewFrustumCulling:            1"
                     "\n m_pixelSizeCulling:              0"
                     "\n m_pixelSizeCullingAreaThreshold: 80"),
              rendering->debugString());
    auto* sorter = dynamic_cast<RenderQueueSorterBasic*>(rendering->renderQueueSorter());
    // ASSERT rather than EXPECT, because the next check dereferences the pointer.
    ASSERT_NE(nullptr, sorter);
    EXPECT_EQ(RenderQueueSorterBasic::MINIMAL, sorter->strategy());
    // There is no scene yet, so there is nothing to enclose.
    EXPECT_FALSE(rendering->boundingBox().isValid());
}

TEST(OverlayLayout, CornersDirectionsOverridesAndPicking)
{
    ref<Rendering> rendering = new Rendering;
    rendering->camera()->setViewport(0, 0, 800, 600);
    ref<FillOverlayItem> a = new FillOverlayItem(100, 40);
    ref<FillOverlayItem> b = new FillOverlayItem(50, 20);
    ref<FillOverlayItem> column = new FillOverlayItem(60, 30);
    rendering->addOverlayItem(a.p(), OverlayItem::TOP_LEFT, OverlayItem::HORIZONTAL);
    rendering->addOverlayItem(b.p(), OverlayItem::TOP_LEFT, OverlayItem::HORIZONTAL);
    rendering->addOverlayItem(column.p(), OverlayItem::TOP_LEFT, OverlayItem::VERTICAL);
    // Items keep 3 pixels from the viewport edge and from each other, and y counts from the
    // bottom. The first item sits at y = 600 - 3 - 40 = 557. The second starts at x = 3 + 100 + 3
    // = 106 and is aligned by its top edge, 600 - 3 - 20 = 577.
    EXPECT_EQ(Vector4<int>(3, 557, 100, 40), rendering->overlayItemRect(a.p()));
    EXPECT_EQ(Vector4<int>(106, 577, 50, 20), rendering->overlayItemRect(b.p()));
    // The vertical stack begins below the tallest item of the horizontal row in the same corner:
    // 557 - 3 - 30 = 524.
    EXPECT_EQ(Vector4<int>(3, 524, 60, 30), rendering->overlayItemRect(column.p()));

    // An invisible item takes no place.
    a->setVisible(false);
    // A hidden item reports an all-zero rectangle, and its neighbour moves left into the freed
    // place at x = 3.
    EXPECT_EQ(Vector4<int>(0, 0, 0, 0), rendering->overlayItemRect(a.p()));
    EXPECT_EQ(Vector4<int>(3, 577, 50, 20), rendering->overlayItemRect(b.p()));
    a->setVisible(true);

    // Overrides replace the size hint until cleared or removed.
    rendering->setOverlayItemOverrideSize(a.p(), Vector2<unsigned int>(10, 10));
    // The top edge stays 3 pixels below the viewport top, so the smaller height raises the origin
    // to 600 - 3 - 10 = 587.
    EXPECT_EQ(Vector4<int>(3, 587, 10, 10), rendering->overlayItemRect(a.p()));
    rendering->clearOverlayItemOverrideSize(a.p());
    EXPECT_EQ(Vector4<int>(3, 557, 100, 40), rendering->overlayItemRect(a.p()));

    // Picking in layout order; the border is outside.
    EXPECT_EQ(a.p(), rendering->overlayItemFromWindowCoordinates(50, 580));
    // The item begins at x = 3, and that first column already counts as border, so the hit area is
    // smaller than the rectangle.
    EXPECT_EQ(nullptr, rendering->overlayItemFromWindowCoordinates(3, 580));
    EXPECT_EQ(column.p(), rendering->overlayItemFromWindowCoordinates(10, 530));

    // Added twice: removal takes the first entry and the whole override.
    rendering->addOverlayItem(a.p(), OverlayItem::BOTTOM_LEFT, OverlayItem::HORIZONTAL);
    rendering->setOverlayItemOverrideSize(a.p(), Vector2<unsigned int>(10, 10));
    rendering->removeOverlayItem(a.p());
    // Four entries were listed, two of them for the same item. The top left one goes and the
    // bottom left one stays, at its hinted size again because the 10 x 10 override went with the
    // removal.
    EXPECT_EQ(3u, rendering->overlayItemCount());
    EXPECT_EQ(Vector4<int>(3, 3, 100, 40), rendering->overlayItemRect(a.p()));

    ref<Rendering> offset = new Rendering;
    offset->camera()->setViewport(10, 20, 400, 300);
    ref<FillOverlayItem> c = new FillOverlayItem(80, 20);
    ref<FillOverlayItem> d = new FillOverlayItem(80, 20);
    ref<FillOverlayItem> e = new FillOverlayItem(20, 20);
    e->setAbsolutePosition(Vector2<int>(30, 40));
    offset->addOverlayItem(c.p(), OverlayItem::BOTTOM_RIGHT, OverlayItem::VERTICAL);
    offset->addOverlayItem(d.p(), OverlayItem::BOTTOM_RIGHT, OverlayItem::VERTICAL);
    offset->addOverlayItem(e.p(), OverlayItem::TOP_RIGHT, OverlayItem::ABSOLUTE_POSITION);
    // The viewport origin is part of the result: x = 10 + 400 - 3 - 80 = 327 and y = 20 + 3 = 23.
    // In a bottom corner the stack grows upwards, so the next item is at 23 + 20 + 3 = 46.
    EXPECT_EQ(Vector4<int>(327, 23, 80, 20), offset->overlayItemRect(c.p()));
    EXPECT_EQ(Vector4<int>(327, 46, 80, 20), offset->overlayItemRect(d.p()));
    EXPECT_EQ(Vector4<int>(380, 280, 20, 20), offset->overlayItemRect(e.p()));

    // CENTER: the first item of a row is centred, the next ones follow to its right.
    ref<Rendering> centred = new Rendering;
    centred->camera()->setViewport(0, 0, 100, 100);
    ref<FillOverlayItem> f = new FillOverlayItem(20, 10);
    ref<FillOverlayItem> g = new FillOverlayItem(20, 10);
    centred->addOverlayItem(f.p(), OverlayItem::CENTER, OverlayItem::HORIZONTAL);
    centred->addOverlayItem(g.p(), OverlayItem::CENTER, OverlayItem::HORIZONTAL);
    // Centring gives (100 - 20) / 2 = 40 and (100 - 10) / 2 = 45. The second item follows at 40 +
    // 20 + 3 = 63, so the row as a whole is not centred.
    EXPECT_EQ(Vector4<int>(40, 45, 20, 10), centred->overlayItemRect(f.p()));
    EXPECT_EQ(Vector4<int>(63, 45, 20, 10), centred->overlayItemRect(g.p()));
}

class RenderingGL : public SizedViewingGLTest<GLTestFixture, 64, 64>
{
protected:
    // The rendering shares the scene and camera of the argument, so a test can still change them
    // or release their GL resources through the TwoQuadScene.
    ref<Rendering> makeRendering(TwoQuadScene& scene)
    {
        ref<Rendering> rendering = new Rendering("quads");
        rendering->setScene(scene.scene.p());
        rendering->setCamera(scene.camera.p());
        return rendering;
    }
};

TEST_F(RenderingGL, SequenceIntoTargetFramebufferShowsNearerColour)
{
    TwoQuadScene scene(*group()->capabilities(), 64, 64);
    ref<Rendering> rendering = makeRendering(scene);
    ref<FramebufferObject> fbo = new FramebufferObject;
    // Colour and depth attachments match the viewport size. Without the depth attachment the
    // overlap could not be decided by distance.
    fbo->attachColorRenderbuffer(0, new RenderbufferObject(RenderbufferObject::RGBA8, 64, 64, 0));
    fbo->attachDepthRenderbuffer(new RenderbufferObject(RenderbufferObject::DEPTH24, 64, 64, 0));
    rendering->setTargetFramebuffer(fbo.p());
    ref<RenderSequence> sequence = new RenderSequence;
    sequence->addRendering(rendering.p());

    // Black differs from the scene's blue clear colour as well as from the quads, so either a
    // stray clear or a stray draw in the window would show up.
    clearWindow(0, 0, 0);
    sequence->render(context());
    EXPECT_EQ(2u, sequence->performanceInfo().renderedPartsCount);
    EXPECT_EQ(2u, rendering->performanceInfo().visiblePartsCount);
    fbo->bindRead(context());
    expectTwoQuadImage(readBound(64, 64));
    // The window was left alone.
    EXPECT_TRUE(ImageCompare::pixelNear(readBack(), 32, 32, { 0, 0, 0, -1 }, 0));
    // GL objects are released while the context is still at hand; the framebuffer is released
    // separately from the sequence.
    fbo->deleteOrReleaseOpenGLResources(context());
    sequence->deleteOrReleaseOpenGLResources(context());
}

TEST_F(RenderingGL, ImmediateModeAndFixedFunctionDrawTheSameImage)
{
    TestImage shaderImage;
    {
        // The inner block ends the shader-based scene before the capabilities are overridden,
        // leaving only its image as the reference for the later passes.
        TwoQuadScene scene(*group()->capabilities(), 64, 64);
        ref<Rendering> rendering = makeRendering(scene);
        rendering->render(context());
        shaderImage = readBack();
        expectTwoQuadImage(shaderImage);

        rendering->renderEngine()->enableForcedImmediateMode(true);
        // Wipes the previous frame, so a second render that drew nothing could not pass on old
        // pixels.
        clearWindow(0, 0, 0);
        rendering->render(context());
        EXPECT_TRUE(ImageCompare::imagesNear(readBack(), shaderImage, 2, 0));
        scene.model->deleteOrReleaseOpenGLResources(context());
    }

    // Must come before the second scene is built, since makeQuad asks the capabilities whether to
    // attach a shader program.
    overrideLegacyCapabilities();
    TwoQuadScene legacy(*group()->capabilities(), 64, 64);
    ref<Rendering> rendering = makeRendering(legacy);
    ref<FillOverlayItem> item = new FillOverlayItem(4, 4);
    rendering->addOverlayItem(item.p(), OverlayItem::BOTTOM_LEFT, OverlayItem::ABSOLUTE_POSITION);
    // A 4 x 4 item at (-10, -10) ends at -6, fully outside the window. It counts its calls without
    // touching the pixels that are compared.
    item->setAbsolutePosition(Vector2<int>(-10, -10));
    clearWindow(0, 0, 0);
    // This rendering is run without a sequence, so the baseline GL state is applied by hand first.
    RenderSequence::preRenderApplyExpectedOpenGLState(context());
    rendering->render(context());
    EXPECT_TRUE(ImageCompare::imagesNear(readBack(), shaderImage, 2, 0));
    EXPECT_EQ(1, item->softwareCalls);
    EXPECT_EQ(0, item->renderCalls);
}

TEST_F(RenderingGL, IncompleteTargetFramebufferDrawsNothing)
{
    TwoQuadScene scene(*group()->capabilities(), 64, 64);
    ref<Rendering> rendering = makeRendering(scene);
    ref<FillOverlayItem> item = new FillOverlayItem(10, 10);
    rendering->addOverlayItem(item.p(), OverlayItem::TOP_LEFT, OverlayItem::HORIZONTAL);
    // A framebuffer object with no attachments is incomplete by the GL rules, which makes this the
    // simplest way to reach the error path.
    ref<FramebufferObject> empty = new FramebufferObject;
    rendering->setTargetFramebuffer(empty.p());
    ref<CountingCallback> callback = new CountingCallback;
    rendering->setRenderingCallbackPreRenderParts(callback.p());

    // Has to be in place before the first render, so that the messages of both calls are caught.
    LogCaptureScope capture;
    rendering->render(context());
    rendering->render(context());
    const String expected = String("Rendering::render: Framebuffer error: ") +
                            String("GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT is returned if the framebuffer does not have at least one image attached to it.");
    int errors = 0;
    for (const String& message : capture.messages())
    {
        if (message == expected) ++errors;
    }
    // One message per render call: the error is not reported just once and then silenced. Other
    // log messages are ignored by the exact comparison.
    EXPECT_EQ(2, errors);
    EXPECT_EQ(0, item->renderCalls + item->softwareCalls);
    EXPECT_EQ(0, callback->calls);
    EXPECT_EQ(0u, rendering->performanceInfo().renderedPartsCount);
    // Visible parts are still counted, although the rendered count is zero. The failure thus stops
    // the drawing, the overlays and the callback, but not the search for visible parts.
    EXPECT_EQ(2u, rendering->performanceInfo().visiblePartsCount);
    empty->deleteOrReleaseOpenGLResources(context());
}

TEST_F(RenderingGL, CameraDependentClippingRemovesHalfAPart)
{
    ref<ClippingUniformSetController> controller = new ClippingUniformSetController;
    // The plane is x = 0, which cuts the quad from -1 to 1 exactly in the middle.
    controller->addPlane(Plane(1, 0, 0, 0));
    ref<DrawableGeo> geo = makeViewingTestQuad(-1, -1, 1, 1, 0);
    ref<Effect> effect = new Effect;
    effect->setShaderProgram(makeViewingTestColorProgram(*group()->capabilities(), Color4f(1, 0, 0, 1), true).p());
    // The effect uses the controller's own uniform set, and the same controller is later added to
    // the rendering as a camera dependent object. Both links are needed for the plane to reach the
    // shader in terms of the current camera.
    effect->setUniformsFromUniformSet(controller->uniformSet());
    ref<ModelBasicList> model = new ModelBasicList;
    model->addPart(makeViewingTestPart(geo.p(), effect.p()).p());
    model->updateBoundingBoxesRecursive();
    ref<Scene> scene = new Scene;
    scene->addModel(model.p());

    ref<Rendering> rendering = new Rendering("clipped");
    rendering->setScene(scene.p());
    ref<Camera> camera = makeLookAtCamera(64, 64, Vector3<double>(0, 0, 5), Vector3<double>(0, 0, 0));
    camera->setProjectionAsOrtho(4.0, 0.1, 100.0);
    camera->viewport()->setClearColor(Color4f(0, 0, 0, 1));
    rendering->setCamera(camera.p());
    rendering->addCameraDependentObject(controller->wrappedAsCameraDependentObject().p());
    ref<CountingCallback> callback = new CountingCallback;
    rendering->setRenderingCallbackPreRenderParts(callback.p());
    rendering->render(context());
    EXPECT_EQ(1, callback->calls);

    const ImageCompare::Box box = ImageCompare::differingBox(readBack(), { 0, 0, 0, 255 }, 20);
    // At 16 pixels per unit the quad covers 32 x 32 pixels, and half of it is 16 columns by 32
    // rows. The lowest row is 32 - 16 = 16. The checks do not say which half remains.
    EXPECT_EQ(16 * 32, box.pixelCount);
    EXPECT_EQ(16, box.minY);
    model->deleteOrReleaseOpenGLResources(context());
}

TEST_F(RenderingGL, OverlayItemsDrawOverTheSceneAndRestoreScissor)
{
    TwoQuadScene scene(*group()->capabilities(), 64, 64);
    ref<Rendering> rendering = makeRendering(scene);
    ref<FillOverlayItem> low = new FillOverlayItem(10, 10, Color4f(1, 1, 0, 1));
    ref<FillOverlayItem> high = new FillOverlayItem(10, 10, Color4f(1, 0, 1, 1));
    // The item with the higher priority is added first on purpose: if the order of adding decided,
    // the other one would cover it where they overlap.
    high->setPriority(20);
    high->setAbsolutePosition(Vector2<int>(20, 20));
    low->setAbsolutePosition(Vector2<int>(25, 25));
    rendering->addOverlayItem(high.p(), OverlayItem::BOTTOM_LEFT, OverlayItem::ABSOLUTE_POSITION);
    rendering->addOverlayItem(low.p(), OverlayItem::BOTTOM_LEFT, OverlayItem::ABSOLUTE_POSITION);

    OpenGLFunctions* gl = context()->functions();
    // An unusual box with the test switched off, so leftovers from the overlay drawing can be told
    // from the state set here. GL keeps the box even while the test is disabled.
    gl->glScissor(1, 2, 3, 4);
    gl->glDisable(kRenderingTestScissorTest);
    rendering->render(context());
    EXPECT_FALSE(gl->glIsEnabled(kRenderingTestScissorTest));
    int box[4] = { 0, 0, 0, 0 };
    gl->glGetIntegerv(kRenderingTestScissorBox, box);
    // The extra parentheses keep the commas of the initializer list from splitting the macro
    // arguments.
    EXPECT_EQ((std::vector<int>{ 1, 2, 3, 4 }), std::vector<int>(box, box + 4));

    // Exactly the rectangles, the higher priority on top, the scene elsewhere.
    const TestImage image = readBack();
    // The magenta item covers pixels 20 to 29 and the yellow one 25 to 34. Pixel 27 lies in both
    // and shows the priority, while 19 and 35 are the first pixels outside and must still show the
    // red quad.
    EXPECT_TRUE(ImageCompare::pixelNear(image, 20, 20, { 255, 0, 255, -1 }, 0));
    EXPECT_TRUE(ImageCompare::pixelNear(image, 27, 27, { 255, 0, 255, -1 }, 0));
    EXPECT_TRUE(ImageCompare::pixelNear(image, 32, 32, { 255, 255, 0, -1 }, 0));
    EXPECT_TRUE(ImageCompare::pixelNear(image, 35, 35, { 255, 0, 0, -1 }, 2));
    EXPECT_TRUE(ImageCompare::pixelNear(image, 19, 19, { 255, 0, 0, -1 }, 2));
    EXPECT_EQ(1, high->renderCalls);

    // Without a scene and with no parts allowed, the overlays are still drawn.
    rendering->setScene(nullptr);
    rendering->setMaxNumPartsToDraw(0);
    rendering->render(context());
    EXPECT_EQ(2, high->renderCalls);
    EXPECT_EQ(0u, rendering->performanceInfo().visiblePartsCount);
    // The rendering has let go of the scene by now, but the TwoQuadScene still holds the model, so
    // its buffers can be released here.
    scene.model->deleteOrReleaseOpenGLResources(context());
}

TEST_F(RenderingGL, SequenceLetsOnlyTheFirstRenderingEvict)
{
    // Each rendering's callback leaves an orphaned buffer; only a rendering allowed to evict frees it.
    class OrphaningCallback : public RenderingCallback
    {
    public:
        void invokeCallback(OpenGLContext* ctx, Rendering*) override
        {
            // The count is taken before this call adds its own buffer, and pushing it first makes
            // the byte count below start at 4 instead of 0. The array holds 64 floats, so one
            // callback can serve at most 64 calls.
            countsSeen.push_back(ctx->resourceManager()->bufferObjectCount());
            // A distinct byte count each time makes a distinct buffer.
            static const float data[64] = {};
            // The returned reference is dropped at once, which leaves the resource manager as the
            // only holder and makes the buffer an orphan.
            ctx->resourceManager()->getOrCreateManagedBufferObject(ctx, 0x8892, sizeof(float) * countsSeen.size(), data);
        }
        std::vector<size_t> countsSeen;
    };
    ref<OrphaningCallback> callback = new OrphaningCallback;
    ref<RenderSequence> sequence = new RenderSequence;
    std::vector<ref<Rendering>> renderings;
    for (int i = 0; i < 3; ++i)
    {
        ref<Rendering> rendering = new Rendering;
        rendering->camera()->setViewport(0, 0, 64, 64);
        rendering->setRenderingCallbackPreRenderParts(callback.p());
        sequence->addRendering(rendering.p());
        renderings.push_back(rendering);
    }
    sequence->render(context());
    // The counts rise by one because the second and third renderings do not evict. If they did,
    // each of them would see 0.
    EXPECT_EQ((std::vector<size_t>{ 0, 1, 2 }), callback->countsSeen);
    // Unblocked after the frame: the next first rendering evicts everything left.
    sequence->render(context());
    // Three buffers were left by the first frame. The leading 0 of the second frame shows that
    // they were evicted before the first rendering's callback ran.
    EXPECT_EQ((std::vector<size_t>{ 0, 1, 2, 0, 1, 2 }), callback->countsSeen);
    context()->resourceManager()->evictOrphanedOpenGLResources(context());
    EXPECT_EQ(0u, context()->resourceManager()->bufferObjectCount());

    // Order operations.
    ref<Rendering> extra = new Rendering;
    sequence->insertRendering(renderings[0].p(), extra.p());
    EXPECT_EQ(extra.p(), sequence->firstRendering());
    // A null position appends. The list is now extra, 0, 1, 2, extra, which puts the second entry
    // at index 4.
    sequence->insertRendering(nullptr, extra.p());
    EXPECT_EQ(extra.p(), sequence->rendering(4));
    sequence->removeRendering(extra.p());
    EXPECT_EQ(renderings[0].p(), sequence->firstRendering());
    // Removal takes only the first of the two entries, so 5 - 1 = 4 remain and the appended one is
    // still last.
    EXPECT_EQ(4u, sequence->renderingCount());
    EXPECT_FALSE(sequence->boundingBox().isValid());
}

TEST(RenderSequenceComposer, DestructionRestoresRedirectedRenderings)
{
    class RedirectingComposer : public RenderSequenceComposer
    {
    public:
        void addRenderingsToSequence(RenderSequence* sequence) override
        {
            for (unsigned int i = 0; i < sequence->renderingCount(); ++i)
            {
                Rendering* r = sequence->rendering(i);
                Viewport* vp = r->camera()->viewport();
                // The two lists run in parallel: entry i of one belongs to entry i of the other,
                // and both must be filled before the target and the viewport are changed.
                m_nullTargetBufferRenderings.push_back(r);
                m_nullTargetBufferViewportPositions.push_back(Vector2<int>(vp->x(), vp->y()));
                r->setTargetFramebuffer(m_fbo.p());
                vp->set(0, 0, vp->width(), vp->height());
            }
        }
        void removeRenderingsFromSequence(RenderSequence*) override { restoreRenderTargetsAndViewportPositions(); }
        void setRenderQueueSorter(RenderQueueSorter*) override {}
        ref<FramebufferObject> m_fbo = new FramebufferObject;
    };

    ref<Rendering> rendering = new Rendering;
    rendering->camera()->viewport()->set(10, 20, 100, 50);
    ref<RenderSequence> sequence = new RenderSequence;
    sequence->addRendering(rendering.p());
    {
        // The block ends the only reference to the composer. Its removal method is not called, so
        // the restoring has to come from its destruction.
        ref<RedirectingComposer> composer = new RedirectingComposer;
        composer->addRenderingsToSequence(sequence.p());
        EXPECT_NE(nullptr, rendering->targetFramebuffer());
        // Stands for a window resize while the rendering is redirected. Only the position is put
        // back afterwards: x and y return to 10 and 20, but the width stays at the new 200 and
        // does not go back to 100.
        rendering->camera()->viewport()->set(0, 0, 200, 80);
    }
    EXPECT_EQ(nullptr, rendering->targetFramebuffer());
    EXPECT_EQ(10, rendering->camera()->viewport()->x());
    EXPECT_EQ(20, rendering->camera()->viewport()->y());
    EXPECT_EQ(200u, rendering->camera()->viewport()->width());
}

class RenderingRecordingGL : public SizedViewingGLTest<RecordingGLTestFixture<FixedRecordingOpenGLFunctions>, 64, 64>
{
};

TEST_F(RenderingRecordingGL, ExpectedStateWithFixedFunction)
{
    // Drops the calls made during set-up, so the counts belong to the one call under test.
    m_recording->clearCalls();
    RenderSequence::preRenderApplyExpectedOpenGLState(context());
    EXPECT_EQ(1, m_recording->callCount("glActiveTexture"));
    EXPECT_EQ(1, m_recording->callCount("glClearDepth"));
    // One more than in the core profile case below, where fixed-function state does not exist.
    EXPECT_EQ(5, m_recording->callCount("glDisable"));
    EXPECT_EQ(3, m_recording->ffCount("glMatrixMode"));
    EXPECT_EQ(5, m_recording->ffCount("glLightfv"));
    EXPECT_EQ(5, m_recording->ffCount("glLightf"));
    EXPECT_EQ(1, m_recording->ffCount("glTexEnvi"));
}

TEST_F(RenderingRecordingGL, HotPathUploadsOnceAndSortsByProgram)
{
    const OpenGLCapabilities& caps = *group()->capabilities();
    ref<Effect> effects[2];
    for (int i = 0; i < 2; ++i)
    {
        effects[i] = new Effect;
        effects[i]->setShaderProgram(makeViewingTestColorProgram(caps, Color4f(1, 0, 0, 1), false, i == 0 ? "hot0" : "hot1").p());
    }
    ref<ModelBasicList> model = new ModelBasicList;
    for (int i = 0; i < 1000; ++i)
    {
        // The strips are 0.002 wide and lie side by side: the first starts at -1, the last at
        // 0.998 and ends at 1.
        const float x = -1.0f + 0.002f * static_cast<float>(i);
        // Effects alternate from part to part, so drawing in list order would change the program
        // at nearly every part. Sorting by program brings that down to the two changes allowed
        // below.
        model->addPart(makeViewingTestPart(makeViewingTestQuad(x, -1, x + 0.002f, 1, 0).p(), effects[i % 2].p()).p());
    }
    model->updateBoundingBoxesRecursive();
    ref<Scene> scene = new Scene;
    scene->addModel(model.p());
    ref<Rendering> rendering = new Rendering;
    rendering->setScene(scene.p());
    rendering->setRenderQueueSorter(new RenderQueueSorterBasic(RenderQueueSorterBasic::STANDARD));
    ref<Camera> camera = makeLookAtCamera(64, 64, Vector3<double>(0, 0, 5), Vector3<double>(0, 0, 0));
    rendering->setCamera(camera.p());
    ref<RenderSequence> sequence = new RenderSequence;
    sequence->addRendering(rendering.p());

    for (int frame = 0; frame < 10; ++frame)
    {
        // The first frame may upload buffers and link programs. Clearing after it means that the
        // checks after the loop cover frames 1 to 9 only.
        if (frame == 1) m_recording->clearCalls();
        // One degree per frame keeps the camera moving, so the result cannot depend on an
        // unchanged view, yet all 1000 parts stay visible.
        camera->rotateGlobalAxis(3.14159265358979323846 / 180.0, Vector3<double>(0, 1, 0), Vector3<double>(0, 0, 0));
        sequence->render(context());
        EXPECT_LE(rendering->performanceInfo().shaderProgramChangesCount, 2u) << frame;
        EXPECT_EQ(1000u, rendering->performanceInfo().renderedPartsCount) << frame;
    }
    EXPECT_EQ(0, m_recording->callCount("glBufferData"));
    EXPECT_EQ(0, m_recording->callCount("glLinkProgram"));
    model->deleteOrReleaseOpenGLResources(context());
}

class RenderingCoreRecordingGL : public RecordingGLTestFixture<FixedRecordingOpenGLFunctions>
{
protected:
    void SetUp() override
    {
        // Must be set before the base SetUp runs, because that is where the fixture reads its
        // settings.
        m_coreProfile = true;
        RecordingGLTestFixture::SetUp();
    }
};

TEST_F(RenderingCoreRecordingGL, ExpectedStateWithoutFixedFunctionRunsTheCommonStepsOnly)
{
    // Without this the counts below would mean nothing: they hold only when the context offers no
    // fixed-function interface.
    ASSERT_EQ(nullptr, context()->functions()->fixedFunctions());
    m_recording->clearCalls();
    RenderSequence::preRenderApplyExpectedOpenGLState(context());
    EXPECT_EQ(1, m_recording->callCount("glActiveTexture"));
    EXPECT_EQ(1, m_recording->callCount("glPixelStorei"));
    EXPECT_EQ(4, m_recording->callCount("glDisable"));
    EXPECT_EQ(1, m_recording->callCount("glClearDepth"));
    EXPECT_EQ(0, m_recording->callCount("glEnable"));
}
