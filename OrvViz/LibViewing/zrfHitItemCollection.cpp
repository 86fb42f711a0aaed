/*
 * Keeps shared references to hits in the order they were added until sort() reorders them by
 * distance. firstItem() is therefore sure to be the nearest hit only after sort(), with no add()
 * since.
 */
#include "LibViewing/zrfHitItemCollection.h"

#include "LibCore/zrfAssert.h"

#include <algorithm>

namespace zrf {

HitItemCollection::HitItemCollection() = default;

HitItemCollection::~HitItemCollection() = default;

HitItem* HitItemCollection::item(size_t index)
{
    ZRF_ASSERT(index < count());
    return m_items.at(index).p();
}

const HitItem* HitItemCollection::item(size_t index) const
{
    ZRF_ASSERT(index < count());
    return m_items.at(index).p();
}

HitItem* HitItemCollection::firstItem()
{
    return m_items.empty() ? nullptr : m_items.front().p();
}

const HitItem* HitItemCollection::firstItem() const
{
    return m_items.empty() ? nullptr : m_items.front().p();
}

void HitItemCollection::add(HitItem* hitItem)
{
    m_items.push_back(hitItem);
}

void HitItemCollection::sort()
{
    std::sort(m_items.begin(), m_items.end(), compareFunc);
}

// Strictly less, as std::sort requires; both references are dereferenced, so no null item may be
// in a list being sorted.
bool HitItemCollection::compareFunc(const ref<HitItem>& a, const ref<HitItem>& b)
{
    return a->distanceAlongRay() < b->distanceAlongRay();
}

} // namespace zrf
