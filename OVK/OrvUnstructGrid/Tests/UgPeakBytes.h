#pragma once

// The most bytes a call holds at once, for the tests of this library that bound what a road holds.

#include "LibCore/Tests/Support/zrfAllocationHook.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>

// The most bytes a call holds at once beyond what was held before it (allocations less releases, on this
// thread), counted through the test program's hook on the bytes held, which every build has: a call measured
// where it is not installed fails the test.
class PeakBytes
{
public:
    static int64_t during(const std::function<void()>& call)
    {
        static const bool installed = zrftest::installHeldBytesHook(&onChange);
        if (!installed) ADD_FAILURE() << "the bytes held are not counted: the hook did not install";
        s_held = 0;
        s_peak = 0;
        s_counting = true;
        call();
        s_counting = false;
        return s_peak;
    }

private:
    static void onChange(std::ptrdiff_t change)
    {
        if (!s_counting) return;
        s_held += static_cast<int64_t>(change);
        if (s_held > s_peak) s_peak = s_held;
    }

    static inline thread_local bool s_counting = false;
    static inline thread_local int64_t s_held = 0;
    static inline thread_local int64_t s_peak = 0;
};
