/*
 * These tests render markup models through a real view and check pixels read back, pick results
 * and the framework models the parts are sorted into. The fixture builds instance, context group,
 * viewer, view and one empty model in that order; a case adds parts, then draws with frame() or
 * only brings the model up to date with update(). Expected places come from projecting world
 * points with the view's own camera, so checks and picks follow the camera. Clipping, probed
 * labels, a change of viewer and the fixed-function path are exercised on the same scene.
 */
#include "OrvVisualization/Background.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/Clipping.h"
#include "OrvVisualization/MarkupModel.h"
#include "OrvVisualization/MarkupModelHitItem.h"
#include "OrvVisualization/MarkupModelHitItemCollection.h"
#include "OrvVisualization/MarkupPartFixedSizeSphere.h"
#include "OrvVisualization/MarkupPartInstancedGeometry.h"
#include "OrvVisualization/MarkupPartLabels.h"
#include "OrvVisualization/MarkupPartLines.h"
#include "OrvVisualization/MarkupPartTriangles.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/View.h"
#include "OrvVisualization/VisualizationComponent.h"

#include "Support/AllocationCount.h"
#include "Support/TestViewer.h"

#include "OrvCore/Constants.h"
#include "OrvCore/CoreComponent.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/Instance.h"
#include "OrvCore/Mat4d.h"
#include "OrvCore/Plane.h"
#include "OrvCore/Ray.h"

#include "LibCore/zrfAssert.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"

#include "Support/zrfImageCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// Markup models shown by a view in a 128 x 128 test viewer: camera at (0, 0, 10) looking at the
// origin. Every case runs in a process of its own (see OrvCoreTestMain.cpp).

using orv::Color3f;
using orv::Mat4d;
using orv::PtrRef;
using orv::Vec3d;
using orv::vis::MarkupModel;
using orv::vis::MarkupModelHitItem;
using orv::vis::MarkupModelHitItemCollection;
using orv::vis::MarkupPartFixedSizeSphere;
using orv::vis::MarkupPartInstancedGeometry;
using orv::vis::MarkupPartLabels;
using orv::vis::MarkupPartLines;
using orv::vis::MarkupPartTriangles;
using orv::vis::test::TestViewer;
using zrf::ImageCompare;

namespace {

// Must stay equal to the 26/255 grey that SetUp gives the view: tests compare against it to tell
// that nothing was drawn at a pixel.
const ImageCompare::Rgba MODEL_TEST_BACKGROUND = {26, 26, 26, 255};

// Two triangles that share the diagonal from (x0, y0) to (x1, y1): the first lies below it, the
// second above. Picks report the triangle index, so this order matters: in the -2..2 square the
// point (-1, 1) is in triangle 1.
std::vector<Vec3d> modelTestQuad(double x0, double y0, double x1, double y1, double z)
{
    return {Vec3d(x0, y0, z), Vec3d(x1, y0, z), Vec3d(x1, y1, z), Vec3d(x0, y0, z), Vec3d(x1, y1, z), Vec3d(x0, y1, z)};
}

size_t markupPartsIn(zrf::Model* model)
{
    // The cast gives null for a null model and for a model of another type, so a result of 0 means
    // either no parts or no list at all.
    zrf::ModelBasicList* list = dynamic_cast<zrf::ModelBasicList*>(model);
    return list ? list->partCount() : 0;
}

// The fixture shared by both pipelines. A failed ASSERT in SetUp skips the test body but still
// runs TearDown, which therefore has to cope with members that were not created yet.
class MarkupModelTest : public ::testing::Test
{
protected:
    // Asked by SetUp when it creates the context group. The override takes effect there because
    // the test object is fully constructed by then, which would not hold in the constructor.
    virtual bool fixedFunctionOnly() const { return false; }

    void SetUp() override
    {
        orv::InitializationOptions options;
        options.setFailedAssertAction(orv::InitializationOptions::CONTINUE);
        m_instance = orv::CoreComponent::initialize(options);
        ASSERT_TRUE(orv::vis::VisualizationComponent::initialize(m_instance.get()));
        m_group = fixedFunctionOnly() ? orv::vis::VisualizationComponent::internal_createOpenGLContextGroupLimitedToFixedFunction()
                                      : orv::vis::VisualizationComponent::createOpenGLContextGroup();
        viewer.reset(new TestViewer(m_group.get(), 128, 128));
        ASSERT_TRUE(viewer->makeCurrentAndInitialize());
        view = new orv::vis::View;
        view->setBackground(orv::vis::Background::createSingleColor(Color3f(26 / 255.0f, 26 / 255.0f, 26 / 255.0f)));
        view->attachToViewer(viewer.get());
        view->camera()->setViewport(0, 0, 128, 128);
        view->camera()->setFromLookAt(Vec3d(0, 0, 10), Vec3d(0, 0, 0), Vec3d(0, 1, 0));
        // With 40 degrees seen from 10 units away, half the window covers 10 * tan(20) = 3.64
        // units at z = 0, which is 64 / 3.64 = 17.6 pixels per unit. Points beyond about 3.6 there
        // fall outside the picture.
        view->camera()->setProjectionAsPerspective(40.0, 1.0, 100.0);
        model = new MarkupModel;
        view->addModel(model.get());
    }

    void TearDown() override
    {
        // The view is null if SetUp stopped before creating it. It is detached while the viewer
        // still exists; the viewer goes last here, and the group and instance follow as the
        // members are destroyed.
        if (view.notNull()) view->detachFromViewer();
        view = nullptr;
        model = nullptr;
        viewer.reset();
    }

    // Rendering comes before the read back and also brings the models up to date, so an update()
    // straight after a frame has nothing left to do unless a part or the clipping changed.
    zrf::TestImage frame()
    {
        view->renderViewInAttachedViewer();
        return viewer->readBack();
    }

    // Brings the model up to date as a frame does; whether that changed it.
    bool update() { return model->internal_preRenderUpdateModel(*view, viewer->internal_zrfOpenGLContext()); }

    // Rounds down to the pixel that contains the projected point. For example (1, 0, 0) projects
    // to about x = 64 + 17.6 = 81.6, giving pixel 81. A failed projection is reported, but the
    // calling test goes on.
    void pixelOf(const Vec3d& point, int* x, int* y)
    {
        zrf::Vector3<double> window;
        EXPECT_TRUE(view->camera()->internal_zrfCamera()->project(zrf::Vector3<double>(point.x(), point.y(), point.z()), &window));
        *x = static_cast<int>(std::floor(window.x()));
        *y = static_cast<int>(std::floor(window.y()));
    }

    // The ray goes through the whole pixel found for the point, so it can miss the exact point by
    // a fraction of a pixel, about 0.06 units at z = 0. The offsets move it in window pixels, as
    // needed to hit a label box, which is drawn right of and above its anchor.
    orv::Ray rayThrough(const Vec3d& point, int dx = 0, int dy = 0)
    {
        int x = 0;
        int y = 0;
        pixelOf(point, &x, &y);
        return view->camera()->rayFromWindowCoordinates(x + dx, y + dy);
    }

    // Samples one pixel inside the box, right of and above the anchor, and looks for the light
    // yellow label background. Asking for high red, green and blue together rules out the red and
    // green squares as well as the dark view background.
    bool labelBoxAt(const zrf::TestImage& image, const Vec3d& anchor)
    {
        int x = 0;
        int y = 0;
        pixelOf(anchor, &x, &y);
        const uint8_t* p = image.pixel(x + 4, y + 4);
        return p[0] > 200 && p[1] > 200 && p[2] > 150;
    }

    // An unlit green square of -2..2 in z = 0 with a label beyond each upper corner, added to the model.
    PtrRef<MarkupPartTriangles> addLabelledSquare()
    {
        PtrRef<MarkupPartTriangles> square = MarkupPartTriangles::create(modelTestQuad(-2, -2, 2, 2, 0), Color3f(0, 1, 0), 1.0f, 0.0f, 0.0f);
        // Without lighting the square shows its plain colour, so tests can ask for a green value
        // above 200 wherever it is drawn.
        square->setLighting(false);
        PtrRef<MarkupPartLabels> labels = new MarkupPartLabels;
        // Both anchors lie at y = 2.5, above the square's edge at y = 2, so the boxes do not cover
        // the square. They stand on opposite sides of x = 0, so a plane there keeps one and cuts
        // the other.
        labels->add(Vec3d(-2.5, 2.5, 0), "L");
        labels->add(Vec3d(1.5, 2.5, 0), "R");
        model->addPart(square.get());
        model->addPart(labels.get());
        return square;
    }

    // The green square of -2..2 and its labels cut by a plane that keeps x < 0: the left half and its label
    // drawn, the right half and its label not.
    void expectKeptLeftOfX0(const zrf::TestImage& image)
    {
        // The samples at x = -1 and x = 1 fall near pixels 46 and 81, well away from the cut at
        // 64, so rounding at the cut cannot affect them.
        int x = 0;
        int y = 0;
        pixelOf(Vec3d(-1, 0, 0), &x, &y);
        EXPECT_GT(image.pixel(x, y)[1], 200);
        pixelOf(Vec3d(1, 0, 0), &x, &y);
        EXPECT_TRUE(ImageCompare::pixelNear(image, x, y, MODEL_TEST_BACKGROUND, 3));
        EXPECT_TRUE(labelBoxAt(image, Vec3d(-2.5, 2.5, 0)));
        EXPECT_FALSE(labelBoxAt(image, Vec3d(1.5, 2.5, 0)));
    }

    // Members are destroyed in reverse order of declaration, so the instance outlives the group,
    // and both outlive the viewer, view and model. Keep this order when adding members.
    PtrRef<orv::Instance> m_instance;
    PtrRef<orv::vis::OpenGLContextGroup> m_group;
    std::unique_ptr<TestViewer> viewer;
    PtrRef<orv::vis::View> view;
    PtrRef<MarkupModel> model;

    // Lets the free function below call the protected pixelOf on a plain MarkupModelTest pointer.
    friend void markupModelPixel(MarkupModelTest* test, const Vec3d& point, int* x, int* y);
};

void markupModelPixel(MarkupModelTest* test, const Vec3d& point, int* x, int* y)
{
    test->pixelOf(point, x, y);
}

// Runs the same set-up with a context group limited to fixed function, so the parts must draw
// without a shader program.
class MarkupModelFixedFunctionTest : public MarkupModelTest
{
protected:
    bool fixedFunctionOnly() const override { return true; }
};

} // namespace

TEST_F(MarkupModelTest, NewModelAndItsUpdates)
{
    // An empty model answers with plain "nothing" values: no valid box and the undefined index
    // from a pick, even though no update has run yet.
    EXPECT_EQ(0u, model->partCount());
    EXPECT_FALSE(model->boundingBox().isValid());
    EXPECT_EQ(orv::UNDEFINED_SIZE_T, model->rayIntersect(rayThrough(Vec3d(0, 0, 0)), *view));

    model->setName("M");
    PtrRef<MarkupPartLabels> labels = MarkupPartLabels::create(Vec3d(0, 0, 0), "A", MarkupPartLabels::OVERLAY);
    PtrRef<MarkupPartLines> lines = MarkupPartLines::create(Vec3d(-1, 0, 0), Vec3d(1, 0, 0), Color3f(1, 1, 1), 1.0f, false, 0.0f);
    model->addPart(labels.get());
    model->addPart(lines.get());
    // Adding parts does not fill the framework model; that waits for the next update.
    EXPECT_EQ(0u, markupPartsIn(model->internal_zrfModel()));
    // The first update builds the new parts and the framework models, once.
    EXPECT_TRUE(update());
    EXPECT_FALSE(update());
    // Each part went to the framework model that suits it: the lines to the ordinary one, the
    // overlay label to the overlay one.
    EXPECT_EQ(orv::Str("MarkupModel - name: M\nPart count: 2 (zrfMod: 1, zrfModOverlay: 1)"), model->modelInfo());
    EXPECT_EQ(1u, model->partIndex(lines.get()));
    EXPECT_EQ(orv::UNDEFINED_SIZE_T, model->partIndex(nullptr));

    // Hidden parts leave all three models at the next update, and still count in the box and the
    // label pass of a pick; the same visibility again changes nothing.
    labels->setDrawMode(MarkupPartLabels::OVERLAY_DETECT_VISIBLE);
    // The changed draw mode reaches the framework models only through an update, so one is needed
    // before the count below.
    update();
    EXPECT_EQ(1u, markupPartsIn(model->internal_zrfModelForOverlayDetectVisibleParts()));
    labels->setVisible(false);
    lines->setVisible(false);
    EXPECT_TRUE(update());
    EXPECT_EQ(0u, markupPartsIn(model->internal_zrfModel()));
    EXPECT_EQ(0u, markupPartsIn(model->internal_zrfModelForOverlayParts()));
    EXPECT_EQ(0u, markupPartsIn(model->internal_zrfModelForOverlayDetectVisibleParts()));
    // The label's anchor at the origin and the line from -1 to 1 give this box, although both
    // parts are hidden.
    EXPECT_EQ(Vec3d(-1, 0, 0), model->boundingBox().minimum());
    EXPECT_EQ(Vec3d(1, 0, 0), model->boundingBox().maximum());
    // Four pixels up and right of the anchor is inside the label's box and off the line, so the
    // answer 0 can only be the hidden label.
    EXPECT_EQ(0u, model->rayIntersect(rayThrough(Vec3d(0, 0, 0), 4, 4), *view));
    labels->setVisible(false);
    EXPECT_FALSE(update());
    labels->setVisible(true);
    EXPECT_TRUE(update());
    // The label is still in OVERLAY_DETECT_VISIBLE mode, so a probed label is held by the overlay
    // model too, not just by the one checked earlier.
    EXPECT_EQ(1u, markupPartsIn(model->internal_zrfModelForOverlayParts()));

    // Removing a part shows in partCount() at once, while the framework models follow at the next
    // update.
    model->removePart(lines.get());
    EXPECT_EQ(1u, model->partCount());
    EXPECT_TRUE(update());
    model->removeAllParts();
    EXPECT_TRUE(update());
    EXPECT_EQ(0u, markupPartsIn(model->internal_zrfModelForOverlayParts()));
}

TEST_F(MarkupModelTest, SingleHitPrecedenceAndAllHits)
{
    // A label anchored behind a nearer square: the label wins at distance 0.
    PtrRef<MarkupPartTriangles> near = MarkupPartTriangles::create(modelTestQuad(-2, -2, 2, 2, 0), Color3f(1, 0, 0), 1.0f, 0.0f, 0.0f);
    // Added second, so its part index is 1. Its anchor at z = -1 is behind the square at z = 0,
    // which would be the nearer hit if distance alone decided.
    PtrRef<MarkupPartLabels> label = MarkupPartLabels::create(Vec3d(0, 0, -1), "AB", MarkupPartLabels::OVERLAY);
    model->addPart(near.get());
    model->addPart(label.get());
    frame();
    MarkupModelHitItem hit;
    ASSERT_TRUE(model->rayIntersect(rayThrough(Vec3d(0, 0, -1), 4, 4), *view, &hit));
    EXPECT_EQ(1u, hit.partIndex());
    EXPECT_EQ(0.0, hit.distanceAlongRay());

    // Two squares along the ray, the far one listed first: the single hit is the far one; all hits
    // sorted give the near one, with its triangle index.
    model->removeAllParts();
    // The near square is added again after this one, so it now has index 1; the test's own
    // reference kept it alive through removeAllParts().
    PtrRef<MarkupPartTriangles> far = MarkupPartTriangles::create(modelTestQuad(-2, -2, 2, 2, -2), Color3f(0, 1, 0), 1.0f, 0.0f, 0.0f);
    model->addPart(far.get());
    model->addPart(near.get());
    frame();
    // The ray meets both squares: on its way from z = 10 to z = -2 it spreads from (-1, 1) to
    // (-1.2, 1.2), still inside -2..2.
    const orv::Ray ray = rayThrough(Vec3d(-1, 1, 0));
    ASSERT_TRUE(model->rayIntersect(ray, *view, &hit));
    EXPECT_EQ(0u, hit.partIndex());
    MarkupModelHitItemCollection all;
    ASSERT_TRUE(model->rayIntersectAllHits(ray, *view, &all));
    EXPECT_EQ(2u, all.count());
    // A tolerance of 0 keeps only hits at the smallest distance. The call also sorts the
    // collection it is made on, which the checks further down rely on.
    const MarkupModelHitItemCollection first = all.firstItems(0.0);
    ASSERT_EQ(1u, first.count());
    EXPECT_EQ(1u, first.item(0).partIndex());
    // (-1, 1) lies in the square's second triangle.
    EXPECT_EQ(1u, first.item(0).partSubIndex());
    // The collection itself is now sorted: the far square lies 2 further along the ray.
    EXPECT_EQ(1u, all.item(0).partIndex());
    // The ray is slightly slanted, so 2 units in depth are 2 * sqrt(1 + 0.1² + 0.1²) = 2.02 along
    // it; the tolerance of 0.05 leaves room for that.
    EXPECT_NEAR(2.0, all.item(1).distanceAlongRay() - all.item(0).distanceAlongRay(), 0.05);
}

// Checks the collection by itself, with hand-made items. An empty collection gives an empty
// result.
TEST_F(MarkupModelTest, FirstItemsKeepsTheNearestWithinTolerance)
{
    MarkupModelHitItemCollection hits;
    EXPECT_EQ(0u, hits.firstItems(0.1).count());
    for (double distance : {2.0, 1.0, 1.05})
    {
        MarkupModelHitItem item;
        item.setDistanceAlongRay(distance);
        // The index records the distance, giving 200, 100 and 105 in the order added, so the
        // checks can tell which items were kept and in which order.
        item.setPartIndex(static_cast<size_t>(distance * 100));
        hits.add(item);
    }
    // The nearest item is at 1.0, so the limit is 1.1: 1.05 stays and 2.0 drops out of the result.
    // The source still holds all three, now sorted.
    const MarkupModelHitItemCollection first = hits.firstItems(0.1);
    ASSERT_EQ(2u, first.count());
    EXPECT_EQ(100u, first.item(0).partIndex());
    EXPECT_EQ(105u, first.item(1).partIndex());
    EXPECT_EQ(1.0, hits.item(0).distanceAlongRay());
    EXPECT_EQ(1.05, hits.item(1).distanceAlongRay());
    EXPECT_EQ(2.0, hits.item(2).distanceAlongRay());
    MarkupModelHitItemCollection copy(hits);
    EXPECT_EQ(3u, copy.count());
    MarkupModelHitItem fresh;
    EXPECT_EQ(orv::UNDEFINED_SIZE_T, fresh.partIndex());
    EXPECT_EQ(orv::UNDEFINED_SIZE_T, fresh.partSubIndex());
    // A fresh item starts at the largest finite double, so no finite hit distance can be greater
    // than it.
    EXPECT_EQ(1.7976931348623157e308, fresh.distanceAlongRay());
}

TEST_F(MarkupModelTest, LineAndGlyphPicksReportTheirSubIndex)
{
    PtrRef<MarkupPartLines> lines = new MarkupPartLines;
    lines->add(Vec3d(-2, -1, 0), Vec3d(2, -1, 0));
    lines->add(Vec3d(-2, 1, 0), Vec3d(2, 1, 0));
    model->addPart(lines.get());
    frame();
    orv::Ray ray = rayThrough(Vec3d(0, 1, 0));
    // A line has no area and the ray only passes through the nearest pixel, so the pick is given a
    // width of 5 pixels to catch it.
    ray.setPointAndLineSizeInPixels(5.0);
    MarkupModelHitItem hit;
    ASSERT_TRUE(model->rayIntersect(ray, *view, &hit));
    EXPECT_EQ(0u, hit.partIndex());
    EXPECT_EQ(1u, hit.partSubIndex());

    // Fixed-pixel-size glyphs are left to their own pixel test, which names the instance.
    PtrRef<MarkupPartInstancedGeometry> glyphs = new MarkupPartInstancedGeometry;
    // At a fixed pixel size this square is 10 pixels wide. Read as world units, the first instance
    // at x = -2 would span -7..3 and also cover the second one's place at x = 2, so the sub-index
    // 1 below shows that the pick uses the drawn size.
    glyphs->setGeometry(MarkupPartInstancedGeometry::GLYPH_TRIANGLES, {0, 1, 2, 0, 2, 3},
                        {Vec3d(-5, -5, 0), Vec3d(5, -5, 0), Vec3d(5, 5, 0), Vec3d(-5, 5, 0)});
    glyphs->addInstance(Mat4d::fromTranslation(Vec3d(-2, 0, 1)));
    glyphs->addInstance(Mat4d::fromTranslation(Vec3d(2, 0, 1)));
    glyphs->setFixedPixelSize(true);
    model->addPart(glyphs.get());
    frame();
    // This ray has no pixel width set and passes midway between the lines at y = -1 and y = 1, so
    // only the glyph part can answer.
    ASSERT_TRUE(model->rayIntersect(rayThrough(Vec3d(2, 0, 1)), *view, &hit));
    EXPECT_EQ(1u, hit.partIndex());
    EXPECT_EQ(1u, hit.partSubIndex());
    MarkupModelHitItemCollection all;
    ASSERT_TRUE(model->rayIntersectAllHits(rayThrough(Vec3d(-2, 0, 1)), *view, &all));
    EXPECT_EQ(1u, all.firstItems(0.0).item(0).partIndex());
    EXPECT_EQ(0u, all.firstItems(0.0).item(0).partSubIndex());
}

TEST_F(MarkupModelTest, ViewClippingCutsPartsUnlessIgnored)
{
    PtrRef<MarkupPartTriangles> square = addLabelledSquare();
    zrf::TestImage image = frame();
    EXPECT_TRUE(labelBoxAt(image, Vec3d(1.5, 2.5, 0)));

    // Keeps x < 0.
    orv::Plane plane;
    // The side the normal points to is kept: (-1, 0, 0) lies along the normal from the origin and
    // stays, (1, 0, 0) is cut.
    plane.setFromPointAndNormal(Vec3d(0, 0, 0), Vec3d(-1, 0, 0));
    view->clipping()->addPlane(plane);
    image = frame();
    // The clipping program replaces the unlit one even though the square's lighting is off;
    // without clipping such a square uses the program named further down.
    EXPECT_EQ(zrf::String("MarkupPart:TrianglesClip"), square->internal_zrfPart()->effect()->shaderProgram()->programName());
    expectKeptLeftOfX0(image);

    // Ignored, a clipping view changes no part.
    PtrRef<MarkupModel> ignoring = new MarkupModel;
    ignoring->setIgnoreViewClipping(true);
    PtrRef<MarkupPartTriangles> whole = MarkupPartTriangles::create(modelTestQuad(-2, -2, 2, 2, 0), Color3f(0, 0, 1), 1.0f, 0.0f, 0.0f);
    whole->setLighting(false);
    ignoring->addPart(whole.get());
    // Takes the green square away, as it lies in the same plane as the blue one and would compete
    // with it for the same pixels.
    model->removeAllParts();
    view->addModel(ignoring.get());
    image = frame();
    // The plane is still set in the view, yet neither call reports a change, so an ignoring model
    // is not rebuilt again and again because of it.
    EXPECT_FALSE(ignoring->internal_detectAndConfigureViewClippingInModel(*view, viewer->internal_zrfOpenGLContext()));
    EXPECT_FALSE(ignoring->internal_preRenderUpdateModel(*view, viewer->internal_zrfOpenGLContext()));
    EXPECT_EQ(zrf::String("MarkupPart:UnlitTrianglesNoClip"), whole->internal_zrfPart()->effect()->shaderProgram()->programName());
    int x = 0;
    int y = 0;
    pixelOf(Vec3d(1, 0, 0), &x, &y);
    EXPECT_GT(image.pixel(x, y)[2], 200);
    view->removeModel(ignoring.get());
}

// A view may hold more planes than the shaders clip with: the frame draws with the first twelve, the labels'
// anchors tested against the same twelve. The planes are handed on every frame, and a frame with thousands of
// them allocates what a frame with the twelve does: the planes beyond are counted, never copied.
TEST_F(MarkupModelTest, ViewClippingOfMoreThanTwelvePlanesDrawsWithTheFirstTwelve)
{
    // A failed framework assert throws within this test, so one caused by the surplus planes would
    // be caught by the ASSERT_NO_THROW below.
    const zrf::Assert::ScopedFailedAction throwing(zrf::Assert::THROW_EXCEPTION);
    ORV_REQUIRE_ALLOCATION_COUNT();
    addLabelledSquare();
    // The first keeps x < 0, eleven keep everything in sight, the rest would clip it all.
    orv::Plane plane;
    plane.setFromPointAndNormal(Vec3d(0, 0, 0), Vec3d(-1, 0, 0));
    view->clipping()->addPlane(plane);
    for (int i = 1; i < 12; ++i)
    {
        // These planes lie at z = -21 to -31 and keep what is in front of them, so the scene at z
        // = 0 is untouched and only the count of planes grows.
        plane.setFromPointAndNormal(Vec3d(0, 0, -20 - i), Vec3d(0, 0, 1));
        view->clipping()->addPlane(plane);
    }
    // The least of a few frames: the software driver makes blocks of its own at some frames, never fewer.
    const auto leastFrameBytes = [this] {
        size_t least = ~size_t(0);
        for (int i = 0; i < 3; ++i)
        {
            // Only the rendering is counted. The read back and the pixel checks allocate memory of
            // their own and stay outside the measured call.
            least = std::min(least, orv::vis::test::AllocationCount::bytesDuring([this] { view->renderViewInAttachedViewer(); }));
            expectKeptLeftOfX0(viewer->readBack());
        }
        return least;
    };
    // One frame is drawn before measuring, so that building the parts does not count towards the
    // figure.
    frame();
    const size_t twelvePlanes = leastFrameBytes();
    for (int i = 0; i < 10000; ++i)
    {
        // Each of these keeps only z > 20 and would remove the whole scene, so if even one reached
        // the shader or the label test, the kept left half would vanish.
        plane.setFromPointAndNormal(Vec3d(0, 0, 20), Vec3d(0, 0, 1));
        view->clipping()->addPlane(plane);
    }
    zrf::TestImage image;
    ASSERT_NO_THROW(image = frame());
    expectKeptLeftOfX0(image);
    // And again on the next frames, as the view hands the planes on every one.
    EXPECT_EQ(twelvePlanes, leastFrameBytes());
}

TEST_F(MarkupModelTest, ClippingSwitchedWithoutAContextReachesThePartsAtTheNextUpdate)
{
    PtrRef<MarkupPartTriangles> square = MarkupPartTriangles::create(modelTestQuad(-2, -2, 2, 2, 0), Color3f(0, 1, 0), 1.0f, 0.0f, 0.0f);
    model->addPart(square.get());
    EXPECT_TRUE(update());
    orv::Plane plane;
    plane.setFromPointAndNormal(Vec3d(0, 0, 0), Vec3d(-1, 0, 0));
    view->clipping()->addPlane(plane);
    // Without a context the model can note that the clipping changed, but the parts do not get
    // their new program yet. The second call sees the same planes and reports no change, while the
    // following update still has to carry the first one out.
    EXPECT_TRUE(model->internal_detectAndConfigureViewClippingInModel(*view, nullptr));
    EXPECT_FALSE(model->internal_detectAndConfigureViewClippingInModel(*view, nullptr));
    EXPECT_TRUE(update());
    EXPECT_EQ(zrf::String("MarkupPart:TrianglesClip"), square->internal_zrfPart()->effect()->shaderProgram()->programName());
}

TEST_F(MarkupModelTest, ProbedLabelsShowWhereTheirAnchorIsSeen)
{
    // The square spans -3..3 and lies behind or in front of each label's anchor in the picture, so
    // a label that is not drawn leaves red or another non-yellow colour at the sampled pixel.
    PtrRef<MarkupPartTriangles> square = MarkupPartTriangles::create(modelTestQuad(-3, -3, 3, 3, 0), Color3f(1, 0, 0), 1.0f, 0.0f, 0.0f);
    square->setLighting(false);
    PtrRef<MarkupPartLabels> labels = new MarkupPartLabels;
    labels->setDrawMode(MarkupPartLabels::OVERLAY_DETECT_VISIBLE);
    labels->add(Vec3d(-1.5, 0, -1), "B");
    labels->add(Vec3d(0.5, 0, 1), "F");
    PtrRef<MarkupPartLabels> overlay = MarkupPartLabels::create(Vec3d(-1.5, -2, -1), "O", MarkupPartLabels::OVERLAY);
    PtrRef<MarkupPartLabels> inScene = MarkupPartLabels::create(Vec3d(0.5, -2, -1), "S", MarkupPartLabels::IN_SCENE);
    for (orv::vis::MarkupPart* part : std::vector<orv::vis::MarkupPart*>{square.get(), labels.get(), overlay.get(), inScene.get()})
    {
        model->addPart(part);
    }
    // A first frame is drawn and dropped, so the picture checked is that of a settled scene and
    // not of the one that builds the parts.
    frame();
    const zrf::TestImage image = frame();
    // Of the labels at z = -1, only the plain overlay one shows: the probed one finds its anchor
    // covered and the in-scene one is itself hidden by the square. The probed label at z = 1 has a
    // clear view and is drawn.
    EXPECT_FALSE(labelBoxAt(image, Vec3d(-1.5, 0, -1)));
    EXPECT_TRUE(labelBoxAt(image, Vec3d(0.5, 0, 1)));
    EXPECT_TRUE(labelBoxAt(image, Vec3d(-1.5, -2, -1)));
    EXPECT_FALSE(labelBoxAt(image, Vec3d(0.5, -2, -1)));
}

TEST_F(MarkupModelTest, MarkupShowsAgainAfterTheOnlyViewerMovesToAnotherWindow)
{
    PtrRef<MarkupPartTriangles> square = MarkupPartTriangles::create(modelTestQuad(-2, -2, 0, 0, 0), Color3f(1, 0.5f, 0), 1.0f, 0.0f, 0.0f);
    PtrRef<MarkupPartLines> lines = MarkupPartLines::create(Vec3d(-3, 2, 0), Vec3d(3, 2, 0), Color3f(0, 1, 0), 3.0f, false, 0.0f);
    PtrRef<MarkupPartFixedSizeSphere> sphere = new MarkupPartFixedSizeSphere(Vec3d(2, -1, 0), Color3f(0, 0.5f, 1), 6.0, 12);
    PtrRef<MarkupPartLabels> labels = MarkupPartLabels::create(Vec3d(0.5, 0.5, 0), "Ab", MarkupPartLabels::OVERLAY);
    for (orv::vis::MarkupPart* part : std::vector<orv::vis::MarkupPart*>{square.get(), lines.get(), sphere.get(), labels.get()}) model->addPart(part);
    const zrf::TestImage before = frame();
    EXPECT_GT(ImageCompare::differingBox(before, MODEL_TEST_BACKGROUND, 8).pixelCount, 500);
    // The sphere's fixed-size transform hangs in the scene's transform tree, which the view updates.
    int x = 0;
    int y = 0;
    pixelOf(Vec3d(2, -1, 0), &x, &y);
    EXPECT_GT(before.pixel(x, y)[2], 150);
    // The sphere has a radius of 6 pixels, so 9 pixels to the side is already background; a sphere
    // left at world size would cover that pixel.
    EXPECT_TRUE(ImageCompare::pixelNear(before, x + 9, y, MODEL_TEST_BACKGROUND, 3));
    EXPECT_TRUE(labelBoxAt(before, Vec3d(0.5, 0.5, 0)));

    // The widget's context goes, and with it, as the group's last context, every OpenGL object of
    // the group; a new context comes for the same view.
    view->detachFromViewer();
    // The old viewer must be destroyed in a step of its own. A single reset(new TestViewer(...))
    // would create the new one first, and the group would not be left without a context in
    // between.
    viewer.reset();
    viewer.reset(new TestViewer(m_group.get(), 128, 128));
    ASSERT_TRUE(viewer->makeCurrentAndInitialize());
    view->attachToViewer(viewer.get());
    const zrf::TestImage after = frame();
    // No part was changed or added again, so the matching picture shows that the OpenGL objects
    // were made anew from what the parts hold.
    EXPECT_TRUE(ImageCompare::imagesNear(after, before, 2, 0));
}

TEST_F(MarkupModelFixedFunctionTest, LinesTrianglesAndClippingDrawThroughAView)
{
    PtrRef<MarkupPartTriangles> square = MarkupPartTriangles::create(modelTestQuad(-2, -2, 2, 2, 0), Color3f(1, 0, 0), 1.0f, 0.0f, 0.0f);
    PtrRef<MarkupPartLines> line = MarkupPartLines::create(Vec3d(-3, 2.5, 0), Vec3d(3, 2.5, 0), Color3f(0, 1, 0), 3.0f, false, 0.0f);
    model->addPart(square.get());
    model->addPart(line.get());
    zrf::TestImage image = frame();
    // No shader program in the effect confirms that the square really takes the fixed-function
    // path.
    EXPECT_EQ(nullptr, square->internal_zrfPart()->effect()->shaderProgram());
    int x = 0;
    int y = 0;
    markupModelPixel(this, Vec3d(1, 0, 0), &x, &y);
    // The square is lit here and shows only a dim red, so the limit is 40, just above the
    // background's 26, instead of 200. Green below 10 rules out the background as well.
    EXPECT_GT(image.pixel(x, y)[0], 40);
    EXPECT_LT(image.pixel(x, y)[1], 10);
    markupModelPixel(this, Vec3d(0, 2.5, 0), &x, &y);
    EXPECT_GT(image.pixel(x, y)[1], 200);

    // The fixed-function clip planes take the right half away.
    orv::Plane plane;
    plane.setFromPointAndNormal(Vec3d(0, 0, 0), Vec3d(-1, 0, 0));
    view->clipping()->addPlane(plane);
    image = frame();
    markupModelPixel(this, Vec3d(1, 0, 0), &x, &y);
    EXPECT_TRUE(ImageCompare::pixelNear(image, x, y, MODEL_TEST_BACKGROUND, 3));
    markupModelPixel(this, Vec3d(-1, 0, 0), &x, &y);
    EXPECT_GT(image.pixel(x, y)[0], 40);
}
