#pragma once

#include <QDockWidget>
#include <QSize>
#include <QSizePolicy>
#include <QWidget>

class QCloseEvent;
class QShowEvent;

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

// The base of the application's dock panels: tells through showing(bool) when the panel is about to be
// shown (true) or closed (false), so the window can keep its panel toggles in step.
class SXDockPanel : public QDockWidget
{
    Q_OBJECT
public:
    SXDockPanel(const QString& title, QWidget* parent, Qt::WindowFlags flags);
    // Without a title, for a panel whose form sets it.
    SXDockPanel(QWidget* parent, Qt::WindowFlags flags);

Q_SIGNALS:
    // Emitted before the panel is shown (true) or closed (false).
    void showing(bool visible);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};
