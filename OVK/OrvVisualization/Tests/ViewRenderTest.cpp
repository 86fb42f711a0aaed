/*
 * Checks how a view turns its models, background, overlay items and clipping planes into an
 * ordered sequence of renderings and then into pixels. The cases set up content through the view's
 * public calls, draw a frame, and then look at the view's private renderings, at the image read
 * back, or at the call counters and records kept by the test models. A change to the model list
 * only marks the sequence as outdated; the next frame rebuilds it, so the order of change, frame
 * and check matters. Frame cost is measured by difference: the effects and the sequence drawn
 * alone give a baseline, and a whole frame may exceed it only by the allocations each case
 * accounts for.
 */
#include "OrvVisualization/Background.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/Clipping.h"
#include "OrvVisualization/DetectVisiblePartsRenderingPreRenderCallback.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/Overlay.h"
#include "OrvVisualization/Overlay_p.h"
#include "OrvVisualization/OverlayItem.h"
#include "OrvVisualization/View.h"
#include "OrvVisualization/View_p.h"
#include "OrvVisualization/VisualizationComponent.h"

#include "Support/AllocationCount.h"
#include "Support/TestQuadModel.h"
#include "Support/TestViewer.h"
#include "Support/ViewTestFixture.h"

#include "OrvCore/BoundingBox.h"
#include "OrvCore/Color3f.h"
#include "OrvCore/CoreComponent.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/Instance.h"
#include "OrvCore/Plane.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfFramebufferObject.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfOverlayItem.h"
#include "LibRender/zrfRenderbufferObject.h"
#include "LibViewing/zrfDropShadow.h"
#include "LibViewing/zrfPartHighlighter.h"
#include "LibViewing/zrfRenderSequence.h"
#include "LibViewing/zrfRenderSequenceComposer.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfScene.h"

#include "Support/zrfImageCompare.h"

#include <gtest/gtest.h>

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Render sequences, frames read back from a 128 x 128 test viewer, and the steps of a frame. Every
// case runs in a process of its own (see OrvCoreTestMain.cpp).

using orv::vis::test::AllocationCount;
using orv::vis::test::TestQuadModel;
using orv::vis::test::SingleViewTest;
using orv::vis::test::TestViewer;

namespace {

// Each byte is the component times 255, rounded: 0.69 * 255 = 175.95 gives 176 and 0.77 * 255 =
// 196.35 gives 196. Checks against it allow a small tolerance for the rounding of the drawing.
const zrf::ImageCompare::Rgba VIEW_RENDER_BACKGROUND = {176, 196, 222, 255};  // (0.69, 0.77, 0.87)
const zrf::ImageCompare::Rgba VIEW_RENDER_RED = {255, 0, 0, 255};
const zrf::ImageCompare::Rgba VIEW_RENDER_GREEN = {0, 255, 0, 255};

// A framework item that fills its laid-out rectangle with one colour.
class ViewRenderFillingZrfItem : public zrf::OverlayItem
{
public:
    // Hint, minimum and maximum all return this one size, so the layout has no room to stretch or
    // shrink the item and the pixel count can be checked exactly.
    ViewRenderFillingZrfItem(unsigned int width, unsigned int height) : m_size(width, height) {}
    zrf::Vector2<unsigned int> sizeHint() override { return m_size; }
    zrf::Vector2<unsigned int> maximumSize() override { return m_size; }
    zrf::Vector2<unsigned int> minimumSize() override { return m_size; }
    void render(zrf::OpenGLContext* oglContext, const zrf::Vector2<int>& position, const zrf::Vector2<unsigned int>& size,
                LayoutCorner) override
    {
        // The rendering restores the scissor test and box after its items.
        zrf::OpenGLFunctions* gl = oglContext->functions();
        // glClear ignores the viewport but obeys the scissor box, so this box is what keeps the
        // fill inside the item's rectangle. The scissor test is not enabled here; the item relies
        // on it being on when render is called.
        gl->glScissor(position.x(), position.y(), static_cast<int>(size.x()), static_cast<int>(size.y()));
        gl->glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        // With the colour bit alone, the depth left by the scene stays as it was.
        gl->glClear(0x4000);  // colour buffer
    }
    void renderSoftware(zrf::OpenGLContext* oglContext, const zrf::Vector2<int>& position, const zrf::Vector2<unsigned int>& size,
                        LayoutCorner corner) override
    {
        // There is no separate software drawing: this path needs a valid context just as render
        // does, because render dereferences it.
        render(oglContext, position, size, corner);
    }

    // Public because ViewRenderFillingItem reads and writes it directly. A write only changes what
    // the next size query returns; nothing here asks for a new layout.
    zrf::Vector2<unsigned int> m_size;
};

// The view-side face of the filling item. Size and priority are kept in the framework item alone
// and every call is passed on, so the two objects cannot disagree.
class ViewRenderFillingItem : public orv::vis::OverlayItem
{
public:
    ViewRenderFillingItem(unsigned int width, unsigned int height) : m_zrfItem(new ViewRenderFillingZrfItem(width, height)) {}
    unsigned int width() const override { return m_zrfItem->m_size.x(); }
    unsigned int height() const override { return m_zrfItem->m_size.y(); }
    void setSize(unsigned int width, unsigned int height) override { m_zrfItem->m_size = zrf::Vector2<unsigned int>(width, height); }
    int priority() const override { return m_zrfItem->priority(); }
    void setPriority(int priority) override { m_zrfItem->setPriority(priority); }
    // Hands out a borrowed pointer. The reference stays with m_zrfItem, so a caller that wants to
    // keep the framework item beyond this object's life must take a reference of its own.
    zrf::OverlayItem* internal_zrfOverlayItem() override { return m_zrfItem.p(); }

private:
    zrf::ref<ViewRenderFillingZrfItem> m_zrfItem;
};

// Adds to the one-view fixture a way into the view's private state, which is where the renderings,
// their scenes and the update counters can be seen.
class ViewRenderTest : public SingleViewTest
{
protected:
    orv::vis::ViewPrivate* p() { return view->internal_viewPrivate(); }

    // The names of the view's own renderings in sequence order. The renderings of the effects (the
    // halo drawing a viewer with framebuffer objects gets) must all stand between the main
    // rendering and the detect-visible one.
    std::vector<std::string> renderingNames()
    {
        orv::vis::ViewPrivate* viewPrivate = p();
        // Matching is by address, not by name. A rendering the view does not have at the moment,
        // such as the background one with a plain colour, puts a null in this list, which matches
        // no rendering in the sequence. A new kind of view rendering has to be added here, or it
        // is counted as an effect.
        std::vector<const zrf::Rendering*> own = {viewPrivate->m_backgroundRendering.p(),
                                                  viewPrivate->m_mainRendering.p(),
                                                  viewPrivate->m_secondPassModelsRendering.p(),
                                                  viewPrivate->m_modelOverlayDetectVisiblePartsRendering.p(),
                                                  viewPrivate->m_modelOverlayPartsRendering.p(),
                                                  view->overlay()->internal_private()->rendering()};
        for (const zrf::ref<zrf::Rendering>& rendering : viewPrivate->m_cameraOverrideRenderings) own.push_back(rendering.p());

        std::vector<std::string> names;
        zrf::RenderSequence* sequence = viewPrivate->m_renderSequence.p();
        int mainIndex = -1;
        int detectIndex = -1;
        int effectCount = 0;
        for (unsigned int i = 0; i < sequence->renderingCount(); ++i)
        {
            const zrf::Rendering* rendering = sequence->rendering(i);
            if (rendering == viewPrivate->m_mainRendering.p()) mainIndex = static_cast<int>(i);
            if (rendering == viewPrivate->m_modelOverlayDetectVisiblePartsRendering.p()) detectIndex = static_cast<int>(i);
            if (std::find(own.begin(), own.end(), rendering) == own.end())
                ++effectCount;
            else
                names.push_back(rendering->renderingName().toStdString());
        }
        // With the main rendering at 0, two effect renderings at 1 and 2 and the detect-visible
        // one at 3, 3 - 0 - 1 = 2 equals the count. An effect standing elsewhere raises the count
        // but not the gap. One of the view's own renderings inside the gap shows up in the order
        // of the returned names instead.
        EXPECT_EQ(detectIndex - mainIndex - 1, effectCount);
        return names;
    }

    // What the framework does in a frame: the effects prepare, the sequence draws.
    void drawEffectsAndSequence(zrf::OpenGLContext* oglContext)
    {
        // Each effect may be absent, so each is tested first. The preparation has to come before
        // the sequence is drawn, as in a real frame; the allocation cases use this call as their
        // baseline, and leaving a step out here would make it too low.
        if (p()->m_partHighlighter.notNull()) p()->m_partHighlighter->prepareForRedraw();
        if (p()->m_transparencyComposer.notNull()) p()->m_transparencyComposer->prepareForRedraw();
        if (p()->m_dropShadow.notNull()) p()->m_dropShadow->prepareForRedraw();
        p()->m_renderSequence->render(oglContext);
    }

    // The near red quad (z 0) over the far green quad (z -1), the red one added first.
    orv::PtrRef<TestQuadModel> addRedOverGreenModel()
    {
        orv::PtrRef<TestQuadModel> model = new TestQuadModel;
        // Drawn in list order without a depth test, the green quad would cover this one, so a red
        // centre pixel shows that depth decides. Together the quads span the box (-2, -2, -1) to
        // (2, 2, 0) that the auto clip case computes with.
        model->addQuad(-0.5, -0.5, 0.5, 0.5, 0.0, orv::Color3f(1, 0, 0));
        model->addQuad(-2, -2, 2, 2, -1.0, orv::Color3f(0, 1, 0));
        view->addModel(model.get());
        return model;
    }
};

// These are compared with the text renderingName() reports at run time, so renaming a rendering
// breaks the sequence case even if the order is unchanged.
const char* const VIEW_RENDER_MAIN = "m_mainRendering";
const char* const VIEW_RENDER_DETECT = "m_modelOverlayDetectVisiblePartsRendering";
const char* const VIEW_RENDER_OVERLAY_PARTS = "m_modelOverlayPartsRendering";
const char* const VIEW_RENDER_OVERLAY = "m_overlayItemRendering";

} // namespace

//--------------------------------------------------------------------------------------------------
// Render sequence
//--------------------------------------------------------------------------------------------------
TEST_F(ViewRenderTest, SequenceOrderForPlainGradientSecondPassAnd2dPixelViews)
{
    // The extra parentheses around the vector are needed: the preprocessor would otherwise split
    // the braces at their commas into several macro arguments.
    EXPECT_EQ((std::vector<std::string>{VIEW_RENDER_MAIN, VIEW_RENDER_DETECT, VIEW_RENDER_OVERLAY_PARTS, VIEW_RENDER_OVERLAY}),
              renderingNames());

    view->setBackground(orv::vis::Background::createTopAndBottomColor(orv::Color3f(0, 0, 1), orv::Color3f(1, 1, 0)));
    EXPECT_EQ((std::vector<std::string>{"Background Rendering", VIEW_RENDER_MAIN, VIEW_RENDER_DETECT, VIEW_RENDER_OVERLAY_PARTS,
                                        VIEW_RENDER_OVERLAY}),
              renderingNames());
    // The background rendering has already painted when the main one starts, so a clear here would
    // wipe the gradient out.
    EXPECT_EQ(zrf::Viewport::DO_NOT_CLEAR, p()->m_mainRendering->clearMode());

    // Equal colours on a shader context: the gradient rendering goes, the main rendering clears.
    view->setBackground(orv::vis::Background::createSingleColor(orv::Color3f(0, 0.5f, 0)));
    EXPECT_TRUE(p()->m_backgroundRendering.isNull());
    // With no rendering in front of it, the main one is first in the frame and must clear both
    // colour and depth itself.
    EXPECT_EQ(zrf::Viewport::CLEAR_COLOR_DEPTH, p()->m_mainRendering->clearMode());
    EXPECT_FLOAT_EQ(0.5f, p()->m_mainRendering->camera()->viewport()->clearColor().g());

    // Model-list changes take effect in the next frame.
    orv::PtrRef<TestQuadModel> secondPass = new TestQuadModel;
    view->addSecondPassModel(secondPass.get());
    // The sequence still holds the four renderings from before; only the flag records that it is
    // outdated. The five names appear after the frame below.
    EXPECT_EQ(4u, renderingNames().size());
    EXPECT_TRUE(p()->m_needsRenderSequenceUpdate);
    view->renderViewInAttachedViewer();
    EXPECT_EQ((std::vector<std::string>{VIEW_RENDER_MAIN, VIEW_RENDER_DETECT, "m_secondPassModelsRendering", VIEW_RENDER_OVERLAY_PARTS,
                                        VIEW_RENDER_OVERLAY}),
              renderingNames());

    // removeModel also takes out a model that was added for the second pass: the names after the
    // next frame no longer hold that rendering.
    view->removeModel(secondPass.get());
    orv::PtrRef<TestQuadModel> pixels = new TestQuadModel;
    pixels->setUse2dPixelProjection(true);
    view->addModel(pixels.get());
    view->renderViewInAttachedViewer();
    // The 2D pixel rendering comes after the parts drawn over the scene but before the overlay
    // items, so the items stay on top of it.
    EXPECT_EQ((std::vector<std::string>{VIEW_RENDER_MAIN, VIEW_RENDER_DETECT, VIEW_RENDER_OVERLAY_PARTS, "cameraOverrideRendering",
                                        VIEW_RENDER_OVERLAY}),
              renderingNames());
}

TEST_F(ViewRenderTest, ScenesTakeEachModelsFrameworkModelsByKind)
{
    orv::PtrRef<TestQuadModel> scene = new TestQuadModel;
    // No quad goes into the default list of either model. The checks below are about which
    // framework models end up in which scene, and a framework model is expected there even when it
    // has nothing to draw.
    scene->addQuad(0, 0, 1, 1, 0, orv::Color3f(1, 0, 0), TestQuadModel::OVERLAY_PARTS_LIST);
    scene->addQuad(0, 0, 1, 1, 0, orv::Color3f(1, 0, 0), TestQuadModel::DETECT_VISIBLE_LIST);
    orv::PtrRef<TestQuadModel> pixels = new TestQuadModel;
    pixels->addQuad(0, 0, 1, 1, 0, orv::Color3f(1, 0, 0), TestQuadModel::OVERLAY_PARTS_LIST);
    pixels->addQuad(0, 0, 1, 1, 0, orv::Color3f(1, 0, 0), TestQuadModel::DETECT_VISIBLE_LIST);
    pixels->setUse2dPixelProjection(true);
    view->addModel(scene.get());
    view->addModel(pixels.get());

    zrf::Scene* main = p()->m_mainRendering->scene();
    // No frame is drawn in this case: the scenes are expected to be filled as soon as addModel
    // returns. A count of 1 also shows that the 2D pixel model stays out of the main scene.
    ASSERT_EQ(1u, main->modelCount());
    EXPECT_EQ(scene->internal_zrfModel(), main->model(0));
    ASSERT_EQ(1u, p()->m_modelOverlayPartsRendering->scene()->modelCount());
    EXPECT_EQ(scene->internal_zrfModelForOverlayParts(), p()->m_modelOverlayPartsRendering->scene()->model(0));
    // The 2D pixel model's detect-visible parts are not drawn.
    ASSERT_EQ(1u, p()->m_modelOverlayDetectVisiblePartsRendering->scene()->modelCount());
    EXPECT_EQ(scene->internal_zrfModelForOverlayDetectVisibleParts(),
              p()->m_modelOverlayDetectVisiblePartsRendering->scene()->model(0));

    ASSERT_EQ(1u, p()->m_cameraOverrideRenderings.size());
    zrf::Rendering* pixelRendering = p()->m_cameraOverrideRenderings[0].p();
    // One rendering takes both kinds from the 2D pixel model, the overlay parts first and the
    // ordinary parts second.
    ASSERT_EQ(2u, pixelRendering->scene()->modelCount());
    EXPECT_EQ(pixels->internal_zrfModelForOverlayParts(), pixelRendering->scene()->model(0));
    EXPECT_EQ(pixels->internal_zrfModel(), pixelRendering->scene()->model(1));
    EXPECT_NE(p()->zrfCamera(), pixelRendering->camera());
    EXPECT_EQ(128u, pixelRendering->camera()->viewport()->width());
    // Clearing the depth keeps the 3D scene from hiding the pixel model, and leaving the colour
    // keeps the picture drawn so far.
    EXPECT_EQ(zrf::Viewport::CLEAR_DEPTH, pixelRendering->clearMode());
}

TEST_F(ViewRenderTest, DetectVisibleRenderingGetsItsOwnFramebufferOnlyWithBlit)
{
    const zrf::OpenGLCapabilities* capabilities = viewer->internal_zrfOpenGLContext()->capabilities();
    // Both capabilities are required rather than checked softly, because the first half of the
    // case reads through a framebuffer pointer that would otherwise be null.
    ASSERT_TRUE(capabilities->hasCapability(zrf::OpenGLCapabilities::FRAMEBUFFER_OBJECT));
    ASSERT_TRUE(capabilities->hasCapability(zrf::OpenGLCapabilities::FRAMEBUFFER_BLIT));

    // A view attached before its viewport is set: the buffers start at 1 x 1.
    orv::PtrRef<orv::vis::View> fresh = new orv::vis::View;
    fresh->attachToViewer(viewer.get());
    orv::vis::ViewPrivate* freshPrivate = fresh->internal_viewPrivate();
    orv::vis::DetectVisiblePartsRenderingPreRenderCallback* callback = freshPrivate->m_detectVisiblePartsCallback.p();
    ASSERT_NE(nullptr, callback->framebuffer());
    // The callback and the rendering must share one framebuffer object, since the callback
    // prepares what the rendering then draws into.
    EXPECT_EQ(callback->framebuffer(), freshPrivate->m_modelOverlayDetectVisiblePartsRendering->targetFramebuffer());
    EXPECT_EQ(1u, callback->colorRenderbuffer()->width());
    EXPECT_EQ(1u, callback->depthRenderbuffer()->height());
    // OpenGL refuses to blit depth between buffers of different depth formats, so the exact format
    // matters and not just that there is depth.
    EXPECT_EQ(zrf::RenderbufferObject::DEPTH24_STENCIL8, callback->depthRenderbuffer()->internalFormat());
    // The camera's viewport change reaches both buffers at once, without a frame in between: 1 x 1
    // becomes 40 x 30.
    fresh->camera()->setViewport(0, 0, 40, 30);
    EXPECT_EQ(40u, callback->colorRenderbuffer()->width());
    EXPECT_EQ(30u, callback->depthRenderbuffer()->height());
    fresh->detachFromViewer();

    // Framebuffer objects without blit: the rendering keeps drawing into the window.
    zrf::OpenGLCapabilities noBlit = *capabilities;
    noBlit.removeCapability(zrf::OpenGLCapabilities::FRAMEBUFFER_BLIT);
    zrf::ref<orv::vis::DetectVisiblePartsRenderingPreRenderCallback> lone = new orv::vis::DetectVisiblePartsRenderingPreRenderCallback;
    zrf::ref<zrf::Rendering> rendering = new zrf::Rendering;
    // The decision must come from the capabilities passed in: the live context does have blit, as
    // asserted above, and still no framebuffer may be made.
    lone->setupTargetFramebufferInRendering(noBlit, rendering.p());
    EXPECT_EQ(nullptr, lone->framebuffer());
    EXPECT_EQ(nullptr, rendering->targetFramebuffer());
}

//--------------------------------------------------------------------------------------------------
// Frames
//--------------------------------------------------------------------------------------------------
TEST_F(ViewRenderTest, NearRedQuadHidesTheFarGreenOneOverTheBackground)
{
    orv::PtrRef<TestQuadModel> model = addRedOverGreenModel();
    const zrf::TestImage image = frame();
    // From 10 units away with a 40 degree field of view, half the height at z 0 is 10 * tan(20) =
    // 3.64 units, or about 17.6 pixels per unit, so the red quad covers roughly pixels 55 to 73.
    // The green one, 11 units away at 16 pixels per unit, covers 32 to 96. Column 40 and row 88
    // therefore lie in green only.
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(image, 64, 64, VIEW_RENDER_RED, 1));
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(image, 40, 64, VIEW_RENDER_GREEN, 1));
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(image, 64, 88, VIEW_RENDER_GREEN, 1));
    // The two values give all four corners: (1, 1), (1, 126), (126, 126) and (126, 1), well
    // outside the green quad.
    for (int corner : {1, 126})
    {
        EXPECT_TRUE(zrf::ImageCompare::pixelNear(image, corner, corner, VIEW_RENDER_BACKGROUND, 1));
        EXPECT_TRUE(zrf::ImageCompare::pixelNear(image, corner, 127 - corner, VIEW_RENDER_BACKGROUND, 1));
    }
}

TEST_F(ViewRenderTest, GradientRunsFromTheTopColourToTheBottomColour)
{
    view->setBackground(orv::vis::Background::createTopAndBottomColor(orv::Color3f(0, 0, 1), orv::Color3f(1, 1, 0)));
    const zrf::TestImage image = frame();
    for (int x : {0, 64, 127})
    {
        // Rows count from the bottom, so 127 is the top one. A row's centre lies half a pixel
        // inside the gradient, which shifts the colour by about 0.5 / 128 * 255 = 1; the tolerance
        // covers that.
        EXPECT_TRUE(zrf::ImageCompare::pixelNear(image, x, 127, {0, 0, 255, 255}, 3)) << x;
        EXPECT_TRUE(zrf::ImageCompare::pixelNear(image, x, 0, {255, 255, 0, 255}, 3)) << x;
    }
    // Row 64 has its centre at 64.5 / 128 = 0.504 of the height, so every component is within
    // about one step of 127.5.
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(image, 64, 64, {128, 128, 128, 255}, 4));
}

TEST_F(ViewRenderTest, PixelModelSquareLandsOnExactlyItsPixels)
{
    orv::PtrRef<TestQuadModel> pixels = new TestQuadModel;
    // Coordinates are pixel edges, not pixel centres: 5 to 15 takes in the centres 5.5 to 14.5,
    // which are pixels 5 to 14.
    pixels->addQuad(5, 5, 15, 15, 0, orv::Color3f(1, 0, 1));
    pixels->setUse2dPixelProjection(true);
    view->addModel(pixels.get());

    const zrf::TestImage image = frame();
    const zrf::ImageCompare::Box box = zrf::ImageCompare::differingBox(image, VIEW_RENDER_BACKGROUND, 2);
    EXPECT_EQ(5, box.minX);
    EXPECT_EQ(5, box.minY);
    EXPECT_EQ(14, box.maxX);
    EXPECT_EQ(14, box.maxY);
    // The box alone would accept gaps. 10 * 10 = 100 differing pixels show that the square is
    // filled completely.
    EXPECT_EQ(100, box.pixelCount);
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(image, 5, 14, {255, 0, 255, 255}, 1));
}

TEST_F(ViewRenderTest, OverlayItemFillsItsTopLeftRectangleOverTheScene)
{
    orv::PtrRef<TestQuadModel> model = new TestQuadModel;
    // About 3.64 units reach the edge of the view at this depth, so a quad of 20 units each way
    // covers every pixel, and whatever is not green must come from the item.
    model->addQuad(-20, -20, 20, 20, 0, orv::Color3f(0, 1, 0));
    view->addModel(model.get());
    orv::PtrRef<ViewRenderFillingItem> item = new ViewRenderFillingItem(20, 10);
    view->overlay()->addItem(item.get(), orv::vis::OverlayItem::TOP_LEFT, orv::vis::OverlayItem::VERTICAL);

    const zrf::TestImage image = frame();
    const zrf::ImageCompare::Box box = zrf::ImageCompare::differingBox(image, VIEW_RENDER_GREEN, 2);
    // The item stands 3 pixels from the edges. Across, 3 + 20 - 1 = 22 is its last column;
    // upwards, rows count from the bottom, so it covers 115 to 124 and makes 20 * 10 = 200 pixels.
    EXPECT_EQ(3, box.minX);
    EXPECT_EQ(22, box.maxX);
    EXPECT_EQ(128 - 3 - 10, box.minY);
    EXPECT_EQ(128 - 3 - 1, box.maxY);
    EXPECT_EQ(200, box.pixelCount);
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(image, 3, 124, {0, 0, 255, 255}, 1));
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(image, 64, 64, VIEW_RENDER_GREEN, 1));
}

TEST_F(ViewRenderTest, DetectVisiblePartsDrawIntoTheirFramebufferOverTheWindowsDepth)
{
    orv::PtrRef<TestQuadModel> model = new TestQuadModel;
    model->addQuad(-0.5, -0.5, 0.5, 0.5, 0.0, orv::Color3f(1, 0, 0));
    model->addQuad(-2, -2, 2, 2, -1.0, orv::Color3f(0, 1, 0));
    // Between the red and the green quad: hidden by the red one, in front of the green one.
    model->addQuad(-1, -1, 1, 1, -0.5, orv::Color3f(0, 0, 1), TestQuadModel::DETECT_VISIBLE_LIST);
    view->addModel(model.get());

    zrf::LogCaptureScope logs;
    const zrf::TestImage window = frame();
    // The capture starts before the frame, so anything logged while the framebuffer is set up,
    // filled or drawn into fails the case.
    EXPECT_EQ(0u, logs.capture()->count());
    // Nothing of the detect-visible quad reaches the window.
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(window, 64, 64, VIEW_RENDER_RED, 1));
    // The blue quad, 10.5 units away, covers about pixels 47 to 81 and the red one 55 to 73.
    // Column 50 is thus where blue would show if it were drawn into the window.
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(window, 50, 64, VIEW_RENDER_GREEN, 1));

    // In its own framebuffer, cleared to black, it is depth-tested against the window's scene.
    zrf::FramebufferObject* framebuffer = p()->m_detectVisiblePartsCallback->framebuffer();
    ASSERT_NE(nullptr, framebuffer);
    // The calls below go straight to OpenGL and act on whichever context is current, so the
    // viewer's must be made current again after the frame.
    ASSERT_TRUE(viewer->makeCurrentAndInitialize());
    QOpenGLFunctions* gl = viewer->nativeContext()->functions();
    gl->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer->framebufferOglId());
    zrf::TestImage own(128, 128);
    // Asks for rows without padding. At 128 * 4 = 512 bytes a row would have none under any pack
    // alignment, but a narrower image or another format might.
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl->glReadPixels(0, 0, 128, 128, GL_RGBA, GL_UNSIGNED_BYTE, own.data());
    // The red quad hides the blue one here, yet the pixel is black and not red: the window's depth
    // takes part in the test, its colours are not carried over.
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(own, 64, 64, {0, 0, 0, 255}, 1));
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(own, 50, 64, {0, 0, 255, 255}, 1));
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(own, 2, 2, {0, 0, 0, 255}, 1));
}

//--------------------------------------------------------------------------------------------------
// Frame steps
//--------------------------------------------------------------------------------------------------
TEST_F(ViewRenderTest, AutoClipFitsNearAndFarToTheModelsBox)
{
    orv::PtrRef<TestQuadModel> model = addRedOverGreenModel();
    orv::vis::Camera* camera = view->camera();
    // Box (-2, -2, -1)-(2, 2, 0) seen from z = 10: centre 10.5 away, radius the half diagonal.
    const double radius = 0.5 * std::sqrt(4.0 * 4.0 + 4.0 * 4.0 + 1.0);
    view->renderViewInAttachedViewer();
    EXPECT_NEAR(10.5 - radius, camera->nearPlane(), 1e-9);
    EXPECT_NEAR(10.5 + radius, camera->farPlane(), 1e-9);
    EXPECT_NEAR(40.0, camera->fieldOfViewYDegrees(), 1e-9);

    // Only the near plane is pinned; the far one is still fitted to the box.
    camera->enableAutoClipFixedNearDistance(0.5);
    view->renderViewInAttachedViewer();
    EXPECT_NEAR(0.5, camera->nearPlane(), 1e-12);
    EXPECT_NEAR(10.5 + radius, camera->farPlane(), 1e-9);

    // The near and far given here, 1 and 2, last only until the next frame, where the auto clip
    // replaces them. The frustum height of 6 is not its business and must survive.
    camera->setProjectionAsOrtho(6.0, 1.0, 2.0);
    view->renderViewInAttachedViewer();
    EXPECT_EQ(orv::vis::Camera::ORTHO, camera->projection());
    EXPECT_NEAR(0.5, camera->nearPlane(), 1e-12);
    EXPECT_NEAR(10.5 + radius, camera->farPlane(), 1e-9);
    EXPECT_NEAR(6.0, camera->frontPlaneFrustumHeight(), 1e-12);

    // The minimum near distance is a floor: a box closer than it keeps the near plane there.
    camera->setProjectionAsPerspective(40.0, 1.0, 2.0);
    // This replaces the fixed near distance. The fitted value of 7.628 lies below 9, so the
    // minimum takes over.
    camera->enableAutoClipMinimumNearDistance(9.0);
    view->renderViewInAttachedViewer();
    EXPECT_NEAR(9.0, camera->nearPlane(), 1e-12);

    // A model whose box grew without a notification is fitted again at the next frame.
    model->addQuad(-2, -2, 2, 2, -5.0, orv::Color3f(0, 0, 1));
    view->renderViewInAttachedViewer();
    // The box now reaches from z 0 to z -5, so its centre is 12.5 away and its half diagonal is
    // sqrt(57) / 2 = 3.775, which gives a far plane at 16.275.
    EXPECT_NEAR(12.5 + 0.5 * std::sqrt(16.0 + 16.0 + 25.0), camera->farPlane(), 1e-9);
}

TEST_F(ViewRenderTest, NearAndFarStayWithAutoClipOffOrOnly2dPixelModels)
{
    orv::vis::Camera* camera = view->camera();
    orv::PtrRef<TestQuadModel> pixels = new TestQuadModel;
    pixels->addQuad(5, 5, 15, 15, 0, orv::Color3f(1, 0, 1));
    pixels->setUse2dPixelProjection(true);
    view->addModel(pixels.get());
    // Auto clip is still on here. The only model is drawn in pixel coordinates and has no place in
    // the 3D scene, so there is no box to fit and both values must stay.
    camera->setProjectionAsPerspective(40.0, 1.0, 50.0);
    view->renderViewInAttachedViewer();
    EXPECT_DOUBLE_EQ(1.0, camera->nearPlane());
    EXPECT_DOUBLE_EQ(50.0, camera->farPlane());

    orv::PtrRef<TestQuadModel> model = addRedOverGreenModel();
    // Now there is a box to fit, which would move near to 7.628; switching the auto clip off is
    // the only thing that keeps 1 and 50. The pixel model part has to run before this model is
    // added.
    camera->disableAutoClip();
    view->renderViewInAttachedViewer();
    EXPECT_DOUBLE_EQ(1.0, camera->nearPlane());
    EXPECT_DOUBLE_EQ(50.0, camera->farPlane());
}

TEST_F(ViewRenderTest, ChangedModelRebuildsOnceAndAnUnchangedFrameNotAtAll)
{
    orv::PtrRef<TestQuadModel> model = addRedOverGreenModel();
    view->renderViewInAttachedViewer();
    // Adding the model and drawing the first frame lead to one rebuild together, not to one each.
    EXPECT_EQ(1, p()->m_renderSequenceUpdateCount);
    EXPECT_EQ(1, model->preRenderUpdateCalls);

    // Nothing changed: the same renderings in the same scenes, nothing rebuilt.
    const zrf::Rendering* first = p()->m_renderSequence->rendering(0);
    view->renderViewInAttachedViewer();
    EXPECT_EQ(1, p()->m_renderSequenceUpdateCount);
    EXPECT_EQ(first, p()->m_renderSequence->rendering(0));
    EXPECT_EQ(model->internal_zrfModel(), p()->m_mainRendering->scene()->model(0));

    // Makes the model report a change from its next pre-render update only. The count must rise in
    // that same frame and stay at 2 in the one after.
    model->setPreRenderUpdateChanges(1);
    view->renderViewInAttachedViewer();
    EXPECT_EQ(2, p()->m_renderSequenceUpdateCount);
    EXPECT_FALSE(p()->m_needsRenderSequenceUpdate);
    view->renderViewInAttachedViewer();
    EXPECT_EQ(2, p()->m_renderSequenceUpdateCount);
    // Four frames were drawn, and the model is updated and given the camera in each of them,
    // whether or not the sequence is rebuilt.
    EXPECT_EQ(4, model->preRenderUpdateCalls);
    EXPECT_EQ(4, model->applyCameraCalls);
    EXPECT_GT(p()->m_timeTotal, 0.0);
    EXPECT_GE(p()->m_timeTotal, p()->m_timeRenderSequence);
}

TEST_F(ViewRenderTest, UnchangedFrameAllocatesOnlyWhatTheFrameworkDrawingDoesBesideTheModelBox)
{
    orv::PtrRef<TestQuadModel> model = addRedOverGreenModel();
    orv::PtrRef<TestQuadModel> pixels = new TestQuadModel;
    pixels->addQuad(5, 5, 15, 15, 0, orv::Color3f(1, 0, 1));
    pixels->setUse2dPixelProjection(true);
    view->addModel(pixels.get());
    // Uncounted frames first, so that the rebuild and any storage that grows on first use are out
    // of the way before counting.
    for (int i = 0; i < 3; ++i) view->renderViewInAttachedViewer();
    // The test models add a record of the clipping they receive in every frame. Without room
    // reserved, a growing list would be counted as an allocation of the frame.
    model->receivedClipping.reserve(100);
    pixels->receivedClipping.reserve(100);
    const int updates = p()->m_renderSequenceUpdateCount;

    ORV_REQUIRE_ALLOCATION_COUNT();
    zrf::OpenGLContext* oglContext = viewer->internal_zrfOpenGLContext();
    const size_t sequenceAllocations = AllocationCount::during([&] { drawEffectsAndSequence(oglContext); });
    const size_t frameAllocations = AllocationCount::during([&] { view->renderViewInAttachedViewer(); });
    // One box returned by the model for the auto clip; the pixel model's box is not asked for.
    EXPECT_EQ(sequenceAllocations + 1, frameAllocations) << sequenceAllocations;
    // Shows that the counted frames were unchanged ones; a rebuild would have made the comparison
    // meaningless.
    EXPECT_EQ(updates, p()->m_renderSequenceUpdateCount);

    // With a view plane the frame hands the models the plane set made when the plane was added, and makes
    // none of its own; each of the two test models copies the planes it receives into a list of its own.
    view->clipping()->addPlane(orv::Plane(0, 0, 1, 5));
    // The first frame after the plane was added goes uncounted, so only the steady cost is
    // compared.
    view->renderViewInAttachedViewer();
    const size_t clippedSequenceAllocations = AllocationCount::during([&] { drawEffectsAndSequence(oglContext); });
    const size_t clippedFrameAllocations = AllocationCount::during([&] { view->renderViewInAttachedViewer(); });
    // One allocation for the model box and one plane list copied by each of the two test models.
    EXPECT_EQ(clippedSequenceAllocations + 1 + 2, clippedFrameAllocations);
}

TEST_F(ViewRenderTest, ModelsReceiveTheViewPlanesInOrderOrNullAndAreAskedAgainAfterChanges)
{
    orv::PtrRef<TestQuadModel> model = addRedOverGreenModel();
    view->renderViewInAttachedViewer();
    EXPECT_EQ(1, model->detectClippingCalls);
    ASSERT_EQ(1u, model->receivedClipping.size());
    EXPECT_FALSE(model->receivedClipping[0].planeSetGiven);
    EXPECT_FALSE(model->receivedClipping[0].shadowPlaneGiven);

    // The situation did not change: the models are not asked again.
    view->renderViewInAttachedViewer();
    // Being asked and being handed the planes are separate: the question comes only after a
    // change, while the planes are handed over in each frame.
    EXPECT_EQ(1, model->detectClippingCalls);

    view->clipping()->addPlane(orv::Plane(0, 0, 1, 0.5));
    view->clipping()->addPlane(orv::Plane(1, 0, 0, 2));
    view->clipping()->setMustBeBehindAllPlanesToClip(true);
    view->renderViewInAttachedViewer();
    // Two planes and the flag changed since the last frame, but the models are asked once per
    // frame at most, so the count goes from 1 to 2.
    EXPECT_EQ(2, model->detectClippingCalls);
    // Refers into the list of records, which grows with the next frame, so it must not be used
    // after that. The last check of this case calls back() again for that reason.
    const TestQuadModel::ReceivedClipping& received = model->receivedClipping.back();
    ASSERT_TRUE(received.planeSetGiven);
    ASSERT_EQ(2u, received.planes.size());
    EXPECT_DOUBLE_EQ(1.0, received.planes[0].C());
    EXPECT_DOUBLE_EQ(0.5, received.planes[0].D());
    EXPECT_DOUBLE_EQ(1.0, received.planes[1].A());
    EXPECT_DOUBLE_EQ(2.0, received.planes[1].D());
    EXPECT_TRUE(received.mustBeBehindAll);
    EXPECT_FALSE(received.shadowPlaneGiven);

    // Adding a model asks all models again, although the situation is the same.
    orv::PtrRef<TestQuadModel> added = new TestQuadModel;
    view->addModel(added.get());
    view->renderViewInAttachedViewer();
    EXPECT_EQ(3, model->detectClippingCalls);
    EXPECT_EQ(1, added->detectClippingCalls);

    // A model changed by the question makes the frame rebuild.
    view->clipping()->removeAllPlanes();
    // The model reports one change when asked next. Removing the planes is what causes the
    // question, and the rebuild must happen within that same frame.
    added->setDetectClippingChanges(1);
    const int updates = p()->m_renderSequenceUpdateCount;
    view->renderViewInAttachedViewer();
    EXPECT_EQ(updates + 1, p()->m_renderSequenceUpdateCount);
    // With no planes left the models get null again, not an empty set.
    EXPECT_FALSE(model->receivedClipping.back().planeSetGiven);
}

// A view may hold thousands of planes (a case's view clipping sets): a frame with unchanged planes hands the
// models the set it made when they last changed, copying and allocating nothing for them, and the frame after any
// change of a plane, of the flag or of the list hands the planes as they are then.
TEST_F(ViewRenderTest, ManyUnchangedViewPlanesCostAFrameNothingAndEachChangeReachesTheModelsAtTheNextFrame)
{
    orv::PtrRef<TestQuadModel> model = addRedOverGreenModel();
    orv::vis::Clipping* clipping = view->clipping();
    const size_t planeCount = 10000;
    // Each plane gets its own distance, 100 up to 10099, so a plane that is left out or put in the
    // wrong place cannot be mistaken for its neighbour.
    for (size_t i = 0; i < planeCount; ++i) clipping->addPlane(orv::Plane(0, 0, 1, 100.0 + static_cast<double>(i)));
    for (int i = 0; i < 2; ++i) view->renderViewInAttachedViewer();

    ORV_REQUIRE_ALLOCATION_COUNT();
    zrf::OpenGLContext* oglContext = viewer->internal_zrfOpenGLContext();
    // With recording on, the test model would copy all 10000 planes in each frame, and its own
    // allocations would hide what is being measured.
    model->recordClipping = false;
    const size_t sequenceAllocations = AllocationCount::during([&] { drawEffectsAndSequence(oglContext); });
    for (int frame = 0; frame < 3; ++frame)
    {
        // The model's box for the auto clip, as without planes.
        EXPECT_EQ(sequenceAllocations + 1, AllocationCount::during([&] { view->renderViewInAttachedViewer(); })) << frame;
    }
    model->recordClipping = true;

    const auto nan = std::nan("");
    struct Change
    {
        const char* name;
        // A std::function lets the lambda that captures nan stand in the same array as those that
        // capture nothing.
        std::function<void(orv::vis::Clipping*)> apply;
    };
    // The changes build on each other and run in this order on the same list: the removal leaves
    // 9999 planes and the addition makes 10000 again. Indices must stay valid for the list as it
    // is at that point.
    const Change changes[] = {
        {"a plane far down the list moved", [](orv::vis::Clipping* c) { c->setPlane(7000, orv::Plane(0, 1, 0, 3)); }},
        {"the first plane moved", [](orv::vis::Clipping* c) { c->setPlane(0, orv::Plane(1, 0, 0, -2)); }},
        {"the flag set", [](orv::vis::Clipping* c) { c->setMustBeBehindAllPlanesToClip(true); }},
        {"a plane removed", [](orv::vis::Clipping* c) { c->removePlane(3); }},
        {"a plane added", [](orv::vis::Clipping* c) { c->addPlane(orv::Plane(0, 0, -1, 4)); }},
        {"a plane not a number", [nan](orv::vis::Clipping* c) { c->setPlane(5, orv::Plane(nan, 0, 1, 0)); }},
        {"the list replaced by one of the same length",
         [](orv::vis::Clipping* c) {
             // Taken before the list is emptied, so the new list has the same length and the
             // change cannot be noticed from the count alone.
             const size_t count = c->planeCount();
             c->removeAllPlanes();
             for (size_t i = 0; i < count; ++i) c->addPlane(orv::Plane(1, 0, 0, static_cast<double>(i)));
         }},
    };
    // A value that is not a number differs from itself under ==, so a plain comparison would
    // report a correctly handed plane as wrong.
    const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.name);
        change.apply(clipping);
        // Emptied so that exactly one record afterwards proves this one frame handed the planes
        // over, and that the record is not an older one.
        model->receivedClipping.clear();
        view->renderViewInAttachedViewer();
        ASSERT_EQ(1u, model->receivedClipping.size());
        const TestQuadModel::ReceivedClipping& received = model->receivedClipping.back();
        // Stops the case on a mismatch, because the loop below uses the same index for both lists.
        ASSERT_EQ(clipping->planeCount(), received.planes.size());
        EXPECT_EQ(clipping->mustBeBehindAllPlanesToClip(), received.mustBeBehindAll);
        size_t differing = 0;
        for (size_t i = 0; i < received.planes.size(); ++i)
        {
            const orv::Plane& plane = clipping->plane(i);
            const zrf::Plane& got = received.planes[i];
            if (!same(plane.A(), got.A()) || !same(plane.B(), got.B()) || !same(plane.C(), got.C()) || !same(plane.D(), got.D()))
                ++differing;
        }
        // Counted first and checked once: an expectation inside the loop could report thousands of
        // failures for a single mistake.
        EXPECT_EQ(0u, differing);
    }

    // The plane that is not a number is handed as it is, and is no change at the frames after.
    model->recordClipping = false;
    view->renderViewInAttachedViewer();
    // Compared with the baseline taken before all the changes, so none of them may leave a lasting
    // cost per frame.
    EXPECT_EQ(sequenceAllocations + 1, AllocationCount::during([&] { view->renderViewInAttachedViewer(); }));
}
