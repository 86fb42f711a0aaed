/*
 * Keeps plain pointers to the viewer widgets in two containers at once, a vector in order of
 * creation and a map for lookup by identifier, plus a list of identifiers in order of activation.
 * A widget enters the first two in add and the list in setActiveViewerWidgetId;
 * handleViewerWidgetDestruction takes it out of all three, which keeps them in step. The
 * navigation methods reach a camera through the view attached to a widget and pass over widgets
 * without one.
 */
#include "SXViewerWidgetManager.h"

#include "SXApplication.h"
#include "SXViewerWidget.h"

#include "cmxView.h"
#include "cmxViewManager.h"

#include "OrvCore/BoundingBox.h"
#include "OrvCore/CodeLocation.h"
#include "OrvCore/CoreComponent.h"
#include "OrvCore/LogManager.h"
#include "OrvCore/Str.h"
#include "OrvCore/Vec3d.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/View.h"

#include <QSurfaceFormat>

#include <algorithm>
#include <limits>

namespace {

// Distances in single precision; values beyond the float range saturate instead of overflowing.
float viewerManagerSinglePrecision(double value)
{
    // A NaN also ends as the largest float, because std::min returns its first argument when the
    // comparison with NaN is false.
    const double largest = std::numeric_limits<float>::max();
    return static_cast<float>(std::max(-largest, std::min(largest, value)));
}

void viewerManagerLogDebug(const orv::Str& message, const orv::CodeLocation& location)
{
    orv::CoreComponent::logManager()->logDebug("orv.viewer", message, location);
}

} // namespace

bool SXViewerWidgetManager::sm_antiAliasing = true;

SXViewerWidgetManager::SXViewerWidgetManager(orv::vis::OpenGLContextGroup* contextGroup)
    : m_contextGroup(contextGroup), m_synchronizedNavigation(false), m_useAutomaticRotationPoint(false)
{
}

SXViewerWidgetManager::~SXViewerWidgetManager()
{
    // The widgets go while the containers and the context group reference still exist;
    // addCreateViewerWidget hands both the group and this manager to the widgets it makes.
    clear();
    m_contextGroup = nullptr;
}

orv::vis::OpenGLContextGroup* SXViewerWidgetManager::contextGroup() { return m_contextGroup.get(); }

size_t SXViewerWidgetManager::numViewerWidgets() const { return m_widgets.size(); }

SXViewerWidget* SXViewerWidgetManager::viewerWidget(size_t index) { return m_widgets[index]; }

SXViewerWidget* SXViewerWidgetManager::viewerWidgetById(size_t id)
{
    const auto found = m_widgetsById.find(id);
    return found != m_widgetsById.end() ? found->second : nullptr;
}

SXViewerWidget* SXViewerWidgetManager::addCreateViewerWidget(QWidget* parent, size_t id)
{
    viewerManagerLogDebug("Setup and create first viewer widget.", ORV_CODE_LOCATION);
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    viewerManagerLogDebug(orv::Str("QSurfaceFormat setup. Set sample buffers = %1").arg(sm_antiAliasing ? 1 : 0),
                          ORV_CODE_LOCATION);
    // Four samples request multisampling, while -1 is Qt's value for no request. The other
    // settings stay those of the default format.
    format.setSamples(sm_antiAliasing ? 4 : -1);

    auto* widget = new SXViewerWidget(m_contextGroup.get(), parent, this);
    widget->setFormat(format);
    SXApplication* application = SXApplication::instance();
    if (cmx::ViewManager* viewManager = application ? application->viewManager() : nullptr)
        viewManager->setDevicePixelRatio(widget->devicePixelRatioF());

    if (!add(widget, id))
    {
        // The widget was never registered, so its destruction leaves the one holding the
        // identifier alone: handleViewerWidgetDestruction searches by pointer, not by identifier.
        delete widget;
        return nullptr;
    }
    return widget;
}

bool SXViewerWidgetManager::add(SXViewerWidget* widget, size_t id)
{
    // Both checks come before any change, so a refused widget keeps its old identifier and the
    // containers stay as they were.
    if (!widget || m_widgetsById.count(id) != 0) return false;
    widget->setId(id);
    m_widgets.push_back(widget);
    m_widgetsById[id] = widget;
    return true;
}

void SXViewerWidgetManager::clear()
{
    // The loop runs over a copy because handleViewerWidgetDestruction erases from m_widgets, which
    // would invalidate the iterators of a loop over the member. Nothing is emptied here; the
    // entries leave through that method.
    const std::vector<SXViewerWidget*> widgets = m_widgets;
    for (SXViewerWidget* widget : widgets) delete widget;
}

bool SXViewerWidgetManager::setActiveViewerWidgetId(size_t id)
{
    if (!viewerWidgetById(id)) return false;
    // Removing first keeps each identifier in the history once. With 2, 1, 3 in the list,
    // activating 3 leaves 2, 1 and then gives 3, 2, 1.
    removeIdFromHistory(id);
    m_activeHistory.push_front(id);
    return true;
}

size_t SXViewerWidgetManager::activeViewerWidgetId() const
{
    return m_activeHistory.empty() ? std::numeric_limits<size_t>::max() : m_activeHistory.front();
}

// With an empty history the lookup gets the largest size_t, which finds nothing unless a widget
// was registered under that very number, so the result is null.
SXViewerWidget* SXViewerWidgetManager::activeViewerWidget() { return viewerWidgetById(activeViewerWidgetId()); }

cmx::View* SXViewerWidgetManager::activeView()
{
    SXViewerWidget* widget = activeViewerWidget();
    return widget ? widget->attachedView() : nullptr;
}

const std::list<size_t>& SXViewerWidgetManager::activeWidgetIdsHistory() const { return m_activeHistory; }

bool SXViewerWidgetManager::updateActiveWidget(const std::list<size_t>& ids)
{
    for (size_t id : ids)
    {
        if (SXViewerWidget* widget = viewerWidgetById(id))
        {
            // The loop ends with the first match, so a change of the history during the activation
            // does not disturb it, even if ids is that list itself.
            widget->setActive();
            return true;
        }
    }
    return false;
}

void SXViewerWidgetManager::handleViewerWidgetDestruction(const SXViewerWidget& widget)
{
    // A widget that never joined (its identifier was taken) must not remove the one that holds it.
    const auto found = std::find(m_widgets.begin(), m_widgets.end(), &widget);
    if (found == m_widgets.end()) return;
    m_widgets.erase(found);
    // The identifier is read from the widget, so the widget must still be readable when this is
    // called.
    m_widgetsById.erase(widget.id());
    removeIdFromHistory(widget.id());
}

void SXViewerWidgetManager::removeIdFromHistory(size_t id) { m_activeHistory.remove(id); }

void SXViewerWidgetManager::setSynchronizedNavigation(bool on) { m_synchronizedNavigation = on; }

bool SXViewerWidgetManager::synchronizedNavigation() const { return m_synchronizedNavigation; }

void SXViewerWidgetManager::synchronizeNavigation(SXViewerWidget* source)
{
    // The synchronizedNavigation flag is not consulted here; the copy happens on every call whose
    // source has a view.
    cmx::View* sourceView = source ? source->attachedView() : nullptr;
    if (!sourceView) return;
    // The eye and the viewing direction themselves: the look-at's point one unit ahead is lost in the
    // coordinates of a model far from the origin.
    const orv::vis::Camera* sourceCamera = sourceView->view()->camera();
    orv::Vec3d eye, up;
    sourceCamera->toLookAt(&eye, nullptr, &up);
    const orv::Vec3d direction = sourceCamera->direction();
    for (SXViewerWidget* widget : m_widgets)
    {
        // The source is skipped, since its camera already has the wanted position.
        cmx::View* view = widget != source ? widget->attachedView() : nullptr;
        if (!view) continue;
        view->view()->camera()->setFromLookDirection(eye, direction, up);
        view->requestRedraw();
    }
}

void SXViewerWidgetManager::setUseAutomaticRotationPoint(bool on)
{
    if (!on)
    {
        // Switching the automatic point off pins each view to the centre of its own bounding box.
        // Switching it on only records the flag.
        for (SXViewerWidget* widget : m_widgets)
        {
            cmx::View* view = widget->attachedView();
            if (!view) continue;
            view->setRotationPoint(view->view()->boundingBox().center());
            view->requestRedraw();
        }
    }
    m_useAutomaticRotationPoint = on;
}

bool SXViewerWidgetManager::useAutomaticRotationPoint() const { return m_useAutomaticRotationPoint; }

void SXViewerWidgetManager::setAntiAliasing(bool on) { sm_antiAliasing = on; }

bool SXViewerWidgetManager::antiAliasing() { return sm_antiAliasing; }

void SXViewerWidgetManager::setZoomNavigation(bool zoom)
{
    SXViewerWidget* activeWidget = activeViewerWidget();
    cmx::View* active = activeWidget ? activeWidget->attachedView() : nullptr;
    // Without an active view nothing switches, even when navigation is synchronized.
    if (!active) return;
    if (!m_synchronizedNavigation)
    {
        active->setUseZoomNavigation(zoom);
        moveEyeOutsideModelBoundingBox(active);
        activeWidget->update();
        return;
    }
    for (SXViewerWidget* widget : m_widgets)
    {
        cmx::View* view = widget->attachedView();
        // Views already in the requested mode are passed over, so their cameras do not move.
        if (!view || view->useZoomNavigation() == zoom) continue;
        view->setUseZoomNavigation(zoom);
        if (zoom) moveEyeOutsideModelBoundingBox(view);
        widget->update();
    }
}

void SXViewerWidgetManager::moveEyeOutsideModelBoundingBox(cmx::View* view)
{
    if (!view) return;
    const orv::BoundingBox box = view->view()->boundingBox();
    if (!box.isValid()) return;
    orv::vis::Camera* camera = view->view()->camera();
    orv::Vec3d eye, up;
    camera->toLookAt(&eye, nullptr, &up);
    const float eyeDistance = viewerManagerSinglePrecision((box.center() - eye).length());
    // The full diagonal is the distance wanted from the centre, twice that of a box corner. For an
    // extent of 3, 4, 12 it is 13: an eye 5 away that looks at the centre moves back by 8 and ends
    // 13 away.
    const float diagonal = viewerManagerSinglePrecision(box.extent().length());
    // An eye far enough away stays put. So does one whose distance is NaN, as that was turned into
    // the largest float.
    if (diagonal <= eyeDistance) return;
    // The viewing direction itself (the look-at's point one unit ahead is lost far from the origin); the
    // moved eye keeps it. An eye the coordinates cannot place leaves the camera as it is.
    orv::Vec3d direction = camera->direction();
    // The direction needs unit length for the step below to be measured in model units; if it has
    // none, the method leaves before the camera is touched.
    if (!direction.normalize()) return;
    camera->setFromLookDirection(eye - direction * static_cast<double>(diagonal - eyeDistance), direction, up);
}
