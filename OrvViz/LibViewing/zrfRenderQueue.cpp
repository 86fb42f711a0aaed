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
    ref<RenderItem> item = new RenderItem;
    item->set(part, drawable, effect, area, distance);
    m_itemsForSorting.push_back(item.p());
    m_items.push_back(std::move(item));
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
    m_items.clear();
}

void RenderQueue::removeAll()
{
    setCountZero();
}

} // namespace zrf
