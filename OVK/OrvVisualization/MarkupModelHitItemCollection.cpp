/*
 * Keeps pick hits in a vector behind a private object and extracts the nearest group on request.
 * Copying a collection copies its vector, so changes to one never show in another. firstItems()
 * reorders the stored hits although it is const, so an index used with item() before that call may
 * name another hit afterwards.
 */
#include "OrvVisualization/MarkupModelHitItemCollection.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace orv {
namespace vis {

// Private part of orv::vis::MarkupModelHitItemCollection.
class MarkupModelHitItemCollectionPrivate
{
public:
    std::vector<MarkupModelHitItem> m_items;
};

MarkupModelHitItemCollection::MarkupModelHitItemCollection() : m_pimpl(new MarkupModelHitItemCollectionPrivate)
{
}

MarkupModelHitItemCollection::MarkupModelHitItemCollection(const MarkupModelHitItemCollection& other)
    : m_pimpl(new MarkupModelHitItemCollectionPrivate(*other.m_pimpl))
{
}

MarkupModelHitItemCollection& MarkupModelHitItemCollection::operator=(const MarkupModelHitItemCollection& other)
{
    if (this != &other) m_pimpl->m_items = other.m_pimpl->m_items;
    return *this;
}

MarkupModelHitItemCollection::~MarkupModelHitItemCollection() = default;

size_t MarkupModelHitItemCollection::count() const
{
    return m_pimpl->m_items.size();
}

MarkupModelHitItem MarkupModelHitItemCollection::item(size_t index) const
{
    return m_pimpl->m_items[index];
}

void MarkupModelHitItemCollection::add(const MarkupModelHitItem& item)
{
    m_pimpl->m_items.push_back(item);
}

MarkupModelHitItemCollection MarkupModelHitItemCollection::firstItems(double tolerance) const
{
    MarkupModelHitItemCollection first;
    std::vector<MarkupModelHitItem>& items = const_cast<MarkupModelHitItemCollectionPrivate&>(*m_pimpl).m_items;
    if (items.empty()) return first;
    // A stable sort keeps equal distances in the order they were added.
    std::stable_sort(items.begin(), items.end(),
                     [](const MarkupModelHitItem& a, const MarkupModelHitItem& b) { return a.distanceAlongRay() < b.distanceAlongRay(); });
    const double nearest = items.front().distanceAlongRay();
    for (const MarkupModelHitItem& item : items)
    {
        // The items are sorted, so the first one beyond the tolerance ends the search: distances
        // 2.0, 2.05 and 3.0 with tolerance 0.1 give two items. The address test keeps the nearest
        // item even when a negative or NaN tolerance fails the comparison.
        if (!(std::fabs(item.distanceAlongRay() - nearest) <= tolerance) && &item != &items.front()) break;
        first.add(item);
    }
    return first;
}

} // namespace vis
} // namespace orv
