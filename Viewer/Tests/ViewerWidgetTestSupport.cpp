/*
 * Builds a row of viewer widgets over one context group and lets tests open files in them, read
 * pixels back and send mouse input. The constructor makes widget i and view i as a pair but leaves
 * them unattached, so attachAndShow has to run before open, pixel or the mouse functions. The
 * views live in the application's view manager, which outlives the scene, so the destructor clears
 * it. Positions are logical widget pixels; logicalPosition and pixel convert them with the device
 * pixel ratio.
 */
#include "ViewerWidgetTestSupport.h"

#include "SXApplication.h"
#include "SXViewerWidget.h"
#include "SXViewerWidgetManager.h"
#include "ViewerTestSupport.h"

#include "cmxView.h"
#include "cmxViewManager.h"

#include "OrvVisualization/Camera.h"
#include "OrvVisualization/View.h"
#include "OrvVisualization/VisualizationComponent.h"

#include <QHBoxLayout>
#include <QImage>
#include <QTest>
#include <QWindow>

namespace viewerwidget_test {

ViewerWidgetScene::ViewerWidgetScene(int count, int width, int height) : m_count(count)
{
    // The application has to exist first: the widgets need it, and SXApplication::instance() is
    // dereferenced below.
    viewer_test::ensureViewerApplication();
    m_group = orv::vis::VisualizationComponent::createOpenGLContextGroup(&m_backend);
    m_manager = new SXViewerWidgetManager(m_group.get());
    m_window.reset(new QWidget);
    auto* layout = new QHBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    cmx::ViewManager* viewManager = SXApplication::instance()->viewManager();
    for (int i = 1; i <= count; ++i)
    {
        SXViewerWidget* widget = m_manager->addCreateViewerWidget(m_window.get(), static_cast<size_t>(i));
        // With a fixed size and no margins or spacing, two widgets of 200 x 100 ask for a window
        // of 400 x 100.
        widget->setFixedSize(width, height);
        layout->addWidget(widget);
        viewManager->createView(static_cast<size_t>(i));
        // As the main window does: the active widget's view is the active view.
        QObject::connect(widget, &SXViewerWidget::signalActivated,
                         [viewManager](SXViewerWidget& activated) { viewManager->setActiveView(activated.attachedView()); });
    }
    // No widget has been activated yet, so the active view is set by hand. The loop has made view
    // 1 only if count is at least 1.
    viewManager->setActiveView(viewManager->viewbyId(1));
}

ViewerWidgetScene::~ViewerWidgetScene()
{
    // The widgets and their GL resources go before the group; the views drop their cases.
    m_window.reset();
    m_manager = nullptr;
    // Views left here would still be present when the next scene creates identifiers 1 to count
    // again.
    SXApplication::instance()->viewManager()->clear();
    m_group = nullptr;
}

bool ViewerWidgetScene::valid() const { return m_group.notNull(); }

orv::vis::OpenGLContextGroup* ViewerWidgetScene::group() { return m_group.get(); }

SXViewerWidgetManager& ViewerWidgetScene::manager() { return *m_manager; }

QWidget& ViewerWidgetScene::window() { return *m_window; }

SXViewerWidget* ViewerWidgetScene::widget(size_t id) { return m_manager->viewerWidgetById(id); }

cmx::View* ViewerWidgetScene::view(size_t id) { return SXApplication::instance()->viewManager()->viewbyId(id); }

bool ViewerWidgetScene::attachAndShow()
{
    for (int i = 1; i <= m_count; ++i) widget(static_cast<size_t>(i))->attachView(view(static_cast<size_t>(i)));
    m_window->show();
    return QTest::qWaitForWindowExposed(m_window.get());
}

// The error text is dropped, so a caller learns only that opening failed. update() merely
// schedules a repaint; the wait at the end runs the event loop so that the repaints happen before
// the return.
bool ViewerWidgetScene::open(const QString& fileName)
{
    QString error;
    if (!SXApplication::instance()->open(fileName, &error)) return false;
    for (int i = 1; i <= m_count; ++i)
    {
        view(static_cast<size_t>(i))->updateFromCase();
        widget(static_cast<size_t>(i))->update();
    }
    QTest::qWait(50);
    return true;
}

cmx::Case* ViewerWidgetScene::caseOf(size_t id) { return view(id)->assignedCase(); }

// The projected point counts device pixels from the bottom left, so it is divided by the ratio and
// y is flipped. With height 300 and ratio 2, (200, 100) becomes (100, 250). A point that projects
// outside the widget also gives false, but then *position has been written.
bool ViewerWidgetScene::logicalPosition(size_t id, const orv::Vec3d& point, QPoint* position)
{
    SXViewerWidget* viewerWidget = widget(id);
    orv::Vec3d window;
    if (!view(id)->view()->camera()->project(point, &window)) return false;
    const double ratio = viewerWidget->devicePixelRatioF();
    *position = QPoint(static_cast<int>(window.x() / ratio), static_cast<int>(viewerWidget->height() - window.y() / ratio));
    return viewerWidget->rect().contains(*position);
}

std::vector<int> ViewerWidgetScene::pixel(size_t id, QPoint position)
{
    SXViewerWidget* viewerWidget = widget(id);
    const QImage image = viewerWidget->grabFramebuffer();
    const double ratio = viewerWidget->devicePixelRatioF();
    const QColor colour = image.pixelColor(static_cast<int>(position.x() * ratio), static_cast<int>(position.y() * ratio));
    return {colour.red(), colour.green(), colour.blue()};
}

namespace {

// The event goes to the native window, which exists once the window has been shown, and Qt picks
// the receiving widget. For a widget at x = 200, position (10, 20) is sent as (210, 20).
void viewerWidgetMouseEvent(QTest::MouseAction action, SXViewerWidget* widget, Qt::MouseButton button,
                            Qt::KeyboardModifiers modifiers, QPoint position)
{
    QWindow* window = widget->window()->windowHandle();
    QTest::mouseEvent(action, window, button, modifiers, widget->mapTo(widget->window(), position));
}

} // namespace

void mousePress(SXViewerWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position)
{
    viewerWidgetMouseEvent(QTest::MousePress, widget, button, modifiers, position);
}

void mouseRelease(SXViewerWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position)
{
    viewerWidgetMouseEvent(QTest::MouseRelease, widget, button, modifiers, position);
}

void mouseMove(SXViewerWidget* widget, Qt::KeyboardModifiers modifiers, QPoint position)
{
    viewerWidgetMouseEvent(QTest::MouseMove, widget, Qt::NoButton, modifiers, position);
}

// From (0, 0) to (40, 20) the moves land on (10, 5), (20, 10), (30, 15) and (40, 20). The last
// move is exactly the end point, so the release adds no jump.
void mouseDrag(SXViewerWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint from, QPoint to)
{
    mousePress(widget, button, modifiers, from);
    const int steps = 4;
    for (int i = 1; i <= steps; ++i) mouseMove(widget, modifiers, from + (to - from) * i / steps);
    mouseRelease(widget, button, modifiers, to);
}

} // namespace viewerwidget_test
