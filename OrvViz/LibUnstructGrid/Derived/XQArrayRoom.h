#pragma once

#include "LibUnstructGrid/Base/XQHugePageBuffers.h"
#include "LibUnstructGrid/Base/XQMemoryWatcher.h"
#include "LibUnstructGrid/Base/XQKeptMemoryStore.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

// Working memory of one extraction. A fresh page costs a fault on its first write, and the arrays of an
// extraction over a large model span thousands of pages; blocks from 256 KB up are therefore taken in whole
// 2 MB huge pages (where the kernel grants them), each faulted at once. Smaller blocks come from the heap.
namespace XQWorkMemoryDetail {

constexpr size_t HUGE_PAGE = XQDetail::XQ_HUGE_PAGE_BYTES;
constexpr size_t LARGE_BLOCK = size_t(256) << 10;

// The bytes a block of working memory of the given size takes: whole huge pages from LARGE_BLOCK on.
inline size_t BlockBytes(size_t bytes)
{
    bytes = std::max<size_t>(bytes, 1);
    return bytes < LARGE_BLOCK ? bytes : (bytes + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
}

// A block of working memory of at least bytes; throws std::bad_alloc when there is no memory. Given back by
// FreeBlock with the same bytes.
inline void* AllocateBlock(size_t bytes)
{
    const size_t taken = BlockBytes(bytes);
    XQDetail::watchTake(taken);
    void* p = taken < LARGE_BLOCK ? std::malloc(taken) : std::aligned_alloc(HUGE_PAGE, taken);
    if (!p) {
        XQDetail::watchGive(taken);
        throw std::bad_alloc();
    }
#ifdef MADV_HUGEPAGE
    if (taken >= LARGE_BLOCK) {
        // Advice only: where the kernel does not take it the block keeps its normal pages.
        madvise(p, taken, MADV_HUGEPAGE);
    }
#endif
    return p;
}

inline void FreeBlock(void* p, size_t bytes)
{
    if (p) {
        std::free(p);
        XQDetail::watchGive(BlockBytes(bytes));
    }
}

} // namespace XQWorkMemoryDetail

// Faults in the pages of a fresh block of bytes at p that is about to be written, in one call rather than
// one fault per page. Advice only: nothing changes where the kernel does not take it.
inline void XQPrefault(void const* p, size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    constexpr size_t PAGE = 4096;
    if (!p || bytes < XQWorkMemoryDetail::LARGE_BLOCK / 4) {
        return;
    }
    const uintptr_t begin = reinterpret_cast<uintptr_t>(p) & ~(PAGE - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(p) + bytes + PAGE - 1) & ~(PAGE - 1);
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)p;
    (void)bytes;
#endif
}

namespace XQWorkMemoryDetail {

// Whether the system gives huge pages to memory that asks for them (read once).
inline bool HugePagesOnAdvice()
{
    static const bool granted = [] {
        std::FILE* settings = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
        if (!settings) {
            return false;
        }
        char line[128] = {};
        const bool read = std::fgets(line, sizeof(line), settings) != nullptr;
        std::fclose(settings);
        return read && std::strstr(line, "[never]") == nullptr;
    }();
    return granted;
}

} // namespace XQWorkMemoryDetail

// Readies a fresh block of bytes at p that is about to be written whole (an array a reader fills): its 2 MB
// aligned interior asks for huge pages, and the small pages before and after it are faulted in at once, where
// they would otherwise fault page by page as they are written, each fault taking, clearing and accounting one
// small page. (An array of 2 MB or more has no such pages before its interior: it starts on a huge page of its
// own.) The huge pages are left to fault as the fill reaches them: each is cleared just before it is filled,
// so the fill finds it in the cache, where pages all cleared ahead have left it. Where the system gives no
// huge pages, every page is faulted in at once. Advice only, as XQPrefault.
inline void XQPrepareFresh(void* p, size_t bytes)
{
    constexpr size_t HUGE_PAGE = XQWorkMemoryDetail::HUGE_PAGE;
#ifdef MADV_HUGEPAGE
    const uintptr_t first = reinterpret_cast<uintptr_t>(p);
    const uintptr_t begin = (first + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
    const uintptr_t end = (first + bytes) & ~(HUGE_PAGE - 1);
    if (p && end > begin && madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE) == 0 &&
        XQWorkMemoryDetail::HugePagesOnAdvice()) {
        XQPrefault(p, begin - first);
        XQPrefault(reinterpret_cast<void*>(end), first + bytes - end);
        return;
    }
#endif
    XQPrefault(p, bytes);
}

// Number of bits set in x, for marks kept a bit per item (the processor's own count is not part of the base
// instruction set, and the library's stand-in is a call).
inline int XQBitCount(uint64_t x)
{
    x = x - ((x >> 1) & 0x5555555555555555ull);
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((x * 0x0101010101010101ull) >> 56);
}

// Asks the cache for the line holding p, ahead of a read. A hint only: an address outside any mapping is
// fine. Written so that a loop of nothing but these hints stays (the compiler may drop a loop without effects).
inline void XQPrefetch(void const* p)
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<char const*>(p)));
#else
    __builtin_prefetch(p);
#endif
}

namespace XQWorkMemoryDetail {

// Blocks of working memory a thread keeps from one extraction for its next: at most SPARE_BLOCKS of them and
// SPARE_BYTES in all. Freed when the thread ends, or by XQReturnFreedMemory from any thread (a model closed);
// none are kept while no model is open (XQKeptMemoryStore::KeepingWanted).
class SparePool final : public XQKeptMemoryStore
{
public:
    static constexpr int SPARE_BLOCKS = 16;
    static constexpr size_t SPARE_BYTES = size_t(32) << 20;

    SparePool() { Enlist(); }
    ~SparePool()
    {
        Withdraw();
        ReturnKept();
    }
    // The smallest block kept of at least bytes (out of the pool), else a fresh one of bytes; *size is set
    // to the block's size.
    void* Take(size_t bytes, size_t* size)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            int best = -1;
            for (int i = 0; i < m_count; ++i) {
                if (m_blocks[i].bytes >= bytes && (best < 0 || m_blocks[i].bytes < m_blocks[best].bytes)) {
                    best = i;
                }
            }
            if (best >= 0) {
                const Block block = m_blocks[best];
                m_blocks[best] = m_blocks[--m_count];
                m_total -= block.bytes;
                *size = block.bytes;
                return block.data;
            }
        }
        bytes = std::max<size_t>(bytes, 64);
        XQDetail::watchTake(bytes);
        void* p = std::malloc(bytes);
        if (!p) {
            XQDetail::watchGive(bytes);
            throw std::bad_alloc();
        }
        *size = bytes;
        return p;
    }
    // Keeps a block taken before while there is room, else frees it.
    void Give(void* data, size_t bytes)
    {
        if (!data) {
            return;
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_count < SPARE_BLOCKS && m_total + bytes <= SPARE_BYTES && KeepingWanted()) {
                m_blocks[m_count++] = Block{data, bytes};
                m_total += bytes;
                return;
            }
        }
        std::free(data);
        XQDetail::watchGive(bytes);
    }
    void ReturnKept() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (int i = 0; i < m_count; ++i) {
            std::free(m_blocks[i].data);
            XQDetail::watchGive(m_blocks[i].bytes);
        }
        m_count = 0;
        m_total = 0;
    }
    size_t KeptBytes() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_total;
    }
    // The number of blocks kept.
    int KeptBlocks() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_count;
    }
    static SparePool& OfThread()
    {
        thread_local SparePool pool;
        return pool;
    }

private:
    struct Block
    {
        void* data;
        size_t bytes;
    };
    // Taken by the thread's extractions and by whichever thread returns the memory kept.
    mutable std::mutex m_mutex;
    Block m_blocks[SPARE_BLOCKS] = {};
    int m_count = 0;
    size_t m_total = 0;
};

} // namespace XQWorkMemoryDetail

// Growable working room for plain items (unset until written) that the thread keeps when it is done, for the
// next room it asks for: the pages of a fresh block each cost a fault when first written, thousands of them
// for the working arrays of a large model, and a cut run again and again (a plane moved through a model) would
// pay them every time.
template <class T>
class XQSpareRoom
{
    static_assert(std::is_trivially_copyable<T>::value && std::is_trivially_destructible<T>::value,
                  "spare room holds plain items");

public:
    XQSpareRoom() = default;
    ~XQSpareRoom() { XQWorkMemoryDetail::SparePool::OfThread().Give(m_data, m_bytes); }
    XQSpareRoom(XQSpareRoom const&) = delete;
    XQSpareRoom& operator=(XQSpareRoom const&) = delete;

    // Room for n items, the first keep of them kept and the others unset.
    T* Reserve(size_t n, size_t keep = 0)
    {
        if (n > capacity()) {
            const size_t wanted = std::max(n, 2 * capacity());
            size_t bytes = 0;
            T* grown = static_cast<T*>(XQWorkMemoryDetail::SparePool::OfThread().Take(wanted * sizeof(T), &bytes));
            if (m_data) {
                std::memcpy(static_cast<void*>(grown), m_data, std::min(keep, capacity()) * sizeof(T));
                XQWorkMemoryDetail::SparePool::OfThread().Give(m_data, m_bytes);
            }
            m_data = grown;
            m_bytes = bytes;
        }
        return m_data;
    }
    T* data() { return m_data; }
    T const* data() const { return m_data; }
    size_t capacity() const { return m_bytes / sizeof(T); }

private:
    T* m_data = nullptr;
    size_t m_bytes = 0;
};

// One growable working array of plain items (unset until written) in working memory of its own.
template <class T>
class XQWorkBuffer
{
    static_assert(std::is_trivially_copyable<T>::value, "working buffers hold plain items");

public:
    XQWorkBuffer() = default;
    ~XQWorkBuffer() { XQWorkMemoryDetail::FreeBlock(m_data, m_capacity * sizeof(T)); }
    XQWorkBuffer(XQWorkBuffer const&) = delete;
    XQWorkBuffer& operator=(XQWorkBuffer const&) = delete;

    size_t size() const { return m_size; }
    T* data() { return m_data; }
    T const* data() const { return m_data; }
    T& operator[](size_t i) { return m_data[i]; }
    T const& operator[](size_t i) const { return m_data[i]; }
    size_t capacity() const { return m_capacity; }
    // Room for n items; the items kept, the others unset.
    void reserve(size_t n)
    {
        if (n <= m_capacity) {
            return;
        }
        T* grown = static_cast<T*>(XQWorkMemoryDetail::AllocateBlock(n * sizeof(T)));
        if (m_size > 0) {
            std::memcpy(static_cast<void*>(grown), m_data, m_size * sizeof(T));
        }
        XQWorkMemoryDetail::FreeBlock(m_data, m_capacity * sizeof(T));
        m_data = grown;
        m_capacity = n;
    }
    // Size n; the items up to the old size are kept, the others unset.
    void resize(size_t n)
    {
        reserve(n);
        m_size = n;
    }
    // Size 0, keeping the memory.
    void clear() { m_size = 0; }

private:
    T* m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

// Capacity for at least n items of type T: where they take LARGE_BLOCK or more, enough to fill whole huge pages
// (one item more where the item size does not divide them), so that an array of that capacity takes a huge page
// buffer (see XQTypedArray) and its first writes cost a fault per 2 MB rather than one per 4 KB page.
template <class T>
inline int XQWholeHugePages(int n)
{
    const size_t bytes = sizeof(T) * static_cast<size_t>(std::max(0, n));
    if (bytes < XQWorkMemoryDetail::LARGE_BLOCK) {
        return n;
    }
    const size_t whole = (bytes + XQWorkMemoryDetail::HUGE_PAGE - 1) & ~(XQWorkMemoryDetail::HUGE_PAGE - 1);
    return static_cast<int>(std::min<size_t>((whole + sizeof(T) - 1) / sizeof(T), static_cast<size_t>(INT32_MAX)));
}

// Empties an array and gives it room for capacity items, left unset: pages of a generous estimate that the
// output never reaches are never touched.
template <class Array>
inline void XQAllocRoom(Array* array, int capacity)
{
    if (!array) {
        return;
    }
    array->AllocForOverwrite(std::max(1, capacity), -1);
    array->SetNumItems(0);
}

// Makes room for extra more items of an optional array, at least doubling the capacity, so that a large
// output is copied only a logarithmic number of times. The items kept are copied into a buffer whose other
// slots stay unset.
template <class Array>
inline void XQEnsureRoom(Array* array, int extra)
{
    if (!array) {
        return;
    }
    const int count = array->GetNumItems();
    const int needed = count + extra;
    if (needed <= array->GetNumAllocated()) {
        return;
    }
    const int capacity = std::max(needed, 2 * array->GetNumAllocated());
    Array grown;
    grown.AllocForOverwrite(capacity, array->GetStoredGrowBy());
    std::copy(array->GetData(), array->GetData() + count, grown.GetData());
    array->TakeBuffer(grown, capacity);
    array->SetNumItems(count);
}
