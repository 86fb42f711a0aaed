/*
 * Two building blocks for dock panels: a content widget that answers a given size hint, and a dock
 * widget that signals before it is shown or closed.
 */
#include "SXDockPanelWidget.h"

#include <QCloseEvent>
#include <QShowEvent>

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

SXDockPanel::SXDockPanel(const QString& title, QWidget* parent, Qt::WindowFlags flags)
    : QDockWidget(title, parent, flags)
{
}

SXDockPanel::SXDockPanel(QWidget* parent, Qt::WindowFlags flags)
    : QDockWidget(parent, flags)
{
}

void SXDockPanel::showEvent(QShowEvent* event)
{
    // Show events also arrive when a minimised window is restored, so true can come repeatedly
    // without a false in between.
    Q_EMIT showing(true);
    QDockWidget::showEvent(event);
}

void SXDockPanel::closeEvent(QCloseEvent* event)
{
    Q_EMIT showing(false);
    QDockWidget::closeEvent(event);
}
