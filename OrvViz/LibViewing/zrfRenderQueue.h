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

// The items of one frame of a rendering. Sorters reorder the list of pointers only.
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
    // Both release every item and keep the capacity.
    void setCountZero();
    void removeAll();

private:
    std::vector<ref<RenderItem>> m_items;
    std::vector<RenderItem*> m_itemsForSorting;
};

} // namespace zrf
