#pragma once

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QString>

#include <cstddef>

class QGraphicsSceneDragDropEvent;
class QGraphicsSvgItem;

// The logo view's scene: takes part in a drag whenever the drag carries URLs.
class SXSvgGraphicsScene : public QGraphicsScene
{
    Q_OBJECT
public:
    explicit SXSvgGraphicsScene(QObject* parent = nullptr);

protected:
    void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;
};

// Shows an SVG logo scaled with the width of the view (about 57 % of it, centred); files dropped on it
// are handed to the main window.
class SXSvgView : public QGraphicsView
{
    Q_OBJECT
public:
    SXSvgView(const QString& file, QWidget* parent = nullptr);
    ~SXSvgView() override;

    // A name that does not end in ".svg" (any letter case) leaves the view unchanged; otherwise the
    // file replaces the item shown and is scaled to the view's width.
    void setFile(const QString& file);
    // Scales the item so that its bounding rectangle spans width / 1.764; nothing without an item.
    void scaleContents(size_t width);
    // The item shown, or null.
    QGraphicsSvgItem* svgItem() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    SXSvgGraphicsScene* m_scene;
    QGraphicsSvgItem* m_svgItem;
};
