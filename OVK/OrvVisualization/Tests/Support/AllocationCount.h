#pragma once

#include <cstddef>

// Present in the sanitizer runtimes: calls the hooks on every allocation and release.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                                        void (*freeHook)(const volatile void*)) __attribute__((weak));

namespace orv {
namespace vis {
namespace test {

// Counts the allocations this thread makes during a call, through the sanitizer runtime's malloc hooks.
// test.sh, and so CI, builds with the sanitizers: there the tests that count always run. A build
// configured without them (ORV_SANITIZE=OFF) has no such runtime, and those tests skip, saying why.
class AllocationCount
{
public:
    static bool available() { return __sanitizer_install_malloc_and_free_hooks != nullptr; }

    template <typename Call>
    static std::size_t during(Call call)
    {
        installHooks();
        s_count = 0;
        s_counting = true;
        call();
        s_counting = false;
        return s_count;
    }

private:
    // Once per process: every installed pair of hooks is called, so a second would count twice.
    static void installHooks()
    {
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(&onMalloc, &onFree) != 0;
        (void)installed;
    }
    static void onMalloc(const volatile void*, std::size_t)
    {
        if (s_counting) ++s_count;
    }
    static void onFree(const volatile void*) {}

    static inline thread_local bool s_counting = false;
    static inline thread_local std::size_t s_count = 0;
};

} // namespace test
} // namespace vis
} // namespace orv

// Skips the running test where allocations cannot be counted (see AllocationCount).
#define ORV_SKIP_WITHOUT_ALLOCATION_COUNT()                                                                  \
    if (!orv::vis::test::AllocationCount::available())                                                      \
    GTEST_SKIP() << "allocations are counted through the sanitizer runtime's malloc hooks, which this build lacks"
