#include "zrfAllocationHook.h"

#include <dlfcn.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define ZRF_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZRF_TEST_ASAN 1
#endif
#endif

namespace {

std::atomic<zrftest::AllocationHook> g_allocationHook{nullptr};
std::atomic<zrftest::HeldBytesHook> g_heldBytesHook{nullptr};

// What the install check's own blocks did, as the hooks' callers saw it on the checking thread.
struct Probe
{
    bool on = false;
    const volatile void* allocated = nullptr;
    std::size_t allocatedBytes = 0;
    std::ptrdiff_t held = 0;
    bool released = false;
};
thread_local Probe t_probe;

void reportAllocation(const volatile void* p, std::size_t bytes)
{
    if (!p) return;
    if (t_probe.on) {
        t_probe.allocated = p;
        t_probe.allocatedBytes = bytes;
    }
    if (zrftest::AllocationHook hook = g_allocationHook.load(std::memory_order_relaxed)) hook(p, bytes);
}

void reportHeld(std::ptrdiff_t change)
{
    if (t_probe.on) {
        t_probe.held += change;
        t_probe.released = t_probe.released || change < 0;
    }
    if (zrftest::HeldBytesHook hook = g_heldBytesHook.load(std::memory_order_relaxed)) hook(change);
}

// Whether anyone follows the bytes held (a block's size is looked up only then).
bool heldWanted()
{
    return t_probe.on || g_heldBytesHook.load(std::memory_order_relaxed) != nullptr;
}

} // namespace

#ifdef ZRF_TEST_ASAN

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                                        void (*freeHook)(const volatile void*));
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void* p);

namespace {

void noteSanitizerAllocation(const volatile void* p, std::size_t bytes)
{
    reportAllocation(p, bytes);
    if (p && heldWanted()) reportHeld(static_cast<std::ptrdiff_t>(bytes));
}

void noteSanitizerRelease(const volatile void* p)
{
    if (p && heldWanted()) reportHeld(-static_cast<std::ptrdiff_t>(__sanitizer_get_allocated_size(p)));
}

bool installRuntimeHooks()
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(&noteSanitizerAllocation, &noteSanitizerRelease) != 0;
    return installed;
}

// Under the sanitizer the library's large buffers come from the heap: the heap probe covers them.
bool mappingProbeCounted()
{
    return true;
}

} // namespace

#else

// The program's malloc family: the C library's allocator, each block reported. Every library of the program
// (and operator new) allocates and frees through these; the other calls stay the C library's, which owns the
// blocks. A heap block is held with its usable size, which free finds again.
extern "C" {
void* __libc_malloc(std::size_t bytes);
void* __libc_calloc(std::size_t count, std::size_t bytes);
void* __libc_realloc(void* p, std::size_t bytes);
void* __libc_memalign(std::size_t alignment, std::size_t bytes);
void* __libc_valloc(std::size_t bytes);
void* __libc_pvalloc(std::size_t bytes);
void __libc_free(void* p);
}

namespace {

void* reportHeapBlock(void* p, std::size_t bytes)
{
    if (p) {
        reportAllocation(p, bytes);
        if (heldWanted()) reportHeld(static_cast<std::ptrdiff_t>(malloc_usable_size(p)));
    }
    return p;
}

} // namespace

extern "C" {

void* malloc(std::size_t bytes) noexcept
{
    return reportHeapBlock(__libc_malloc(bytes), bytes);
}

void* calloc(std::size_t count, std::size_t bytes) noexcept
{
    return reportHeapBlock(__libc_calloc(count, bytes), count * bytes);
}

void* realloc(void* old, std::size_t bytes) noexcept
{
    const std::size_t oldHeld = old && heldWanted() ? malloc_usable_size(old) : 0;
    void* p = __libc_realloc(old, bytes);
    // The old block is gone when a new one came or the size was 0 (a free); a failed realloc keeps it.
    if (old && (p || bytes == 0) && oldHeld > 0) reportHeld(-static_cast<std::ptrdiff_t>(oldHeld));
    return reportHeapBlock(p, bytes);
}

void free(void* p) noexcept
{
    if (p && heldWanted()) reportHeld(-static_cast<std::ptrdiff_t>(malloc_usable_size(p)));
    __libc_free(p);
}

void* memalign(std::size_t alignment, std::size_t bytes) noexcept
{
    return reportHeapBlock(__libc_memalign(alignment, bytes), bytes);
}

void* aligned_alloc(std::size_t alignment, std::size_t bytes) noexcept
{
    return reportHeapBlock(__libc_memalign(alignment, bytes), bytes);
}

void* valloc(std::size_t bytes) noexcept
{
    return reportHeapBlock(__libc_valloc(bytes), bytes);
}

void* pvalloc(std::size_t bytes) noexcept
{
    return reportHeapBlock(__libc_pvalloc(bytes), bytes);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t bytes) noexcept
{
    if (alignment < sizeof(void*) || alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* p = reportHeapBlock(__libc_memalign(alignment, bytes), bytes);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}

// The anonymous mappings the program makes through the C library's mmap (the library's huge page buffers
// among them), counted as blocks: a mapping is allocated with its length, and held until it is unmapped, also
// in parts (the huge page buffers map more than they keep and unmap the rest at once). Mappings of files and
// reservations without access are not memory taken. Followed as ranges in a table of fixed size; a mapping the full table cannot hold is
// reported but never given back, so that the bytes held err on the high side.
namespace {

struct MappedRange
{
    std::uintptr_t begin;
    std::uintptr_t end; // 0: a free slot
};

constexpr std::size_t MAPPED_RANGES = 4096;
MappedRange g_mapped[MAPPED_RANGES];
std::atomic_flag g_mappedLock = ATOMIC_FLAG_INIT;

class MappedLock
{
public:
    MappedLock()
    {
        while (g_mappedLock.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~MappedLock() { g_mappedLock.clear(std::memory_order_release); }
    MappedLock(const MappedLock&) = delete;
    MappedLock& operator=(const MappedLock&) = delete;
};

std::uintptr_t pageEnd(std::uintptr_t begin, std::size_t bytes)
{
    const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    return (begin + bytes + page - 1) & ~(page - 1);
}

// Takes [begin, end) out of the ranges followed and returns the bytes of it they held. Must hold the lock.
std::size_t forgetMappedLocked(std::uintptr_t begin, std::uintptr_t end)
{
    std::size_t forgotten = 0;
    for (MappedRange& range : g_mapped) {
        if (range.end == 0 || range.end <= begin || end <= range.begin) continue;
        const std::uintptr_t cutBegin = range.begin > begin ? range.begin : begin;
        const std::uintptr_t cutEnd = range.end < end ? range.end : end;
        forgotten += cutEnd - cutBegin;
        if (range.begin < cutBegin && cutEnd < range.end) {
            // A hole in the middle: the part after it takes a slot of its own, where there is one.
            for (MappedRange& slot : g_mapped) {
                if (slot.end == 0) {
                    slot = MappedRange{cutEnd, range.end};
                    break;
                }
            }
            range.end = cutBegin;
        } else if (range.begin < cutBegin) {
            range.end = cutBegin;
        } else if (cutEnd < range.end) {
            range.begin = cutEnd;
        } else {
            range = MappedRange{0, 0};
        }
    }
    return forgotten;
}

void forgetMapped(const void* p, std::size_t bytes)
{
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(p);
    std::size_t forgotten = 0;
    {
        MappedLock lock;
        forgotten = forgetMappedLocked(begin, pageEnd(begin, bytes));
    }
    if (forgotten > 0) reportHeld(-static_cast<std::ptrdiff_t>(forgotten));
}

// A mapping made at p (which replaced whatever was mapped there), of memory when anonymous.
void noteMapped(void* p, std::size_t bytes, bool anonymous)
{
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t end = pageEnd(begin, bytes);
    std::size_t replaced = 0;
    {
        MappedLock lock;
        replaced = forgetMappedLocked(begin, end);
        if (anonymous) {
            for (MappedRange& slot : g_mapped) {
                if (slot.end == 0) {
                    slot = MappedRange{begin, end};
                    break;
                }
            }
        }
    }
    if (replaced > 0) reportHeld(-static_cast<std::ptrdiff_t>(replaced));
    if (anonymous) {
        reportAllocation(p, end - begin);
        reportHeld(static_cast<std::ptrdiff_t>(end - begin));
    }
}

void* mapThroughSystem(void* address, std::size_t bytes, int protection, int flags, int fd, off_t offset)
{
    void* p = reinterpret_cast<void*>(syscall(SYS_mmap, address, bytes, protection, flags, fd, offset));
    // A reservation that cannot be touched is address space, not memory.
    if (p != MAP_FAILED) noteMapped(p, bytes, (flags & MAP_ANONYMOUS) != 0 && protection != PROT_NONE);
    return p;
}

} // namespace

// Defined by their symbol names: a header may route mmap to mmap64.
extern "C" {
void* zrfTestMmap(void* address, std::size_t bytes, int protection, int flags, int fd, off_t offset) noexcept
    __asm__("mmap");
void* zrfTestMmap64(void* address, std::size_t bytes, int protection, int flags, int fd, off_t offset) noexcept
    __asm__("mmap64");
int zrfTestMunmap(void* address, std::size_t bytes) noexcept __asm__("munmap");
void* zrfTestMremap(void* old, std::size_t oldBytes, std::size_t bytes, int flags, ...) noexcept __asm__("mremap");

void* zrfTestMmap(void* address, std::size_t bytes, int protection, int flags, int fd, off_t offset) noexcept
{
    return mapThroughSystem(address, bytes, protection, flags, fd, offset);
}

void* zrfTestMmap64(void* address, std::size_t bytes, int protection, int flags, int fd, off_t offset) noexcept
{
    return mapThroughSystem(address, bytes, protection, flags, fd, offset);
}

int zrfTestMunmap(void* address, std::size_t bytes) noexcept
{
    const int result = static_cast<int>(syscall(SYS_munmap, address, bytes));
    if (result == 0) forgetMapped(address, bytes);
    return result;
}

void* zrfTestMremap(void* old, std::size_t oldBytes, std::size_t bytes, int flags, ...) noexcept
{
    void* wanted = nullptr;
    if (flags & MREMAP_FIXED) {
        va_list more;
        va_start(more, flags);
        wanted = va_arg(more, void*);
        va_end(more);
    }
    void* p = reinterpret_cast<void*>(syscall(SYS_mremap, old, oldBytes, bytes, flags, wanted));
    if (p == MAP_FAILED) return p;
    // The old range moves or changes size: followed further when it was followed before.
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(old);
    std::size_t followed = 0;
    {
        MappedLock lock;
        followed = forgetMappedLocked(begin, pageEnd(begin, oldBytes));
    }
    if (followed > 0) reportHeld(-static_cast<std::ptrdiff_t>(followed));
    if (followed > 0) noteMapped(p, bytes, true);
    return p;
}
}

namespace {

bool installRuntimeHooks()
{
    return true;
}

// An 8 MiB anonymous mapping through the mmap every library of the program calls reaches the hooks with its
// length, and its unmapping gives the bytes back.
bool mappingProbeCounted()
{
    using Map = void* (*)(void*, std::size_t, int, int, int, off_t);
    using Unmap = int (*)(void*, std::size_t);
    const Map map = reinterpret_cast<Map>(dlsym(RTLD_DEFAULT, "mmap"));
    const Unmap unmap = reinterpret_cast<Unmap>(dlsym(RTLD_DEFAULT, "munmap"));
    if (!map || !unmap) return false;
    constexpr std::size_t bytes = std::size_t(8) << 20;
    t_probe = Probe{};
    t_probe.on = true;
    void* p = map(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    const bool seen = p != MAP_FAILED && t_probe.allocated == p && t_probe.allocatedBytes == bytes &&
                      t_probe.held == static_cast<std::ptrdiff_t>(bytes);
    if (p != MAP_FAILED) unmap(p, bytes);
    const bool given = t_probe.held == 0 && t_probe.released;
    t_probe.on = false;
    return seen && given;
}

} // namespace

#endif

namespace {

constexpr std::size_t HEAP_PROBE_BYTES = 12347;

// A heap block through the malloc and free every library of the program calls reaches the hooks, allocated
// with its size and held until it is freed.
bool heapProbeCounted()
{
    using Allocate = void* (*)(std::size_t);
    using Free = void (*)(void*);
    const Allocate allocate = reinterpret_cast<Allocate>(dlsym(RTLD_DEFAULT, "malloc"));
    const Free release = reinterpret_cast<Free>(dlsym(RTLD_DEFAULT, "free"));
    if (!allocate || !release) return false;
    t_probe = Probe{};
    t_probe.on = true;
    void* p = allocate(HEAP_PROBE_BYTES);
    const bool seen = p && t_probe.allocated == p && t_probe.allocatedBytes == HEAP_PROBE_BYTES &&
                      t_probe.held >= static_cast<std::ptrdiff_t>(HEAP_PROBE_BYTES);
    release(p);
    const bool given = t_probe.held == 0 && t_probe.released;
    t_probe.on = false;
    return seen && given;
}

// Whether both roads reach the hooks.
bool everyRoadCounted()
{
    return installRuntimeHooks() && heapProbeCounted() && mappingProbeCounted();
}

template <typename Hook>
bool installHook(std::atomic<Hook>& installed, Hook hook)
{
    if (!installRuntimeHooks()) return false;
    Hook none = nullptr;
    if (!installed.compare_exchange_strong(none, hook) && none != hook) return false;
    return everyRoadCounted();
}

} // namespace

namespace zrftest {

bool installAllocationHook(AllocationHook hook)
{
    return installHook(g_allocationHook, hook);
}

bool installHeldBytesHook(HeldBytesHook hook)
{
    return installHook(g_heldBytesHook, hook);
}

} // namespace zrftest
