#pragma once

#include <cstdint>

namespace orv {
namespace vis {

// Timings and counters of a view's last frame, filled by View::lastRenderingPerformanceInfo().
// Times are in seconds. A default record holds zeros.
struct PerformanceInfo
{
    double totalDrawTime = 0.0;
    // Mean total draw time over the recent frames.
    double averageTotalDrawTime = 0.0;
    double computeVisiblePartsTime = 0.0;
    double buildRenderQueueTime = 0.0;
    double sortRenderQueueTime = 0.0;
    double renderEngineTime = 0.0;
    // Renderings in the view's render sequence.
    uint64_t renderingCount = 0;
    uint64_t visiblePartsCount = 0;
    uint64_t renderedPartsCount = 0;
    uint64_t vertexCount = 0;
    uint64_t triangleCount = 0;
    uint64_t openGLPrimitiveCount = 0;
    uint64_t applyRenderStateCount = 0;
    uint64_t shaderProgramChangeCount = 0;
    // Buffer objects of the viewer context's resources, and their memory in MiB; written only when
    // the attached viewer has a context with a resource manager.
    uint64_t bufferObjectCount = 0;
    double bufferObjectMemoryMB = 0.0;
};

} // namespace vis
} // namespace orv
