/*
 * Turns an event into prefixed text and writes it to standard error. log() formats and encodes
 * first, then holds m_mutex only for the write, so that lines from threads sharing this object do
 * not mix. The static formatters keep no state, so other destinations reuse them.
 */
#include "LibCore/zrfLogDestinationConsole.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogEvent.h"

#include <cstdio>
#include <cstring>

namespace zrf {

LogDestinationConsole::LogDestinationConsole()
{
}

void LogDestinationConsole::log(const LogEvent& event)
{
    const CharArray text = formatEvent(event).toUtf8();
    Mutex::ScopedLock lock(m_mutex);
    writeToStderr(text.ptr(), true);
}

String LogDestinationConsole::targetName() const
{
    return String("Console");
}

String LogDestinationConsole::locationLines(const CodeLocation& location)
{
    String lines;
    if (location.functionName()[0] != '\0')
    {
        lines += String("\n        -func: ") + String(location.functionName());
    }
    if (location.shortFileName()[0] != '\0' || location.lineNumber() >= 0)
    {
        lines += String("\n        -file: %1(%2)").arg(String(location.shortFileName())).arg(location.lineNumber());
    }
    return lines;
}

String LogDestinationConsole::formatEvent(const LogEvent& event)
{
    switch (event.level())
    {
    case Logger::LEVEL_ERROR:
        return String("ERROR: ") + event.message() + locationLines(event.location());
    case Logger::LEVEL_WARNING:
        return String("warn:  ") + event.message();
    case Logger::LEVEL_INFO:
        return String("info:  ") + event.message();
    case Logger::LEVEL_DEBUG:
        return String("debug: ") + event.message();
    }
    // Reached only with a level outside the four cases; log() then writes just a newline.
    return String();
}

void LogDestinationConsole::writeToStderr(const char* theString, bool addNewLine)
{
    ZRF_ASSERT(theString);
    if (theString) std::fwrite(theString, 1, std::strlen(theString), stderr);
    if (addNewLine) std::fputc('\n', stderr);
    // Pushes the text out at once, so it is not left in a buffer if the program dies soon after.
    std::fflush(stderr);
}

void LogDestinationConsole::writeToWindowsConsole(const char*, bool)
{
}

} // namespace zrf
