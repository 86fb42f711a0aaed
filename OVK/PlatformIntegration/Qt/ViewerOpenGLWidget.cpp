#include "PlatformIntegration/Qt/ViewerOpenGLWidget.h"

#include "PlatformIntegration/Qt/OpenGLFunctionsBackend_qt5.h"

#include "OrvVisualization/Camera.h"
#include "OrvVisualization/OpenGLInfo.h"
#include "OrvVisualization/View.h"

#include "OrvCore/AssertHelper.h"
#include "OrvCore/CoreComponent.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaEnum>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QScopedValueRollback>
#include <QSurface>
#include <QSurfaceFormat>

#include <algorithm>

namespace orv {
namespace qt {

namespace {

// Numbers the widgets of the process in construction order; never reused.
int sl_nextInstanceNumber = 0;

// The name of a format enumerator as Qt declares it, "UNKNOWN" for a value it does not declare.
template <typename Enum>
Str viewerWidgetEnumName(Enum value)
{
    const char* key = QMetaEnum::fromType<Enum>().valueToKey(static_cast<int>(value));
    return key ? Str(key) : Str("UNKNOWN");
}

} // namespace

ViewerOpenGLWidget::ViewerOpenGLWidget(vis::OpenGLContextGroup* contextGroup, QWidget* parent)
    : QOpenGLWidget(parent, Qt::WindowFlags()),
      vis::ViewerUIFramework(contextGroup),
      m_initializationState(0),
      m_requestedSamples(-1),
      m_loggerName("orv.comp.qt"),
      m_logManager(CoreComponent::logManager()),
      m_instanceNumber(sl_nextInstanceNumber++)
{
    logDebug(Str("ViewerOpenGLWidget[%1]::ViewerOpenGLWidget()").arg(m_instanceNumber));
}

ViewerOpenGLWidget::~ViewerOpenGLWidget()
{
    logDebug(Str("ViewerOpenGLWidget[%1]::~ViewerOpenGLWidget()").arg(m_instanceNumber));
    // QOpenGLWidget destroys the context after this body: it must not call back into a half-destroyed widget.
    if (m_initializationState == 2 && context()) disconnect(m_contextDestroyedConnection);
    makeWidgetContextCurrent();
    if (m_view.notNull())
    {
        m_view->detachFromViewer();
        m_view = nullptr;
    }
    // The last widget of the process frees every shared OpenGL resource here, with its own context current.
    shutdownComponentInternalOpenGL();
    // The context goes with the widget.
    OpenGLFunctionsBackend_qt5::announceCurrentContext(nullptr);
}

void ViewerOpenGLWidget::setView(vis::View* view)
{
    if (m_view.notNull()) m_view->detachFromViewer();
    if (!view)
    {
        m_view = nullptr;
        return;
    }
    if (view->attachedViewer()) AssertHelper::handleFailedAssert(__FILE__, __LINE__, "!aView->attachedViewer()", nullptr);
    m_view = view;
    if (m_initializationState == 2)
    {
        m_view->attachToViewer(this);
        setViewViewport(width(), height());
    }
}

vis::View* ViewerOpenGLWidget::view()
{
    return m_view.get();
}

bool ViewerOpenGLWidget::isViewerInitialized() const
{
    return m_initializationState == 2;
}

bool ViewerOpenGLWidget::event(QEvent* event)
{
    // Qt makes the widget's context while it handles a show or a move to another window, and clears
    // the sample count of the requested format when it makes the first one (the context itself draws
    // into a framebuffer object of that sample count). A context made again would draw without the
    // multisampling asked for, so the count is kept until the first context and asked for again
    // before every later one.
    if (!context())
    {
        QSurfaceFormat requested = format();
        if (m_initializationState == 0)
        {
            m_requestedSamples = requested.samples();
        }
        else if (requested.samples() != m_requestedSamples)
        {
            requested.setSamples(m_requestedSamples);
            setFormat(requested);
        }
    }
    return QOpenGLWidget::event(event);
}

void ViewerOpenGLWidget::initializeGL()
{
    logDebug(Str("ViewerOpenGLWidget[%1]::initializeGL()").arg(m_instanceNumber));
    if (!isValid()) m_logManager->logWarning(m_loggerName, "Widget is not valid for initialization");
    makeWidgetContextCurrent();
    if (m_initializationState == 2) return;

    logDebug("Starting component internal initialization");
    if (!initializeComponentInternalOpenGL()) return;

    const int previousState = m_initializationState;
    m_initializationState = 2;
    if (m_view.notNull())
    {
        m_view->attachToViewer(this);
        setViewViewport(width(), height());
    }
    m_contextDestroyedConnection = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this,
                                           &ViewerOpenGLWidget::qtOpenGLContextAboutToBeDestroyed, Qt::AutoConnection);
    if (previousState == 0)
    {
        onViewerOpenGLReady();
    }
    else if (previousState == 1)
    {
        update();
    }
}

void ViewerOpenGLWidget::resizeGL(int width, int height)
{
    logDebug(Str("ViewerOpenGLWidget[%1]::resizeGL(%2, %3)").arg(m_instanceNumber).arg(width).arg(height));
    setViewViewport(width, height);
}

void ViewerOpenGLWidget::paintEvent(QPaintEvent* event)
{
    // Set around the whole paint, the work of a subclass's paintGL() before this one's included.
    const QScopedValueRollback<bool> painting(m_painting, true);
    QOpenGLWidget::paintEvent(event);
}

void ViewerOpenGLWidget::paintGL()
{
    // Also for a paint without a paint event (a grab of the framebuffer).
    const QScopedValueRollback<bool> painting(m_painting, true);
    logDebug(Str("ViewerOpenGLWidget[%1]::paintGL(%2, %3)").arg(m_instanceNumber).arg(width()).arg(height()));
    // Qt made the widget's context current.
    OpenGLFunctionsBackend_qt5::announceCurrentContext(context());
    if (m_view.notNull() && m_initializationState == 2)
    {
        m_view->renderViewInAttachedViewer();
        return;
    }
    QOpenGLContext* glContext = context();
    if (!glContext) return;
    QOpenGLFunctions* gl = glContext->functions();
    gl->glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT);
}

void ViewerOpenGLWidget::onViewerOpenGLReady()
{
}

void ViewerOpenGLWidget::qtOpenGLContextAboutToBeDestroyed()
{
    logDebug(Str("ViewerOpenGLWidget[%1]::qtOpenGLContextAboutToBeDestroyed()").arg(m_instanceNumber));
    makeWidgetContextCurrent();
    if (m_view.notNull()) m_view->detachFromViewer();
    shutdownComponentInternalOpenGL();
    if (m_initializationState == 2) m_initializationState = 1;
    doneCurrent();
    OpenGLFunctionsBackend_qt5::announceCurrentContext(nullptr);
}

void ViewerOpenGLWidget::logOpenGLInfo()
{
    auto log = [this](const Str& message) { m_logManager->logInfoForced(m_loggerName, message); };
    log("Starting OpenGL info (ViewerOpenGLWidget)...");
    QOpenGLContext* glContext = context();
    if (!isValid() || !glContext)
    {
        log("Warning: OpenGL widget and resources have not been initialized, reported info will not be correct!");
    }

    const QSurfaceFormat surfaceFormat = format();
    log("Qt OpenGL surface format info:");
    log(Str("  info: version %1.%2, rgbSize: (%3 %4 %5), alphaSize: %6, depthSize: %7, stencilSize: %8, samples: %9 ")
            .arg(surfaceFormat.majorVersion())
            .arg(surfaceFormat.minorVersion())
            .arg(surfaceFormat.redBufferSize())
            .arg(surfaceFormat.greenBufferSize())
            .arg(surfaceFormat.blueBufferSize())
            .arg(surfaceFormat.alphaBufferSize())
            .arg(surfaceFormat.depthBufferSize())
            .arg(surfaceFormat.stencilBufferSize())
            .arg(surfaceFormat.samples()));
    log(Str("  renderable type: ") + viewerWidgetEnumName(surfaceFormat.renderableType()));
    log(Str("  context profile: ") + viewerWidgetEnumName(surfaceFormat.profile()));

    const vis::OpenGLInfo info = openGLInfo();
    log("OpenGL info:");
    log(Str("  version:  ") + info.version());
    log(Str("  vendor:   ") + info.vendor());
    log(Str("  renderer: ") + info.renderer());
    log(Str("  backend:  ") + info.backendDetails());

    int smoothLineWidth[2] = {-1, -1};
    int smoothPointSize[2] = {-1, -1};
    int aliasedLineWidth[2] = {-1, -1};
    int aliasedPointSize[2] = {-1, -1};
    if (glContext)
    {
        // The ranges are read in the widget's own context; the caller's context is current again after.
        QOpenGLContext* callerContext = QOpenGLContext::currentContext();
        QSurface* callerSurface = callerContext ? callerContext->surface() : nullptr;
        makeCurrent();
        QOpenGLFunctions* gl = glContext->functions();
        if (surfaceFormat.renderableType() == QSurfaceFormat::OpenGL)
        {
            gl->glGetIntegerv(0x0B22, smoothLineWidth);  // GL_SMOOTH_LINE_WIDTH_RANGE
            gl->glGetIntegerv(0x0B12, smoothPointSize);  // GL_SMOOTH_POINT_SIZE_RANGE
        }
        gl->glGetIntegerv(0x846E, aliasedLineWidth);  // GL_ALIASED_LINE_WIDTH_RANGE
        gl->glGetIntegerv(0x846D, aliasedPointSize);  // GL_ALIASED_POINT_SIZE_RANGE
        if (callerContext != glContext)
        {
            if (callerContext && callerSurface) callerContext->makeCurrent(callerSurface);
            else doneCurrent();
        }
    }
    log(Str("OpenGL line width range: aliased lines: %1 to %2, smooth lines: %3 to %4")
            .arg(aliasedLineWidth[0])
            .arg(aliasedLineWidth[1])
            .arg(smoothLineWidth[0])
            .arg(smoothLineWidth[1]));
    log(Str("OpenGL point size range: aliased points: %1 to %2, smooth points: %3 to %4")
            .arg(aliasedPointSize[0])
            .arg(aliasedPointSize[1])
            .arg(smoothPointSize[0])
            .arg(smoothPointSize[1]));
}

void ViewerOpenGLWidget::doRequestRedraw()
{
    update();
}

void ViewerOpenGLWidget::doRequestImmediateRedraw()
{
    // The picture is painted here and now, and nothing else: work that asks for it (the frames of an animation
    // built one by one) runs on with no click, timer or second paint let in halfway. Asked for again while the
    // widget paints, or while it is not shown, it is drawn at the next paint.
    if (m_painting || !isVisible())
    {
        update();
        return;
    }
    repaint();
}

bool ViewerOpenGLWidget::doMakeCurrent()
{
    makeWidgetContextCurrent();
    return true;
}

bool ViewerOpenGLWidget::doIsCurrent()
{
    // Without a context (never initialised, or destroyed) nothing of the widget's is current, also when no
    // context at all is current.
    QOpenGLContext* glContext = context();
    return glContext && QOpenGLContext::currentContext() == glContext;
}

unsigned int ViewerOpenGLWidget::doGetDefaultFramebufferObject()
{
    return defaultFramebufferObject();
}

void ViewerOpenGLWidget::makeWidgetContextCurrent()
{
    makeCurrent();
    OpenGLFunctionsBackend_qt5::announceCurrentContext(context());
}

void ViewerOpenGLWidget::logDebug(const Str& message) const
{
    m_logManager->logDebug(m_loggerName, message);
}

void ViewerOpenGLWidget::setViewViewport(int width, int height)
{
    if (m_view.isNull()) return;
    m_view->camera()->setViewport(0, 0, static_cast<unsigned int>(std::max(width, 0)), static_cast<unsigned int>(std::max(height, 0)));
}

} // namespace qt
} // namespace orv
