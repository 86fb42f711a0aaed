/*
 * Stores a copy of each incoming event in a vector and answers questions about the collection
 * later. log() appends under m_mutex and the readers take the same mutex, so events may arrive
 * from several threads while another one reads. Text is built only on request, through the static
 * formatters of the console and file destinations, so it matches what those would write.
 */
#include "LibCore/zrfLogDestinationCapture.h"

#include "LibCore/zrfLogDestinationConsole.h"
#include "LibCore/zrfLogDestinationFile.h"

namespace zrf {

LogDestinationCapture::LogDestinationCapture()
{
}

void LogDestinationCapture::log(const LogEvent& event)
{
    Mutex::ScopedLock lock(m_mutex);
    m_events.push_back(event);
}

String LogDestinationCapture::targetName() const
{
    return String("Capture");
}

std::vector<LogEvent> LogDestinationCapture::events()
{
    Mutex::ScopedLock lock(m_mutex);
    // The copy is made before the lock is released, so the caller gets a snapshot that later
    // events do not change.
    return m_events;
}

std::vector<String> LogDestinationCapture::lines()
{
    Mutex::ScopedLock lock(m_mutex);
    std::vector<String> result;
    result.reserve(m_events.size());
    // An error with a location yields one string with embedded newlines, so entries match events,
    // not printed lines.
    for (const LogEvent& event : m_events) result.push_back(LogDestinationConsole::formatEvent(event));
    return result;
}

std::vector<String> LogDestinationCapture::fileLines()
{
    Mutex::ScopedLock lock(m_mutex);
    std::vector<String> result;
    result.reserve(m_events.size());
    for (const LogEvent& event : m_events) result.push_back(LogDestinationFile::formatEvent(event));
    return result;
}

std::vector<String> LogDestinationCapture::messages()
{
    Mutex::ScopedLock lock(m_mutex);
    std::vector<String> result;
    result.reserve(m_events.size());
    for (const LogEvent& event : m_events) result.push_back(event.message());
    return result;
}

size_t LogDestinationCapture::count()
{
    Mutex::ScopedLock lock(m_mutex);
    return m_events.size();
}

bool LogDestinationCapture::containsMessage(const String& text)
{
    Mutex::ScopedLock lock(m_mutex);
    for (const LogEvent& event : m_events)
    {
        if (event.message().find(text) != String::npos) return true;
    }
    return false;
}

void LogDestinationCapture::clear()
{
    Mutex::ScopedLock lock(m_mutex);
    m_events.clear();
}

} // namespace zrf
