#include "zrfAllocationHook.h"

#include <atomic>
#include <cerrno>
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
// The probe's allocation seen by the hook installed.
std::atomic<bool> g_allocationProbeSeen{false};
constexpr std::size_t ALLOCATION_PROBE_BYTES = 12347;

void reportAllocation(const volatile void* p, std::size_t bytes)
{
    if (!p) return;
    if (bytes == ALLOCATION_PROBE_BYTES) g_allocationProbeSeen.store(true, std::memory_order_relaxed);
    if (zrftest::AllocationHook hook = g_allocationHook.load(std::memory_order_relaxed)) hook(p, bytes);
}

} // namespace

#ifdef ZRF_TEST_ASAN

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                                        void (*freeHook)(const volatile void*));

namespace {

void noteAllocationHookFree(const volatile void*) {}

bool installAllocationRuntimeHooks()
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(&reportAllocation, &noteAllocationHookFree) != 0;
    return installed;
}

} // namespace

#else

// The program's malloc family: the C library's allocator, each block reported. Every library of the program
// (and operator new) allocates through these; free and the other calls stay the C library's, which owns the
// blocks.
extern "C" {
void* __libc_malloc(std::size_t bytes);
void* __libc_calloc(std::size_t count, std::size_t bytes);
void* __libc_realloc(void* p, std::size_t bytes);
void* __libc_memalign(std::size_t alignment, std::size_t bytes);

void* malloc(std::size_t bytes) noexcept
{
    void* p = __libc_malloc(bytes);
    reportAllocation(p, bytes);
    return p;
}

void* calloc(std::size_t count, std::size_t bytes) noexcept
{
    void* p = __libc_calloc(count, bytes);
    reportAllocation(p, count * bytes);
    return p;
}

void* realloc(void* old, std::size_t bytes) noexcept
{
    void* p = __libc_realloc(old, bytes);
    reportAllocation(p, bytes);
    return p;
}

void* memalign(std::size_t alignment, std::size_t bytes) noexcept
{
    void* p = __libc_memalign(alignment, bytes);
    reportAllocation(p, bytes);
    return p;
}

void* aligned_alloc(std::size_t alignment, std::size_t bytes) noexcept
{
    void* p = __libc_memalign(alignment, bytes);
    reportAllocation(p, bytes);
    return p;
}

int posix_memalign(void** out, std::size_t alignment, std::size_t bytes) noexcept
{
    if (alignment < sizeof(void*) || alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* p = __libc_memalign(alignment, bytes);
    if (!p) return ENOMEM;
    reportAllocation(p, bytes);
    *out = p;
    return 0;
}
}

namespace {

bool installAllocationRuntimeHooks()
{
    return true;
}

} // namespace

#endif

namespace zrftest {

bool installAllocationHook(AllocationHook hook)
{
    if (!installAllocationRuntimeHooks()) return false;
    AllocationHook none = nullptr;
    if (!g_allocationHook.compare_exchange_strong(none, hook) && none != hook) return false;
    // An allocation the compiler cannot leave out, of a size nothing else asks for.
    void* (*volatile allocate)(std::size_t) = &std::malloc;
    g_allocationProbeSeen.store(false);
    void* probe = allocate(ALLOCATION_PROBE_BYTES);
    std::free(probe);
    return g_allocationProbeSeen.load();
}

} // namespace zrftest
