#pragma once

#include "OrvCore/PimplPointerHolder.h"

namespace orv {

class TimerPrivate;

// Stopwatch on the system's monotonic clock; runs from construction. Readings are in seconds.
class Timer
{
public:
    Timer();
    ~Timer();

    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Restarts both the time and the lap time from now.
    void restart();
    // Seconds since construction or the last restart().
    double time() const;
    // Seconds since the previous lapTime() (or the start); then starts a new lap.
    double lapTime();

private:
    internal::PimplPointerHolder<TimerPrivate> m_pimpl;
};

} // namespace orv
