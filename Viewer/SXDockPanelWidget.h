#pragma once

#include <QSize>
#include <QSizePolicy>
#include <QWidget>

// A plain widget for the content of a dock panel: its preferred size and its size policies are the
// ones given to the constructor, so a panel asks its dock area for a fixed starting size.
class SXDockPanelWidget : public QWidget
{
    Q_OBJECT
public:
    // preferredSize is what sizeHint() answers; the policies apply horizontally and vertically.
    SXDockPanelWidget(const QSize& preferredSize, QSizePolicy::Policy horizontalPolicy,
                      QSizePolicy::Policy verticalPolicy, QWidget* parent = nullptr);

    QSize sizeHint() const override;

private:
    QSize m_preferredSize;
};
