#pragma once

#include "OrvCore/PtrRef.h"

#include <QFrame>

#include <cstddef>
#include <map>

class QHBoxLayout;
class QSplitter;
class SXViewerWidget;
class SXViewerWidgetContainer;
class SXViewerWidgetManager;

namespace cmx {
class View;
class ViewManager;
} // namespace cmx

namespace orv {
namespace vis {
class OpenGLContextGroup;
} // namespace vis
} // namespace orv

// The viewport layouts: the numbers are the values callers pass. Widget identifiers run from 1 to 4;
// "V" layouts start with a vertical splitter (one above the other), "H" layouts with a horizontal one.
enum SXViewportConfig
{
    VIEWPORTS_NONE = 0,  // no viewer widget; the central widget shows the logo
    VIEWPORTS_1 = 1,     // widget 1 alone, without a frame
    VIEWPORTS_2V = 2,    // 1 above 2
    VIEWPORTS_2H = 3,    // 1 left of 2
    VIEWPORTS_3V_12 = 4, // 1 above (2 left of 3)
    VIEWPORTS_3V_21 = 5, // (1 left of 2) above 3
    VIEWPORTS_3H_12 = 6, // 1 left of (2 above 3)
    VIEWPORTS_3H_21 = 7, // (1 above 2) left of 3
    VIEWPORTS_4V = 8,    // (1 left of 2) above (3 left of 4)
    VIEWPORTS_4H = 9     // (1 above 2) left of (3 above 4)
};

// One to four viewer widgets arranged by a layout of splitters, each widget of a multi-viewport layout
// inside a frame whose border shows the active one. Every widget shows the view manager's view with the
// widget's identifier, so views keep their cases and cameras when the layout changes; the widgets'
// signals are forwarded.
class SXViewports : public QFrame
{
    Q_OBJECT
public:
    // Creates the widget manager for the context group; keeps a reference to the view manager. useFrames:
    // whether the widgets of multi-viewport layouts get a frame. Starts with configuration 0 (empty).
    SXViewports(QWidget* parent, orv::vis::OpenGLContextGroup* group, cmx::ViewManager* viewManager,
                bool useFrames);
    ~SXViewports() override;

    // Rebuilds the widgets for the layout, keeping the most recent surviving active widget active (widget 1
    // when none survives). Always true.
    bool configure(SXViewportConfig config);
    SXViewportConfig configuration() const;
    SXViewerWidgetManager* viewerWidgetManager();
    // Deletes every splitter, frame and widget and sets the configuration to 0.
    void clear();

    // The frame recorded for the widget identifier, or null (configuration 1 and unused identifiers).
    SXViewerWidgetContainer* viewerWidgetContainer(size_t id) const;

Q_SIGNALS:
    void signalViewerWidgetActivated(SXViewerWidget& widget);
    void signalViewerWidgetDeactivated(SXViewerWidget& widget);
    void signalSelectionChanged(bool newSelection);
    void signalCaseDropped(size_t fileId, size_t fileCaseIndex, cmx::View& view);

public Q_SLOTS:
    // Redraws every frame's border for the widget that became active.
    void slotRefreshActiveViewerWidgetState(SXViewerWidget& activeViewerWidget);

protected:
    // A splitter with the expanding size policy in both directions.
    QSplitter* createSplitter(QWidget* parent, Qt::Orientation orientation);
    // Such a splitter holding the widgets idA and idB in that order.
    QSplitter* createSplitter(QWidget* parent, size_t idA, size_t idB, Qt::Orientation orientation);
    // Creates the widget under parent, inside a new frame when useFrame is set.
    SXViewerWidget* viewerWidgetById(QWidget* parent, size_t id, bool useFrame);
    // The frame recorded for id, or a new frame under parent recorded for id.
    SXViewerWidgetContainer* viewerWidgetContainerById(QWidget* parent, size_t id);
    // A new widget from the manager, its signals forwarded; the manager's only widget is made active.
    SXViewerWidget* createViewerWidget(QWidget* parent, size_t id);
    void refreshActiveViewerWidgetState(size_t activeId, bool force);

private:
    // The top widget of the layout (null for 0).
    QWidget* buildLayout(SXViewportConfig config);
    // Creates the widget (in its frame when frames are used) and appends it to the splitter.
    void addViewerWidget(QSplitter* splitter, size_t id);

    orv::PtrRef<SXViewerWidgetManager> m_viewerWidgetManager;
    orv::PtrRef<cmx::ViewManager> m_viewManager;
    std::map<size_t, SXViewerWidgetContainer*> m_frames;
    QHBoxLayout* m_layout;
    QWidget* m_topWidget;
    SXViewportConfig m_configuration;
    bool m_useFrames;
};
