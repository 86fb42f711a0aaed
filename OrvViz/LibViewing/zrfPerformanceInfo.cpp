/*
 * Sums up timings and counters and derives a mean draw time from a ring of recent values. Each
 * update adds another record and writes the running total at m_nextHistoryItem, which then wraps
 * to 0 after the last slot.
 */
#include "LibViewing/zrfPerformanceInfo.h"

#include "LibCore/zrfAssert.h"

#include <limits>

namespace zrf {

namespace {
// Marks an empty slot. It is stored and compared unchanged, so the exact floating-point comparison
// is reliable.
const double kPerformanceUnsetHistory = std::numeric_limits<double>::max();
} // namespace

PerformanceInfo::PerformanceInfo()
{
    clear();
}

void PerformanceInfo::clear()
{
    resetCurrentTimers();
    for (double& entry : m_totalDrawTimeHistory) entry = kPerformanceUnsetHistory;
    m_nextHistoryItem = 0;
}

void PerformanceInfo::resetCurrentTimers()
{
    totalDrawTime = 0.0;
    computeVisiblePartsTime = 0.0;
    buildRenderQueueTime = 0.0;
    sortRenderQueueTime = 0.0;
    renderEngineTime = 0.0;
    visiblePartsCount = 0;
    renderedPartsCount = 0;
    vertexCount = 0;
    triangleCount = 0;
    openGLPrimitiveCount = 0;
    applyRenderStateCount = 0;
    shaderProgramChangesCount = 0;
}

void PerformanceInfo::update(const PerformanceInfo& other)
{
    totalDrawTime += other.totalDrawTime;
    computeVisiblePartsTime += other.computeVisiblePartsTime;
    buildRenderQueueTime += other.buildRenderQueueTime;
    sortRenderQueueTime += other.sortRenderQueueTime;
    renderEngineTime += other.renderEngineTime;
    visiblePartsCount += other.visiblePartsCount;
    renderedPartsCount += other.renderedPartsCount;
    vertexCount += other.vertexCount;
    triangleCount += other.triangleCount;
    openGLPrimitiveCount += other.openGLPrimitiveCount;
    applyRenderStateCount += other.applyRenderStateCount;
    shaderProgramChangesCount += other.shaderProgramChangesCount;

    ZRF_ASSERT_RETURN(m_nextHistoryItem >= 0 && m_nextHistoryItem < NUM_PERFORMANCE_HISTORY_ITEMS);
    // Stores the sum since the last reset, not the other record's own time: updates of 0.1 and 0.2
    // without a reset store 0.1 and 0.3.
    m_totalDrawTimeHistory[m_nextHistoryItem] = totalDrawTime;
    m_nextHistoryItem = (m_nextHistoryItem + 1) % NUM_PERFORMANCE_HISTORY_ITEMS;
}

double PerformanceInfo::averageTotalDrawTime() const
{
    double sum = 0.0;
    int count = 0;
    for (double entry : m_totalDrawTimeHistory)
    {
        // Empty slots would swamp the sum; with three slots set, the divisor is 3, not 10.
        if (entry == kPerformanceUnsetHistory) continue;
        sum += entry;
        ++count;
    }
    return count > 0 ? sum / count : 0.0;
}

} // namespace zrf
