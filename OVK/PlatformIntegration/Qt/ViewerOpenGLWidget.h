#pragma once

#include "OrvVisualization/ViewerUIFramework.h"

#include "OrvCore/LogManager.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"

#include <QMetaObject>
#include <QOpenGLWidget>

namespace orv {
namespace vis {
class OpenGLContextGroup;
class View;
} // namespace vis

namespace qt {

// The Qt widget that hosts one view. The first time Qt initialises OpenGL in the widget, the shared
// context group is initialised from the widget's context; the view is attached only while OpenGL is
// initialised, rendered in every paint and its camera viewport kept at the widget size. When Qt
// destroys the widget's context (the widget moves to another top-level window, or is destroyed),
// the view is detached and the widget's framework context leaves the group; a new context attaches
// the view again, with the multisampling of the first, and repaints. Without an attached view the widget paints a uniform grey.
//
// The widget converts no input events: the application's widgets derive from it and hand mouse and
// wheel input to the camera's input handler. All of them use the process's one context group, and
// the contexts of the widgets must share objects (widgets in one top-level window do). GUI thread
// only.
class ViewerOpenGLWidget : public QOpenGLWidget, public vis::ViewerUIFramework
{
public:
    ViewerOpenGLWidget(vis::OpenGLContextGroup* contextGroup, QWidget* parent);
    ~ViewerOpenGLWidget() override;

    // Detaches the view held so far; a new view must not be attached to another viewer. The view
    // is attached at once when OpenGL is initialised, otherwise at the next initialisation. Null
    // releases the view.
    void setView(vis::View* view);
    vis::View* view();
    // Whether OpenGL is initialised in the widget's current context.
    bool isViewerInitialized() const;
    // Logs the context's format, the group's OpenGL information and the line and point size ranges
    // as forced info on "orv.comp.qt".
    void logOpenGLInfo();

    // Called when Qt is about to destroy the widget's context.
    void qtOpenGLContextAboutToBeDestroyed();

protected:
    // Asks for the sample count of the first context again before Qt makes another one.
    bool event(QEvent* event) override;
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintEvent(QPaintEvent* event) override;
    void paintGL() override;
    // Called once, after the first successful OpenGL initialisation. Does nothing by default.
    virtual void onViewerOpenGLReady();

    void doRequestRedraw() override;
    void doRequestImmediateRedraw() override;
    bool doMakeCurrent() override;
    bool doIsCurrent() override;
    unsigned int doGetDefaultFramebufferObject() override;

private:
    // Makes the widget's context current and tells the OpenGL functions backend so.
    void makeWidgetContextCurrent();
    void logDebug(const Str& message) const;
    void setViewViewport(int width, int height);

    // 0 never initialised, 1 initialised once but the context is gone, 2 initialised.
    int m_initializationState;
    // The sample count of the format requested for the first context.
    int m_requestedSamples;
    PtrRef<vis::View> m_view;
    Str m_loggerName;
    PtrRef<LogManager> m_logManager;
    int m_instanceNumber;
    QMetaObject::Connection m_contextDestroyedConnection;
    // True while the widget paints (its paint event or paintGL()).
    bool m_painting = false;
};

} // namespace qt
} // namespace orv
