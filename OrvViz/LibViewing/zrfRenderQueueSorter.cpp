/*
 * Orders the queue's pointer list in place; the items themselves do not move. The basic sorter
 * applies one comparator to the whole list, while the other one splits the list into blocks by
 * distance and area and groups each block by effect. The comparators for grouping look at the part
 * priority first; those for distance and area ignore it. Parts and effects are dereferenced
 * without a check, so each queued item must have both.
 */
#include "LibViewing/zrfRenderQueueSorter.h"

#include "LibCore/zrfAssert.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfRenderQueue.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace zrf {

namespace {

int sorterItemPriority(const RenderItem* item)
{
    return item->part()->priority();
}

const ShaderProgram* sorterItemProgram(const RenderItem* item)
{
    return item->effect()->shaderProgram();
}

// std::less gives a total order even for unrelated objects, which a plain < on pointers does not
// guarantee. The order follows addresses, so it groups equal pointers but can differ between runs.
template <typename T>
bool sorterPointerLess(const T* a, const T* b)
{
    return std::less<const T*>()(a, b);
}

} // namespace

bool ComparatorMinimal::operator()(const RenderItem* a, const RenderItem* b) const
{
    // Items of equal priority may end up in any order, as std::sort is not stable.
    return sorterItemPriority(a) < sorterItemPriority(b);
}

bool ComparatorShaderProgramOnly::operator()(const RenderItem* a, const RenderItem* b) const
{
    const int pa = sorterItemPriority(a);
    const int pb = sorterItemPriority(b);
    if (pa != pb) return pa < pb;
    const ShaderProgram* progA = sorterItemProgram(a);
    const ShaderProgram* progB = sorterItemProgram(b);
    // Items without a program sort as hash 0, among any programs with that hash.
    const int hashA = progA ? progA->sortHash() : 0;
    const int hashB = progB ? progB->sortHash() : 0;
    return hashA < hashB;
}

bool ComparatorEffectOnly::operator()(const RenderItem* a, const RenderItem* b) const
{
    const int pa = sorterItemPriority(a);
    const int pb = sorterItemPriority(b);
    if (pa != pb) return pa < pb;
    return sorterPointerLess(a->effect(), b->effect());
}

bool ComparatorStandard::operator()(const RenderItem* a, const RenderItem* b) const
{
    const int pa = sorterItemPriority(a);
    const int pb = sorterItemPriority(b);
    if (pa != pb) return pa < pb;
    const ShaderProgram* progA = sorterItemProgram(a);
    const ShaderProgram* progB = sorterItemProgram(b);
    // Compares from the widest to the narrowest key: items with the same program stay together,
    // within them those with the same state set, then effect, then drawable. This gives the render
    // engine long runs without changes.
    if (progA != progB) return sorterPointerLess(progA, progB);
    const RenderStateSet* rssA = a->effect()->renderStateSet();
    const RenderStateSet* rssB = b->effect()->renderStateSet();
    if (rssA != rssB) return sorterPointerLess(rssA, rssB);
    if (a->effect() != b->effect()) return sorterPointerLess(a->effect(), b->effect());
    return sorterPointerLess(a->drawable(), b->drawable());
}

bool ComparatorBackToFront::operator()(const RenderItem* a, const RenderItem* b) const
{
    // Farthest first. An unknown distance of -1 sorts behind all real ones: 30, 5, -1.
    return a->distance() > b->distance();
}

bool ComparatorDistance::operator()(const RenderItem* a, const RenderItem* b) const
{
    // Nearest first, so an unknown distance of -1 comes ahead of all real ones.
    return a->distance() < b->distance();
}

bool ComparatorArea::operator()(const RenderItem* a, const RenderItem* b) const
{
    // Largest first; items with an unknown area of -1 come last.
    return a->projectedPixelArea() > b->projectedPixelArea();
}

RenderQueueSorterBasic::RenderQueueSorterBasic(SortStrategy strategy) : m_strategy(strategy)
{
}

RenderQueueSorterBasic::~RenderQueueSorterBasic() = default;

void RenderQueueSorterBasic::sort(RenderQueue* renderQueue) const
{
    ZRF_ASSERT_RETURN(renderQueue);
    std::vector<RenderItem*>& items = *renderQueue->renderItemsForSorting();
    switch (m_strategy)
    {
        case MINIMAL: std::sort(items.begin(), items.end(), ComparatorMinimal()); return;
        case SHADER_PROGRAM_ONLY: std::sort(items.begin(), items.end(), ComparatorShaderProgramOnly()); return;
        case EFFECT_ONLY: std::sort(items.begin(), items.end(), ComparatorEffectOnly()); return;
        case STANDARD: std::sort(items.begin(), items.end(), ComparatorStandard()); return;
        case BACK_TO_FRONT: std::sort(items.begin(), items.end(), ComparatorBackToFront()); return;
    }
    // Reached only with a value outside the listed strategies; the list then keeps its order.
    ZRF_FAIL_MSG("Unsupported sort strategy");
}

bool RenderQueueSorterBasic::requireDistance() const
{
    // Only this strategy reads the distance; the builder can skip computing it for the others.
    return m_strategy == BACK_TO_FRONT;
}

bool RenderQueueSorterBasic::requirePixelArea() const
{
    return false;
}

// With these defaults k is 0 and m is n, so the whole list ends up in effect order.
RenderQueueSorterTargetFramerate::RenderQueueSorterTargetFramerate()
    : m_maxNumPartsToDraw(std::numeric_limits<size_t>::max()), m_numPartsToDistanceSort(0)
{
}

RenderQueueSorterTargetFramerate::~RenderQueueSorterTargetFramerate() = default;

void RenderQueueSorterTargetFramerate::clearMaxNumPartsToDraw()
{
    m_maxNumPartsToDraw = std::numeric_limits<size_t>::max();
}

void RenderQueueSorterTargetFramerate::sort(RenderQueue* renderQueue) const
{
    ZRF_ASSERT_RETURN(renderQueue);
    std::vector<RenderItem*>& items = *renderQueue->renderItemsForSorting();
    const size_t n = items.size();
    // Both limits are clamped to n, so the iterators built from them stay inside the list.
    const size_t k = std::min(m_numPartsToDistanceSort, n);
    const size_t m = std::min(m_maxNumPartsToDraw, n);
    const auto begin = items.begin();

    // Example with n = 100, k = 10 and m = 40: this step moves the 10 nearest items to the front,
    // and the next one groups them by effect without changing which items they are.
    std::partial_sort(begin, begin + static_cast<std::ptrdiff_t>(k), items.end(), ComparatorDistance());
    std::sort(begin, begin + static_cast<std::ptrdiff_t>(k), ComparatorEffectOnly());
    // The other 90 are ranked by area, which puts the 30 largest at positions 10 to 39. These are
    // then grouped by effect, so a limit of 40 draws the nearest and the largest parts.
    std::sort(begin + static_cast<std::ptrdiff_t>(k), items.end(), ComparatorArea());
    // With m at or below k the range would be empty or reversed, hence the check.
    if (m > k) std::sort(begin + static_cast<std::ptrdiff_t>(k), begin + static_cast<std::ptrdiff_t>(m), ComparatorEffectOnly());
    std::sort(begin + static_cast<std::ptrdiff_t>(m), items.end(), ComparatorEffectOnly());
}

} // namespace zrf
