/*
 * Compares the heap cost of one run with that of its twin and words the result for a test message.
 * A caller first narrows its list of known costs with KnownFor, then hands the outcome to Faults,
 * which does not look at file names itself. The functions keep no state.
 */
#include "LibUnstructGrid/Tests/XQTwinCost.h"

#include <algorithm>
#include <cstdio>

namespace
{

std::string Mib(int64_t bytes)
{
    char text[64];
    // Two decimals hide small amounts: a difference of 5000 bytes prints as 0.00 MiB though it may
    // still be a fault.
    std::snprintf(text, sizeof(text), "%.2f MiB", static_cast<double>(bytes) / (1 << 20));
    return text;
}

std::string Count(int64_t count)
{
    return std::to_string(count);
}

} // namespace

namespace XQTwinCost
{

std::vector<KnownCost> KnownFor(std::string const& file, std::vector<KnownCost> const& list)
{
    std::vector<KnownCost> known;
    for (KnownCost const& cost : list)
    {
        // A plain substring match, so an empty text applies to every file, and several entries may
        // apply to one.
        if (file.find(cost.file) != std::string::npos)
        {
            known.push_back(cost);
        }
    }
    return known;
}

std::string Faults(XQHeapCounter::Cost const& cost, XQHeapCounter::Cost const& twin, Noise const& noise,
                   std::vector<KnownCost> const& known)
{
    struct Judged
    {
        Measure measure;
        int64_t XQHeapCounter::Cost::*count;
        int64_t noise;
        std::string (*text)(int64_t);
        char const* what;
    };
    Judged const measures[] = {
        {Measure::PEAK, &XQHeapCounter::Cost::peakBytes, noise.peakBytes, &Mib, "held at its peak"},
        {Measure::HELD, &XQHeapCounter::Cost::heldBytes, noise.heldBytes, &Mib, "held at its end"},
        {Measure::BLOCKS, &XQHeapCounter::Cost::allocations, noise.allocations, &Count, "blocks allocated"},
        {Measure::ALLOCATED, &XQHeapCounter::Cost::allocatedBytes, noise.allocatedBytes, &Mib, "allocated in all"},
    };
    std::string faults;
    for (Judged const& judged : measures)
    {
        int64_t limit = twin.*judged.count + judged.noise;
        // Excesses for the same measure add up. With a twin at 1000 blocks, a noise of 10 and a
        // known 5, the limit is 1015: 1015 passes, 1016 is reported as "by 16", counted from the
        // twin and not from the limit. The loop variable hides the parameter cost until the loop
        // ends.
        for (KnownCost const& cost : known)
        {
            limit += cost.measure == judged.measure ? cost.excess : 0;
        }
        if (cost.*judged.count > limit)
        {
            faults += judged.text(cost.*judged.count) + " " + judged.what + ", the twin " + judged.text(twin.*judged.count) +
                      " (by " + judged.text(cost.*judged.count - twin.*judged.count) + ")\n";
        }
    }
    return faults;
}

std::string Line(XQHeapCounter::Cost const& cost)
{
    return Mib(cost.peakBytes) + " at the peak, " + Mib(cost.heldBytes) + " held at the end, " + Count(cost.allocations) +
           " blocks, " + Mib(cost.allocatedBytes) + " allocated";
}

XQHeapCounter::Cost Spread(XQHeapCounter::Cost const& a, XQHeapCounter::Cost const& b)
{
    XQHeapCounter::Cost spread;
    // One-sided: where a is the larger the result is 0, so swapping the arguments changes it.
    spread.peakBytes = std::max<int64_t>(0, b.peakBytes - a.peakBytes);
    spread.heldBytes = std::max<int64_t>(0, b.heldBytes - a.heldBytes);
    spread.allocations = std::max<int64_t>(0, b.allocations - a.allocations);
    spread.allocatedBytes = std::max<int64_t>(0, b.allocatedBytes - a.allocatedBytes);
    return spread;
}

} // namespace XQTwinCost
