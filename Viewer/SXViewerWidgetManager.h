#pragma once

#include "OrvCore/PtrRef.h"
#include "OrvCore/RefCountedObject.h"

#include <cstddef>
#include <list>
#include <map>
#include <vector>

class QWidget;
class SXViewerWidget;

namespace cmx {
class View;
} // namespace cmx

namespace orv {
namespace vis {
class OpenGLContextGroup;
} // namespace vis
} // namespace orv

// The registry of the viewer widgets of the main window: creates them with the surface format of the
// anti-aliasing setting, finds them by identifier, keeps the history of active widgets (most recent
// first), copies the camera of a navigated widget to the others when navigation is synchronized and
// switches all views between zoom and walk navigation and automatic or fixed rotation point.
class SXViewerWidgetManager : public orv::RefCountedObject
{
public:
    explicit SXViewerWidgetManager(orv::vis::OpenGLContextGroup* contextGroup);
    ~SXViewerWidgetManager() override;

    orv::vis::OpenGLContextGroup* contextGroup();

    size_t numViewerWidgets() const;
    // index must be below numViewerWidgets().
    SXViewerWidget* viewerWidget(size_t index);
    SXViewerWidget* viewerWidgetById(size_t id);

    // A new widget with the identifier, child of parent; null when the identifier is taken.
    SXViewerWidget* addCreateViewerWidget(QWidget* parent, size_t id);
    // False when the identifier is taken.
    bool add(SXViewerWidget* widget, size_t id);
    // Deletes every widget.
    void clear();

    // False when no widget has the identifier. Emits nothing.
    bool setActiveViewerWidgetId(size_t id);
    // The most recent active widget's identifier, all bits set when there is none.
    size_t activeViewerWidgetId() const;
    SXViewerWidget* activeViewerWidget();
    cmx::View* activeView();
    const std::list<size_t>& activeWidgetIdsHistory() const;
    // Activates the first widget of the identifiers that exists; false when none does.
    bool updateActiveWidget(const std::list<size_t>& ids);
    void handleViewerWidgetDestruction(const SXViewerWidget& widget);

    void setSynchronizedNavigation(bool on);
    bool synchronizedNavigation() const;
    // Copies the source's look-at (eye, view reference point, up) to every other widget's camera.
    void synchronizeNavigation(SXViewerWidget* source);

    void setUseAutomaticRotationPoint(bool on);
    bool useAutomaticRotationPoint() const;

    // Multisampling for widgets created later, for the whole class.
    static void setAntiAliasing(bool on);
    static bool antiAliasing();

    void setZoomNavigation(bool zoom);
    // Moves the eye back along the viewing direction until it is outside the model's bounding box.
    void moveEyeOutsideModelBoundingBox(cmx::View* view);

private:
    void removeIdFromHistory(size_t id);

    orv::PtrRef<orv::vis::OpenGLContextGroup> m_contextGroup;
    std::map<size_t, SXViewerWidget*> m_widgetsById;
    std::vector<SXViewerWidget*> m_widgets;
    std::list<size_t> m_activeHistory;
    bool m_synchronizedNavigation;
    bool m_useAutomaticRotationPoint;

    static bool sm_antiAliasing;
};
