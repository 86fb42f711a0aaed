/*
 * Shows one SVG item in its own scene and keeps it proportional to the view's width. setFile swaps
 * the item and resizeEvent follows the view, both through scaleContents; the scene accepts drags
 * so that dropEvent can pass the drop to the main window.
 */
#include "SXSvgView.h"

#include "SXMainWindow.h"

#include <QDropEvent>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSvgItem>
#include <QMimeData>
#include <QResizeEvent>

#include <algorithm>

SXSvgGraphicsScene::SXSvgGraphicsScene(QObject* parent) : QGraphicsScene(parent) {}

void SXSvgGraphicsScene::dragMoveEvent(QGraphicsSceneDragDropEvent* event)
{
    // The base class is not called, so the items under the cursor have no say in whether the drag
    // is accepted.
    if (event->mimeData() && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

SXSvgView::SXSvgView(const QString& file, QWidget* parent)
    : QGraphicsView(parent), m_scene(new SXSvgGraphicsScene(this)), m_svgItem(nullptr)
{
    setScene(m_scene);
    setFile(file);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
}

SXSvgView::~SXSvgView() = default;

void SXSvgView::setFile(const QString& file)
{
    if (!file.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) return;

    if (m_svgItem)
    {
        // removeItem hands ownership back to the caller, hence the delete.
        m_scene->removeItem(m_svgItem);
        delete m_svgItem;
    }
    m_svgItem = new QGraphicsSvgItem(file);
    m_svgItem->setAcceptDrops(true);
    m_scene->addItem(m_svgItem);

    resetTransform();
    m_scene->setSceneRect(m_scene->itemsBoundingRect());
    scaleContents(static_cast<size_t>(std::max(0, width())));
}

void SXSvgView::scaleContents(size_t width)
{
    if (!m_svgItem) return;
    // A file that is no readable SVG has no extent to scale by.
    const double itemWidth = m_svgItem->boundingRect().width();
    // Written as a negation so that NaN is rejected along with zero.
    if (!(itemWidth > 0.0)) return;

    // The logo spans about 57 % of the view's width.
    const double scale = static_cast<double>(width) / itemWidth / static_cast<double>(1.764f);
    // scale() multiplies onto the current transform, so without the reset each resize would
    // compound. A view 882 wide and an item 100 wide give a factor of 5, so the item spans 500.
    resetTransform();
    QGraphicsView::scale(scale, scale);
}

QGraphicsSvgItem* SXSvgView::svgItem() const
{
    return m_svgItem;
}

void SXSvgView::resizeEvent(QResizeEvent* event)
{
    // The event may come from the viewport, which is narrower by the frame: the logo follows the view.
    scaleContents(static_cast<size_t>(std::max(0, width())));
    QGraphicsView::resizeEvent(event);
}

void SXSvgView::dropEvent(QDropEvent* event)
{
    if (SXMainWindow* window = SXMainWindow::instance())
    {
        window->handleDropEvent(event);
    }
    else
    {
        event->ignore();
    }
}
