#pragma once

#include <cstdint>

namespace zrf {

// What the machine can give the process now, for a check made before a large block of work is begun (a capture,
// a picture, the frames of an animation): a check of the address space alone lets through work the system then
// has no memory for.
class MemoryAvailable
{
public:
    /// Whether the process can have bytes more at once now. Each of these must take them:
    /// - the address space left to the process: bytes are mapped as the allocator maps a large block, then given
    ///   back, and under a limit of its address space (RLIMIT_AS) what the process maps already is counted;
    /// - the memory the system has: MemAvailable and SwapFree of /proc/meminfo;
    /// - the room under the memory limit of the process's control group (version 2 memory.max less
    ///   memory.current, or version 1 memory.limit_in_bytes less memory.usage_in_bytes), when one is set.
    /// figure (may be null) receives the least of the amounts found, in bytes, for the log of a refusal;
    /// UINT64_MAX when none could be read (no limit and no /proc). Takes no memory of the heap.
    static bool canHave(uint64_t bytes, uint64_t* figure = nullptr);

    /// The amount canHave compares bytes with: the least of the address space left, the system's memory and the
    /// room under the control group's limit; UINT64_MAX when none could be read.
    static uint64_t figure();

    /// The address space the process maps now, in bytes (/proc/self/statm); 0 when the system does not say.
    /// Takes no memory of the heap.
    static uint64_t mapped();
};

} // namespace zrf
