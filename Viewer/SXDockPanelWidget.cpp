#include "SXDockPanelWidget.h"

SXDockPanelWidget::SXDockPanelWidget(const QSize& preferredSize, QSizePolicy::Policy horizontalPolicy,
                                     QSizePolicy::Policy verticalPolicy, QWidget* parent)
    : QWidget(parent), m_preferredSize(preferredSize)
{
    setSizePolicy(horizontalPolicy, verticalPolicy);
}

QSize SXDockPanelWidget::sizeHint() const
{
    return m_preferredSize;
}
