/*
 * Checks the viewport area through real, shown windows: where each layout puts its widgets, which
 * widget stays active, and what views keep when their widgets are destroyed and rebuilt. Most
 * tests build a ViewportsScene, switch layouts with configureAndShow and let the event loop settle
 * before measuring. The drawing test records reference pictures once and compares later frames
 * with them, while the last test checks that OpenGL errors left in a widget's context are
 * reported. Views and cases belong to the application singleton, so they persist while the layouts
 * change.
 */
#include "SXApplication.h"
#include "SXCentralWidget.h"
#include "SXSvgView.h"
#include "SXViewerWidget.h"
#include "SXViewerWidgetContainer.h"
#include "SXViewerWidgetManager.h"
#include "SXViewports.h"
#include "ViewportsTestSupport.h"

#include "PlateTestFile.h"

#include "cmxCaseManager.h"
#include "cmxView.h"
#include "cmxViewManager.h"

#include "OrvCore/Image.h"
#include "OrvCore/Vec3d.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/OverlayImage.h"
#include "OrvVisualization/OverlayNavigationCube.h"
#include "OrvVisualization/View.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "Tests/Support/OpenGLErrorCheck.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QGraphicsSvgItem>
#include <QHBoxLayout>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <set>
#include <vector>

using viewports_test::ViewportsScene;

namespace {

// Lets splitters and layouts place their widgets.
void settleViewports()
{
    // Handling one layout event can post further ones, so a single pass might leave nested
    // splitters half placed.
    for (int i = 0; i < 3; ++i)
    {
        QApplication::processEvents();
        QTest::qWait(10);
    }
}

// Where a widget sits, in halves of the window: columns x0 to x1 and rows y0 to y1 (0 to 2).
struct ViewportCell
{
    size_t id;
    int x0, y0, x1, y1;
};

// The expected layout for one configuration number; the number of cells is also the number of
// widgets that must exist.
struct ViewportPlacement
{
    int config;
    std::vector<ViewportCell> cells;
};

// In configuration 4, widget 1 fills the top half, widget 2 the bottom left quarter and widget 3
// the bottom right. Configurations 8 and 9 share the same grid and differ only in numbering: 8
// counts along the rows, 9 down the columns.
const std::vector<ViewportPlacement> viewportPlacements = {
    {1, {{1, 0, 0, 2, 2}}},
    {2, {{1, 0, 0, 2, 1}, {2, 0, 1, 2, 2}}},
    {3, {{1, 0, 0, 1, 2}, {2, 1, 0, 2, 2}}},
    {4, {{1, 0, 0, 2, 1}, {2, 0, 1, 1, 2}, {3, 1, 1, 2, 2}}},
    {5, {{1, 0, 0, 1, 1}, {2, 1, 0, 2, 1}, {3, 0, 1, 2, 2}}},
    {6, {{1, 0, 0, 1, 2}, {2, 1, 0, 2, 1}, {3, 1, 1, 2, 2}}},
    {7, {{1, 0, 0, 1, 1}, {2, 0, 1, 1, 2}, {3, 1, 0, 2, 2}}},
    {8, {{1, 0, 0, 1, 1}, {2, 1, 0, 2, 1}, {3, 0, 1, 1, 2}, {4, 1, 1, 2, 2}}},
    {9, {{1, 0, 0, 1, 1}, {2, 0, 1, 1, 2}, {3, 1, 0, 2, 1}, {4, 1, 1, 2, 2}}},
};

// The most recently activated identifier comes first: activating 2 and then 3 after widget 1 gives
// 3, 2, 1.
std::list<size_t> viewportsHistory(SXViewports& viewports)
{
    return viewports.viewerWidgetManager()->activeWidgetIdsHistory();
}

orv::Vec3d viewportsEye(cmx::View& view)
{
    orv::Vec3d eye, reference, up;
    view.view()->camera()->toLookAt(&eye, &reference, &up);
    return eye;
}

} // namespace

// One scene goes through all the configurations in turn, so each layout after the first is also a
// rebuild from the one before it.
TEST(ViewportsTest, LayoutsPlaceTheirWidgetsAndFrameAllButTheSingleViewport)
{
    ViewportsScene scene(400, 300);
    ASSERT_TRUE(scene.valid());
    SXViewports& viewports = scene.viewports();
    EXPECT_EQ(VIEWPORTS_NONE, viewports.configuration());

    for (const ViewportPlacement& placement : viewportPlacements)
    {
        SCOPED_TRACE(placement.config);
        ASSERT_TRUE(scene.configureAndShow(placement.config));
        settleViewports();
        EXPECT_EQ(placement.config, viewports.configuration());
        SXViewerWidgetManager* manager = viewports.viewerWidgetManager();
        // Widgets left over from the previous layout would make this count too high. Stopping here
        // also keeps the lookups below meaningful.
        ASSERT_EQ(placement.cells.size(), manager->numViewerWidgets());

        const QSize size = viewports.size();
        for (const ViewportCell& cell : placement.cells)
        {
            SCOPED_TRACE(cell.id);
            SXViewerWidget* widget = manager->viewerWidgetById(cell.id);
            ASSERT_NE(nullptr, widget);
            // A widget without a view yields 0, which no cell uses as its identifier, so the
            // comparison fails instead of dereferencing null.
            EXPECT_EQ(cell.id, widget->attachedView() ? widget->attachedView()->id() : 0);

            SXViewerWidgetContainer* frame = viewports.viewerWidgetContainer(cell.id);
            // The single viewport has no frame, so its widget is a direct child of the viewports;
            // in the other layouts the frame is the parent.
            if (placement.config == 1)
            {
                EXPECT_EQ(nullptr, frame);
                EXPECT_EQ(&viewports, widget->parentWidget());
            }
            else
            {
                ASSERT_NE(nullptr, frame);
                EXPECT_EQ(frame, widget->parentWidget());
            }

            // Only the centre is tested, which leaves room for frames and splitter handles. With
            // viewports of 400 x 300, widget 3 of configuration 4 must have its centre strictly
            // between x 200 and 400 and between y 150 and 300.
            const QPoint centre = widget->mapTo(&viewports, widget->rect().center());
            EXPECT_GT(centre.x(), cell.x0 * size.width() / 2);
            EXPECT_LT(centre.x(), cell.x1 * size.width() / 2);
            EXPECT_GT(centre.y(), cell.y0 * size.height() / 2);
            EXPECT_LT(centre.y(), cell.y1 * size.height() / 2);
        }
    }
}

// Shrinking from four viewports to two destroys widgets 3 and 4. The active widget must then be
// the first entry of the history that still exists, and the active view and the frames have to
// follow it.
TEST(ViewportsTest, RebuildKeepsTheMostRecentSurvivingActiveWidget)
{
    struct ActivationCase
    {
        std::vector<size_t> activationOrder; // after widget 1, which is active on creation
        // Expected history with four viewports; a widget that was never activated, such as 4 in
        // the first case, is absent.
        std::list<size_t> history;
        size_t activeAfterTwo;
    };
    // History 3, 2, 1 loses 3 and leaves 2 in front. History 3, 4, 1, 2 loses 3 and 4 and leaves
    // 1, although 2 is the higher identifier and was activated too.
    const ActivationCase cases[] = {
        {{2, 3}, {3, 2, 1}, 2},
        {{2, 1, 4, 3}, {3, 4, 1, 2}, 1},
    };

    ViewportsScene scene(400, 300);
    ASSERT_TRUE(scene.valid());
    SXViewports& viewports = scene.viewports();
    cmx::ViewManager* viewManager = SXApplication::instance()->viewManager();
    // The second case starts from what the first left behind. Its activations cover all four
    // widgets, so the expected history doesn't depend on that earlier state.
    for (const ActivationCase& activation : cases)
    {
        ASSERT_TRUE(scene.configureAndShow(VIEWPORTS_4V));
        SXViewerWidgetManager* manager = viewports.viewerWidgetManager();
        for (size_t id : activation.activationOrder) manager->viewerWidgetById(id)->setActive();
        ASSERT_EQ(activation.history, viewportsHistory(viewports));

        ASSERT_TRUE(scene.configureAndShow(VIEWPORTS_2V));
        EXPECT_EQ(activation.activeAfterTwo, manager->activeViewerWidgetId());
        EXPECT_EQ(viewManager->viewbyId(activation.activeAfterTwo), viewManager->activeView());
        for (size_t id : {size_t(1), size_t(2)})
        {
            // Just one of the two remaining frames may be marked active.
            EXPECT_EQ(id == activation.activeAfterTwo, viewports.viewerWidgetContainer(id)->activeState()) << id;
        }
    }
}

// Views 3 and 4 lose their widgets in the two-viewport layout and get new ones afterwards. Their
// cases and cameras must survive in between, because they belong to the views and not to the
// widgets.
TEST(ViewportsTest, ViewsKeepTheirCasesAndCamerasAcrossLayouts)
{
    ViewportsScene scene(400, 300);
    ASSERT_TRUE(scene.valid());
    SXViewports& viewports = scene.viewports();
    ASSERT_TRUE(scene.configureAndShow(VIEWPORTS_4V));

    SXApplication* application = SXApplication::instance();
    QString error;
    ASSERT_TRUE(application->open(QString::fromStdString(platefile::plateFile()), &error)) << error.toStdString();
    cmx::ViewManager* viewManager = application->viewManager();
    cmx::CaseManager* caseManager = application->caseManager();
    const cmx::CaseInfo* info = caseManager->caseInfo(0);

    std::vector<orv::Vec3d> eyes;
    for (size_t id : {size_t(3), size_t(4)})
    {
        cmx::View* view = viewManager->viewbyId(id);
        ASSERT_NE(nullptr, view);
        ASSERT_TRUE(caseManager->assignCase(info->fileId(), info->fileCaseIndex(), view, nullptr).notNull());
        // Each camera backs off from the model by its own amount.
        orv::Vec3d eye, reference, up;
        view->view()->camera()->toLookAt(&eye, &reference, &up);
        // The eye moves along its line to the reference point, by a factor of 1.75 for view 3 and
        // 2.0 for view 4. Different factors make it visible if the two cameras are swapped.
        eye = reference + (eye - reference) * (1.0 + 0.25 * static_cast<double>(id));
        view->view()->camera()->setFromLookAt(eye, reference, up);
        eyes.push_back(eye);
    }

    ASSERT_TRUE(scene.configureAndShow(VIEWPORTS_2V));
    // Proves that the widget is really gone, so the checks below concern a rebuilt widget and not
    // one that was kept.
    EXPECT_EQ(nullptr, viewports.viewerWidgetManager()->viewerWidgetById(3));
    ASSERT_TRUE(scene.configureAndShow(VIEWPORTS_4V));
    settleViewports();

    for (size_t id : {size_t(3), size_t(4)})
    {
        SCOPED_TRACE(id);
        SXViewerWidget* widget = viewports.viewerWidgetManager()->viewerWidgetById(id);
        ASSERT_NE(nullptr, widget);
        cmx::View* view = widget->attachedView();
        ASSERT_EQ(viewManager->viewbyId(id), view);
        ASSERT_NE(nullptr, view->assignedCase());
        EXPECT_EQ(info, view->assignedCase()->info());
        const orv::Vec3d eye = viewportsEye(*view);
        // eyes was filled in the order 3, 4, so view 3 is at index 0.
        const orv::Vec3d& expected = eyes[id - 3];
        EXPECT_NEAR(expected.x(), eye.x(), 1e-9);
        EXPECT_NEAR(expected.y(), eye.y(), 1e-9);
        EXPECT_NEAR(expected.z(), eye.z(), 1e-9);

        // The widget draws its view's model: a good part of the picture differs from the background.
        const QImage image = widget->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(image.isNull());
        // A pixel next to the corner stands for the background, which assumes that the model
        // doesn't reach that far.
        const QRgb background = image.pixel(1, 1);
        int modelPixels = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) modelPixels += image.pixel(x, y) != background ? 1 : 0;
        // More than one percent of the pixels must differ; in a picture of 200 x 150 that means
        // more than 300.
        EXPECT_GT(modelPixels, image.width() * image.height() / 100);
    }
}

TEST(ViewportsTest, LogoLoadsSvgFilesInAnyLetterCaseAndScalesWithTheWidth)
{
    viewports_test::ViewportsScene scene(100, 100);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"40\">"
                           "<rect x=\"0\" y=\"0\" width=\"100\" height=\"40\" fill=\"#2050a0\"/></svg>";
    // Both files hold the same valid picture, so any difference in the result comes from the file
    // name alone.
    for (const char* name : {"logo.SVG", "logo.png"})
    {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(svg);
    }

    SXSvgView png(folder.filePath("logo.png"));
    EXPECT_EQ(nullptr, png.svgItem());
    EXPECT_TRUE(png.scene()->items().isEmpty());

    // A name ending in ".svg" that holds no readable picture is shown as nothing and leaves the scale alone.
    SXSvgView missing(folder.filePath("missing.svg"));
    missing.scaleContents(882);
    EXPECT_TRUE(missing.transform().isIdentity());

    SXSvgView logo(folder.filePath("logo.SVG"));
    ASSERT_NE(nullptr, logo.svgItem());
    EXPECT_DOUBLE_EQ(100.0, logo.svgItem()->boundingRect().width());
    logo.resize(882, 400);
    logo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&logo));
    // The scale depends on the width, so a window system that granted another width must stop the
    // test before the scale is compared.
    ASSERT_EQ(882, logo.width());
    // The picture is 100 wide and is expected to be shown 500 wide, with the same factor in both
    // directions so that its proportions hold.
    EXPECT_NEAR(5.0, logo.transform().m11(), 1e-5);
    EXPECT_NEAR(5.0, logo.transform().m22(), 1e-5);
}

TEST(ViewportsTest, CentralWidgetShowsTheLogoUntilALayoutIsChosen)
{
    viewports_test::ViewportsScene scene(100, 100);
    ASSERT_TRUE(scene.valid());
    // The widget draws with the scene's context group. It is declared after the scene and so
    // destroyed before it, while the group still exists.
    SXCentralWidget central(nullptr, scene.group(), SXApplication::instance()->viewManager());
    EXPECT_EQ(central.logoView(), central.currentPage());
    EXPECT_NE(nullptr, central.logoView()->svgItem());
    EXPECT_EQ(VIEWPORTS_NONE, central.viewports()->configuration());

    central.configure(VIEWPORTS_2H);
    EXPECT_EQ(central.viewports(), central.currentPage());
    EXPECT_EQ(2u, central.viewports()->viewerWidgetManager()->numViewerWidgets());

    // Back to the logo: the widgets of the last layout stay behind it.
    central.configure(VIEWPORTS_NONE);
    EXPECT_EQ(central.logoView(), central.currentPage());
    EXPECT_EQ(VIEWPORTS_2H, central.viewports()->configuration());
    EXPECT_EQ(2u, central.viewports()->viewerWidgetManager()->numViewerWidgets());
}

namespace {

// What a viewer widget shows in its own frame, at one size whatever the layout: the widget is given a fixed
// size of 160 x 120, draws in its own context into its framebuffer, and the frame is read back (RGBA, top row
// first). The first OpenGL error left in the widget's context after the frame is counted as well.
struct ViewPicture
{
    std::vector<unsigned char> pixels;
    // The first error read after the frame, or 0 if there was none.
    unsigned int glError = 0;
};

// Returns an empty picture if the widget, its view or the frame is missing, so callers have to
// check pixels before using them.
ViewPicture viewPicture(SXViewports& viewports, size_t id)
{
    ViewPicture picture;
    SXViewerWidget* widget = viewports.viewerWidgetManager()->viewerWidgetById(id);
    if (!widget || !widget->attachedView()) return picture;
    widget->setFixedSize(160, 120);
    // Delivers the pending layout requests now, so that the frame is grabbed at the new size and
    // not at the old one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QImage frame = widget->grabFramebuffer().convertToFormat(QImage::Format_RGBA8888);
    if (frame.isNull()) return picture;
    for (int y = 0; y < frame.height(); ++y)
    {
        const uchar* row = frame.constScanLine(y);
        // Copies width * 4 bytes for each row, which leaves out any padding at the end of a scan
        // line and makes the buffers comparable byte by byte.
        picture.pixels.insert(picture.pixels.end(), row, row + frame.width() * 4);
    }
    // OpenGL errors are kept per context, so the widget's own context must be current while they
    // are read.
    widget->makeCurrent();
    QOpenGLFunctions* gl = widget->context()->functions();
    // Several error flags can be set at once and each call clears one. Reading until none is left
    // keeps an old error from being charged to the next picture.
    for (GLenum error = gl->glGetError(); error != GL_NO_ERROR; error = gl->glGetError())
    {
        if (picture.glError == 0) picture.glError = error;
    }
    widget->doneCurrent();
    return picture;
}

// A logo of three colour bands whose width is no power of two.
orv::PtrRef<orv::vis::OverlayImage> viewportsLogo()
{
    const unsigned int width = 36, height = 20;
    std::vector<unsigned char> rgba(width * height * 4);
    for (unsigned int y = 0; y < height; ++y)
        for (unsigned int x = 0; x < width; ++x)
        {
            // Columns 0 to 11 become (230, 30, 40), 12 to 23 (20, 200, 40) and 24 to 35 (20, 30,
            // 220), all opaque.
            unsigned char* p = &rgba[(y * width + x) * 4];
            p[0] = x < 12 ? 230 : 20;
            p[1] = x >= 12 && x < 24 ? 200 : 30;
            p[2] = x >= 24 ? 220 : 40;
            p[3] = 255;
        }
    orv::PtrRef<orv::Image> image = new orv::Image;
    image->setFromRgba(rgba.data(), width, height);
    return new orv::vis::OverlayImage(image.get());
}

// Counts lines and not occurrences: a line that holds the marker twice still counts once.
size_t oglErrorLines(zrf::LogCaptureScope& capture)
{
    size_t count = 0;
    for (const zrf::String& line : capture.lines()) count += line.find("OGL(") != zrf::String::npos ? 1 : 0;
    return count;
}

} // namespace

// A layout change destroys every viewer widget, and with them the context group's last context, so
// the group deletes every OpenGL object; a widget moved to another window loses its context in the
// same way, and its new context draws with the multisampling of the first. Whatever draws next must
// make its programs, textures and buffers again.
TEST(ViewportsTest, ViewsDrawTheSamePictureAfterLayoutsAMovedWidgetAndAReopenedViewport)
{
    // The pointer stays off every window: a hovered navigation cube would highlight a piece.
    QCursor::setPos(1270, 1010);
    ViewportsScene scene(400, 300);
    ASSERT_TRUE(scene.valid());
    SXViewports& viewports = scene.viewports();
    ASSERT_TRUE(scene.configureAndShow(VIEWPORTS_2H));

    SXApplication* application = SXApplication::instance();
    QString error;
    ASSERT_TRUE(application->open(QString::fromStdString(platefile::plateFile()), &error)) << error.toStdString();
    cmx::ViewManager* viewManager = application->viewManager();
    cmx::CaseManager* caseManager = application->caseManager();
    const cmx::CaseInfo* info = caseManager->caseInfo(0);
    orv::PtrRef<orv::vis::OverlayImage> logo = viewportsLogo();
    for (size_t id : {size_t(1), size_t(2)})
    {
        cmx::View* view = viewManager->viewbyId(id);
        ASSERT_NE(nullptr, view);
        // Opening the file may already have given a view its case, so only a view without one is
        // assigned it here.
        if (!view->assignedCase())
        {
            ASSERT_TRUE(caseManager->assignCase(info->fileId(), info->fileCaseIndex(), view, nullptr).notNull());
        }
        // Both views share one logo object, so its texture too has to be made again after the
        // contexts are lost.
        view->setLogoOverlayImage(logo.get(), orv::vis::OverlayItem::TOP_RIGHT, orv::vis::OverlayItem::VERTICAL);
        view->updateFromCase();
        ASSERT_NE(nullptr, view->navigationCube());
    }
    settleViewports();

    // Starts after the setup, so only messages from the pictures and layout changes below are
    // counted.
    zrf::LogCaptureScope capture;
    const ViewPicture first = viewPicture(viewports, 1);
    const ViewPicture second = viewPicture(viewports, 2);
    ASSERT_FALSE(first.pixels.empty());
    ASSERT_EQ(0u, first.glError);
    ASSERT_EQ(0u, oglErrorLines(capture));
    // The model, the cube and the logo: many colours beside the background.
    std::set<unsigned int> colours;
    // Packs red, green and blue into one number, so (1, 2, 3) becomes 0x010203; alpha is left out.
    for (size_t i = 0; i + 3 < first.pixels.size(); i += 4)
        colours.insert(first.pixels[i] << 16 | first.pixels[i + 1] << 8 | first.pixels[i + 2]);
    EXPECT_GT(colours.size(), 20u);

    // Compares whatever widgets 1 and 2 show now with the two reference pictures. A failed ASSERT
    // inside leaves only this lambda, so the test goes on with its next step.
    const auto expectSamePictures = [&](const char* step) {
        SCOPED_TRACE(step);
        settleViewports();
        for (size_t id : {size_t(1), size_t(2)})
        {
            SCOPED_TRACE(id);
            // Single-viewport layouts have no widget 2, which is no failure here.
            if (!viewports.viewerWidgetManager()->viewerWidgetById(id)) continue;
            const ViewPicture picture = viewPicture(viewports, id);
            EXPECT_EQ(0u, picture.glError);
            const std::vector<unsigned char>& expected = (id == 1 ? first : second).pixels;
            // The loop below indexes both buffers with the same i, so unequal sizes must stop the
            // comparison.
            ASSERT_EQ(expected.size(), picture.pixels.size());
            size_t differing = 0;
            // Compares the three colour bytes of each pixel and ignores alpha; not a single pixel
            // may differ.
            for (size_t i = 0; i < expected.size(); i += 4)
                differing += std::equal(&expected[i], &expected[i] + 3, &picture.pixels[i]) ? 0 : 1;
            EXPECT_EQ(0u, differing);
        }
        EXPECT_EQ(0u, oglErrorLines(capture));
    };

    for (int config = VIEWPORTS_1; config <= VIEWPORTS_4H; ++config)
    {
        ASSERT_TRUE(scene.configureAndShow(config));
        expectSamePictures(QString("layout %1").arg(config).toUtf8().constData());
    }
    // Leaves widget 1 as the only one, so that moving it takes away the group's last context.
    ASSERT_TRUE(scene.configureAndShow(VIEWPORTS_1));
    expectSamePictures("back to one viewport");

    // The only widget moves to a window of its own and back.
    SXViewerWidget* widget = viewports.viewerWidgetManager()->viewerWidgetById(1);
    ASSERT_NE(nullptr, widget);
    {
        QWidget other;
        QHBoxLayout* layout = new QHBoxLayout(&other);
        layout->setContentsMargins(0, 0, 0, 0);
        other.resize(viewports.size());
        widget->setParent(&other);
        layout->addWidget(widget);
        // setParent hides a widget, so it has to be shown again after each move.
        widget->show();
        other.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
        expectSamePictures("moved to another window");
        // The widget must leave the temporary window before the block ends, because a QWidget
        // deletes its children when it is destroyed.
        widget->setParent(&viewports);
        viewports.layout()->addWidget(widget);
        widget->show();
    }
    expectSamePictures("moved back");

    // Viewport 2 closed and opened again.
    ASSERT_TRUE(scene.configureAndShow(VIEWPORTS_2H));
    expectSamePictures("two viewports");
    // Going through one viewport destroys widget 2, so the next layout gives view 2 a new widget.
    ASSERT_TRUE(scene.configureAndShow(VIEWPORTS_1));
    ASSERT_TRUE(scene.configureAndShow(VIEWPORTS_2H));
    expectSamePictures("second viewport opened again");
}

// An OpenGL error left in a viewer widget's context belongs to the test that left it: it is read at the end of
// the test, and when the context goes with its widget (here in a layout change).
TEST(ViewportsTest, OpenGLErrorsLeftInAViewerWidgetsContextAreTheTests)
{
    ViewportsScene scene(400, 300);
    ASSERT_TRUE(scene.valid());
    // The first round keeps the context and has its error read on request; the second removes the
    // widget, and the context's end has to report it.
    for (const bool destroyed : {false, true})
    {
        SCOPED_TRACE(destroyed ? "context destroyed" : "context kept");
        ASSERT_TRUE(scene.configureAndShow(VIEWPORTS_2H));
        settleViewports();
        // Widget 2 is used because the change to one viewport destroys it.
        SXViewerWidget* widget = scene.viewports().viewerWidgetManager()->viewerWidgetById(2);
        ASSERT_NE(nullptr, widget);
        ASSERT_NE(nullptr, widget->context());
        // Has to exist before the error is raised and reported, since it collects the reports that
        // would otherwise fail the test.
        orv::test::ExpectOpenGLErrors expected;
        widget->makeCurrent();
        // A value that is no OpenGL capability makes glEnable record an error and change nothing
        // else.
        widget->context()->functions()->glEnable(0x7fff);
        widget->doneCurrent();
        if (destroyed)
            ASSERT_TRUE(scene.configureAndShow(VIEWPORTS_1));
        else
            orv::test::OpenGLErrorCheck::checkSources();
        EXPECT_EQ(1, expected.count());
    }
}
