#pragma once

// The judge of a reader's road through a file with hostile values: its cost against its inert twin's, the same
// file with the hostile values where no reader reads them (so that it holds, and the reader parses, the same
// bytes), read just before it in the same process. Each measure may pass the twin's by a fixed noise, and by
// what the reader is known to cost beyond it for that file; nothing scales with the hostile bytes, so that a
// copy of a hostile value kept or made on the way shows. Shared by the block-file and the container readers'
// sweeps.

#include "LibUnstructGrid/Tests/XQHeapCounter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace XQTwinCost
{

/// The measures of a road (XQHeapCounter::Cost).
enum class Measure
{
    PEAK,      ///< bytes live at the road's peak
    HELD,      ///< bytes live at its end
    BLOCKS,    ///< blocks allocated
    ALLOCATED  ///< bytes allocated in all
};

/// How far a road may pass its twin's in each measure when the two differ in nothing the reader keeps.
struct Noise
{
    int64_t peakBytes = 0;
    int64_t heldBytes = 0;
    int64_t allocations = 0;
    int64_t allocatedBytes = 0;
};

/// A cost the reader is known to take beyond the twin's, for the files whose name holds the text given: the road
/// may pass the twin's by the figure in that measure, and no further. Each is a fault to mend, or a road the
/// hostile value takes that the twin does not; the list that holds it says why it is there.
struct KnownCost
{
    char const* file;
    Measure measure;
    int64_t excess;
};

/// The known costs of the list that apply to the file named so.
std::vector<KnownCost> KnownFor(std::string const& file, std::vector<KnownCost> const& list);

/// What of the road's cost passes the twin's by more than the noise and the known costs, one line each with
/// both figures; empty when it holds.
std::string Faults(XQHeapCounter::Cost const& cost, XQHeapCounter::Cost const& twin, Noise const& noise,
                   std::vector<KnownCost> const& known = std::vector<KnownCost>());

/// The cost in one line ("12.3 MiB at the peak, ...").
std::string Line(XQHeapCounter::Cost const& cost);

/// The most by which each measure of b passes a's (never below 0): the spread of two roads of one file.
XQHeapCounter::Cost Spread(XQHeapCounter::Cost const& a, XQHeapCounter::Cost const& b);

} // namespace XQTwinCost
