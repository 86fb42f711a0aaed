#include "LibUnstructGrid/Tests/XQHeapCounter.h"

#include "LibUnstructGrid/Base/XQHugePageBuffers.h"
#include "LibUnstructGrid/Base/XQMemoryWatcher.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace
{

std::atomic<int64_t> g_liveBytes{0};
std::atomic<int64_t> g_peakBytes{0};
std::atomic<int64_t> g_allocations{0};
std::atomic<int64_t> g_allocatedBytes{0};

// The failing allocation of the thread's FailAt: its allocations counted, and the one to fail (0: none).
thread_local bool t_counting = false;
thread_local int64_t t_allocations = 0;
thread_local int64_t t_failAt = 0;
thread_local bool t_failOnward = false;
thread_local bool t_failed = false;
// Only allocations of at least this many bytes are counted (and may fail); 0 counts every one.
thread_local std::size_t t_minBytes = 0;

// Counts one allocation of the thread of that size; false when it is the one to fail, or one after it while memory
// stays out (of any size).
bool MayAllocate(std::size_t bytes) noexcept
{
    if (!t_counting)
    {
        return true;
    }
    const bool counted = bytes >= t_minBytes;
    if (counted)
    {
        ++t_allocations;
    }
    if (t_failOnward && t_failed)
    {
        return false;
    }
    if (counted && t_failAt > 0 && t_allocations == t_failAt)
    {
        t_failed = true;
        return false;
    }
    return true;
}

void AddLive(int64_t bytes) noexcept
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    g_allocatedBytes.fetch_add(bytes, std::memory_order_relaxed);
    int64_t const live = g_liveBytes.fetch_add(bytes) + bytes;
    int64_t peak = g_peakBytes.load(std::memory_order_relaxed);
    while (live > peak && !g_peakBytes.compare_exchange_weak(peak, live, std::memory_order_relaxed))
    {
    }
}

void* HeapTake(std::size_t size, std::size_t alignment) noexcept
{
    if (!MayAllocate(size))
    {
        return nullptr;
    }
    void* p = nullptr;
    if (alignment <= alignof(std::max_align_t))
    {
        p = std::malloc(size > 0 ? size : 1);
    }
    else if (posix_memalign(&p, std::max(alignment, sizeof(void*)), size > 0 ? size : 1) != 0)
    {
        p = nullptr;
    }
    if (p)
    {
        AddLive(static_cast<int64_t>(malloc_usable_size(p)));
    }
    return p;
}

void HeapGive(void* p) noexcept
{
    if (p)
    {
        g_liveBytes.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)));
        std::free(p);
    }
}

void* HeapTakeOrThrow(std::size_t size, std::size_t alignment)
{
    void* p = HeapTake(size, alignment);
    if (!p)
    {
        throw std::bad_alloc();
    }
    return p;
}

// The library's memory beside operator new, as it reports it.
bool WatchedTake(std::size_t bytes)
{
    if (!MayAllocate(bytes))
    {
        return false;
    }
    AddLive(static_cast<int64_t>(bytes));
    return true;
}

void WatchedGive(std::size_t bytes)
{
    g_liveBytes.fetch_sub(static_cast<int64_t>(bytes));
}

XQDetail::XQMemoryWatcher const g_watcher = {&WatchedTake, &WatchedGive};

// Watches the library's other roads from the first scope on, and gives back all memory kept for reuse (the huge
// page buffers, every thread's spare working blocks and merge tables), which was taken before and would be
// handed out again unseen: a computation then takes each block it needs within the scope, whatever ran before.
void StartWatching()
{
    XQDetail::setMemoryWatcher(&g_watcher);
    XQReturnFreedMemory();
}

} // namespace

void* operator new(std::size_t size)
{
    return HeapTakeOrThrow(size, 0);
}

void* operator new[](std::size_t size)
{
    return HeapTakeOrThrow(size, 0);
}

void* operator new(std::size_t size, std::nothrow_t const&) noexcept
{
    return HeapTake(size, 0);
}

void* operator new[](std::size_t size, std::nothrow_t const&) noexcept
{
    return HeapTake(size, 0);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return HeapTakeOrThrow(size, static_cast<std::size_t>(alignment));
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return HeapTakeOrThrow(size, static_cast<std::size_t>(alignment));
}

void* operator new(std::size_t size, std::align_val_t alignment, std::nothrow_t const&) noexcept
{
    return HeapTake(size, static_cast<std::size_t>(alignment));
}

void* operator new[](std::size_t size, std::align_val_t alignment, std::nothrow_t const&) noexcept
{
    return HeapTake(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* p) noexcept
{
    HeapGive(p);
}

void operator delete[](void* p) noexcept
{
    HeapGive(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    HeapGive(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    HeapGive(p);
}

void operator delete(void* p, std::nothrow_t const&) noexcept
{
    HeapGive(p);
}

void operator delete[](void* p, std::nothrow_t const&) noexcept
{
    HeapGive(p);
}

void operator delete(void* p, std::align_val_t) noexcept
{
    HeapGive(p);
}

void operator delete[](void* p, std::align_val_t) noexcept
{
    HeapGive(p);
}

void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    HeapGive(p);
}

void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    HeapGive(p);
}

void operator delete(void* p, std::align_val_t, std::nothrow_t const&) noexcept
{
    HeapGive(p);
}

void operator delete[](void* p, std::align_val_t, std::nothrow_t const&) noexcept
{
    HeapGive(p);
}

namespace XQHeapCounter
{

Scope::Scope()
{
    StartWatching();
    m_base = g_liveBytes.load();
    g_peakBytes.store(m_base);
    m_allocationsBase = g_allocations.load();
    m_allocatedBytesBase = g_allocatedBytes.load();
}

int64_t Scope::PeakBytes() const
{
    return g_peakBytes.load() - m_base;
}

Cost Scope::Taken() const
{
    Cost cost;
    cost.peakBytes = PeakBytes();
    cost.allocations = g_allocations.load() - m_allocationsBase;
    cost.allocatedBytes = g_allocatedBytes.load() - m_allocatedBytesBase;
    XQReturnFreedMemory();
    cost.heldBytes = g_liveBytes.load() - m_base;
    return cost;
}

FailAt::FailAt(int64_t failAt, Then then, std::size_t minBytes)
{
    StartWatching();
    t_allocations = 0;
    t_failAt = failAt;
    t_failOnward = then == Then::FailToo;
    t_failed = false;
    t_minBytes = minBytes;
    t_counting = true;
}

FailAt::~FailAt()
{
    t_counting = false;
    t_failAt = 0;
    t_failOnward = false;
    t_minBytes = 0;
}

int64_t FailAt::Allocations() const
{
    return t_allocations;
}

bool FailAt::Failed() const
{
    return t_failed;
}

} // namespace XQHeapCounter
