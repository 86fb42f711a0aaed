#include "LibUnstructGrid/Base/XQHugePageBuffers.h"

#include "LibUnstructGrid/Base/XQKeptMemoryStore.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Base/XQMemoryWatcher.h"

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// The size the sanitizer's allocator was asked for (its runtime has it; not every compiler ships its header).
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* p);
#endif

namespace XQDetail {

namespace {

// Released buffers kept for reuse: at most KEEP_BUFFERS of them and KEEP_BYTES in all, none larger than
// KEEP_ONE_BYTES (the heap, too, returns freed blocks that large to the system at once). The store is one for
// the whole process, whatever the number of models and threads. While a model is open, its arrays freed and
// taken again (a state's values replaced by the next state's, neighbours found again) find their pages in place:
// 64 MB holds the large arrays of a state of a model of about a million nodes (a vector per node is 24 MB
// there). Closing a model gives them all back (XQReturnFreedMemory), so that they are held only while a model
// that may want them is open.
constexpr size_t KEEP_BUFFERS = 8;
constexpr size_t KEEP_BYTES = size_t(64) << 20;
constexpr size_t KEEP_ONE_BYTES = size_t(32) << 20;

struct KeptBuffer
{
    void* p;
    size_t bytes;
};

// Of fixed room: a release, which may come from a destructor while memory runs out, never allocates.
struct KeptBuffers
{
    std::mutex mutex;
    KeptBuffer buffers[KEEP_BUFFERS] = {}; // oldest first
    size_t count = 0;
    size_t bytes = 0;
};

// Never destroyed: arrays may be released during the destruction of other statics.
KeptBuffers& Kept()
{
    static KeptBuffers* kept = new KeptBuffers;
    return *kept;
}

} // namespace

void* mapAlignedPages(size_t mapped)
{
    const size_t reserved = mapped + XQ_HUGE_PAGE_BYTES;
    watchTake(mapped);
    void* p = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
        watchGive(mapped);
        throw std::bad_alloc();
    }
    // Only the aligned part is kept.
    const uintptr_t first = reinterpret_cast<uintptr_t>(p);
    const uintptr_t begin = (first + XQ_HUGE_PAGE_BYTES - 1) & ~(XQ_HUGE_PAGE_BYTES - 1);
    const uintptr_t end = begin + mapped;
    if (begin > first) {
        munmap(p, begin - first);
    }
    if (first + reserved > end) {
        munmap(reinterpret_cast<void*>(end), first + reserved - end);
    }
#ifdef MADV_HUGEPAGE
    // Advice only: where the kernel does not take it the buffer keeps its normal pages.
    madvise(reinterpret_cast<void*>(begin), mapped, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(begin);
}

void unmapAlignedPages(void* p, size_t mapped)
{
    munmap(p, mapped);
    watchGive(mapped);
}

namespace {

// The memory of a huge page buffer of mapped bytes (a size hugePageBufferBytes gives).
void* MapBuffer(size_t mapped)
{
#if defined(__SANITIZE_ADDRESS__)
    return ::operator new[](mapped, std::align_val_t(XQ_HUGE_PAGE_BYTES));
#else
    return mapAlignedPages(mapped);
#endif
}

void UnmapBuffer(void* p, size_t mapped)
{
#if defined(__SANITIZE_ADDRESS__)
    ZRF_ASSERT(__sanitizer_get_allocated_size(p) == mapped);
    ::operator delete[](p, std::align_val_t(XQ_HUGE_PAGE_BYTES));
#else
    unmapAlignedPages(p, mapped);
#endif
}

// Unmaps buffers no longer kept.
void UnmapBuffers(KeptBuffer const* buffers, size_t count)
{
    for (size_t k = 0; k < count; ++k) {
        KeptBuffer const& buffer = buffers[k];
#if defined(__SANITIZE_ADDRESS__)
        __asan_unpoison_memory_region(buffer.p, buffer.bytes);
#endif
        UnmapBuffer(buffer.p, buffer.bytes);
    }
}

} // namespace

void* takeHugePageBuffer(size_t bytes)
{
    const size_t mapped = hugePageBufferBytes(bytes);
    {
        KeptBuffers& kept = Kept();
        std::lock_guard<std::mutex> lock(kept.mutex);
        for (size_t k = kept.count; k-- > 0;) {
            if (kept.buffers[k].bytes == mapped) {
                void* p = kept.buffers[k].p;
                std::copy(kept.buffers + k + 1, kept.buffers + kept.count, kept.buffers + k);
                --kept.count;
                kept.bytes -= mapped;
#if defined(__SANITIZE_ADDRESS__)
                __asan_unpoison_memory_region(p, mapped);
#endif
                return p;
            }
        }
    }
    return MapBuffer(mapped);
}

void releaseHugePageBuffer(void* p, size_t bytes)
{
    if (!p) {
        return;
    }
    const size_t mapped = hugePageBufferBytes(bytes);
    if (mapped > KEEP_ONE_BYTES || !XQKeptMemoryStore::KeepingWanted()) {
        UnmapBuffer(p, mapped);
        return;
    }
    KeptBuffer dropped[KEEP_BUFFERS];
    size_t drop = 0;
    {
        KeptBuffers& kept = Kept();
        std::lock_guard<std::mutex> lock(kept.mutex);
        size_t keptBytes = kept.bytes;
        while (drop < kept.count && (kept.count - drop >= KEEP_BUFFERS || keptBytes + mapped > KEEP_BYTES)) {
            keptBytes -= kept.buffers[drop].bytes;
            ++drop;
        }
        std::copy(kept.buffers, kept.buffers + drop, dropped);
        std::copy(kept.buffers + drop, kept.buffers + kept.count, kept.buffers);
        kept.count -= drop;
        kept.buffers[kept.count++] = KeptBuffer{p, mapped};
        kept.bytes = keptBytes + mapped;
#if defined(__SANITIZE_ADDRESS__)
        // A use of the array after its release reads poisoned memory, as it would have read freed memory.
        __asan_poison_memory_region(p, mapped);
#endif
    }
    UnmapBuffers(dropped, drop);
}

void trimHugePageBuffers()
{
    KeptBuffer dropped[KEEP_BUFFERS];
    size_t count = 0;
    {
        KeptBuffers& kept = Kept();
        std::lock_guard<std::mutex> lock(kept.mutex);
        count = kept.count;
        std::copy(kept.buffers, kept.buffers + count, dropped);
        kept.count = 0;
        kept.bytes = 0;
    }
    UnmapBuffers(dropped, count);
}

size_t keptHugePageBufferBytes()
{
    KeptBuffers& kept = Kept();
    std::lock_guard<std::mutex> lock(kept.mutex);
    return kept.bytes;
}

size_t keptHugePageBufferCount()
{
    KeptBuffers& kept = Kept();
    std::lock_guard<std::mutex> lock(kept.mutex);
    return kept.count;
}

size_t maxKeptHugePageBuffers()
{
    return KEEP_BUFFERS;
}

size_t maxKeptHugePageBufferBytes()
{
    return KEEP_BYTES;
}

size_t maxKeptHugePageBufferOneBytes()
{
    return KEEP_ONE_BYTES;
}

} // namespace XQDetail

// Called when a model is closed (its owners' last release), and between the runs of a measurement; any
// thread may call it.
void XQReturnFreedMemory()
{
    XQDetail::trimHugePageBuffers();
    XQKeptMemoryStore::ReturnAllKept();
    malloc_trim(0);
}

size_t XQKeptMemoryBytes()
{
    return XQDetail::keptHugePageBufferBytes() + XQKeptMemoryStore::AllKeptBytes();
}
