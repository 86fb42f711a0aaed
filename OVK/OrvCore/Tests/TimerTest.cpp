/*
 * Checks that a timer's total and lap readings agree with each other and with minimum sleep times,
 * and that restarting resets both.
 */
#include "OrvCore/Timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(TimerTest, TimeAndLapTime)
{
    orv::Timer timer;
    const double start = timer.time();
    EXPECT_GE(start, 0.0);

    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double beforeLap = timer.time();
    EXPECT_GE(beforeLap, 0.02);
    const double firstLap = timer.lapTime();
    EXPECT_GE(firstLap, beforeLap);

    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const double secondLap = timer.lapTime();
    EXPECT_GE(secondLap, 0.005);
    // The second lap runs from the first, while time() still runs from construction.
    const double total = timer.time();
    // The total is read after the second lap ends, so what remains beyond the first lap covers the
    // second; 1e-9 allows for rounding in the subtraction.
    EXPECT_LT(secondLap, total - firstLap + 1e-9);
    EXPECT_GE(total, firstLap + secondLap);

    double previous = timer.time();
    for (int i = 0; i < 1000; ++i)
    {
        const double now = timer.time();
        ASSERT_GE(now, previous);
        previous = now;
    }

    timer.restart();
    EXPECT_LT(timer.time(), total);
    EXPECT_LT(timer.lapTime(), total);
}
