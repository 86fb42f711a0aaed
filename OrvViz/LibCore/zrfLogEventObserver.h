#pragma once

namespace zrf {

class LogEvent;

// A process-wide observer sees every event that passes a logger's level, whatever the logger's
// destination (the tests use it to fail on logged OpenGL errors). It is called in the thread that
// logs. Null removes it.
typedef void (*LogEventObserver)(const LogEvent& event);
void setLogEventObserver(LogEventObserver observer);

} // namespace zrf
