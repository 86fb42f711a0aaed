#pragma once

#include "LibCore/zrfObject.h"

#include <vector>

namespace zrf {

class Drawable;
class Effect;
class Part;

// One queued draw: part, drawable and effect (plain pointers, kept alive by the scene) with the
// part's projected pixel area and eye distance (-1 when not computed).
class RenderItem : public Object
{
public:
    RenderItem();
    ~RenderItem() override;

    void set(Part* part, Drawable* drawable, Effect* effect, float area, float distance)
    {
        m_part = part;
        m_drawable = drawable;
        m_effect = effect;
        m_projectedPixelArea = area;
        m_distance = distance;
    }

    Part* part() const { return m_part; }
    Drawable* drawable() const { return m_drawable; }
    Effect* effect() const { return m_effect; }
    float projectedPixelArea() const { return m_projectedPixelArea; }
    float distance() const { return m_distance; }

private:
    Part* m_part;
    Drawable* m_drawable;
    Effect* m_effect;
    float m_projectedPixelArea;
    float m_distance;
};

// The items of one frame of a rendering. Sorters reorder the list of pointers only. A rendering keeps its
// queue from frame to frame: emptying it with setCountZero keeps the items, and the next frame's add
// refills them in place, so a frame with no more items than an earlier one allocates nothing.
class RenderQueue : public Object
{
public:
    RenderQueue();
    ~RenderQueue() override;

    void add(Part* part, Drawable* drawable, Effect* effect, float area, float distance);
    size_t count() const { return m_itemsForSorting.size(); }
    // Item at the position of the sorting list; asserts index < count().
    RenderItem* item(size_t index);
    std::vector<RenderItem*>* renderItemsForSorting() { return &m_itemsForSorting; }
    // Reserves room for n items in total.
    void hintNumEntriesToAdd(size_t n);
    // Empties the queue; the items stay allocated for the next adds.
    void setCountZero();
    // Empties the queue and releases every item; the lists keep their capacity.
    void removeAll();

private:
    // The items made so far, in the order of the adds of the current frame; the first count() are in use.
    std::vector<ref<RenderItem>> m_items;
    std::vector<RenderItem*> m_itemsForSorting;
};

} // namespace zrf
