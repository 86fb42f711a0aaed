#pragma once

#include <QColor>
#include <QFrame>
#include <QPalette>

#include <cstddef>

class QChildEvent;
class QHBoxLayout;
class SXViewerWidget;

// The frame around one viewer widget of a multi-viewport layout; its border shows whether the
// widget is the active one.
class SXViewerWidgetContainer : public QFrame
{
    Q_OBJECT
public:
    explicit SXViewerWidgetContainer(QWidget* parent);
    ~SXViewerWidgetContainer() override;

    // Nothing happens unless forced or the state changes; with highlighting off only the state is kept.
    void setActiveState(bool active, bool force);
    void refreshActiveState(size_t activeWidgetId, bool force);
    bool activeState() const;

    void setHighlight(bool on);
    bool highlight() const;

    SXViewerWidget* viewerWidget();

protected:
    void childEvent(QChildEvent* event) override;

private:
    void setBorderColor(const QColor& color);

    SXViewerWidget* m_viewerWidget;
    QHBoxLayout* m_layout;
    QPalette m_palette;
    bool m_active;
    QColor m_activeColor;
    QColor m_inactiveColor;
    bool m_highlight;
    int m_borderWidth;
};
