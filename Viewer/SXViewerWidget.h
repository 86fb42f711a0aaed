#pragma once

#include "OrvCore/PtrRef.h"
#include "PlatformIntegration/Qt/ViewerOpenGLWidget.h"

#include <QObject>
#include <QPoint>

#include <QString>

#include <cstddef>
#include <cstdint>

class QDragEnterEvent;
class QDropEvent;
class QMimeData;
class QMouseEvent;
class QWheelEvent;
class SXViewerWidgetManager;

namespace cmx {
class View;
} // namespace cmx

namespace orv {
namespace vis {
class Camera;
class MouseEvent;
class OpenGLContextGroup;
} // namespace vis
} // namespace orv

// The OpenGL widget of one viewport: shows one case-layer view and turns mouse, wheel and drop input
// into camera navigation, picking, hiding parts, rubber-band zoom, distance measuring and file or
// case drops. Every widget belongs to one manager, which gives it its identifier and knows the
// active widget. Mouse and wheel events are ignored while no view is attached.
class SXViewerWidget : public orv::qt::ViewerOpenGLWidget
{
    Q_OBJECT
public:
    SXViewerWidget(orv::vis::OpenGLContextGroup* contextGroup, QWidget* parent, SXViewerWidgetManager* manager);
    ~SXViewerWidget() override;

    // Identifier and every stored position unset, the modes off, drops accepted, mouse tracking on.
    void initialize();

    void setId(size_t id);
    size_t id() const;

    // Shows the view (the previous one is detached) and lets it update itself from its case.
    void attachView(cmx::View* view);
    void detachView();
    cmx::View* attachedView();
    const cmx::View* attachedView() const;

    SXViewerWidgetManager* manager();

    // Makes the widget its manager's active widget and emits signalActivated() when it was not.
    void setActive();

    void setInRubberBandMode(bool on);
    bool isInRubberBandMode() const;
    bool isRubberBandActive() const;
    void setInMeasureDistanceMode(bool on);
    bool isInMeasureDistanceMode() const;
    bool isMeasureStartPlaced() const;

    // The local file of dragged data carrying exactly one URL whose file name ends in ".xqf" or ".xqfx"
    // (any letter case); empty for anything else.
    static QString droppedResultFileName(const QMimeData* mimeData);

Q_SIGNALS:
    void signalActivated(SXViewerWidget& widget);
    void signalDeactivated(SXViewerWidget& widget);
    void signalSelectionChanged(bool newSelection);
    void signalCaseDropped(size_t fileId, size_t fileCaseIndex, cmx::View& view);
    void signalRubberBandZoomFinished();
    void signalMeasureDistanceFinished(bool);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

private:
    orv::vis::MouseEvent componentMouseEvent(const QMouseEvent& event) const;
    // Physical pixels, origin at the bottom left, of a logical position.
    QPoint physicalFromLogical(QPoint logical) const;
    // The attached view's camera, null without a view.
    orv::vis::Camera* attachedCamera();
    // The camera viewport in physical pixels.
    void setPhysicalViewport();
    void zoomToRubberBand(QPoint releasePosition);
    void placeMeasurePoint(const orv::vis::MouseEvent& componentEvent);
    // Turns the camera to the face of the navigation cube under the event; false when the cube is not hit.
    bool turnToNavigationCubeFace(const orv::vis::MouseEvent& componentEvent);
    void setMeasureCursor();
    void dropCaseItem(QDropEvent* event);
    static bool isListedCase(uint64_t fileId, uint64_t fileCaseIndex);
    void dropFile(QDropEvent* event, const QString& path);

    size_t m_id;
    orv::PtrRef<SXViewerWidgetManager> m_manager;
    orv::PtrRef<cmx::View> m_attachedView;
    bool m_rubberBandMode;
    bool m_rubberBandActive;
    bool m_measureMode;
    bool m_measureStartPlaced;
    QPoint m_leftPressPosition;
    QPoint m_rotatePressPosition;
    QPoint m_pendingRotationStart;
    QPoint m_rubberBandStart;
    QPoint m_rubberBandEnd;
};
