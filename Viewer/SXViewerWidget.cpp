#include "SXViewerWidget.h"

#include "SXViewerWidgetManager.h"

#include "cmxView.h"

#include "OrvVisualization/MouseEvent.h"

SXViewerWidget::SXViewerWidget(orv::vis::OpenGLContextGroup* contextGroup, QWidget* parent,
                               SXViewerWidgetManager* manager)
    : orv::qt::ViewerOpenGLWidget(contextGroup, parent), m_manager(manager)
{
    initialize();
}

SXViewerWidget::~SXViewerWidget() { detachView(); }

void SXViewerWidget::initialize()
{
    m_id = static_cast<size_t>(-1);
    m_rubberBandMode = false;
    m_rubberBandActive = false;
    m_measureMode = false;
    m_measureStartPlaced = false;
}

void SXViewerWidget::setId(size_t id) { m_id = id; }
size_t SXViewerWidget::id() const { return m_id; }
void SXViewerWidget::attachView(cmx::View* view) { m_attachedView = view; }
void SXViewerWidget::detachView() { m_attachedView = nullptr; }
cmx::View* SXViewerWidget::attachedView() { return m_attachedView.get(); }
const cmx::View* SXViewerWidget::attachedView() const { return m_attachedView.get(); }
SXViewerWidgetManager* SXViewerWidget::manager() { return m_manager.get(); }
void SXViewerWidget::setActive() {}
void SXViewerWidget::setInRubberBandMode(bool on) { m_rubberBandMode = on; }
bool SXViewerWidget::isInRubberBandMode() const { return m_rubberBandMode; }
bool SXViewerWidget::isRubberBandActive() const { return m_rubberBandActive; }
void SXViewerWidget::setInMeasureDistanceMode(bool on) { m_measureMode = on; }
bool SXViewerWidget::isInMeasureDistanceMode() const { return m_measureMode; }
bool SXViewerWidget::isMeasureStartPlaced() const { return m_measureStartPlaced; }
void SXViewerWidget::mousePressEvent(QMouseEvent*) {}
void SXViewerWidget::mouseReleaseEvent(QMouseEvent*) {}
void SXViewerWidget::mouseMoveEvent(QMouseEvent*) {}
void SXViewerWidget::wheelEvent(QWheelEvent*) {}
void SXViewerWidget::dragEnterEvent(QDragEnterEvent*) {}
void SXViewerWidget::dropEvent(QDropEvent*) {}
void SXViewerWidget::initializeGL() { orv::qt::ViewerOpenGLWidget::initializeGL(); }
void SXViewerWidget::resizeGL(int width, int height) { orv::qt::ViewerOpenGLWidget::resizeGL(width, height); }
void SXViewerWidget::paintGL() { orv::qt::ViewerOpenGLWidget::paintGL(); }
