/*
 * Drives the camera by sending mouse and wheel events to a shown widget, then checks the result in
 * grabbed pictures and, for rotation, in the camera's direction. The fixture builds the window,
 * widget, view and cube for each case. The cases compare ink(), the rectangle that differs from
 * the background, before and after a drag() or wheel(). The expected numbers rest on the widget
 * size and the orthographic height chosen in SetUp(), so changing either means working them out
 * again.
 */
#include "PlatformIntegration/Qt/OpenGLFunctionsBackend_qt5.h"
#include "PlatformIntegration/Qt/Tests/Support/WidgetTestSupport.h"

#include "OrvVisualization/Camera.h"
#include "OrvVisualization/CameraInputHandler.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/View.h"
#include "OrvVisualization/VisualizationComponent.h"

#include "OrvCore/Instance.h"
#include "OrvCore/Vec3d.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// Real input through Qt's event delivery into the test widget, which converts it for the camera's input
// handler. The cube is seen face-on through an orthographic camera, so that its ink is its +z face. Every case
// runs in a process of its own (see OrvCoreTestMain.cpp).

using orv::qt::test::CUBE_FACE_COLORS;
using orv::qt::test::InputTestWidget;
using orv::qt::test::TestCubeModel;

namespace {

const int INPUT_WIDGET_SIZE = 200;
// SetUp() gives the view no background, so this has to match the view's default within inkRect()'s
// tolerance; otherwise the whole widget would count as ink.
const orv::Color3f INPUT_BACKGROUND(0.69f, 0.77f, 0.87f);

class ViewerOpenGLWidgetInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_instance = orv::qt::test::startWidgetTestComponents();
        m_group = orv::vis::VisualizationComponent::createOpenGLContextGroup(&m_backend);
        ASSERT_TRUE(m_group.notNull());
        m_window.reset(new QWidget);
        new QVBoxLayout(m_window.get());
        m_window->layout()->setContentsMargins(0, 0, 0, 0);
        m_widget = new InputTestWidget(m_group.get(), m_window.get());
        m_widget->setFixedSize(INPUT_WIDGET_SIZE, INPUT_WIDGET_SIZE);
        m_window->layout()->addWidget(m_widget);
        m_view = new orv::vis::View;
        m_view->addModel(new TestCubeModel);
        m_view->camera()->setFromLookAt(orv::Vec3d(0, 0, 10), orv::Vec3d(0, 0, 0), orv::Vec3d(0, 1, 0));
        // A height of 4 units over 200 pixels is 50 pixels per unit, so the cube's face, 2 units
        // wide, covers 100 pixels in the middle, about 50 to 149.
        m_view->camera()->setProjectionAsOrtho(4.0, 0.1, 100.0);
        // Turning about the cube's centre keeps the cube in the middle of the widget, where the
        // rotation case samples its pixel.
        m_view->camera()->inputHandler()->setRotationPoint(orv::Vec3d(0, 0, 0));
        m_widget->setView(m_view.get());
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void TearDown() override
    {
        // The window deletes the widget as its child, so the widget is gone before the view and
        // the context group are released. m_widget must not be used after this.
        m_window.reset();
        m_view = nullptr;
        m_group = nullptr;
    }

    QRect ink() { return orv::qt::test::inkRect(m_widget->grabFramebuffer(), INPUT_BACKGROUND); }

    // Press at from, moves in steps with the button held, release at to (widget coordinates, y down).
    void drag(Qt::MouseButton button, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mousePress(m_widget, button, modifiers, from);
        const int steps = 10;
        for (int i = 1; i <= steps; ++i)
        {
            // Multiplying before dividing makes the last step land exactly on the end point. From
            // (90, 80) to (110, 110) the first move is at (92, 83) and the tenth at (110, 110).
            const QPoint at = from + (to - from) * i / steps;
            // A move names no button as its cause and carries the dragging one in the held
            // buttons, which is where the input handler finds it.
            QMouseEvent move(QEvent::MouseMove, at, m_widget->mapToGlobal(at), Qt::NoButton, button, modifiers);
            QApplication::sendEvent(m_widget, &move);
        }
        QTest::mouseRelease(m_widget, button, modifiers, to);
    }

    void wheel(int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPoint centre(INPUT_WIDGET_SIZE / 2, INPUT_WIDGET_SIZE / 2);
        QWheelEvent event(QPointF(centre), QPointF(m_widget->mapToGlobal(centre)), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_widget, &event);
    }

    // The unit vector from eye to target, (0, 0, -1) after SetUp(). Normalizing makes the limits
    // in the rotation case independent of the eye's distance.
    orv::Vec3d viewDirection() const
    {
        orv::Vec3d eye;
        orv::Vec3d target;
        m_view->camera()->toLookAt(&eye, &target, nullptr);
        orv::Vec3d direction = target - eye;
        direction.normalize();
        return direction;
    }

    orv::PtrRef<orv::Instance> m_instance;
    // The group is created with a pointer to this backend, which is therefore declared first so
    // that it outlives the group.
    orv::qt::OpenGLFunctionsBackend_qt5 m_backend;
    orv::PtrRef<orv::vis::OpenGLContextGroup> m_group;
    std::unique_ptr<QWidget> m_window;
    InputTestWidget* m_widget = nullptr;
    orv::PtrRef<orv::vis::View> m_view;
};

} // namespace

TEST_F(ViewerOpenGLWidgetInputTest, RightDragTurnsAboutTheScreenVerticalAxisToAnotherFace)
{
    const QImage before = m_widget->grabFramebuffer();
    const int c = INPUT_WIDGET_SIZE / 2;
    ASSERT_TRUE(orv::qt::test::pixelNear(before, c, c, CUBE_FACE_COLORS[4]));

    // Along the row through the centre (window row c is widget row c - 1).
    drag(Qt::RightButton, QPoint(c - INPUT_WIDGET_SIZE / 4, c - 1), QPoint(c + INPUT_WIDGET_SIZE / 4, c - 1));
    const orv::Vec3d direction = viewDirection();
    // The direction turned in the horizontal plane of the screen (about the up axis y).
    EXPECT_NEAR(0.0, direction.y(), 1e-3);
    // More than 0.3 means a turn of over about 17 degrees; the absolute value leaves open to which
    // side.
    EXPECT_GT(std::fabs(direction.x()), 0.3);
    // Runs the event loop briefly so that the repaint scheduled by the drag can take place before
    // the grab.
    QTest::qWait(20);
    const QImage after = m_widget->grabFramebuffer();
    EXPECT_FALSE(orv::qt::test::pixelNear(after, c, c, CUBE_FACE_COLORS[4], 20));
    bool otherFace = false;
    // A turn about y can bring only +x, -x or -z to the front in place of +z; the y faces stay
    // edge-on.
    for (int face : {0, 1, 5}) otherFace = otherFace || orv::qt::test::pixelNear(after, c, c, CUBE_FACE_COLORS[face], 3);
    EXPECT_TRUE(otherFace) << qRed(after.pixel(c, c)) << " " << qGreen(after.pixel(c, c)) << " " << qBlue(after.pixel(c, c));
}

TEST_F(ViewerOpenGLWidgetInputTest, LeftDragMovesTheInkByTheSamePixels)
{
    const QRect before = ink();
    ASSERT_FALSE(before.isNull());
    EXPECT_NEAR(100, before.width(), 2);
    // The ink moves to about 70-169 across and 80-179 down, still inside the 200 pixels, so no
    // edge is clipped and the size can be compared too.
    drag(Qt::LeftButton, QPoint(90, 80), QPoint(110, 110));
    const QRect after = ink();
    // 20 right and 30 down on the screen: the y flip makes the picture follow the mouse.
    EXPECT_NEAR(20, after.left() - before.left(), 1);
    EXPECT_NEAR(30, after.top() - before.top(), 1);
    EXPECT_NEAR(before.width(), after.width(), 1);
    EXPECT_NEAR(before.height(), after.height(), 1);
}

TEST_F(ViewerOpenGLWidgetInputTest, UpwardMiddleDragZoomsIn)
{
    const QRect before = ink();
    drag(Qt::MiddleButton, QPoint(100, 120), QPoint(100, 80));
    const QRect after = ink();
    // The margin of 4 pixels is more than rounding at the edges could add, so only a real zoom
    // passes.
    EXPECT_GT(after.width(), before.width() + 4);
    EXPECT_GT(after.height(), before.height() + 4);
}

TEST_F(ViewerOpenGLWidgetInputTest, WheelStepsZoomByTheirFactor)
{
    const QRect before = ink();
    ASSERT_NEAR(100, before.width(), 2);
    wheel(120);
    const QRect zoomed = ink();
    EXPECT_NEAR(before.width() * 1.2, zoomed.width(), 2);
    wheel(-120);
    // The step back must divide by 1.2, giving 120 / 1.2 = 100; a factor of 0.8 would give 96 and
    // fail. The Control step below starts from this restored size and expects about 102.
    EXPECT_NEAR(before.width(), ink().width(), 1);
    wheel(120, Qt::ControlModifier);
    EXPECT_NEAR(before.width() * 1.02, ink().width(), 1);
}
