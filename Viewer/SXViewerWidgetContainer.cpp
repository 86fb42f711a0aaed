#include "SXViewerWidgetContainer.h"

#include "SXViewerWidget.h"

#include <QHBoxLayout>

SXViewerWidgetContainer::SXViewerWidgetContainer(QWidget* parent)
    : QFrame(parent), m_viewerWidget(nullptr), m_layout(new QHBoxLayout(this)), m_active(false),
      m_activeColor(105, 255, 105, 255), m_inactiveColor(100, 100, 100, 255), m_highlight(true), m_borderWidth(2)
{
}

SXViewerWidgetContainer::~SXViewerWidgetContainer() = default;

void SXViewerWidgetContainer::setActiveState(bool active, bool) { m_active = active; }
void SXViewerWidgetContainer::refreshActiveState(size_t, bool) {}
bool SXViewerWidgetContainer::activeState() const { return m_active; }
void SXViewerWidgetContainer::setHighlight(bool on) { m_highlight = on; }
bool SXViewerWidgetContainer::highlight() const { return m_highlight; }
SXViewerWidget* SXViewerWidgetContainer::viewerWidget() { return m_viewerWidget; }
void SXViewerWidgetContainer::childEvent(QChildEvent* event) { QFrame::childEvent(event); }
void SXViewerWidgetContainer::setBorderColor(const QColor&) {}
