/*
 * Turns Qt input events into calls on the attached view and its camera. A press, the moves after
 * it and the release form one gesture: the press records positions, the moves go to the camera's
 * input handler or stretch the rubber band, and the release tells click from drag and clears the
 * click positions. Qt's logical positions from the top left are converted to physical pixels from
 * the bottom left before the view or camera gets them. The manager hears of activation,
 * destruction and synchronized moves, while picks, case drops and finished modes go out as
 * signals.
 */
#include "SXViewerWidget.h"

#include "SXApplication.h"
#include "SXProgress.h"
#include "SXShownText.h"
#include "SXCaseTableModel.h"
#include "SXMainWindow.h"
#include "SXViewerWidgetManager.h"

#include "cmxCase.h"
#include "cmxCaseInfo.h"
#include "cmxCaseManager.h"
#include "cmxView.h"

#include "OrvCore/BoundingBox.h"
#include "OrvCore/Ray.h"
#include "OrvCore/Vec3d.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/CameraAnimation.h"
#include "OrvVisualization/CameraInputHandler.h"
#include "OrvVisualization/MouseEvent.h"
#include "OrvVisualization/OverlayNavigationCube.h"
#include "OrvVisualization/View.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>
#include <QWheelEvent>

#include <cstdlib>
#include <limits>

namespace {

// Marks a position as not recorded; viewerWidgetIsSet takes a negative coordinate on either axis
// for it.
const QPoint viewerWidgetUnsetPosition(-1, -1);
// Press and release at most this far apart (summed over both axes, logical pixels) make a click.
const int viewerWidgetClickDistance = 4;

bool viewerWidgetIsSet(const QPoint& position) { return position.x() >= 0 && position.y() >= 0; }

// A press at (10, 10) released at (12, 12) has moved 4 pixels and is a click; released at (13, 12)
// it has moved 5 and is a drag. Without a recorded press there is no click, wherever the button
// comes up.
bool viewerWidgetIsClick(const QPoint& pressPosition, const QPoint& releasePosition)
{
    return viewerWidgetIsSet(pressPosition) && (releasePosition - pressPosition).manhattanLength() <= viewerWidgetClickDistance;
}

int viewerWidgetButtons(Qt::MouseButtons buttons)
{
    int result = orv::vis::NO_BUTTON;
    if (buttons & Qt::LeftButton) result |= orv::vis::LEFT_BUTTON;
    if (buttons & Qt::RightButton) result |= orv::vis::RIGHT_BUTTON;
    if (buttons & Qt::MiddleButton) result |= orv::vis::MIDDLE_BUTTON;
    return result;
}

int viewerWidgetModifiers(Qt::KeyboardModifiers modifiers)
{
    int result = orv::vis::NO_MODIFIER;
    if (modifiers & Qt::ShiftModifier) result |= orv::vis::SHIFT_MODIFIER;
    if (modifiers & Qt::ControlModifier) result |= orv::vis::CONTROL_MODIFIER;
    return result;
}

// Gives the one button that caused the event, where viewerWidgetButtons gives those held: on a
// release Qt no longer counts the released button among the held ones.
orv::vis::MouseButton viewerWidgetChangedButton(Qt::MouseButton button)
{
    switch (button)
    {
    case Qt::LeftButton:
        return orv::vis::LEFT_BUTTON;
    case Qt::MiddleButton:
        return orv::vis::MIDDLE_BUTTON;
    case Qt::RightButton:
        return orv::vis::RIGHT_BUTTON;
    default:
        return orv::vis::NO_BUTTON;
    }
}

QCursor viewerWidgetCursor(const char* resource, int hotX = -1, int hotY = -1)
{
    return QCursor(QPixmap(QString::fromLatin1(resource)), hotX, hotY);
}

} // namespace

SXViewerWidget::SXViewerWidget(orv::vis::OpenGLContextGroup* contextGroup, QWidget* parent,
                               SXViewerWidgetManager* manager)
    : orv::qt::ViewerOpenGLWidget(contextGroup, parent), m_manager(manager)
{
    initialize();
}

SXViewerWidget::~SXViewerWidget()
{
    detachView();
    if (m_manager.notNull())
    {
        // Asked before the manager handles the destruction, since it may name another active
        // widget afterwards. Receivers of signalDeactivated() get a widget that is being destroyed
        // and has no view any more.
        const bool wasActive = m_manager->activeViewerWidget() == this;
        m_manager->handleViewerWidgetDestruction(*this);
        if (wasActive) Q_EMIT signalDeactivated(*this);
    }
}

void SXViewerWidget::initialize()
{
    m_id = std::numeric_limits<size_t>::max();
    m_rubberBandMode = false;
    m_rubberBandActive = false;
    m_measureMode = false;
    m_measureStartPlaced = false;
    m_leftPressPosition = viewerWidgetUnsetPosition;
    m_rotatePressPosition = viewerWidgetUnsetPosition;
    m_pendingRotationStart = viewerWidgetUnsetPosition;
    m_rubberBandStart = viewerWidgetUnsetPosition;
    m_rubberBandEnd = viewerWidgetUnsetPosition;
    setAcceptDrops(true);
    setAutoFillBackground(false);
    // Qt then sends moves with no button held as well, which the navigation cube's highlight
    // depends on.
    setMouseTracking(true);
}

void SXViewerWidget::setId(size_t id) { m_id = id; }

size_t SXViewerWidget::id() const { return m_id; }

void SXViewerWidget::attachView(cmx::View* view)
{
    detachView();
    if (!view) return;
    m_attachedView = view;
    setView(view->view());
    // Comes after m_attachedView is set, because the camera is reached through it, and before the
    // update from the case, which then finds the camera with this widget's size.
    setPhysicalViewport();
    view->updateFromCase();
}

void SXViewerWidget::detachView()
{
    setView(nullptr);
    m_attachedView = nullptr;
}

cmx::View* SXViewerWidget::attachedView() { return m_attachedView.get(); }

const cmx::View* SXViewerWidget::attachedView() const { return m_attachedView.get(); }

SXViewerWidgetManager* SXViewerWidget::manager() { return m_manager.get(); }

void SXViewerWidget::setActive()
{
    // Returns early when already active, so signalActivated() marks a real change. The manager is
    // addressed by identifier, so setId() has to come before.
    if (m_manager.isNull() || m_manager->activeViewerWidget() == this) return;
    m_manager->setActiveViewerWidgetId(m_id);
    Q_EMIT signalActivated(*this);
}

void SXViewerWidget::setInRubberBandMode(bool on)
{
    // Only arms the zoom: the next press of the left button alone starts the band, and the release
    // in mouseReleaseEvent switches the mode off again.
    m_rubberBandMode = on;
    setCursor(on ? viewerWidgetCursor(":/rubberband.png") : QCursor(Qt::ArrowCursor));
}

bool SXViewerWidget::isInRubberBandMode() const { return m_rubberBandMode; }

bool SXViewerWidget::isRubberBandActive() const { return m_rubberBandActive; }

void SXViewerWidget::setInMeasureDistanceMode(bool on)
{
    m_measureMode = on;
    if (on)
        setMeasureCursor();
    else
        setCursor(Qt::ArrowCursor);
}

bool SXViewerWidget::isInMeasureDistanceMode() const { return m_measureMode; }

bool SXViewerWidget::isMeasureStartPlaced() const { return m_measureStartPlaced; }

QString SXViewerWidget::droppedResultFileName(const QMimeData* mimeData)
{
    if (!mimeData) return QString();
    const QList<QUrl> urls = mimeData->urls();
    if (urls.size() != 1) return QString();
    // Empty for an address that is not a local file, which the test of the ending then turns away.
    const QString path = urls.front().toLocalFile();
    if (!path.endsWith(".xqf", Qt::CaseInsensitive) && !path.endsWith(".xqfx", Qt::CaseInsensitive)) return QString();
    return path;
}

void SXViewerWidget::setMeasureCursor()
{
    setCursor(viewerWidgetCursor(m_measureStartPlaced ? ":/measureStop.png" : ":/measureStart.png", 8, 8));
}

QPoint SXViewerWidget::physicalFromLogical(QPoint logical) const
{
    // In a widget 100 high at ratio 1.5, the logical point (10, 20) becomes x = 10 * 1.5 = 15 and
    // y = (100 - 20) * 1.5 = 120. Fractions are cut off.
    const double ratio = devicePixelRatioF();
    return QPoint(static_cast<int>(logical.x() * ratio), static_cast<int>((height() - logical.y()) * ratio));
}

orv::vis::MouseEvent SXViewerWidget::componentMouseEvent(const QMouseEvent& event) const
{
    const QPoint physical = physicalFromLogical(event.pos());
    return orv::vis::MouseEvent(physical.x(), physical.y(), viewerWidgetButtons(event.buttons()),
                                viewerWidgetModifiers(event.modifiers()));
}

orv::vis::Camera* SXViewerWidget::attachedCamera()
{
    return m_attachedView.notNull() ? m_attachedView->view()->camera() : nullptr;
}

void SXViewerWidget::setPhysicalViewport()
{
    if (orv::vis::Camera* camera = attachedCamera())
    {
        const double ratio = devicePixelRatioF();
        camera->setViewport(0, 0, static_cast<unsigned int>(width() * ratio), static_cast<unsigned int>(height() * ratio));
    }
}

void SXViewerWidget::mousePressEvent(QMouseEvent* event)
{
    orv::vis::Camera* camera = attachedCamera();
    if (!camera) return;
    const orv::vis::MouseEvent componentEvent = componentMouseEvent(*event);
    orv::vis::CameraInputHandler* inputHandler = camera->inputHandler();
    const int navigation = inputHandler->navigationTypeFromInputState(componentEvent.buttons(), componentEvent.modifiers());
    // A press in a widget without a view has returned above and does not activate it.
    setActive();

    const QPoint position = event->pos();
    if (navigation == orv::vis::CameraInputHandler::ROTATE)
    {
        // Kept twice because they end at different times: the first lasts until the release, which
        // needs it to recognise a click, the second until the first rotating move uses it up.
        m_rotatePressPosition = position;
        m_pendingRotationStart = position;
    }

    bool setNavigationCursor = true;
    if (event->buttons() == Qt::RightButton && event->modifiers() == Qt::ControlModifier)
    {
        if (cmx::Case* caseObj = m_attachedView->assignedCase())
        {
            caseObj->hideOrShowPart(camera->rayFromWindowCoordinates(componentEvent.x(), componentEvent.y()));
            m_attachedView->requestRedraw();
        }
    }
    else if (event->buttons() == Qt::LeftButton)
    {
        // Recorded only when the left button is the sole one held, so a left press during another
        // button's drag does not start a click.
        m_leftPressPosition = position;
        if (m_rubberBandMode)
        {
            m_rubberBandActive = true;
            m_rubberBandStart = position;
            m_rubberBandEnd = position;
            setNavigationCursor = false;
        }
    }

    if (setNavigationCursor)
    {
        if (navigation == orv::vis::CameraInputHandler::ZOOM)
            setCursor(viewerWidgetCursor(":/zoom.png"));
        else if (navigation == orv::vis::CameraInputHandler::ROTATE)
            setCursor(viewerWidgetCursor(":/rotate.png"));
        else if (navigation == orv::vis::CameraInputHandler::PAN)
            setCursor(viewerWidgetCursor(":/pan.png"));
    }

    // The handler hears of the press in rubber-band mode too; it is the moves that mouseMoveEvent
    // holds back.
    inputHandler->mousePressEvent(viewerWidgetChangedButton(event->button()), componentEvent);
    update();
}

void SXViewerWidget::mouseMoveEvent(QMouseEvent* event)
{
    orv::vis::Camera* camera = attachedCamera();
    if (!camera) return;
    const orv::vis::MouseEvent componentEvent = componentMouseEvent(*event);
    orv::vis::CameraInputHandler* inputHandler = camera->inputHandler();
    const int navigation = inputHandler->navigationTypeFromInputState(componentEvent.buttons(), componentEvent.modifiers());

    orv::vis::OverlayNavigationCube* cube = m_attachedView->navigationCube();
    if (cube && cube->updateHighlight(componentEvent.x(), componentEvent.y(), *m_attachedView->view()))
        m_attachedView->requestRedraw();

    // The rotation starts with the first move, not with the press, so a mere click leaves it
    // alone. It uses the place of the press and runs before the handler gets the move. Unsetting
    // the position makes it happen once per drag. The arithmetic matches physicalFromLogical:
    // height 100, ratio 1.5 and y 20 give 150 - 30 = 120.
    if (navigation == orv::vis::CameraInputHandler::ROTATE && m_manager.notNull() &&
        m_manager->useAutomaticRotationPoint() && viewerWidgetIsSet(m_pendingRotationStart))
    {
        const double ratio = devicePixelRatioF();
        m_attachedView->rotationStart(static_cast<int>(m_pendingRotationStart.x() * ratio),
                                      static_cast<int>(height() * ratio - m_pendingRotationStart.y() * ratio));
        m_pendingRotationStart = viewerWidgetUnsetPosition;
    }

    // While the mode is on the camera's handler gets no moves, so dragging the band does not
    // navigate.
    if (m_rubberBandMode)
    {
        m_rubberBandEnd = event->pos();
        update();
    }
    else if (inputHandler->mouseMoveEvent(componentEvent))
    {
        update();
    }

    if (m_manager.notNull() && m_manager->synchronizedNavigation()) m_manager->synchronizeNavigation(this);
}

void SXViewerWidget::mouseReleaseEvent(QMouseEvent* event)
{
    orv::vis::Camera* camera = attachedCamera();
    if (!camera) return;
    const orv::vis::MouseEvent componentEvent = componentMouseEvent(*event);
    camera->inputHandler()->mouseReleaseEvent(viewerWidgetChangedButton(event->button()), componentEvent);
    update();

    if (event->button() == Qt::RightButton)
    {
        SXApplication* application = SXApplication::instance();
        cmx::Case* activeCase = application ? application->activeCase() : nullptr;
        if (activeCase && activeCase->selectionManager()) activeCase->removeHighlightedRotationPoint();
    }

    const QPoint position = event->pos();
    // A right click needs a press that the handler took for rotation, as nothing else sets
    // m_rotatePressPosition. Both positions are unset on any release, so a later release cannot
    // pair with an old press.
    const bool rightClick = event->button() == Qt::RightButton && viewerWidgetIsClick(m_rotatePressPosition, position);
    m_rotatePressPosition = viewerWidgetUnsetPosition;
    const bool leftClick = event->button() == Qt::LeftButton && viewerWidgetIsClick(m_leftPressPosition, position);
    m_leftPressPosition = viewerWidgetUnsetPosition;

    // The flags are cleared after the zoom, so receivers of signalRubberBandZoomFinished() still
    // find the mode on. Any button's release ends the mode, with or without a band.
    if (m_rubberBandActive) zoomToRubberBand(position);
    m_rubberBandMode = false;
    m_rubberBandActive = false;

    if (m_measureMode)
    {
        // The return matters: a release in measuring mode opens no context menu, picks nothing and
        // keeps the cursor that placeMeasurePoint chose.
        placeMeasurePoint(componentEvent);
        return;
    }

    // Ctrl with the right button has already acted in mousePressEvent, hence no menu.
    if (rightClick && event->modifiers() != Qt::ControlModifier)
    {
        if (SXMainWindow* mainWindow = SXMainWindow::instance()) mainWindow->showContextMenu(mapToGlobal(position), this);
    }

    setCursor(Qt::ArrowCursor);

    if (leftClick && m_attachedView.notNull())
    {
        // The cube comes first, so a click on it does not select what lies behind. After a true
        // result the widget may be deleted, because the animation handles events; no member may be
        // touched from there on.
        if (!turnToNavigationCubeFace(componentEvent))
        {
            const bool newSelection =
                m_attachedView->pick(componentEvent.x(), componentEvent.y(), event->modifiers() == Qt::ControlModifier);
            Q_EMIT signalSelectionChanged(newSelection);
            update();
        }
    }
}

void SXViewerWidget::zoomToRubberBand(QPoint releasePosition)
{
    orv::vis::Camera* camera = attachedCamera();
    const double ratio = devicePixelRatioF();
    // The camera's own viewport height flips y, so the rectangle is measured in the viewport it is
    // meant for. With height 400 and ratio 2, a drag from (50, 20) to (150, 120) gives x 100 and
    // 300, y 360 and 160: lower left corner (100, 160), size 200 by 200. The direction of the drag
    // does not matter.
    const int viewportHeight = static_cast<int>(camera->viewportHeight());
    const int x0 = static_cast<int>(m_rubberBandStart.x() * ratio);
    const int y0 = viewportHeight - static_cast<int>(m_rubberBandStart.y() * ratio);
    const int x1 = static_cast<int>(releasePosition.x() * ratio);
    const int y1 = viewportHeight - static_cast<int>(releasePosition.y() * ratio);
    camera->rubberbandZoom(std::min(x0, x1), std::min(y0, y1), static_cast<unsigned int>(std::abs(x1 - x0)),
                           static_cast<unsigned int>(std::abs(y1 - y0)));
    Q_EMIT signalRubberBandZoomFinished();
    m_attachedView->requestRedraw();
}

void SXViewerWidget::placeMeasurePoint(const orv::vis::MouseEvent& componentEvent)
{
    const orv::Ray ray = attachedCamera()->rayFromWindowCoordinates(componentEvent.x(), componentEvent.y());
    if (m_measureStartPlaced)
    {
        // An end point that the view does not accept leaves the start in place, and the next
        // release tries again.
        if (m_attachedView->setMeasureDistanceEnd(ray))
        {
            // Cleared before the mode is left and the signal sent, so receivers see a finished
            // measurement. The return skips setMeasureCursor, which would replace the arrow cursor
            // just set.
            m_measureStartPlaced = false;
            setInMeasureDistanceMode(false);
            Q_EMIT signalMeasureDistanceFinished(false);
            return;
        }
    }
    else if (m_attachedView->setMeasureDistanceStart(ray))
    {
        m_measureStartPlaced = true;
    }
    setMeasureCursor();
}

bool SXViewerWidget::turnToNavigationCubeFace(const orv::vis::MouseEvent& componentEvent)
{
    orv::vis::OverlayNavigationCube* cube = m_attachedView->navigationCube();
    orv::Vec3d direction;
    orv::Vec3d up;
    orv::vis::View* view = m_attachedView->view();
    if (!cube || !cube->processSelection(componentEvent.x(), componentEvent.y(), *view, &direction, &up)) return false;

    // The animation lets Qt handle pending events between its steps; the widget and its view may
    // go away meanwhile.
    const orv::PtrRef<cmx::View> keptView = m_attachedView;
    const QPointer<SXViewerWidget> self(this);
    orv::vis::Camera* camera = view->camera();
    const orv::BoundingBox box = view->boundingBox();
    const orv::Vec3d eye = camera->computeFitViewEyePosition(box, direction, up, 0.9, 40.0);
    orv::vis::CameraAnimation animation(camera, eye, direction, up);
    animation.setTargetOrthoHeight(2.0 * box.radius());
    animation.setTargetFieldOfViewYDegrees(40.0);
    while (animation.updateCamera())
    {
        repaint();
        QCoreApplication::processEvents();
        // The cube was hit, so the answer stays true and the caller leaves the deleted widget
        // alone.
        if (!self) return true;
    }
    // Uses keptView because an event during the animation may have detached or replaced
    // m_attachedView.
    if (m_manager.notNull() && m_manager->useAutomaticRotationPoint()) keptView->setRotationPoint(box.center());
    return true;
}

void SXViewerWidget::wheelEvent(QWheelEvent* event)
{
    if (m_attachedView.isNull()) return;
    const QPointF position = event->position();
    const QPoint physical = physicalFromLogical(QPoint(static_cast<int>(position.x()), static_cast<int>(position.y())));
    m_attachedView->zoomToPosition(physical.x(), physical.y(), event->angleDelta().y());
}

void SXViewerWidget::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* mimeData = event->mimeData();
    if (mimeData->hasFormat(SXCaseTableModel::caseItemMimeType()) || !droppedResultFileName(mimeData).isEmpty())
        event->acceptProposedAction();
}

void SXViewerWidget::dropEvent(QDropEvent* event)
{
    const QMimeData* mimeData = event->mimeData();
    if (mimeData->hasFormat(SXCaseTableModel::caseItemMimeType()))
    {
        dropCaseItem(event);
        return;
    }
    const QString path = droppedResultFileName(mimeData);
    if (!path.isEmpty()) dropFile(event, path);
}

void SXViewerWidget::dropCaseItem(QDropEvent* event)
{
    // Only a case the case manager lists is taken: the text may come from another program.
    const QString text = QString::fromUtf8(event->mimeData()->data(SXCaseTableModel::caseItemMimeType()));
    const QStringList fields = text.split(QRegularExpression("\\s+"));
    // The text has to be two numbers with white space between, such as "12 3" for file 12 and case
    // index 3. A blank at either end adds an empty field and the drop is refused.
    if (fields.size() != 2 || m_attachedView.isNull()) return;
    bool fileIdValid = false;
    bool caseIndexValid = false;
    const qulonglong fileId = fields[0].toULongLong(&fileIdValid);
    const qulonglong fileCaseIndex = fields[1].toULongLong(&caseIndexValid);
    if (!fileIdValid || !caseIndexValid || !isListedCase(fileId, fileCaseIndex)) return;

    setActive();
    event->acceptProposedAction();
    Q_EMIT signalCaseDropped(static_cast<size_t>(fileId), static_cast<size_t>(fileCaseIndex), *m_attachedView);
    update();
}

bool SXViewerWidget::isListedCase(uint64_t fileId, uint64_t fileCaseIndex)
{
    SXApplication* application = SXApplication::instance();
    cmx::CaseManager* caseManager = application ? application->caseManager() : nullptr;
    if (!caseManager) return false;
    for (size_t i = 0; i < caseManager->numCases(); ++i)
    {
        const cmx::CaseInfo* info = caseManager->caseInfo(i);
        if (info && info->fileId() == fileId && info->fileCaseIndex() == fileCaseIndex) return true;
    }
    return false;
}

void SXViewerWidget::dropFile(QDropEvent* event, const QString& path)
{
    event->acceptProposedAction();
    // Without Ctrl the file is opened through the main window; only with Ctrl is it added here and
    // the widget made active.
    if (!(event->keyboardModifiers() & Qt::ControlModifier))
    {
        if (SXMainWindow* mainWindow = SXMainWindow::instance()) mainWindow->openFile(path);
        return;
    }

    setActive();
    SXApplication* application = SXApplication::instance();
    if (!application) return;
    QString errorText;
    if (application->add(path, &errorText, true))
    {
        if (SXMainWindow* mainWindow = SXMainWindow::instance()) mainWindow->showAndUpdateCasePanel();
    }
    else
    {
        QMessageBox::critical(this, QObject::tr("Error Adding File"), SXShownText::wrapped(SXApplication::userText(errorText)));
    }
}

void SXViewerWidget::initializeGL()
{
    orv::qt::ViewerOpenGLWidget::initializeGL();
    setPhysicalViewport();
}

void SXViewerWidget::resizeGL(int width, int height)
{
    orv::qt::ViewerOpenGLWidget::resizeGL(width, height);
    setPhysicalViewport();
}

void SXViewerWidget::paintGL()
{
    // A progress report repaints its bar, and Qt then composes the whole window, painting this view too when a
    // frame of it is due and the report comes more than a screen refresh after the last composition (a matter of
    // the machine's speed). Drawn then, the view would show its case half set up and build its render data twice.
    // It keeps its last frame until the operation ends, and the frame stays due.
    if (SXProgressScope::operationUnderWay())
    {
        update();
        return;
    }
    orv::qt::ViewerOpenGLWidget::paintGL();
    if (!m_rubberBandActive) return;
    QPainter painter(this);
    painter.setPen(QPen(QColor(255, 0, 0, 140)));
    // Both corners are in logical pixels here, unlike in zoomToRubberBand; normalized() covers a
    // drag to the left or upwards. The band is painted after the base class, so it lies over the
    // scene.
    painter.drawRect(QRect(m_rubberBandStart, m_rubberBandEnd).normalized());
    painter.end();
    if (m_attachedView.notNull()) m_attachedView->requestRedraw();
}
