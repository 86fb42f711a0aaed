/*
 * Draws one view with triangles, a line, a sphere and a label in a viewer widget, moves the widget
 * to a second top-level window and compares the two grabbed framebuffers. The backend feeds a
 * context group, the group is handed to the widget, and the widget draws the view's markup model.
 * The group's context count is followed through the move, so the second image is known to come
 * from a new context.
 */
#include "PlatformIntegration/Qt/OpenGLFunctionsBackend_qt5.h"
#include "PlatformIntegration/Qt/Tests/Support/WidgetTestSupport.h"

#include "OrvVisualization/Background.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/MarkupModel.h"
#include "OrvVisualization/MarkupPartFixedSizeSphere.h"
#include "OrvVisualization/MarkupPartLabels.h"
#include "OrvVisualization/MarkupPartLines.h"
#include "OrvVisualization/MarkupPartTriangles.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/View.h"
#include "OrvVisualization/VisualizationComponent.h"

#include "OrvCore/Instance.h"
#include "OrvCore/Vec3d.h"

#include <QHBoxLayout>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Markup in the viewer widget when the widget moves to another top-level window: Qt destroys the
// widget's context, the last of the group, which frees every OpenGL object of the group; the markup
// (whose programs the process keeps) must draw again in the new context. Every case runs in a process
// of its own (see OrvCoreTestMain.cpp).

using orv::Color3f;
using orv::PtrRef;
using orv::Vec3d;

namespace {

const int MARKUP_WIDGET_SIZE = 128;

std::unique_ptr<QWidget> newMarkupWidgetWindow()
{
    std::unique_ptr<QWidget> window(new QWidget);
    // A layout constructed with a widget installs itself on that widget, which then owns it, so
    // the pointer need not be kept.
    new QHBoxLayout(window.get());
    window->layout()->setContentsMargins(0, 0, 0, 0);
    return window;
}

bool showMarkupWidgetWindow(QWidget* window)
{
    window->show();
    return QTest::qWaitForWindowExposed(window);
}

} // namespace

TEST(MarkupWidget, MarkupShowsAgainInTheSamePixelsAfterTheOnlyWidgetMovesToAnotherWindow)
{
    PtrRef<orv::Instance> instance = orv::qt::test::startWidgetTestComponents();
    orv::qt::OpenGLFunctionsBackend_qt5 backend;
    PtrRef<orv::vis::OpenGLContextGroup> group = orv::vis::VisualizationComponent::createOpenGLContextGroup(&backend);
    ASSERT_TRUE(group.notNull());
    {
        std::unique_ptr<QWidget> firstWindow = newMarkupWidgetWindow();
        std::unique_ptr<QWidget> secondWindow = newMarkupWidgetWindow();
        // The parent window owns the widget; after the move the second window deletes it.
        auto* widget = new orv::qt::test::InputTestWidget(group.get(), firstWindow.get());
        // The fixed size keeps the probed pixel coordinates valid even if the window is made
        // larger than the widget.
        widget->setFixedSize(MARKUP_WIDGET_SIZE, MARKUP_WIDGET_SIZE);
        firstWindow->layout()->addWidget(widget);

        PtrRef<orv::vis::View> view = new orv::vis::View;
        view->setBackground(orv::vis::Background::createSingleColor(Color3f(0.1f, 0.1f, 0.1f)));
        view->camera()->setFromLookAt(Vec3d(0, 0, 10), Vec3d(0, 0, 0), Vec3d(0, 1, 0));
        view->camera()->setProjectionAsPerspective(40.0, 1.0, 100.0);
        PtrRef<orv::vis::MarkupModel> model = new orv::vis::MarkupModel;
        const std::vector<Vec3d> square = {Vec3d(-2, -2, 0), Vec3d(0, -2, 0), Vec3d(0, 0, 0), Vec3d(-2, -2, 0), Vec3d(0, 0, 0), Vec3d(-2, 0, 0)};
        model->addPart(orv::vis::MarkupPartTriangles::create(square, Color3f(1, 0.5f, 0), 1.0f, 0.0f, 0.0f).get());
        model->addPart(orv::vis::MarkupPartLines::create(Vec3d(-3, 2, 0), Vec3d(3, 2, 0), Color3f(0, 1, 0), 3.0f, false, 0.0f).get());
        model->addPart(new orv::vis::MarkupPartFixedSizeSphere(Vec3d(2, -1, 0), Color3f(0, 0.5f, 1), 6.0, 12));
        model->addPart(orv::vis::MarkupPartLabels::create(Vec3d(0.5, 0.5, 0), "Ab", orv::vis::MarkupPartLabels::OVERLAY).get());
        view->addModel(model.get());
        widget->setView(view.get());
        ASSERT_TRUE(showMarkupWidgetWindow(firstWindow.get()));
        // From 10 units away a 40 degree view is about 7.28 units high, so 128 pixels give 17.6
        // per unit. The line at y = 2 lands at row 64 - 35 = 28, and the sphere at (2, -1) near
        // pixel (99, 81).
        const QImage before = widget->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        // The line, the sphere and the label's light yellow box (about 17.6 pixels per unit, rows from the top).
        EXPECT_TRUE(orv::qt::test::pixelNear(before, 40, 28, Color3f(0, 1, 0), 40));
        EXPECT_FALSE(orv::qt::test::pixelNear(before, 99, 81, Color3f(0.1f, 0.1f, 0.1f), 8));
        EXPECT_TRUE(orv::qt::test::pixelNear(before, 77, 50, Color3f(1, 1, 0.8f), 8));
        EXPECT_EQ(1u, group->contextCount());

        widget->setParent(secondWindow.get());
        // Checked before the widget is shown again: the old context must already be gone.
        EXPECT_EQ(0u, group->contextCount());
        secondWindow->layout()->addWidget(widget);
        // Changing a widget's parent hides it, so it must be shown explicitly.
        widget->show();
        ASSERT_TRUE(showMarkupWidgetWindow(secondWindow.get()));
        QTest::qWait(50);
        EXPECT_EQ(1u, group->contextCount());
        const QImage after = widget->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(before.size(), after.size());
        // The whole image is compared, which also covers the triangles, for which no pixel is
        // probed above.
        EXPECT_EQ(before, after);
        // The view is detached first because its local reference ends before the windows delete
        // the widget.
        widget->setView(nullptr);
    }
    group = nullptr;
}
