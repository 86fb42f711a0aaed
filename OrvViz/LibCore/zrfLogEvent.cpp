/*
 * Builds, copies and swaps log events. Assignment takes its argument by value, so the copy is
 * complete before swap() touches this object: a copy that throws leaves it unchanged, and
 * self-assignment works.
 */
#include "LibCore/zrfLogEvent.h"

#include <utility>

namespace zrf {

LogEvent::LogEvent() : m_level(Logger::LEVEL_ERROR)
{
}

LogEvent::LogEvent(const String& source, const String& message, Logger::Level level, const CodeLocation& location)
    : m_source(source), m_message(message), m_level(level), m_location(location)
{
}

LogEvent::LogEvent(const LogEvent& other) = default;

LogEvent& LogEvent::operator=(LogEvent other)
{
    swap(other);
    return *this;
}

void LogEvent::swap(LogEvent& other)
{
    m_source.swap(other.m_source);
    m_message.swap(other.m_message);
    std::swap(m_level, other.m_level);
    m_location.swap(other.m_location);
}

} // namespace zrf
