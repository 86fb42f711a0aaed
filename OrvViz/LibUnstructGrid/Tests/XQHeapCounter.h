#pragma once

// The memory taken by the library's test executable, for tests that bound what a computation or a reader may
// allocate, and that make an allocation fail on purpose. Counted are the blocks of every global operator new
// (aligned ones included), by the size the allocator gives each, and the blocks the library takes beside it
// (the mappings under huge page buffers and the extractions' working memory), which it reports through its
// memory watcher. Counted on every thread.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace XQHeapCounter
{

/// What a computation cost, on every thread: the most bytes live at once and the bytes still live at its end
/// (above those live as it started), and the blocks it allocated and their bytes, freed or not.
struct Cost
{
    int64_t peakBytes = 0;
    int64_t heldBytes = 0;
    int64_t allocations = 0;
    int64_t allocatedBytes = 0;
};

/// While it lives, follows the bytes live above those live when it was made, and keeps their peak, and counts
/// the blocks allocated and their bytes. The memory kept for reuse (XQReturnFreedMemory) is given back first, so
/// that every block taken within the scope is seen. Scopes do not nest: a new one starts the peak again.
class Scope
{
public:
    Scope();
    Scope(Scope const&) = delete;
    Scope& operator=(Scope const&) = delete;

    /// The most bytes live at once since the scope was made, above those live then.
    int64_t PeakBytes() const;
    /// The peak, the bytes live now above those live as the scope was made, and the blocks and bytes allocated
    /// since; the memory kept for reuse is given back first, so that what a computation left there is not held.
    Cost Taken() const;

private:
    int64_t m_base;
    int64_t m_allocationsBase;
    int64_t m_allocatedBytesBase;
};

/// While it lives, counts the allocations its thread makes (every operator new, and every block the library
/// reports to its memory watcher) and makes the failAt-th of them fail, as when the system has no memory: the
/// throwing operator new and the library's other roads throw std::bad_alloc, the non-throwing operator new
/// returns null. failAt 0 makes none fail, for counting the allocations of a computation. Every store of
/// memory kept for reuse (the huge page buffers, each thread's spare working blocks and merge tables) is
/// emptied first (XQReturnFreedMemory), so that a computation makes the same allocations, each one that can
/// fail, whatever ran before it. With minBytes, only the allocations of at least that many bytes are counted and
/// the failAt-th of them fails, as when the system has memory for small blocks but not for a picture. Does not
/// nest.
class FailAt
{
public:
    /// What becomes of the allocations after the failed one.
    enum class Then
    {
        Succeed, ///< they are made: the memory came back at once
        FailToo  ///< they fail as well: the system stays without memory
    };
    explicit FailAt(int64_t failAt, Then then = Then::Succeed, std::size_t minBytes = 0);
    ~FailAt();
    FailAt(FailAt const&) = delete;
    FailAt& operator=(FailAt const&) = delete;

    /// The allocations counted so far, the failed one included.
    int64_t Allocations() const;
    /// Whether the failAt-th allocation was reached (and failed).
    bool Failed() const;
};

/// Calls each(failAt, then) for a spread of at most samples of a road's allocations (every one of a shorter road),
/// each with the memory back at once and with it staying out, under a trace that names the allocation.
template <class Each>
void ForSampledFailures(int64_t allocations, int64_t samples, Each each)
{
    const int64_t step = std::max<int64_t>(1, allocations / std::max<int64_t>(1, samples));
    for (int64_t n = 1; n <= allocations; n += step)
    {
        for (FailAt::Then then : {FailAt::Then::Succeed, FailAt::Then::FailToo})
        {
            SCOPED_TRACE("allocation " + std::to_string(n) +
                         (then == FailAt::Then::Succeed ? ", memory back" : ", memory out"));
            each(n, then);
        }
    }
}

} // namespace XQHeapCounter
