#pragma once

// Viewer widgets of the shell's tests: the process's application, one context group over the Qt backend, a
// manager and a shown top-level window with a row of widgets (identifiers 1, 2, ...), each attached to the
// application's view of the same identifier. Mouse input goes through Qt Test's window events, so that moves
// carry the buttons held; positions are the widget's logical pixels.

#include "OrvCore/PtrRef.h"
#include "OrvCore/Vec3d.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "PlatformIntegration/Qt/OpenGLFunctionsBackend_qt5.h"

#include <QPoint>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class SXViewerWidget;
class SXViewerWidgetManager;

namespace cmx {
class Case;
class View;
} // namespace cmx

namespace viewerwidget_test {

class ViewerWidgetScene
{
public:
    // count widgets of width x height logical pixels; the views exist but are not attached yet.
    ViewerWidgetScene(int count, int width, int height);
    ~ViewerWidgetScene();

    bool valid() const;
    orv::vis::OpenGLContextGroup* group();
    SXViewerWidgetManager& manager();
    QWidget& window();
    // The widget with identifier id (1 based).
    SXViewerWidget* widget(size_t id);
    cmx::View* view(size_t id);

    // Attaches every view to its widget, shows the window and waits until it is exposed.
    bool attachAndShow();
    // Opens the file into view 1 (the active view) and lets the widgets repaint; false on failure.
    bool open(const QString& fileName);
    cmx::Case* caseOf(size_t id);

    // Where a model point shows in the widget (logical pixels); false when it is not in front of the camera.
    bool logicalPosition(size_t id, const orv::Vec3d& point, QPoint* position);
    // The widget's picture (its framebuffer) at the logical position, as red, green, blue.
    std::vector<int> pixel(size_t id, QPoint position);

private:
    orv::qt::OpenGLFunctionsBackend_qt5 m_backend;
    orv::PtrRef<orv::vis::OpenGLContextGroup> m_group;
    orv::PtrRef<SXViewerWidgetManager> m_manager;
    std::unique_ptr<QWidget> m_window;
    int m_count;
};

// Mouse input through the widget's top-level window: press, release and move with the buttons held.
void mousePress(SXViewerWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);
void mouseRelease(SXViewerWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);
void mouseMove(SXViewerWidget* widget, Qt::KeyboardModifiers modifiers, QPoint position);
// Press, moves in a few steps and release.
void mouseDrag(SXViewerWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint from, QPoint to);

} // namespace viewerwidget_test
