#pragma once

#include "LibCore/zrfString.h"

#include <memory>

namespace zrf {

class Timer;

// Debugging stopwatch that prints its readings through Trace. An inert timer does nothing at all.
// Each printed line starts with the message counter, ": " and the prefix (if any).
class DebugTimer
{
public:
    enum OperationMode
    {
        ACTIVE = 0,  // measure and print
        DISABLED = 1 // do nothing (any value other than ACTIVE behaves like this)
    };

    // prefix may be null. The timer starts now when active.
    DebugTimer(const char* prefix, OperationMode mode);
    ~DebugTimer();

    DebugTimer(const DebugTimer&) = delete;
    DebugTimer& operator=(const DebugTimer&) = delete;

    // Restarts the timer; prints the message when it is not null.
    void restart(const char* message);
    // Prints a printf-style message (cut at 4000 characters).
    void echoMessage(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    // Prints the elapsed time in seconds (6 decimals).
    void reportTime(const char* message);
    // Prints the elapsed time in milliseconds (3 decimals).
    void reportTimeMS(const char* message);
    // Prints the lap time in seconds and starts a new lap.
    void reportLapTime(const char* message);
    // Prints the lap time in milliseconds and starts a new lap.
    void reportLapTimeMS(const char* message);

    // Number of lines printed so far.
    int messageCount() const { return m_messageCount; }

private:
    String makeMessageStartString(const char* message);

    std::unique_ptr<Timer> m_timer;   // null when inert
    std::unique_ptr<String> m_prefix; // null when there is none
    int m_messageCount;
};

} // namespace zrf
