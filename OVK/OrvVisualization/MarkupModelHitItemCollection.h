#pragma once

#include "OrvVisualization/MarkupModelHitItem.h"

#include "OrvCore/PimplPointerHolder.h"

#include <cstddef>

namespace orv {
namespace vis {

class MarkupModelHitItemCollectionPrivate;

// An ordered list of markup hits, as a pick appends them.
class MarkupModelHitItemCollection
{
public:
    MarkupModelHitItemCollection();
    MarkupModelHitItemCollection(const MarkupModelHitItemCollection& other);
    MarkupModelHitItemCollection& operator=(const MarkupModelHitItemCollection& other);
    virtual ~MarkupModelHitItemCollection();

    size_t count() const;
    // A copy of the item; index must be below count().
    MarkupModelHitItem item(size_t index) const;
    void add(const MarkupModelHitItem& item);

    // Sorts this collection by distance (equal distances keep their order) and returns the nearest
    // item with every following one within tolerance of its distance. Empty when this one is.
    MarkupModelHitItemCollection firstItems(double tolerance) const;

private:
    internal::PimplPointerHolder<MarkupModelHitItemCollectionPrivate> m_pimpl;
};

} // namespace vis
} // namespace orv
