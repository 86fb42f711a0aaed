/*
 * Prints numbered time readings through Trace. The constructor creates the Timer just in ACTIVE
 * mode, and a null m_timer makes the other public calls that print or restart return at once.
 * Printed lines get their head from makeMessageStartString(), which also advances the counter.
 */
#include "LibCore/zrfDebugTimer.h"

#include "LibCore/zrfTimer.h"
#include "LibCore/zrfTrace.h"

#include <cstdarg>
#include <cstdio>

namespace zrf {

DebugTimer::DebugTimer(const char* prefix, OperationMode mode)
    : m_messageCount(0)
{
    if (mode != ACTIVE) return;
    m_timer.reset(new Timer);
    if (prefix) m_prefix.reset(new String(prefix));
}

// Defined here, where Timer is a complete type, as the unique_ptr needs that to delete it.
DebugTimer::~DebugTimer() = default;

void DebugTimer::restart(const char* message)
{
    if (!m_timer) return;
    m_timer->restart();
    if (message) Trace::show(makeMessageStartString(message));
}

void DebugTimer::echoMessage(const char* format, ...)
{
    if (!m_timer || !format) return;

    char buffer[4001];
    va_list args;
    va_start(args, format);
    const int written = vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    // After a formatting error the buffer content is unreliable, so the line is printed with an
    // empty message.
    if (written < 0) buffer[0] = '\0';
    buffer[sizeof(buffer) - 1] = '\0';

    Trace::show(makeMessageStartString(buffer));
}

void DebugTimer::reportTime(const char* message)
{
    if (!m_timer) return;
    // Read the clock before building the text, so that string work is not measured.
    const double seconds = m_timer->time();
    Trace::show(makeMessageStartString(message) + ": " + String::number(seconds, 'f', 6) + " sec");
}

void DebugTimer::reportTimeMS(const char* message)
{
    if (!m_timer) return;
    const double ms = m_timer->time() * 1000.0;
    Trace::show(makeMessageStartString(message) + ": " + String::number(ms, 'f', 3) + " ms");
}

void DebugTimer::reportLapTime(const char* message)
{
    if (!m_timer) return;
    const double seconds = m_timer->lapTime();
    Trace::show(makeMessageStartString(message) + ": " + String::number(seconds, 'f', 6) + " sec");
}

void DebugTimer::reportLapTimeMS(const char* message)
{
    if (!m_timer) return;
    const double ms = m_timer->lapTime() * 1000.0;
    Trace::show(makeMessageStartString(message) + ": " + String::number(ms, 'f', 3) + " ms");
}

String DebugTimer::makeMessageStartString(const char* message)
{
    // With prefix "load", a first message "done" gives "0: load: done"; a null message gives "0:
    // load".
    String head(m_messageCount);
    ++m_messageCount;
    if (m_prefix) head += String(": ") + *m_prefix;
    if (message) head += String(": ") + String(message);
    return head;
}

} // namespace zrf
