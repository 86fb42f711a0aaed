/*
 * Frames one viewer widget and shows by the border's colour whether it is the active one. No call
 * hands the widget over: childEvent picks it up once Qt has polished it as a child and forgets it
 * on removal. Until then viewerWidget() is null and refreshActiveState() settles on inactive.
 */
#include "SXViewerWidgetContainer.h"

#include "SXViewerWidget.h"

#include <QChildEvent>
#include <QHBoxLayout>

SXViewerWidgetContainer::SXViewerWidgetContainer(QWidget* parent)
    : QFrame(parent), m_viewerWidget(nullptr), m_layout(new QHBoxLayout(this)), m_active(false),
      m_activeColor(105, 255, 105, 255), m_inactiveColor(100, 100, 100, 255), m_highlight(true), m_borderWidth(2)
{
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(m_highlight ? m_borderWidth : 0);
    setMidLineWidth(0);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_palette = palette();
    setBorderColor(m_inactiveColor);
}

SXViewerWidgetContainer::~SXViewerWidgetContainer() = default;

void SXViewerWidgetContainer::setActiveState(bool active, bool force)
{
    if (!force && active == m_active) return;
    m_active = active;
    // The state is stored even while the highlight is off, but the colour is not touched; a forced
    // call brings it up to date after setHighlight(true).
    if (!m_highlight) return;
    // The contained OpenGL widget would repaint with every palette change.
    const bool updatesWereEnabled = m_viewerWidget && m_viewerWidget->updatesEnabled();
    if (m_viewerWidget) m_viewerWidget->setUpdatesEnabled(false);
    setBorderColor(active ? m_activeColor : m_inactiveColor);
    if (m_viewerWidget) m_viewerWidget->setUpdatesEnabled(updatesWereEnabled);
}

void SXViewerWidgetContainer::refreshActiveState(size_t activeWidgetId, bool force)
{
    setActiveState(m_viewerWidget && m_viewerWidget->id() == activeWidgetId, force);
}

bool SXViewerWidgetContainer::activeState() const { return m_active; }

void SXViewerWidgetContainer::setHighlight(bool on)
{
    m_highlight = on;
    setLineWidth(on ? m_borderWidth : 0);
}

bool SXViewerWidgetContainer::highlight() const { return m_highlight; }

SXViewerWidget* SXViewerWidgetContainer::viewerWidget() { return m_viewerWidget; }

void SXViewerWidgetContainer::childEvent(QChildEvent* event)
{
    QFrame::childEvent(event);
    QObject* child = event->child();
    // Waits for the polish because a child just added may still be under construction, and the
    // cast would not yet recognise it. Only the first child widget enters the layout.
    if (event->type() == QEvent::ChildPolished && child->isWidgetType())
    {
        if (m_layout->count() == 0) m_layout->addWidget(static_cast<QWidget*>(child));
        if (auto* viewerWidget = qobject_cast<SXViewerWidget*>(child)) m_viewerWidget = viewerWidget;
    }
    else if (event->type() == QEvent::ChildRemoved && child == m_viewerWidget)
    {
        m_viewerWidget = nullptr;
    }
}

void SXViewerWidgetContainer::setBorderColor(const QColor& color)
{
    // All three groups get the colour, so the border stays the same when the window loses focus.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        m_palette.setBrush(group, QPalette::WindowText, color);
    setPalette(m_palette);
}
