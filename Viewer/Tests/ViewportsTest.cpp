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

#include "OrvCore/Vec3d.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/View.h"

#include <QApplication>
#include <QFile>
#include <QGraphicsSvgItem>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <list>
#include <vector>

using viewports_test::ViewportsScene;

namespace {

// Lets splitters and layouts place their widgets.
void settleViewports()
{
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

struct ViewportPlacement
{
    int config;
    std::vector<ViewportCell> cells;
};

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
        ASSERT_EQ(placement.cells.size(), manager->numViewerWidgets());

        const QSize size = viewports.size();
        for (const ViewportCell& cell : placement.cells)
        {
            SCOPED_TRACE(cell.id);
            SXViewerWidget* widget = manager->viewerWidgetById(cell.id);
            ASSERT_NE(nullptr, widget);
            EXPECT_EQ(cell.id, widget->attachedView() ? widget->attachedView()->id() : 0);

            SXViewerWidgetContainer* frame = viewports.viewerWidgetContainer(cell.id);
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

            const QPoint centre = widget->mapTo(&viewports, widget->rect().center());
            EXPECT_GT(centre.x(), cell.x0 * size.width() / 2);
            EXPECT_LT(centre.x(), cell.x1 * size.width() / 2);
            EXPECT_GT(centre.y(), cell.y0 * size.height() / 2);
            EXPECT_LT(centre.y(), cell.y1 * size.height() / 2);
        }
    }
}

TEST(ViewportsTest, RebuildKeepsTheMostRecentSurvivingActiveWidget)
{
    struct ActivationCase
    {
        std::vector<size_t> activationOrder; // after widget 1, which is active on creation
        std::list<size_t> history;
        size_t activeAfterTwo;
    };
    const ActivationCase cases[] = {
        {{2, 3}, {3, 2, 1}, 2},
        {{2, 1, 4, 3}, {3, 4, 1, 2}, 1},
    };

    ViewportsScene scene(400, 300);
    ASSERT_TRUE(scene.valid());
    SXViewports& viewports = scene.viewports();
    cmx::ViewManager* viewManager = SXApplication::instance()->viewManager();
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
            EXPECT_EQ(id == activation.activeAfterTwo, viewports.viewerWidgetContainer(id)->activeState()) << id;
        }
    }
}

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
        eye = reference + (eye - reference) * (1.0 + 0.25 * static_cast<double>(id));
        view->view()->camera()->setFromLookAt(eye, reference, up);
        eyes.push_back(eye);
    }

    ASSERT_TRUE(scene.configureAndShow(VIEWPORTS_2V));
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
        const orv::Vec3d& expected = eyes[id - 3];
        EXPECT_NEAR(expected.x(), eye.x(), 1e-9);
        EXPECT_NEAR(expected.y(), eye.y(), 1e-9);
        EXPECT_NEAR(expected.z(), eye.z(), 1e-9);

        // The widget draws its view's model: a good part of the picture differs from the background.
        const QImage image = widget->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(image.isNull());
        const QRgb background = image.pixel(1, 1);
        int modelPixels = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) modelPixels += image.pixel(x, y) != background ? 1 : 0;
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
    ASSERT_EQ(882, logo.width());
    EXPECT_NEAR(5.0, logo.transform().m11(), 1e-5);
    EXPECT_NEAR(5.0, logo.transform().m22(), 1e-5);
}

TEST(ViewportsTest, CentralWidgetShowsTheLogoUntilALayoutIsChosen)
{
    viewports_test::ViewportsScene scene(100, 100);
    ASSERT_TRUE(scene.valid());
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
