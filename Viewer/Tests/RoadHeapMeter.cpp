#include "RoadHeapMeter.h"

#include "LibCore/Tests/Support/zrfAllocationHook.h"
#include "LibCore/zrfWorkCounter.h"

#include <algorithm>
#include <atomic>

namespace approad {

namespace {

std::atomic<int64_t> g_live{0};
std::atomic<int64_t> g_peak{0};
std::atomic<int64_t> g_allocations{0};
std::atomic<int64_t> g_allocatedBytes{0};
std::atomic<int64_t> g_workUnits{0};
// Inside a draw call of the driver, on this thread: what the driver allocates there is not the program's.
thread_local int t_drawing = 0;

// A draw call handed to the driver: a software driver compiles and caches the code of a drawing state the first
// time a draw meets it, which one road's draws meet before another's do. What the call allocates there is the
// driver's and is left out of the bytes allocated; what a draw costs is counted in work units.
class RoadDriverDraw
{
public:
    explicit RoadDriverDraw(int count)
    {
        g_workUnits.fetch_add(1 + std::max(count, 0), std::memory_order_relaxed);
        ++t_drawing;
    }
    ~RoadDriverDraw() { --t_drawing; }
    RoadDriverDraw(const RoadDriverDraw&) = delete;
    RoadDriverDraw& operator=(const RoadDriverDraw&) = delete;
};

void roadHeld(std::ptrdiff_t change)
{
    const int64_t live = g_live.fetch_add(static_cast<int64_t>(change), std::memory_order_relaxed) + change;
    int64_t peak = g_peak.load(std::memory_order_relaxed);
    while (live > peak && !g_peak.compare_exchange_weak(peak, live, std::memory_order_relaxed))
    {
    }
}

void roadAllocated(const volatile void*, std::size_t bytes)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (t_drawing == 0) g_allocatedBytes.fetch_add(static_cast<int64_t>(bytes), std::memory_order_relaxed);
}

class RoadHeapMeter : public RoadCostMeter
{
public:
    void restart() override
    {
        g_live.store(0);
        g_peak.store(0);
        g_allocations.store(0);
        g_allocatedBytes.store(0);
        g_workUnits.store(0);
        m_dataWorkAtRestart = zrf::WorkCounter::units();
    }
    int64_t peakBytes() const override { return g_peak.load(); }
    int64_t heldBytes() const override { return g_live.load(); }
    int64_t allocations() const override { return g_allocations.load(); }
    int64_t allocatedBytes() const override { return g_allocatedBytes.load(); }
    int64_t workUnits() const override { return g_workUnits.load(); }
    int64_t dataWork() const override { return zrf::WorkCounter::units() - m_dataWorkAtRestart; }

private:
    int64_t m_dataWorkAtRestart = 0;
};

} // namespace

RoadCostMeter* roadHeapMeter()
{
    static RoadHeapMeter meter;
    static const bool installed = zrftest::installHeldBytesHook(&roadHeld) && zrftest::installAllocationHook(&roadAllocated);
    return installed ? &meter : nullptr;
}

void RoadCountingBackend::glDrawArrays(unsigned int mode, int first, int count)
{
    const RoadDriverDraw draw(count);
    OpenGLFunctionsBackend_qt5::glDrawArrays(mode, first, count);
}

void RoadCountingBackend::glDrawElements(unsigned int mode, int count, unsigned int type, const void* indices)
{
    const RoadDriverDraw draw(count);
    OpenGLFunctionsBackend_qt5::glDrawElements(mode, count, type, indices);
}

void RoadCountingBackend::glDrawRangeElements(unsigned int mode, unsigned int start, unsigned int end, int count,
                                              unsigned int type, const void* indices)
{
    const RoadDriverDraw draw(count);
    OpenGLFunctionsBackend_qt5::glDrawRangeElements(mode, start, end, count, type, indices);
}

} // namespace approad
