/*
 * Filters messages by level and passes the rest to an observer and a destination. The level
 * methods and log() do the comparison; emit() does not check again, which is why infoForced() can
 * call it directly. The destination is held through a counted reference and may be shared with
 * other loggers, while the observer is one atomic pointer for the whole process.
 */
#include "LibCore/zrfLogger.h"

#include "LibCore/zrfLogEvent.h"
#include "LibCore/zrfLogEventObserver.h"

#include <atomic>

namespace zrf {

namespace {
std::atomic<LogEventObserver> s_eventObserver(nullptr);
} // namespace

Logger::Logger(const String& name, int level, LogDestination* destination)
    : m_name(name), m_level(level), m_destination(destination)
{
}

Logger::~Logger()
{
}

LogDestination* Logger::destination()
{
    return m_destination.p();
}

const LogDestination* Logger::destination() const
{
    return m_destination.p();
}

void Logger::setDestination(LogDestination* destination)
{
    m_destination = destination;
}

void Logger::error(const String& message)
{
    if (m_level >= LEVEL_ERROR) emit(message, LEVEL_ERROR, CodeLocation());
}

void Logger::error(const String& message, const CodeLocation& location)
{
    if (m_level >= LEVEL_ERROR) emit(message, LEVEL_ERROR, location);
}

void Logger::warning(const String& message)
{
    // At level 2 a warning passes (2 >= 2) while info() stops (2 < 3); at level 0 even errors are
    // dropped.
    if (m_level >= LEVEL_WARNING) emit(message, LEVEL_WARNING, CodeLocation());
}

void Logger::warning(const String& message, const CodeLocation& location)
{
    if (m_level >= LEVEL_WARNING) emit(message, LEVEL_WARNING, location);
}

void Logger::info(const String& message)
{
    if (m_level >= LEVEL_INFO) emit(message, LEVEL_INFO, CodeLocation());
}

void Logger::info(const String& message, const CodeLocation& location)
{
    if (m_level >= LEVEL_INFO) emit(message, LEVEL_INFO, location);
}

void Logger::debug(const String& message)
{
    if (m_level >= LEVEL_DEBUG) emit(message, LEVEL_DEBUG, CodeLocation());
}

void Logger::debug(const String& message, const CodeLocation& location)
{
    if (m_level >= LEVEL_DEBUG) emit(message, LEVEL_DEBUG, location);
}

void Logger::infoForced(const String& message)
{
    emit(message, LEVEL_INFO, CodeLocation());
}

void Logger::log(const String& message, Level level, const CodeLocation& location)
{
    if (m_level >= level) emit(message, level, location);
}

void Logger::emit(const String& message, Level level, const CodeLocation& location)
{
    // Keep the destination alive even if another thread replaces it meanwhile.
    ref<LogDestination> destination = m_destination;
    // Loaded once, so the test and the call below use the same pointer even if another thread
    // removes the observer in between.
    const LogEventObserver observer = s_eventObserver.load();
    if (destination.isNull() && !observer) return;
    const LogEvent event(m_name, message, level, location);
    // The observer runs before the destination, and also when the logger has none.
    if (observer) observer(event);
    if (destination.notNull()) destination->log(event);
}

void setLogEventObserver(LogEventObserver observer)
{
    s_eventObserver.store(observer);
}

} // namespace zrf
