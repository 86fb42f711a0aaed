/*
 * Passes visibility and absolute position on to the framework item that the derived class returns.
 * The item is asked for again at each call, because an image item may gain one later; what is set
 * before that is not remembered.
 */
#include "OrvVisualization/OverlayItem.h"

#include "LibRender/zrfOverlayItem.h"

namespace orv {
namespace vis {

OverlayItem::OverlayItem()
{
}

OverlayItem::~OverlayItem()
{
}

// An image item has no framework item until it has an image: the forwards then do nothing.

bool OverlayItem::visible() const
{
    // The cast is needed because internal_zrfOverlayItem() is not const; the item is then only
    // read.
    const zrf::OverlayItem* zrfItem = const_cast<OverlayItem*>(this)->internal_zrfOverlayItem();
    return zrfItem ? zrfItem->visible() : false;
}

void OverlayItem::setVisible(bool visible)
{
    zrf::OverlayItem* zrfItem = internal_zrfOverlayItem();
    if (zrfItem) zrfItem->setVisible(visible);
}

int OverlayItem::absolutePositionX() const
{
    const zrf::OverlayItem* zrfItem = const_cast<OverlayItem*>(this)->internal_zrfOverlayItem();
    return zrfItem ? zrfItem->absolutePosition().x() : 0;
}

int OverlayItem::absolutePositionY() const
{
    const zrf::OverlayItem* zrfItem = const_cast<OverlayItem*>(this)->internal_zrfOverlayItem();
    return zrfItem ? zrfItem->absolutePosition().y() : 0;
}

void OverlayItem::setAbsolutePosition(int x, int y)
{
    zrf::OverlayItem* zrfItem = internal_zrfOverlayItem();
    if (zrfItem) zrfItem->setAbsolutePosition(zrf::Vector2<int>(x, y));
}

} // namespace vis
} // namespace orv
