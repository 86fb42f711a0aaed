#include "SXViewerWidget.h"
#include "SXViewerWidgetContainer.h"
#include "SXViewerWidgetManager.h"
#include "ViewerWidgetTestSupport.h"

#include "FarModelTestFile.h"
#include "PlateTestFile.h"
#include "ViewerTestSupport.h"

#include "cmxView.h"

#include "OrvCore/BoundingBox.h"
#include "OrvCore/Color3f.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/MarkupModel.h"
#include "OrvVisualization/MarkupPartPoints.h"
#include "OrvVisualization/View.h"

#include <QHBoxLayout>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <list>
#include <memory>
#include <string>

using viewerwidget_test::ViewerWidgetScene;

namespace {

const size_t MANAGER_NO_WIDGET = std::numeric_limits<size_t>::max();

orv::Vec3d managerTestEye(cmx::View* view)
{
    orv::Vec3d eye;
    view->view()->camera()->toLookAt(&eye, nullptr, nullptr);
    return eye;
}

} // namespace

TEST(ViewerWidgetManager, ActiveHistoryIsMostRecentFirstAndForgetsDestroyedWidgets)
{
    // The widgets' signal handlers count here until the scene, made after the counters, is gone.
    int activated = 0;
    int deactivated = 0;
    ViewerWidgetScene scene(3, 60, 60);
    ASSERT_TRUE(scene.valid());
    SXViewerWidgetManager& manager = scene.manager();
    EXPECT_EQ(manager.activeViewerWidgetId(), MANAGER_NO_WIDGET);
    EXPECT_EQ(manager.activeView(), nullptr);
    EXPECT_EQ(manager.activeViewerWidget(), nullptr);

    // An identifier in use is refused, and so is an unknown one for activation.
    EXPECT_EQ(manager.addCreateViewerWidget(&scene.window(), 2), nullptr);
    EXPECT_EQ(manager.numViewerWidgets(), 3u);
    EXPECT_EQ(manager.viewerWidgetById(2)->id(), 2u);
    EXPECT_FALSE(manager.setActiveViewerWidgetId(8));

    for (size_t id = 1; id <= 3; ++id)
    {
        QObject::connect(scene.widget(id), &SXViewerWidget::signalActivated,
                         [&activated, id](SXViewerWidget& widget) { activated += widget.id() == id ? 1 : 100; });
        QObject::connect(scene.widget(id), &SXViewerWidget::signalDeactivated,
                         [&deactivated, id](SXViewerWidget& widget) { deactivated += widget.id() == id ? 1 : 100; });
    }
    for (size_t id : {1, 2, 3, 1}) scene.widget(id)->setActive();
    // Already active: nothing happens.
    scene.widget(1)->setActive();
    EXPECT_EQ(activated, 4);
    EXPECT_EQ(manager.activeWidgetIdsHistory(), (std::list<size_t>{1, 3, 2}));

    delete scene.widget(1);
    EXPECT_EQ(deactivated, 1);
    EXPECT_EQ(manager.activeWidgetIdsHistory(), (std::list<size_t>{3, 2}));
    EXPECT_EQ(manager.activeViewerWidgetId(), 3u);
    EXPECT_EQ(manager.numViewerWidgets(), 2u);
    EXPECT_EQ(manager.viewerWidgetById(1), nullptr);

    // After a layout change the first surviving identifier of the remembered history becomes active again.
    EXPECT_FALSE(manager.updateActiveWidget({1, 7}));
    EXPECT_TRUE(manager.updateActiveWidget({1, 2, 3}));
    EXPECT_EQ(manager.activeViewerWidgetId(), 2u);
    // Only the active widget's destruction deactivates.
    delete scene.widget(3);
    EXPECT_EQ(deactivated, 1);
}

TEST(ViewerWidgetManager, NewWidgetsAskForMultisamplingByTheSetting)
{
    ViewerWidgetScene scene(0, 60, 60);
    ASSERT_TRUE(scene.valid());
    struct SamplesCase
    {
        bool antiAliasing;
        int samples;
    };
    size_t id = 1;
    for (const SamplesCase& entry : {SamplesCase{true, 4}, SamplesCase{false, -1}})
    {
        SXViewerWidgetManager::setAntiAliasing(entry.antiAliasing);
        SXViewerWidget* widget = scene.manager().addCreateViewerWidget(&scene.window(), id++);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->format().samples(), entry.samples);
    }
    SXViewerWidgetManager::setAntiAliasing(true);
}

// A view whose models span a box with a diagonal of 10 (0, 0, 0 to 6, 8, 0) and whose eye looks at its centre
// from above.
TEST(ViewerWidgetManager, ZoomNavigationMovesTheEyeOutOfTheModel)
{
    struct EyeCase
    {
        double eyeDistance;
        double expectedDistance;
    };
    ViewerWidgetScene scene(1, 60, 60);
    ASSERT_TRUE(scene.valid());
    ASSERT_TRUE(scene.attachAndShow());
    cmx::View* view = scene.view(1);
    orv::PtrRef<orv::vis::MarkupModel> points = new orv::vis::MarkupModel;
    points->addPart(
        orv::vis::MarkupPartPoints::create({orv::Vec3d(0, 0, 0), orv::Vec3d(6, 8, 0)}, orv::Color3f(1, 1, 1), 2.0f, false, 0.0f)
            .get());
    view->view()->addModel(points.get());
    scene.widget(1)->setActive();
    const orv::Vec3d centre(3, 4, 0);
    for (const EyeCase& entry : {EyeCase{2.0, 10.0}, EyeCase{12.0, 12.0}})
    {
        view->view()->camera()->setFromLookAt(centre + orv::Vec3d(0, 0, entry.eyeDistance), centre, orv::Vec3d(0, 1, 0));
        view->setUseZoomNavigation(false);
        scene.manager().setZoomNavigation(true);
        EXPECT_TRUE(view->useZoomNavigation());
        const orv::Vec3d eye = managerTestEye(view);
        EXPECT_NEAR(eye.z(), entry.expectedDistance, 1e-5) << entry.eyeDistance;
        EXPECT_NEAR(eye.x(), 3.0, 1e-9);
        EXPECT_NEAR(eye.y(), 4.0, 1e-9);
    }
    view->view()->removeAllModels();
}

TEST(ViewerWidgetManager, SynchronizedNavigationCopiesTheLookAtOnly)
{
    ViewerWidgetScene scene(2, 160, 160);
    ASSERT_TRUE(scene.valid());
    ASSERT_TRUE(scene.attachAndShow());
    ASSERT_TRUE(scene.open(QString::fromStdString(platefile::plateFile())));
    orv::vis::Camera* source = scene.view(1)->view()->camera();
    orv::vis::Camera* other = scene.view(2)->view()->camera();
    source->setProjectionAsPerspective(40.0, 0.1, 1000.0);
    other->setProjectionAsOrtho(30.0, 0.1, 1000.0);
    other->setFromLookAt(orv::Vec3d(5, 5, 50), orv::Vec3d(5, 5, 0), orv::Vec3d(1, 0, 0));

    scene.manager().setSynchronizedNavigation(true);
    viewerwidget_test::mouseDrag(scene.widget(1), Qt::RightButton, Qt::NoModifier, QPoint(80, 80), QPoint(110, 95));

    orv::Vec3d eye, reference, up, otherEye, otherReference, otherUp;
    source->toLookAt(&eye, &reference, &up);
    other->toLookAt(&otherEye, &otherReference, &otherUp);
    EXPECT_LT((otherEye - eye).length(), 1e-9);
    EXPECT_LT((otherReference - reference).length(), 1e-9);
    EXPECT_LT((otherUp - up).length(), 1e-9);
    EXPECT_NE(other->projection(), source->projection());
    EXPECT_DOUBLE_EQ(other->frontPlaneFrustumHeight(), 30.0);
}

TEST(ViewerWidgetContainer, BorderShowsTheActiveWidget)
{
    ViewerWidgetScene scene(0, 60, 60);
    ASSERT_TRUE(scene.valid());
    auto* layout = static_cast<QHBoxLayout*>(scene.window().layout());
    std::vector<SXViewerWidgetContainer*> containers;
    for (size_t id = 1; id <= 2; ++id)
    {
        auto* container = new SXViewerWidgetContainer(&scene.window());
        container->setFixedSize(80, 80);
        layout->addWidget(container);
        scene.manager().addCreateViewerWidget(container, id);
        containers.push_back(container);
    }
    scene.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scene.window()));
    ASSERT_EQ(containers[0]->viewerWidget(), scene.widget(1));
    ASSERT_EQ(containers[1]->viewerWidget(), scene.widget(2));
    EXPECT_EQ(scene.widget(1)->geometry(), containers[0]->contentsRect());

    scene.widget(2)->setActive();
    for (SXViewerWidgetContainer* container : containers)
        container->refreshActiveState(scene.manager().activeViewerWidgetId(), false);
    EXPECT_EQ(containers[1]->grab().toImage().pixelColor(0, 0), QColor(105, 255, 105));
    EXPECT_EQ(containers[0]->grab().toImage().pixelColor(1, 40), QColor(100, 100, 100));

    // Without highlighting the state is kept but the palette stays as it was.
    containers[0]->setHighlight(false);
    const QPalette before = containers[0]->palette();
    containers[0]->setActiveState(true, true);
    EXPECT_TRUE(containers[0]->activeState());
    EXPECT_EQ(containers[0]->palette(), before);
    EXPECT_EQ(containers[0]->palette().color(QPalette::WindowText), QColor(100, 100, 100));
}

// Models far from the origin or of a huge extent (the handed-over file of a small model 1e17 away, and its quad
// placed elsewhere): moving the eye out of the model on a switch to zoom navigation, and copying the navigated
// camera to the other widgets, keep cameras that hold and look where the source looked (a look-at through the
// point one unit ahead of an eye far from the origin has no direction), and the model stays in the picture.
TEST(ViewerWidgetManager, FarModelsKeepTheirViewingDirectionWhenMovedOutOrCopied)
{
    struct Case
    {
        const char* name;
        orv::Vec3d corner;
        double size; // 0: the handed-over file as it is
        bool shown;  // large enough to cover the picture's centre
    };
    const Case cases[] = {
        {"the handed-over file", orv::Vec3d(), 0.0, false},
        {"a quad of 1e15", orv::Vec3d(0, 0, 0), 1e15, true},
        {"a quad of 1e12 1e17 ahead", orv::Vec3d(0, 0, -1e17), 1e12, true},
        {"a quad of 1e24 at 4e29", orv::Vec3d(4e29, 4e29, 4e29), 1e24, true},
    };
    const std::string handedOver = viewer_test::dataFile("stored-camera-far-model-field-of-view-180.xqfx");
    // One context group per process: the files are opened one after the other into view 1.
    ViewerWidgetScene scene(2, 160, 160);
    ASSERT_TRUE(scene.valid());
    ASSERT_TRUE(scene.attachAndShow());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = c.size > 0.0 ? cmxtest::farModelFile(handedOver, c.corner, c.size) : handedOver;
        ASSERT_FALSE(path.empty());
        {
            ASSERT_TRUE(scene.open(QString::fromStdString(path)));
            cmx::View* view = scene.view(1);
            orv::vis::Camera* camera = view->view()->camera();
            // A wider view than the fitted one, so that the moved eye shows background around the model.
            camera->setProjectionAsPerspective(60.0, camera->nearPlane(), camera->farPlane());
            scene.widget(1)->setActive();
            const orv::BoundingBox box = view->view()->boundingBox();
            ASSERT_TRUE(box.isValid());
            const orv::Vec3d centre = box.center();
            const double diagonal = box.extent().length();
            // View 1 shows the file just opened.
            if (c.size > 0.0) EXPECT_NEAR(centre.x(), c.corner.x() + 0.5 * c.size, 1e-6 * c.size + 1e-6 * std::fabs(c.corner.x()));

            // The eye inside the model's box, looking down at its centre; the switch moves it back out.
            ASSERT_TRUE(camera->setFromLookDirection(centre + orv::Vec3d(0, 0, 0.1 * diagonal), orv::Vec3d(0, 0, -1), orv::Vec3d(0, 1, 0)));
            view->setUseZoomNavigation(false);
            scene.manager().setZoomNavigation(true);
            const orv::Vec3d direction = camera->direction();
            EXPECT_NEAR((direction - orv::Vec3d(0, 0, -1)).length(), 0.0, 1e-9);
            // Where the coordinates resolve a diagonal, the eye lies a diagonal above the centre.
            const double resolution = 1e-6 * diagonal + 1e-14 * std::max(std::fabs(centre.z()), std::fabs(centre.x()));
            const orv::Vec3d eye = managerTestEye(view);
            EXPECT_NEAR(eye.z(), centre.z() + diagonal, resolution);
            EXPECT_NEAR(eye.x(), centre.x(), resolution);
            if (c.shown)
            {
                QPoint position;
                const bool inView = scene.logicalPosition(1, centre, &position);
                EXPECT_TRUE(inView);
                if (inView) EXPECT_NE(scene.pixel(1, position), scene.pixel(1, QPoint(1, 1)));
            }

            scene.manager().setSynchronizedNavigation(true);
            scene.manager().synchronizeNavigation(scene.widget(1));
            orv::vis::Camera* other = scene.view(2)->view()->camera();
            EXPECT_NEAR((other->direction() - direction).length(), 0.0, 1e-12);
            EXPECT_NEAR((managerTestEye(scene.view(2)) - eye).length(), 0.0, 1e-12 * eye.length());
        }
        if (c.size > 0.0) std::remove(path.c_str());
    }
}
