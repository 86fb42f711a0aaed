#pragma once

#include <cstddef>

// Buffers of large arrays that are filled right away, each on huge pages of its own: it starts on a huge page
// boundary and asks for transparent huge pages, so that filling it takes one page fault per 2 MB instead of
// one per 4 kB. A buffer from the heap keeps small pages wherever it shares a huge page with other memory
// (its first and last partial huge pages), and the heap's reuse of freed memory splits huge pages further.
// Like the heap, the buffers keep a few of those released for the next of the same size: the arrays of a
// model freed and taken again (the next state's values, neighbours found again) find their pages in place.
namespace XQDetail {

inline constexpr size_t XQ_HUGE_PAGE_BYTES = size_t(2) << 20;
// Buffers of at least this many bytes are huge page buffers.
inline constexpr size_t XQ_HUGE_PAGE_BUFFER_BYTES = size_t(2) << 20;

// The bytes taken for a huge page buffer of the given size: whole huge pages where that adds at most an
// eighth (its last huge page is then its own too), else whole small pages.
inline size_t hugePageBufferBytes(size_t bytes)
{
    constexpr size_t smallPage = 4096;
    const size_t whole = (bytes + XQ_HUGE_PAGE_BYTES - 1) & ~(XQ_HUGE_PAGE_BYTES - 1);
    return whole - bytes <= bytes / 8 ? whole : (bytes + smallPage - 1) & ~(smallPage - 1);
}

// A buffer of at least bytes on a huge page boundary: one kept of the same size, else a fresh one. Throws
// std::bad_alloc when there is no memory. Released by releaseHugePageBuffer with the same bytes.
void* takeHugePageBuffer(size_t bytes);
void releaseHugePageBuffer(void* p, size_t bytes);
// Gives the released buffers kept back to the system, as malloc_trim does for the heap.
void trimHugePageBuffers();

// A mapping of exactly mapped bytes of its own (a multiple of the small page) that starts on a huge page
// boundary and asks for huge pages: the memory under a huge page buffer, but in a build under the address
// sanitizer, which watches the heap only and gets an aligned block from the heap instead.
void* mapAlignedPages(size_t mapped);
void unmapAlignedPages(void* p, size_t mapped);

} // namespace XQDetail

// Gives the memory freed so far back to the system: the huge page buffers kept and the heap's free memory.
// A measurement that is to see fresh memory each time calls it between runs.
void XQReturnFreedMemory();
