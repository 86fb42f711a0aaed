#pragma once

#include "LibCore/zrfLogDestination.h"
#include "LibCore/zrfLogEvent.h"
#include "LibCore/zrfMutex.h"

#include <vector>

namespace zrf {

// Keeps every event it receives in memory, so that tests can check exact log lines.
class LogDestinationCapture : public LogDestination
{
public:
    LogDestinationCapture();

    // Stores a copy of the event.
    void log(const LogEvent& event) override;
    // "Capture".
    String targetName() const override;

    // Copies of the events received, oldest first.
    std::vector<LogEvent> events();
    // The console text of each event ("warn:  message", ...), oldest first.
    std::vector<String> lines();
    // The log-file text of each event ("orv.zrf(warn):  message", ...), oldest first.
    std::vector<String> fileLines();
    // The message of each event, oldest first.
    std::vector<String> messages();
    // Number of events received.
    size_t count();
    // Whether some event's message contains text.
    bool containsMessage(const String& text);
    // Forgets all events.
    void clear();

private:
    std::vector<LogEvent> m_events;
    Mutex m_mutex;
};

} // namespace zrf
