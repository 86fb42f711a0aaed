#pragma once

#include "LibCore/zrfObject.h"

#include <memory>

namespace zrf {

// Monotonic stopwatch. Runs from construction; readings are in seconds.
class Timer : public Object
{
public:
    // Starts the timer now.
    Timer();
    ~Timer() override;

    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Sets the start and the lap time to now.
    void restart();
    // Seconds since the start or the last restart.
    double time() const;
    // Seconds since the previous lap (or the start); the current reading starts a new lap.
    double lapTime();

private:
    struct TimerState;
    std::unique_ptr<TimerState> m_timerState;
};

} // namespace zrf
