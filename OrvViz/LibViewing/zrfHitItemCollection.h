#pragma once

#include "LibCore/zrfObject.h"
#include "LibViewing/zrfHitItem.h"

#include <vector>

namespace zrf {

// Hits of one pick, nearest first after sort().
class HitItemCollection : public Object
{
public:
    HitItemCollection();
    ~HitItemCollection() override;

    size_t count() const { return m_items.size(); }
    // Asserts index < count(); an out-of-range index throws std::out_of_range when execution goes on.
    HitItem* item(size_t index);
    const HitItem* item(size_t index) const;
    // The first item, or null when empty.
    HitItem* firstItem();
    const HitItem* firstItem() const;

    void add(HitItem* hitItem);
    // Ascending distance along the ray; equal distances in any order.
    void sort();

    static bool compareFunc(const ref<HitItem>& a, const ref<HitItem>& b);

private:
    std::vector<ref<HitItem>> m_items;
};

} // namespace zrf
