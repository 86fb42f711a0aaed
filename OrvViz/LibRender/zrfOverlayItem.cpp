/*
 * Holds the defaults shared by overlay items and a plain rectangle hit test that subclasses can
 * replace.
 */
#include "LibRender/zrfOverlayItem.h"

namespace zrf {

OverlayItem::OverlayItem() : m_absolutePosition(0, 0), m_visible(true), m_priority(10)
{
}

OverlayItem::~OverlayItem() = default;

bool OverlayItem::pick(int x, int y, const Vector2<int>& position, const Vector2<unsigned int>& size, LayoutCorner /*corner*/)
{
    if (!m_visible) return false;

    const int right = position.x() + static_cast<int>(size.x());
    const int top = position.y() + static_cast<int>(size.y());
    // At position 10 with size 5, pixels 11 to 14 hit.
    return x > position.x() && x < right && y > position.y() && y < top;
}

} // namespace zrf
