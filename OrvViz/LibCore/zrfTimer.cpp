/*
 * Measures elapsed seconds as the difference of two readings of the monotonic clock, which setting
 * the wall clock does not move.
 */
#include "LibCore/zrfTimer.h"

#include "LibCore/zrfAssert.h"

#include <time.h>

namespace zrf {

struct Timer::TimerState
{
    timespec startTime;
    timespec lapTime;
};

namespace {

timespec now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t;
}

double secondsBetween(const timespec& from, const timespec& to)
{
    time_t seconds = to.tv_sec - from.tv_sec;
    long nanoseconds = to.tv_nsec - from.tv_nsec;
    // The nanosecond part can be negative: 1.9 s to 3.1 s gives 2 s and -800000000 ns, carried to
    // 1 s and 200000000 ns, so 1.2.
    if (nanoseconds < 0)
    {
        seconds -= 1;
        nanoseconds += 1000000000L;
    }
    return static_cast<double>(seconds) + static_cast<double>(nanoseconds) / 1e9;
}

} // namespace

Timer::Timer()
    : m_timerState(new TimerState)
{
    m_timerState->startTime = now();
    m_timerState->lapTime = m_timerState->startTime;
}

Timer::~Timer() = default;

void Timer::restart()
{
    ZRF_ASSERT_RETURN(m_timerState);
    m_timerState->startTime = now();
    m_timerState->lapTime = m_timerState->startTime;
}

double Timer::time() const
{
    return secondsBetween(m_timerState->startTime, now());
}

double Timer::lapTime()
{
    // One reading both ends this lap and starts the next, so no time falls between laps.
    const timespec current = now();
    const double lap = secondsBetween(m_timerState->lapTime, current);
    m_timerState->lapTime = current;
    return lap;
}

} // namespace zrf
