#include "LibUnstructGrid/Tests/XQHeapCounter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{

std::atomic<int64_t> g_liveBytes{0};
std::atomic<int64_t> g_peakBytes{0};

void* HeapTake(std::size_t size) noexcept
{
    void* p = std::malloc(size > 0 ? size : 1);
    if (p)
    {
        int64_t const live = g_liveBytes.fetch_add(static_cast<int64_t>(malloc_usable_size(p))) +
                             static_cast<int64_t>(malloc_usable_size(p));
        int64_t peak = g_peakBytes.load(std::memory_order_relaxed);
        while (live > peak && !g_peakBytes.compare_exchange_weak(peak, live, std::memory_order_relaxed))
        {
        }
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

void* HeapTakeOrThrow(std::size_t size)
{
    void* p = HeapTake(size);
    if (!p)
    {
        throw std::bad_alloc();
    }
    return p;
}

} // namespace

void* operator new(std::size_t size)
{
    return HeapTakeOrThrow(size);
}

void* operator new[](std::size_t size)
{
    return HeapTakeOrThrow(size);
}

void* operator new(std::size_t size, std::nothrow_t const&) noexcept
{
    return HeapTake(size);
}

void* operator new[](std::size_t size, std::nothrow_t const&) noexcept
{
    return HeapTake(size);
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

namespace XQHeapCounter
{

Scope::Scope()
    : m_base(g_liveBytes.load())
{
    g_peakBytes.store(m_base);
}

int64_t Scope::PeakBytes() const
{
    return g_peakBytes.load() - m_base;
}

} // namespace XQHeapCounter
