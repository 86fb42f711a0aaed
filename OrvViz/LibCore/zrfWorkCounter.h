#pragma once

#include <atomic>
#include <cstdint>

namespace zrf {

// A count of the work the program does on a file's data, the same on every machine and at every load: the places
// every loop over that data goes through (a property set's lookup and its collection's walks, an XML document's
// attribute, text and child reads, a block reader's lines, entries and values, a label's glyphs measured or laid
// out) add the entries they visit. A loop added over the data, one that allocates nothing too, shows in it as the
// entries it visits; a test reads it before and after what it judges. Counted on every thread (a relaxed atomic:
// one locked add a call, which the places that visit many entries make once for all of them).
class WorkCounter
{
public:
    // Counts units of work more (entries visited).
    static void add(int64_t units) { s_units.fetch_add(units, std::memory_order_relaxed); }
    // The units counted since the process started, on every thread.
    static int64_t units() { return s_units.load(std::memory_order_relaxed); }

private:
    static std::atomic<int64_t> s_units;
};

} // namespace zrf
