#pragma once

#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfString.h"

namespace zrf {

// One log event: source logger name, message, level and code location.
class LogEvent
{
public:
    // Empty source and message, level error, default location.
    LogEvent();
    LogEvent(const String& source, const String& message, Logger::Level level, const CodeLocation& location);
    LogEvent(const LogEvent& other);
    LogEvent& operator=(LogEvent other);

    // Exchanges all fields.
    void swap(LogEvent& other);

    // Name of the emitting logger ("" for the root logger).
    const String& source() const { return m_source; }
    const String& message() const { return m_message; }
    Logger::Level level() const { return m_level; }
    const CodeLocation& location() const { return m_location; }

private:
    String m_source;
    String m_message;
    Logger::Level m_level;
    CodeLocation m_location;
};

} // namespace zrf
