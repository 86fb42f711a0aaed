#include "RoadHeapMeter.h"

#include "LibCore/Tests/Support/zrfAllocationHook.h"

#include <atomic>

namespace approad {

namespace {

std::atomic<int64_t> g_live{0};
std::atomic<int64_t> g_peak{0};
std::atomic<int64_t> g_allocations{0};

void roadHeld(std::ptrdiff_t change)
{
    const int64_t live = g_live.fetch_add(static_cast<int64_t>(change), std::memory_order_relaxed) + change;
    int64_t peak = g_peak.load(std::memory_order_relaxed);
    while (live > peak && !g_peak.compare_exchange_weak(peak, live, std::memory_order_relaxed))
    {
    }
}

void roadAllocated(const volatile void*, std::size_t)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
}

class RoadHeapMeter : public RoadCostMeter
{
public:
    void restart() override
    {
        g_live.store(0);
        g_peak.store(0);
        g_allocations.store(0);
    }
    int64_t peakBytes() const override { return g_peak.load(); }
    int64_t allocations() const override { return g_allocations.load(); }
};

} // namespace

RoadCostMeter* roadHeapMeter()
{
    static RoadHeapMeter meter;
    static const bool installed = zrftest::installHeldBytesHook(&roadHeld) && zrftest::installAllocationHook(&roadAllocated);
    return installed ? &meter : nullptr;
}

} // namespace approad
