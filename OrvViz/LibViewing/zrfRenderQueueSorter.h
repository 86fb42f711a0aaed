#pragma once

#include "LibCore/zrfObject.h"

#include <cstddef>
#include <cstdint>

namespace zrf {

class RenderItem;
class RenderQueue;

// Orders a render queue's sorting list; moves pointers only.
class RenderQueueSorter : public Object
{
public:
    virtual void sort(RenderQueue* renderQueue) const = 0;
    // Whether the builder must compute eye distances / projected pixel areas for the items.
    virtual bool requireDistance() const = 0;
    virtual bool requirePixelArea() const = 0;
};

// Item orders; each answers whether a goes before b. Pointers compare as addresses.
struct ComparatorMinimal
{
    bool operator()(const RenderItem* a, const RenderItem* b) const;
};
struct ComparatorShaderProgramOnly
{
    bool operator()(const RenderItem* a, const RenderItem* b) const;
};
struct ComparatorEffectOnly
{
    bool operator()(const RenderItem* a, const RenderItem* b) const;
};
// Priority, program, render state set, effect, drawable.
struct ComparatorStandard
{
    bool operator()(const RenderItem* a, const RenderItem* b) const;
};
// Farthest first; priority is not consulted.
struct ComparatorBackToFront
{
    bool operator()(const RenderItem* a, const RenderItem* b) const;
};
// Nearest first.
struct ComparatorDistance
{
    bool operator()(const RenderItem* a, const RenderItem* b) const;
};
// Largest projected pixel area first.
struct ComparatorArea
{
    bool operator()(const RenderItem* a, const RenderItem* b) const;
};

// Sorts the whole queue with one comparator.
class RenderQueueSorterBasic : public RenderQueueSorter
{
public:
    enum SortStrategy : uint32_t
    {
        MINIMAL = 0,
        SHADER_PROGRAM_ONLY = 1,
        EFFECT_ONLY = 2,
        STANDARD = 3,
        BACK_TO_FRONT = 4
    };

    explicit RenderQueueSorterBasic(SortStrategy strategy);
    ~RenderQueueSorterBasic() override;

    SortStrategy strategy() const { return m_strategy; }

    void sort(RenderQueue* renderQueue) const override;
    bool requireDistance() const override;
    bool requirePixelArea() const override;

private:
    SortStrategy m_strategy;
};

// Draws the k nearest items first, then the largest ones up to the draw limit, then the rest; each
// group in priority and effect order.
class RenderQueueSorterTargetFramerate : public RenderQueueSorter
{
public:
    RenderQueueSorterTargetFramerate();
    ~RenderQueueSorterTargetFramerate() override;

    void setMaxNumPartsToDraw(size_t count) { m_maxNumPartsToDraw = count; }
    void clearMaxNumPartsToDraw();
    void setNumPartsToDistanceSort(size_t count) { m_numPartsToDistanceSort = count; }

    void sort(RenderQueue* renderQueue) const override;
    bool requireDistance() const override { return true; }
    bool requirePixelArea() const override { return true; }

private:
    size_t m_maxNumPartsToDraw;
    size_t m_numPartsToDistanceSort;
};

} // namespace zrf
