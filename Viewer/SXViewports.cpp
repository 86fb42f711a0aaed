/*
 * Builds a tree of splitters, frames and viewer widgets from a table of layouts and tears it down
 * again on each change. configure saves the activation history, clears the old tree, builds the
 * new one, attaches a view to each widget and only then restores the active widget, because the
 * active view is found through the attached views. The widget manager registers the viewer
 * widgets, while m_frames maps identifiers to frames that belong to the Qt widget tree.
 */
#include "SXViewports.h"

#include "SXViewerWidget.h"
#include "SXViewerWidgetContainer.h"
#include "SXViewerWidgetManager.h"

#include "cmxView.h"
#include "cmxViewManager.h"

#include <QHBoxLayout>
#include <QLayoutItem>
#include <QSplitter>

#include <list>

namespace {

// One side of a layout's outer splitter: a single widget, or a nested splitter of two widgets.
struct SXViewportSide
{
    // Decides which fields count: when false, only idA is read, and idB and orientation are
    // fillers.
    bool nested;
    size_t idA;
    size_t idB;
    Qt::Orientation orientation;
};

// A multi-viewport layout: the outer splitter's orientation and its two sides, in reading order, so that
// widgets are created in the order of their identifiers.
struct SXViewportLayout
{
    SXViewportConfig config;
    Qt::Orientation orientation;
    SXViewportSide first;
    SXViewportSide second;
};

constexpr SXViewportSide viewportSingle(size_t id)
{
    return {false, id, 0, Qt::Horizontal};
}

constexpr SXViewportSide viewportPair(size_t idA, size_t idB, Qt::Orientation orientation)
{
    return {true, idA, idB, orientation};
}

// Within a row the identifiers rise from the first side to the second, which makes widget 1 the
// first one created. VIEWPORTS_NONE and VIEWPORTS_1 have no row because buildLayout handles them
// before its search.
constexpr SXViewportLayout sxViewportLayouts[] = {
    {VIEWPORTS_2V, Qt::Vertical, viewportSingle(1), viewportSingle(2)},
    {VIEWPORTS_2H, Qt::Horizontal, viewportSingle(1), viewportSingle(2)},
    {VIEWPORTS_3V_12, Qt::Vertical, viewportSingle(1), viewportPair(2, 3, Qt::Horizontal)},
    {VIEWPORTS_3V_21, Qt::Vertical, viewportPair(1, 2, Qt::Horizontal), viewportSingle(3)},
    {VIEWPORTS_3H_12, Qt::Horizontal, viewportSingle(1), viewportPair(2, 3, Qt::Vertical)},
    {VIEWPORTS_3H_21, Qt::Horizontal, viewportPair(1, 2, Qt::Vertical), viewportSingle(3)},
    {VIEWPORTS_4V, Qt::Vertical, viewportPair(1, 2, Qt::Horizontal), viewportPair(3, 4, Qt::Horizontal)},
    {VIEWPORTS_4H, Qt::Horizontal, viewportPair(1, 2, Qt::Vertical), viewportPair(3, 4, Qt::Vertical)},
};

} // namespace

SXViewports::SXViewports(QWidget* parent, orv::vis::OpenGLContextGroup* group, cmx::ViewManager* viewManager,
                         bool useFrames)
    : QFrame(parent),
      m_viewerWidgetManager(new SXViewerWidgetManager(group)),
      m_viewManager(viewManager),
      m_layout(new QHBoxLayout(this)),
      m_topWidget(nullptr),
      m_configuration(VIEWPORTS_NONE),
      m_useFrames(useFrames)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_layout->setSpacing(0);
    // Without margins and spacing the viewports fill the whole area of this widget.
    m_layout->setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

SXViewports::~SXViewports()
{
    // The widgets go while this object is still whole; nobody hears of their deactivation any more.
    blockSignals(true);
    // Left to the base class, the children would be deleted only after the members, among them the
    // reference to the widget manager, are gone.
    clear();
}

bool SXViewports::configure(SXViewportConfig config)
{
    // The rebuild destroys the widgets and with them their entries in the history.
    const std::list<size_t> history = m_viewerWidgetManager->activeWidgetIdsHistory();

    // The rebuild runs hidden, so no half-built layout is shown.
    hide();
    clear();

    m_topWidget = buildLayout(config);
    if (m_topWidget) m_layout->addWidget(m_topWidget);

    for (size_t i = 0; i < m_viewerWidgetManager->numViewerWidgets(); ++i)
    {
        SXViewerWidget* widget = m_viewerWidgetManager->viewerWidget(i);
        // A view is created only when the view manager has none for the identifier. After a change
        // from four viewports to one and back, widgets 2 to 4 get their earlier views again if the
        // manager still holds them.
        cmx::View* view = m_viewManager->viewbyId(widget->id());
        if (!view) view = m_viewManager->createView(widget->id());
        widget->attachView(view);
    }

    // With a history of 3, 1, 2 and a new layout of two widgets, 3 is not found and widget 1
    // becomes active. If no identifier survives, the widget activated in createViewerWidget stays
    // active.
    if (m_viewerWidgetManager->updateActiveWidget(history))
    {
        m_viewManager->setActiveView(m_viewerWidgetManager->activeView());
    }
    // Forced, because the frames are new and must draw their border even if their initial state
    // already matches.
    refreshActiveViewerWidgetState(m_viewerWidgetManager->activeViewerWidgetId(), true);

    // Set after the rebuild, since clear() resets the configuration.
    m_configuration = config;
    show();
    if (SXViewerWidget* active = m_viewerWidgetManager->activeViewerWidget()) active->logOpenGLInfo();
    return true;
}

SXViewportConfig SXViewports::configuration() const
{
    return m_configuration;
}

SXViewerWidgetManager* SXViewports::viewerWidgetManager()
{
    return m_viewerWidgetManager.get();
}

void SXViewports::clear()
{
    // takeAt hands over the layout item, and deleting that does not delete the widget in it.
    // Counting down keeps the remaining indices valid.
    for (int i = m_layout->count() - 1; i >= 0; --i) delete m_layout->takeAt(i);
    // Takes the nested splitters, frames and viewer widgets along as its Qt children.
    delete m_topWidget;
    m_topWidget = nullptr;
    // The widgets of the tree are already gone at this point, so they must have left the manager
    // through handleViewerWidgetDestruction, or they would be deleted twice.
    m_viewerWidgetManager->clear();
    // The frames died with the tree; a kept entry would make viewerWidgetContainerById return a
    // dangling pointer.
    m_frames.clear();
    m_configuration = VIEWPORTS_NONE;
}

SXViewerWidgetContainer* SXViewports::viewerWidgetContainer(size_t id) const
{
    auto found = m_frames.find(id);
    return found != m_frames.end() ? found->second : nullptr;
}

void SXViewports::slotRefreshActiveViewerWidgetState(SXViewerWidget& activeViewerWidget)
{
    refreshActiveViewerWidgetState(activeViewerWidget.id(), true);
}

QSplitter* SXViewports::createSplitter(QWidget* parent, Qt::Orientation orientation)
{
    QSplitter* splitter = new QSplitter(orientation, parent);
    splitter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return splitter;
}

QSplitter* SXViewports::createSplitter(QWidget* parent, size_t idA, size_t idB, Qt::Orientation orientation)
{
    QSplitter* splitter = createSplitter(parent, orientation);
    addViewerWidget(splitter, idA);
    addViewerWidget(splitter, idB);
    return splitter;
}

void SXViewports::addViewerWidget(QSplitter* splitter, size_t id)
{
    SXViewerWidget* widget = viewerWidgetById(splitter, id, m_useFrames);
    // A framed widget is the child of its frame, so the splitter must receive the frame. Nothing
    // is added when the identifier was taken.
    if (widget) splitter->addWidget(m_useFrames ? widget->parentWidget() : widget);
}

SXViewerWidget* SXViewports::viewerWidgetById(QWidget* parent, size_t id, bool useFrame)
{
    QWidget* widgetParent = useFrame ? viewerWidgetContainerById(parent, id) : parent;
    return createViewerWidget(widgetParent, id);
}

SXViewerWidgetContainer* SXViewports::viewerWidgetContainerById(QWidget* parent, size_t id)
{
    // The lookup inserts a null entry for a new identifier, and the reference lets the next line
    // fill it. The parent matters only for a new frame.
    SXViewerWidgetContainer*& frame = m_frames[id];
    if (!frame) frame = new SXViewerWidgetContainer(parent);
    return frame;
}

SXViewerWidget* SXViewports::createViewerWidget(QWidget* parent, size_t id)
{
    SXViewerWidget* widget = m_viewerWidgetManager->addCreateViewerWidget(parent, id);
    if (!widget) return nullptr;

    // These connections go by signature text, which Qt checks at run time: a mismatch yields a
    // warning, not a build error.
    connect(widget, SIGNAL(signalActivated(SXViewerWidget&)), this, SIGNAL(signalViewerWidgetActivated(SXViewerWidget&)));
    connect(widget, SIGNAL(signalDeactivated(SXViewerWidget&)), this,
            SIGNAL(signalViewerWidgetDeactivated(SXViewerWidget&)));
    connect(widget, SIGNAL(signalSelectionChanged(bool)), this, SIGNAL(signalSelectionChanged(bool)));
    connect(widget, SIGNAL(signalCaseDropped(size_t, size_t, cmx::View&)), this,
            SIGNAL(signalCaseDropped(size_t, size_t, cmx::View&)));
    // Only a framed widget needs the border update. It is connected after the forwarding above, so
    // with direct connections outside receivers hear of the activation before the borders change.
    if (qobject_cast<SXViewerWidgetContainer*>(parent))
    {
        connect(widget, SIGNAL(signalActivated(SXViewerWidget&)), this,
                SLOT(slotRefreshActiveViewerWidgetState(SXViewerWidget&)));
    }
    // Comes after the connections so that signals sent during the activation are forwarded. In the
    // table's layouts this is widget 1.
    if (m_viewerWidgetManager->numViewerWidgets() == 1) widget->setActive();
    return widget;
}

void SXViewports::refreshActiveViewerWidgetState(size_t activeId, bool force)
{
    for (auto& entry : m_frames) entry.second->refreshActiveState(activeId, force);
}

QWidget* SXViewports::buildLayout(SXViewportConfig config)
{
    if (config == VIEWPORTS_NONE) return nullptr;
    // A single viewport has no frame, whatever m_useFrames says.
    if (config == VIEWPORTS_1) return viewerWidgetById(this, 1, false);

    for (const SXViewportLayout& layout : sxViewportLayouts)
    {
        if (layout.config != config) continue;
        QSplitter* top = createSplitter(this, layout.orientation);
        // The order of the two sides sets both the position in the splitter and the order of
        // creation. VIEWPORTS_3H_12 gives a horizontal splitter with widget 1, then a vertical one
        // holding 2 and 3.
        for (const SXViewportSide& side : {layout.first, layout.second})
        {
            if (side.nested)
            {
                top->addWidget(createSplitter(top, side.idA, side.idB, side.orientation));
            }
            else
            {
                addViewerWidget(top, side.idA);
            }
        }
        return top;
    }
    // A value without a table row yields null, and configure then adds nothing to its layout.
    return nullptr;
}
