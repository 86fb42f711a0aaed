#pragma once

#include <cstddef>

namespace zrf {

// Times (seconds) and counts of one or more renderings, with a history of recent total draw times.
class PerformanceInfo
{
public:
    static const int NUM_PERFORMANCE_HISTORY_ITEMS = 10;

    PerformanceInfo();

    // Times and counts 0, history unset.
    void clear();
    // Times and counts 0; the history is kept.
    void resetCurrentTimers();
    // Adds the other record's times and counts, then stores the running total draw time in the history.
    void update(const PerformanceInfo& other);
    // Mean of the set history entries; 0 when none is set.
    double averageTotalDrawTime() const;

    double totalDrawTime;
    double computeVisiblePartsTime;
    double buildRenderQueueTime;
    double sortRenderQueueTime;
    double renderEngineTime;
    size_t visiblePartsCount;
    size_t renderedPartsCount;
    size_t vertexCount;
    size_t triangleCount;
    size_t openGLPrimitiveCount;
    size_t applyRenderStateCount;
    size_t shaderProgramChangesCount;

private:
    double m_totalDrawTimeHistory[NUM_PERFORMANCE_HISTORY_ITEMS];
    int m_nextHistoryItem;
};

} // namespace zrf
