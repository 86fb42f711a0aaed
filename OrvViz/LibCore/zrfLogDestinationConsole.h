#pragma once

#include "LibCore/zrfLogDestination.h"
#include "LibCore/zrfMutex.h"

namespace zrf {

class CodeLocation;

// Writes one line per event to standard error: "ERROR: ", "warn:  ", "info:  " or "debug: " and the
// message; errors add "-func:" and "-file:" lines. Text is written as UTF-8.
class LogDestinationConsole : public LogDestination
{
public:
    LogDestinationConsole();

    void log(const LogEvent& event) override;
    // "Console".
    String targetName() const override;

    // The text written for an event (without the final newline).
    static String formatEvent(const LogEvent& event);
    // The "-func:" and "-file:" lines of an error event ("" when the location has neither).
    static String locationLines(const CodeLocation& location);

    // Writes text to standard error, and a newline when asked.
    void writeToStderr(const char* theString, bool addNewLine);
    // Does nothing on this platform.
    void writeToWindowsConsole(const char* theString, bool addNewLine);

private:
    Mutex m_mutex;
};

} // namespace zrf
