/*
 * Draws small scenes of text labels offscreen or on screen size 128 x 128 and checks which labels
 * appear. A scene object holds an opaque quad, a detector that finds the visible anchors, and the
 * label drawable, which asks the detector for its answers. Its constructor wires them to one
 * camera; a test then renders a frame, reads it back and probes the pixel near a projected anchor
 * for the label box colour.
 */
#include "LibRender/Tests/Support/zrfGLTestFixture.h"
#include "LibRender/Tests/Support/zrfImageCompare.h"
#include "LibRender/Tests/Support/zrfTestCameras.h"
#include "LibCore/zrfColor3ub.h"
#include "LibCore/zrfPlane.h"
#include "LibRender/zrfClipPlaneSet.h"
#include "LibRender/zrfDrawableText.h"
#include "LibRender/zrfDrawableTextDetectVisible.h"
#include "LibRender/zrfFixedAtlasFont.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibRender/zrfOpenGLResourceManager.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfScene.h"
#include "zrfViewingTestScenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

using namespace zrf;

namespace {

// A scene with an opaque quad, the anchor detector part (nudge program) and the label part, drawn in
// that order by priority.
struct LabelRenderingScene
{
    ref<Rendering> rendering = new Rendering;
    ref<ModelBasicList> model = new ModelBasicList;
    ref<DrawableTextDetectVisible> detector;
    ref<DrawableText> labels = new DrawableText;

    LabelRenderingScene(OpenGLContext* ctx, const std::vector<Vector3<float>>& anchors, size_t maxLabels, const ClipPlaneSet* clipping)
    {
        const OpenGLCapabilities& caps = *ctx->capabilities();
        ref<Camera> camera = makeLookAtCamera(128, 128, Vector3<double>(0, 0, 10), Vector3<double>(0, 0, 0));
        camera->setProjectionAsPerspective(40.0, 1.0, 100.0);
        camera->viewport()->setClearColor(Color4f(0, 0, 0, 1));
        rendering->setCamera(camera.p());

        ref<Effect> quadEffect = new Effect;
        quadEffect->setShaderProgram(makeViewingTestColorProgram(caps, Color4f(0, 1, 0, 1)).p());
        ref<Part> quad = makeViewingTestPart(makeViewingTestQuad(-5.0f, -5.0f, 0.0f, 1.5f, 0.0f).p(), quadEffect.p(), "quad");
        // The quad goes first so that its depth is in place when the detector judges the anchors;
        // the detector in turn must run before the labels that use its result.
        quad->setPriority(1);

        detector = new DrawableTextDetectVisible(anchors, maxLabels);
        detector->setClipPlaneSet(clipping);
        ref<Effect> detectorEffect = new Effect;
        detectorEffect->setShaderProgram(ctx->group()->resourceManager()->getLinkedNudgeShaderProgram(ctx));
        ref<Part> detectorPart = makeViewingTestPart(detector.p(), detectorEffect.p(), "detector");
        detectorPart->setPriority(2);

        labels->setFont(new FixedAtlasFont(FixedAtlasFont::STANDARD));
        // Detector and labels get the same limit and clip planes, and the texts are added in
        // anchor order, so the detector's answer i belongs to label i.
        labels->setLabelVisibilityQuery(detector.p());
        labels->setMaxNumLabelsToDraw(maxLabels);
        labels->setClipPlaneSet(clipping);
        for (const Vector3<float>& anchor : anchors) labels->addText("L", anchor);
        ref<Effect> labelEffect = new Effect;
        labelEffect->setShaderProgram(makeViewingTestColorProgram(caps, Color4f(1, 1, 1, 1), false, "LabelPart").p());
        ref<Part> labelPart = makeViewingTestPart(labels.p(), labelEffect.p(), "labels");
        labelPart->setPriority(3);

        model->addPart(quad.p());
        model->addPart(detectorPart.p());
        model->addPart(labelPart.p());
        model->updateBoundingBoxesRecursive();
        ref<Scene> scene = new Scene;
        scene->addModel(model.p());
        rendering->setScene(scene.p());
    }

    // Whether the light-yellow label box lies just above and right of the anchor.
    bool labelShownAt(const TestImage& image, const Vector3<float>& anchor) const
    {
        // Projects the anchor to window coordinates, rounds to the nearest pixel and steps 3
        // pixels right and up into the box. With w.x at 63.6, floor(64.1) + 3 gives column 67. The
        // anchor must project inside the window.
        Vector3<double> w;
        EXPECT_TRUE(rendering->camera()->project(Vector3<double>(anchor), &w));
        const int x = static_cast<int>(std::floor(w.x() + 0.5)) + 3;
        const int y = static_cast<int>(std::floor(w.y() + 0.5)) + 3;
        const uint8_t* p = image.pixel(x, y);
        return std::abs(p[0] - 255) <= 3 && std::abs(p[1] - 255) <= 3 && std::abs(p[2] - 204) <= 3;
    }
};

// The window size equals the scene camera's viewport, so projected coordinates can index the image
// directly.
class DrawableTextRenderingGL : public SizedViewingGLTest<GLTestFixture, 128, 128>
{
};

} // namespace

TEST_F(DrawableTextRenderingGL, LabelBehindOpaqueGeometryShowsNoInkAndOneInFrontDoes)
{
    // The line from the eye at z = 10 to the first anchor meets z = 0 at x = -1.82, within the
    // quad. The second has the same z but lies to the quad's right, and the third is in front of
    // it.
    const std::vector<Vector3<float>> anchors = {Vector3<float>(-2.0f, 0.0f, -1.0f), Vector3<float>(2.0f, 0.0f, -1.0f), Vector3<float>(-2.0f, -2.0f, 1.0f)};
    LabelRenderingScene scene(context(), anchors, 0, nullptr);
    scene.rendering->render(context());
    const TestImage image = readBack();
    EXPECT_FALSE(scene.detector->isLabelVisible(0));
    EXPECT_TRUE(scene.detector->isLabelVisible(1));
    EXPECT_TRUE(scene.detector->isLabelVisible(2));
    EXPECT_FALSE(scene.labelShownAt(image, anchors[0]));
    EXPECT_TRUE(scene.labelShownAt(image, anchors[1]));
    EXPECT_TRUE(scene.labelShownAt(image, anchors[2]));

    // The label's black text ink lies inside its box; the hidden label leaves the quad untouched.
    Vector3<double> hidden;
    ASSERT_TRUE(scene.rendering->camera()->project(Vector3<double>(anchors[0]), &hidden));
    // This block of 15 x 19 pixels up and right of the hidden anchor, where its box would be, must
    // still show the quad's green.
    for (int dy = 1; dy < 20; ++dy)
        for (int dx = 1; dx < 16; ++dx)
            ASSERT_TRUE(ImageCompare::pixelNear(image, static_cast<int>(hidden.x()) + dx, static_cast<int>(hidden.y()) + dy, {0, 255, 0, -1}, 8));
}

TEST_F(DrawableTextRenderingGL, NearestMaximumAndClippingSelectTheLabels)
{
    // Farthest first; all in front of the quad's plane or beside it.
    const std::vector<Vector3<float>> anchors = {Vector3<float>(2.0f, 2.0f, -4.0f), Vector3<float>(2.5f, -3.0f, -3.0f), Vector3<float>(1.0f, 0.0f, 1.0f),
                                                 Vector3<float>(-2.0f, -2.5f, 2.0f), Vector3<float>(3.0f, 1.0f, -2.0f)};
    // Depths along the view are 14, 13, 9, 8 and 12, so a limit of 2 keeps the anchors with index
    // 2 and 3.
    LabelRenderingScene limited(context(), anchors, 2, nullptr);
    limited.rendering->render(context());
    const TestImage image = readBack();
    const std::vector<bool> expected = {false, false, true, true, false};
    for (size_t i = 0; i < anchors.size(); ++i) EXPECT_EQ(expected[i], limited.labelShownAt(image, anchors[i])) << i;

    ref<ClipPlaneSet> clipping = new ClipPlaneSet;
    // Points where -x + 1.5 is negative are cut: x = 2 gives -0.5 and loses its label, x = 1 gives
    // 0.5 and keeps it.
    clipping->addPlane(Plane(-1.0, 0.0, 0.0, 1.5)); // clips x > 1.5
    LabelRenderingScene clipped(context(), anchors, 0, clipping.p());
    clipped.rendering->render(context());
    const TestImage clippedImage = readBack();
    for (size_t i = 0; i < anchors.size(); ++i) EXPECT_EQ(anchors[i].x() < 1.5f, clipped.labelShownAt(clippedImage, anchors[i])) << i;
}
