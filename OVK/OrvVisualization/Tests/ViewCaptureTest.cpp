/*
 * Draws simple quads through a view and checks the pixels and points that come back: captures into
 * an image, the raw framebuffer data and the vertex closest to the eye in a screen rectangle. The
 * fixture supplies a view attached to an initialised viewer, and a test adds its model before it
 * renders or searches. Refusals are checked by return value and by the exact list of logged
 * messages. Some tests also read the view's private counters and buffers, to tell what a frame
 * rebuilt. Pixel data has its first row at the bottom throughout, except in the saved PNG.
 */
#include "OrvVisualization/Background.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/Clipping.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/TransparencyMode.h"
#include "OrvVisualization/View.h"
#include "OrvVisualization/View_p.h"
#include "OrvVisualization/VisualizationComponent.h"

#include "Support/AllocationCount.h"
#include "Support/TestQuadModel.h"
#include "Support/TestViewer.h"
#include "Support/ViewTestFixture.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/CoreComponent.h"
#include "OrvCore/Image.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/Instance.h"
#include "OrvCore/Plane.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfArray.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfMatrix4.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfTransform.h"

#include "Support/zrfImageCompare.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// Rendering a view into images, reading its framebuffer back and the closest-vertex search, through
// a 128 x 128 test viewer. Every case runs in a process of its own (see OrvCoreTestMain.cpp).

using orv::vis::test::AllocationCount;
using orv::vis::test::TestQuadModel;
using orv::vis::test::SingleViewTest;
using orv::vis::test::TestViewer;

namespace {

// The channels are the view's default colour times 255, rounded: 175.95 gives 176, 196.35 gives
// 196 and 221.85 gives 222.
const zrf::ImageCompare::Rgba VIEW_CAPTURE_BACKGROUND = {176, 196, 222, 255};  // (0.69, 0.77, 0.87)
const zrf::ImageCompare::Rgba VIEW_CAPTURE_RED = {255, 0, 0, 255};

class ViewCaptureTest : public SingleViewTest
{
protected:
    orv::vis::ViewPrivate* p() { return view->internal_viewPrivate(); }

    // The messages logged on the view's logger during the call.
    template <typename Call>
    std::vector<std::string> loggedDuring(Call call)
    {
        // The messages are copied out while the scope is alive. Callers compare the whole list, so
        // an unexpected extra message fails a test just as a missing one does.
        zrf::LogCaptureScope scope(zrf::String("orv.comp.Visualization"), 2);
        call();
        std::vector<std::string> messages;
        for (const zrf::String& message : scope.messages()) messages.push_back(message.toStdString());
        return messages;
    }
};

// Gives null when the model is not backed by a basic list; the caller uses the result without a
// check.
zrf::ModelBasicList* viewCaptureList(TestQuadModel* model)
{
    return dynamic_cast<zrf::ModelBasicList*>(model->internal_zrfModel());
}

} // namespace

//--------------------------------------------------------------------------------------------------
// Image capture
//--------------------------------------------------------------------------------------------------
TEST_F(ViewCaptureTest, CaptureWidthIsTheNearestMultipleOfFourAndWidthsOneAndTwoAreRefused)
{
    orv::PtrRef<TestQuadModel> model = new TestQuadModel;
    model->addQuad(-1, -1, 1, 1, 0, orv::Color3f(1, 0, 0));
    view->addModel(model.get());

    struct Case
    {
        unsigned int requested;
        unsigned int captured;
    };
    // 1001 and 1003 are one away from their multiples. 1002 lies midway between 1000 and 1004 and
    // goes down, and 3 goes up to 4. The height is never rounded.
    for (const Case& c : {Case{1001, 1000}, Case{1003, 1004}, Case{1002, 1000}, Case{1000, 1000}, Case{3, 4}})
    {
        orv::PtrRef<orv::Image> image = new orv::Image;
        EXPECT_TRUE(view->renderToImage(c.requested, 60, image.get())) << c.requested;
        EXPECT_EQ(c.captured, image->width()) << c.requested;
        EXPECT_EQ(60u, image->height()) << c.requested;
    }

    // Widths that round to 0 start no capture: the one error is the refusal.
    for (unsigned int width : {1u, 2u})
    {
        orv::PtrRef<orv::Image> image = new orv::Image;
        // Starts as true, so the false checked below can come only from the call.
        bool result = true;
        const std::vector<std::string> messages = loggedDuring([&] { result = view->renderToImage(width, 60, image.get()); });
        EXPECT_FALSE(result) << width;
        EXPECT_EQ(std::vector<std::string>{"Returns on (captureWidth == 0)"}, messages) << width;
        EXPECT_EQ(0u, image->width());
    }

    // The view's window viewport is back after the captures.
    EXPECT_EQ(128u, view->camera()->viewportWidth());
    EXPECT_EQ(128u, view->camera()->viewportHeight());
}

// Takes a capture through a PNG file and back, then compares it with what the camera's own
// projection predicts, so a flipped or shifted picture would be caught.
TEST_F(ViewCaptureTest, PictureSavedAsPngShowsTheGradientAndTheCubeWhereTheCameraProjectsIt)
{
    view->setBackground(orv::vis::Background::createTopAndBottomColor(orv::Color3f(1, 0, 0), orv::Color3f(0, 0, 1)));
    orv::PtrRef<TestQuadModel> model = new TestQuadModel;
    // The cube's front face; its other faces are hidden behind it when seen face-on.
    model->addQuad(-1, -1, 1, 1, 1, orv::Color3f(0, 1, 0));
    model->addQuad(-1, -1, 1, 1, -1, orv::Color3f(1, 1, 0));
    view->addModel(model.get());

    // Kept for the last check: the capture must leave nothing behind that alters the window's
    // picture.
    const zrf::TestImage before = frame();

    orv::PtrRef<orv::Image> image = new orv::Image;
    ASSERT_TRUE(view->renderToImage(200, 150, image.get()));
    ASSERT_EQ(200u, image->width());
    ASSERT_EQ(150u, image->height());

    // Saved the way pictures are saved: the first row at the top.
    const QImage bottomUp(image->rawPointer(), 200, 150, 200 * 4, QImage::Format_RGBA8888);
    // The process id keeps test processes that run at the same time from writing to the same file.
    const QString path = QDir::temp().filePath(QString("ViewCaptureTest_%1.png").arg(QCoreApplication::applicationPid()));
    // The QImage only wraps the captured bytes, so image must outlive it. mirrored() returns a
    // flipped copy, which puts the top row first as PNG expects.
    ASSERT_TRUE(bottomUp.mirrored().save(path, "PNG"));
    const QImage saved = QImage(path).convertToFormat(QImage::Format_RGBA8888);
    // The pixels are already decoded into saved, so the file can go before the first assertion
    // that might leave the test early.
    QFile::remove(path);
    ASSERT_EQ(200, saved.width());
    ASSERT_EQ(150, saved.height());
    // Back in window order, row 0 at the bottom.
    zrf::TestImage read(200, 150);
    for (int y = 0; y < 150; ++y)
    {
        for (int x = 0; x < 200; ++x)
        {
            // Row y counted from the bottom is row 149 - y of the saved picture: y = 0 reads its
            // last row, 149.
            const QRgb rgb = saved.pixel(x, 149 - y);
            uint8_t* pixel = read.pixel(x, y);
            pixel[0] = static_cast<uint8_t>(qRed(rgb));
            pixel[1] = static_cast<uint8_t>(qGreen(rgb));
            pixel[2] = static_cast<uint8_t>(qBlue(rgb));
            pixel[3] = static_cast<uint8_t>(qAlpha(rgb));
        }
    }
    // The tolerance of 3 allows for sampling at pixel centres. In a linear gradient over 150 rows,
    // the outermost row is half a row from the end colour, about 0.85 of a level.
    for (int x : {0, 100, 199})
    {
        EXPECT_TRUE(zrf::ImageCompare::pixelNear(read, x, 149, {255, 0, 0, 255}, 3)) << "top row";
        EXPECT_TRUE(zrf::ImageCompare::pixelNear(read, x, 0, {0, 0, 255, 255}, 3)) << "bottom row";
    }

    // The front face's corners projected in a 200 x 150 viewport bound the cube's ink.
    view->camera()->setViewport(0, 0, 200, 150);
    orv::Vec3d lowerLeft;
    orv::Vec3d upperRight;
    ASSERT_TRUE(view->camera()->project(orv::Vec3d(-1, -1, 1), &lowerLeft));
    ASSERT_TRUE(view->camera()->project(orv::Vec3d(1, 1, 1), &upperRight));
    // The 200 x 150 viewport was needed for the projection only. It must be set back before the
    // final frame, which is compared with one drawn at 128 x 128.
    view->camera()->setViewport(0, 0, 128, 128);
    // The cast drops the fraction, giving the pixel in which the edge falls. That pixel may be
    // partly covered, so the samples below keep 2 pixels inside or 3 outside.
    const int x0 = static_cast<int>(lowerLeft.x());
    const int y0 = static_cast<int>(lowerLeft.y());
    const int x1 = static_cast<int>(upperRight.x());
    const int y1 = static_cast<int>(upperRight.y());
    // Guarantees that the face is wide and high enough for samples taken 2 pixels in from opposite
    // edges not to cross over.
    ASSERT_LT(x0 + 4, x1 - 4);
    ASSERT_LT(y0 + 4, y1 - 4);
    const zrf::ImageCompare::Rgba green = {0, 255, 0, 255};
    for (int y : {y0 + 2, (y0 + y1) / 2, y1 - 2})
    {
        for (int x : {x0 + 2, (x0 + x1) / 2, x1 - 2}) EXPECT_TRUE(zrf::ImageCompare::pixelNear(read, x, y, green, 0));
    }
    // The background runs from red to blue without any green, so a pixel off the face differs from
    // green by far more than 60.
    for (int y : {y0 - 3, y1 + 3}) EXPECT_FALSE(zrf::ImageCompare::pixelNear(read, (x0 + x1) / 2, y, green, 60)) << "outside";
    for (int x : {x0 - 3, x1 + 3}) EXPECT_FALSE(zrf::ImageCompare::pixelNear(read, x, (y0 + y1) / 2, green, 60)) << "outside";

    // The window's next picture is the one before the capture.
    EXPECT_TRUE(zrf::ImageCompare::imagesNear(frame(), before, 0, 0));
}

TEST_F(ViewCaptureTest, CaptureLeavesPendingChangesToTheNextFrame)
{
    orv::PtrRef<TestQuadModel> model = new TestQuadModel;
    model->addQuad(-1, -1, 1, 1, 0, orv::Color3f(1, 0, 0));
    view->addModel(model.get());
    view->renderViewInAttachedViewer();
    // Read after the first window frame, so the rebuild caused by adding the model is already
    // counted.
    const int updates = p()->m_renderSequenceUpdateCount;

    // A mode and a model change made just before a picture is saved.
    view->setTransparencyMode(orv::vis::TransparencyMode::createWeightedAverage());
    model->notifyObservingViews(orv::vis::Model::MODEL_CHANGED, nullptr);
    orv::PtrRef<orv::Image> image = new orv::Image;
    // The capture must succeed with the two changes still pending; it neither applies nor discards
    // them.
    ASSERT_TRUE(view->renderToImage(64, 64, image.get()));
    EXPECT_TRUE(p()->m_transparencyComposer.isNull()) << "the capture frame chooses no composer";
    EXPECT_EQ(updates, p()->m_renderSequenceUpdateCount) << "nor rebuilds";

    view->renderViewInAttachedViewer();
    EXPECT_TRUE(p()->m_transparencyComposer.notNull());
    // The mode change and the model change were both waiting, yet together they cost one rebuild,
    // not two.
    EXPECT_EQ(updates + 1, p()->m_renderSequenceUpdateCount);
}

TEST_F(ViewCaptureTest, GradientAndModelShowWhenTheCaptureFrameItselfAsksForARebuild)
{
    // A view plane that a model answers by reconfiguring itself, or a model that changes in its
    // pre-render update, asks for a rebuilt sequence from inside the capture's own frame.
    struct Case
    {
        const char* what;
        bool clippingChange;
    };
    for (const Case& c : {Case{"view plane reconfigures the model", true}, Case{"model changes before rendering", false}})
    {
        SCOPED_TRACE(c.what);
        view->setBackground(orv::vis::Background::createTopAndBottomColor(orv::Color3f(0, 0, 1), orv::Color3f(1, 1, 0)));
        orv::PtrRef<TestQuadModel> model = new TestQuadModel;
        model->addQuad(-1, -1, 1, 1, 0, orv::Color3f(1, 0, 0));
        view->addModel(model.get());
        // Settles the sequence before the model is told to change. The trigger set below is then
        // met first by the capture's frame and not by this one.
        view->renderViewInAttachedViewer();
        if (c.clippingChange)
        {
            // For this plane -x + 9.5 stays at 8.5 or more over the quad's x range of -1 to 1, so
            // nothing is clipped. Only the change of planes matters.
            view->clipping()->addPlane(orv::Plane(-1, 0, 0, 9.5));
            model->setDetectClippingChanges(1);
        }
        else
        {
            model->setPreRenderUpdateChanges(1);
        }

        orv::PtrRef<orv::Image> image = new orv::Image;
        ASSERT_TRUE(view->renderToImage(128, 128, image.get()));
        ASSERT_EQ(128u, image->width());
        zrf::TestImage read(128, 128);
        // 128 is a multiple of 4, so the captured width is not rounded and both buffers hold 128 x
        // 128 x 4 = 65536 bytes in the same row order.
        std::copy(image->rawPointer(), image->rawPointer() + 128 * 128 * 4, read.pixel(0, 0));
        EXPECT_TRUE(zrf::ImageCompare::pixelNear(read, 64, 64, VIEW_CAPTURE_RED, 0)) << "the model";
        // Column 2 is well clear of the quad in the middle, so the gradient shows there from top
        // to bottom.
        EXPECT_TRUE(zrf::ImageCompare::pixelNear(read, 2, 127, {0, 0, 255, 255}, 3)) << "gradient top";
        EXPECT_TRUE(zrf::ImageCompare::pixelNear(read, 2, 0, {255, 255, 0, 255}, 3)) << "gradient bottom";

        // The rebuild the frame asked for comes with the next frame in the window.
        const int updates = p()->m_renderSequenceUpdateCount;
        view->renderViewInAttachedViewer();
        EXPECT_EQ(updates + 1, p()->m_renderSequenceUpdateCount);

        // Both cases use the fixture's one view, so the model and the plane are removed to give
        // the second case the same start as the first.
        view->removeModel(model.get());
        view->clipping()->removeAllPlanes();
    }
}

TEST_F(ViewCaptureTest, ViewportSizeCaptureNeedsAViewportAndAViewer)
{
    orv::PtrRef<TestQuadModel> model = new TestQuadModel;
    model->addQuad(-1, -1, 1, 1, 0, orv::Color3f(1, 0, 0));
    view->addModel(model.get());

    orv::PtrRef<orv::Image> image = new orv::Image;
    // Without a size the capture takes that of the camera's viewport, here 128 x 128.
    ASSERT_TRUE(view->renderToImage(image.get()));
    EXPECT_EQ(128u, image->width());
    EXPECT_EQ(128u, image->height());
    // The bottom row is the first row of the data.
    const unsigned char* corner = image->rawPointer();
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ((std::vector<int>{176, 196, 222, 255}), (std::vector<int>{corner[0], corner[1], corner[2], corner[3]}));
    // Pixel (64, 64) starts at byte (64 * 128 + 64) * 4 = 33024, with four bytes to a pixel.
    const unsigned char* centre = image->rawPointer() + (64 * 128 + 64) * 4;
    EXPECT_EQ((std::vector<int>{255, 0, 0, 255}), (std::vector<int>{centre[0], centre[1], centre[2], centre[3]}));

    // One zero dimension is enough for a refusal; the height is still 128.
    view->camera()->setViewport(0, 0, 0, 128);
    bool result = true;
    EXPECT_EQ(std::vector<std::string>{"Height and/or width of the viewport is zero"},
              loggedDuring([&] { result = view->renderToImage(image.get()); }));
    EXPECT_FALSE(result);

    // The fixture's TearDown detaches the view once more, so detaching has to be repeatable.
    view->detachFromViewer();
    EXPECT_EQ(std::vector<std::string>{"Returns on (!m_myViewer)"}, loggedDuring([&] { result = view->renderToImage(10, 10, image.get()); }));
    EXPECT_FALSE(result);
    EXPECT_EQ(std::vector<std::string>{"Returns on (!m_myViewer)"}, loggedDuring([&] { EXPECT_EQ(nullptr, view->framebufferData()); }));

    // Misuse is refused after its assertion.
    EXPECT_FALSE(view->renderToImage(0, 10, image.get()));
    // The fixture initialises the component with CONTINUE, so a call runs on past its failed
    // assertion and can return false.
    EXPECT_FALSE(view->renderToImage(10, 10, nullptr));
    EXPECT_FALSE(view->renderToImage(nullptr));
}

TEST_F(ViewCaptureTest, FramebufferDataHoldsTheViewportsRgbRowsFromTheBottom)
{
    orv::PtrRef<TestQuadModel> model = new TestQuadModel;
    model->addQuad(-1, -1, 1, 1, 0, orv::Color3f(1, 0, 0));
    view->addModel(model.get());
    // A row of 101 RGB pixels is 303 bytes, not a multiple of 4, so rows padded to OpenGL's
    // default alignment would show up as shifted pixels.
    view->camera()->setViewport(0, 0, 101, 100);
    // The viewport starts at (0, 0), so a pixel has the same coordinates in the window's picture
    // and in the viewport's data.
    const zrf::TestImage window = frame();

    const unsigned char* data = view->framebufferData();
    ASSERT_NE(nullptr, data);
    // Tightly packed rows: 101 * 100 pixels of 3 bytes.
    EXPECT_EQ(30300u, p()->m_framebufferData.size());
    for (const std::pair<int, int>& xy : std::vector<std::pair<int, int>>{{0, 0}, {50, 50}, {100, 99}, {3, 97}})
    {
        // For (3, 97) the offset is (97 * 101 + 3) * 3 = 29400. Rows padded to 304 bytes would put
        // that pixel 97 bytes further on.
        const unsigned char* rgb = data + (xy.second * 101 + xy.first) * 3;
        const uint8_t* expected = window.pixel(xy.first, xy.second);
        EXPECT_EQ((std::vector<int>{expected[0], expected[1], expected[2]}), (std::vector<int>{rgb[0], rgb[1], rgb[2]}))
            << xy.first << "," << xy.second;
    }
    // These two checks show that the window held both the quad and the background, so the
    // comparison above was not between two blank pictures.
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(window, 50, 50, VIEW_CAPTURE_RED, 0));
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(window, 0, 0, VIEW_CAPTURE_BACKGROUND, 0));

    p()->setOffsceenRendering(true);
    EXPECT_TRUE(p()->offscreenRendering());
    // Switching offscreen rendering off also releases the buffered framebuffer data, so the
    // pointer obtained earlier is not read beyond this point.
    p()->setOffsceenRendering(false);
    EXPECT_TRUE(p()->m_framebufferData.empty());
}

//--------------------------------------------------------------------------------------------------
// Closest vertex
//--------------------------------------------------------------------------------------------------
TEST_F(ViewCaptureTest, ClosestVertexInRectangleIncludesItsBorderAndPrefersTheNearerVertex)
{
    orv::PtrRef<TestQuadModel> model = new TestQuadModel;
    // (0, 0, 1) and (0, 0, -1) both project onto the viewport's centre (64, 64).
    model->addQuad(-1, -1, 0, 0, -1, orv::Color3f(0, 1, 0));
    // The near quad is added second, so a search that kept the first match would return the far
    // vertex and fail.
    model->addQuad(0, 0, 1, 1, 1, orv::Color3f(1, 0, 0));
    view->addModel(model.get());

    // A value that no vertex has, so the checks can tell that a search without a match leaves the
    // output untouched.
    orv::Vec3d closest(7, 7, 7);
    EXPECT_FALSE(view->regionClosestVertex(2, 2, 5, 5, &closest)) << "no vertex there";
    EXPECT_EQ(orv::Vec3d(7, 7, 7), closest);
    // The rectangle begins at 65 and the vertices project to 64, so it misses them by one pixel.
    EXPECT_FALSE(view->regionClosestVertex(65, 65, 3, 3, &closest)) << "the centre just outside";
    EXPECT_EQ(orv::Vec3d(7, 7, 7), closest);

    // The centre on the rectangle's lower left corner, and on its upper right corner.
    ASSERT_TRUE(view->regionClosestVertex(64, 64, 5, 5, &closest));
    EXPECT_EQ(orv::Vec3d(0, 0, 1), closest);
    // Reset so that the result of the previous search cannot pass for the result of this one.
    closest = orv::Vec3d(7, 7, 7);
    // The rectangle runs from 60 to 60 + 4 = 64, and the far border counts as inside.
    ASSERT_TRUE(view->regionClosestVertex(60, 60, 4, 4, &closest));
    EXPECT_EQ(orv::Vec3d(0, 0, 1), closest);
    // The output pointer is optional: with null the call only answers whether there is a vertex.
    EXPECT_TRUE(view->regionClosestVertex(60, 60, 4, 4, nullptr));

    // The whole viewport: the near quad's corners are nearer than the far quad's.
    ASSERT_TRUE(view->regionClosestVertex(0, 0, 128, 128, &closest));
    // Only z is compared. The near quad has four corners at z = 1, and the test does not fix which
    // of them wins.
    EXPECT_DOUBLE_EQ(1.0, closest.z());
}

TEST_F(ViewCaptureTest, ClosestVertexAppliesThePartsWorldTransform)
{
    orv::PtrRef<TestQuadModel> model = new TestQuadModel;
    zrf::Part* part = model->addQuad(-3, -3, -2, -2, 0, orv::Color3f(1, 0, 0));
    zrf::Matrix4<double> moveBy;
    moveBy.setTranslation(zrf::Vector3<double>(2, 2, 0.5));
    zrf::ref<zrf::Transform> transform = new zrf::Transform;
    transform->setLocalTransform(moveBy);
    part->setTransform(transform.p());
    // The part was moved after it had been added to the list, so the boxes are recomputed to
    // enclose its new place before the view uses the model.
    viewCaptureList(model.get())->updateBoundingBoxesRecursive();
    view->addModel(model.get());

    // The local corner (-2, -2, 0) is the world point (0, 0, 0.5) in the centre.
    orv::Vec3d closest;
    ASSERT_TRUE(view->regionClosestVertex(62, 62, 4, 4, &closest));
    EXPECT_EQ(orv::Vec3d(0, 0, 0.5), closest);
    // The rectangle from 27 to 31 would hold the corner if the search projected local coordinates
    // without the part's transform.
    EXPECT_FALSE(view->regionClosestVertex(27, 27, 4, 4, &closest)) << "where the untransformed corner would project";
}

TEST_F(ViewCaptureTest, ClosestVertexSkipsClippedVerticesByTheViewsRule)
{
    orv::PtrRef<TestQuadModel> model = new TestQuadModel;
    model->addQuad(-1, -1, 0, 0, -1, orv::Color3f(0, 1, 0));
    model->addQuad(0, 0, 1, 1, 1, orv::Color3f(1, 0, 0));
    view->addModel(model.get());
    orv::vis::Clipping* clipping = view->clipping();

    // The near vertex lies behind the first plane only, the far one behind none.
    clipping->addPlane(orv::Plane(0, 0, -1, 0.5));
    // A point is behind a plane when the plane's value there is negative. At the centre the first
    // plane, -z + 0.5, gives -0.5 for the near vertex and 1.5 for the far one; this one, x + 10,
    // gives 10 for both.
    clipping->addPlane(orv::Plane(1, 0, 0, 10));
    struct Case
    {
        bool mustBeBehindAll;
        double secondPlaneD;
        double expectedZ;
    };
    // The last case puts both vertices behind the second plane (x - 10 < 0 everywhere here).
    for (const Case& c : {Case{false, 10, -1}, Case{true, 10, 1}, Case{true, -10, -1}})
    {
        clipping->setMustBeBehindAllPlanesToClip(c.mustBeBehindAll);
        // Replaces the second plane in place, so there are two planes in each case.
        clipping->setPlane(1, orv::Plane(1, 0, 0, c.secondPlaneD));
        orv::Vec3d closest;
        ASSERT_TRUE(view->regionClosestVertex(62, 62, 4, 4, &closest));
        EXPECT_DOUBLE_EQ(c.expectedZ, closest.z()) << c.mustBeBehindAll << " " << c.secondPlaneD;
    }

    // The rule on its own.
    const std::vector<zrf::Plane> planes = {zrf::Plane(0, 0, -1, 0.5), zrf::Plane(1, 0, 0, 10)};
    EXPECT_TRUE(orv::vis::ViewPrivate::isPointClipped(zrf::Vector3<double>(0, 0, 1), planes, false));
    EXPECT_FALSE(orv::vis::ViewPrivate::isPointClipped(zrf::Vector3<double>(0, 0, 1), planes, true));
    // At x = -20 the second plane gives -20 + 10 = -10 and the first still gives -0.5, so the
    // point is behind both and is clipped even under the stricter rule.
    EXPECT_TRUE(orv::vis::ViewPrivate::isPointClipped(zrf::Vector3<double>(-20, 0, 1), planes, true));
    // Without planes there is nothing to be behind, so the point is kept.
    EXPECT_FALSE(orv::vis::ViewPrivate::isPointClipped(zrf::Vector3<double>(0, 0, 1), {}, false));
}

// Compares the allocation count of one search over few vertices with that of one over 40000. A
// fixed number of allocations per search is allowed; a number that grows with the vertices is not.
TEST_F(ViewCaptureTest, ClosestVertexAllocatesNothingPerVertex)
{
    orv::PtrRef<TestQuadModel> model = new TestQuadModel;
    zrf::Part* quad = model->addQuad(-1, -1, 1, 1, 0, orv::Color3f(1, 0, 0));
    view->addModel(model.get());

    ORV_REQUIRE_ALLOCATION_COUNT();
    auto allocationsOfSearch = [&] {
        orv::Vec3d closest;
        bool found = false;
        // Only the search is inside the counted call; the check on found comes after it, so it
        // cannot add to the number.
        const size_t allocations = AllocationCount::during([&] { found = view->regionClosestVertex(0, 0, 128, 128, &closest); });
        EXPECT_TRUE(found);
        return allocations;
    };
    const size_t fourVertices = allocationsOfSearch();

    // The same part with a grid of 200 x 200 vertices over the same square.
    zrf::ref<zrf::Array<zrf::Vector3<float>>> grid = new zrf::Array<zrf::Vector3<float>>(200 * 200);
    // The steps are 2 / 199, so index 0 gives -1 and index 199 gives exactly 1. The grid ends on
    // the old quad's borders, and its bounding box stays valid.
    for (size_t j = 0; j < 200; ++j)
    {
        for (size_t i = 0; i < 200; ++i)
        {
            (*grid)[j * 200 + i] = zrf::Vector3<float>(-1.0f + 2.0f * static_cast<float>(i) / 199.0f, -1.0f + 2.0f * static_cast<float>(j) / 199.0f, 0.0f);
        }
    }
    // Swaps the vertices inside the same drawable, so the model, the part and the view stay as
    // they were and the vertex count is what differs between the two searches. The cast relies on
    // the quad's drawable being a DrawableGeo.
    dynamic_cast<zrf::DrawableGeo*>(quad->drawable())->setVertexArray(grid.p());
    EXPECT_EQ(fourVertices, allocationsOfSearch());
}

TEST_F(ViewCaptureTest, WithoutFramebufferObjectsTheViewportCaptureReadsTheWindow)
{
    // A copy by value: removing the capability changes only this local set until it is handed to
    // the group as an override on the next lines.
    zrf::OpenGLCapabilities capabilities = *group()->internal_zrfOpenGLContextGroup()->capabilities();
    capabilities.removeCapability(zrf::OpenGLCapabilities::FRAMEBUFFER_OBJECT);
    group()->internal_zrfOpenGLContextGroup()->setOverriddenCapabilities(capabilities);
    // Created after the override, so this viewer is initialised in a group that already reports no
    // framebuffer objects.
    std::unique_ptr<TestViewer> plainViewer(new TestViewer(group(), 96, 64));
    ASSERT_TRUE(plainViewer->makeCurrentAndInitialize());
    orv::PtrRef<orv::vis::View> plainView = new orv::vis::View;
    plainView->attachToViewer(plainViewer.get());
    plainView->camera()->setViewport(0, 0, 96, 64);
    plainView->camera()->setFromLookAt(orv::Vec3d(0, 0, 10), orv::Vec3d(0, 0, 0), orv::Vec3d(0, 1, 0));
    orv::PtrRef<TestQuadModel> model = new TestQuadModel;
    model->addQuad(-1, -1, 1, 1, 0, orv::Color3f(1, 0, 0));
    plainView->addModel(model.get());

    orv::PtrRef<orv::Image> image = new orv::Image;
    ASSERT_TRUE(plainView->renderToImage(image.get()));
    ASSERT_EQ(96u, image->width());
    ASSERT_EQ(64u, image->height());
    // No separate frame is drawn: the window holds what the capture itself rendered, and that is
    // what the image is compared with.
    const zrf::TestImage window = plainViewer->readBack();
    for (const std::pair<int, int>& xy : std::vector<std::pair<int, int>>{{0, 0}, {48, 32}, {95, 63}})
    {
        const unsigned char* captured = image->rawPointer() + (xy.second * 96 + xy.first) * 4;
        const uint8_t* shown = window.pixel(xy.first, xy.second);
        // Colour is compared with the window, but alpha must be 255 in the image whatever the
        // window's target holds.
        EXPECT_EQ((std::vector<int>{shown[0], shown[1], shown[2], 255}), (std::vector<int>{captured[0], captured[1], captured[2], captured[3]}));
    }
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(window, 48, 32, VIEW_CAPTURE_RED, 0));

    // A capture of another size needs framebuffer objects.
    bool result = true;
    // The size asked for equals the viewport's, 96 x 64, and is refused all the same. Passing a
    // width and height needs framebuffer objects, while the call without a size, above, does not.
    EXPECT_EQ(std::vector<std::string>{"Returns on (!zrf::FramebufferObject::supportedOpenGL(oglContext))"},
              loggedDuring([&] { result = plainView->renderToImage(96, 64, image.get()); }));
    EXPECT_FALSE(result);
    // TearDown handles only the fixture's own view, so this one is detached here while its viewer
    // is still alive.
    plainView->detachFromViewer();
}
