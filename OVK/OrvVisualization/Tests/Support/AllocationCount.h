#pragma once

#include "LibCore/Tests/Support/zrfAllocationHook.h"

#include <cstddef>

namespace orv {
namespace vis {
namespace test {

// Counts the allocations this thread makes during a call, through the test program's allocation hook
// (zrftest::installAllocationHook), which every build has.
class AllocationCount
{
public:
    // Whether allocations are counted; a test that counts fails when they are not (ORV_REQUIRE_ALLOCATION_COUNT).
    static bool available()
    {
        static const bool installed = zrftest::installAllocationHook(&onMalloc);
        return installed;
    }

    template <typename Call>
    static std::size_t during(Call call)
    {
        count(call);
        return s_count;
    }

    // The bytes of all allocations this thread makes during the call.
    template <typename Call>
    static std::size_t bytesDuring(Call call)
    {
        count(call);
        return s_bytes;
    }

private:
    template <typename Call>
    static void count(Call call)
    {
        available();
        s_count = 0;
        s_bytes = 0;
        s_counting = true;
        call();
        s_counting = false;
    }

    static void onMalloc(const volatile void*, std::size_t bytes)
    {
        if (!s_counting) return;
        ++s_count;
        s_bytes += bytes;
    }

    static inline thread_local bool s_counting = false;
    static inline thread_local std::size_t s_count = 0;
    static inline thread_local std::size_t s_bytes = 0;
};

} // namespace test
} // namespace vis
} // namespace orv

// Fails the running test where allocations cannot be counted (see AllocationCount), rather than letting its
// counts pass for want of any.
#define ORV_REQUIRE_ALLOCATION_COUNT()                                                                       \
    ASSERT_TRUE(orv::vis::test::AllocationCount::available()) << "allocations are not counted: the allocation hook did not install"
