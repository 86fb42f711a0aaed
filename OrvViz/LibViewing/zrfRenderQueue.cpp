/*
 * Keeps a pool of items and a separate pointer list that gives the draw order. Sorting permutes
 * the list but not its length, so the first count() pool entries are the ones in use and
 * m_items[next] is not queued yet.
 */
#include "LibViewing/zrfRenderQueue.h"

#include "LibCore/zrfAssert.h"

namespace zrf {

RenderItem::RenderItem() : m_part(nullptr), m_drawable(nullptr), m_effect(nullptr), m_projectedPixelArea(0.0f), m_distance(0.0f)
{
}

RenderItem::~RenderItem() = default;

RenderQueue::RenderQueue() = default;

RenderQueue::~RenderQueue() = default;

void RenderQueue::add(Part* part, Drawable* drawable, Effect* effect, float area, float distance)
{
    // The sorting list holds exactly the items in use, so its length is the next free item.
    const size_t next = m_itemsForSorting.size();
    if (next == m_items.size()) m_items.push_back(new RenderItem);
    RenderItem* item = m_items[next].p();
    item->set(part, drawable, effect, area, distance);
    m_itemsForSorting.push_back(item);
}

RenderItem* RenderQueue::item(size_t index)
{
    ZRF_ASSERT_RETURN_VALUE(index < count(), nullptr);
    return m_itemsForSorting[index];
}

void RenderQueue::hintNumEntriesToAdd(size_t n)
{
    m_items.reserve(n);
    m_itemsForSorting.reserve(n);
}

void RenderQueue::setCountZero()
{
    m_itemsForSorting.clear();
}

void RenderQueue::removeAll()
{
    // The raw pointers go first, so the list does not point at items the next line releases.
    m_itemsForSorting.clear();
    m_items.clear();
}

} // namespace zrf
