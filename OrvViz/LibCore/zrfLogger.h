#pragma once

#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfLogDestination.h"
#include "LibCore/zrfObject.h"
#include "LibCore/zrfString.h"

namespace zrf {

// Named logger. An event passes when its level is not above the logger's level and goes to the
// logger's destination (nothing happens without one). Loggers are created by zrf::LogManager.
class Logger : public Object
{
public:
    // Event levels.
    enum Level : int
    {
        LEVEL_ERROR = 1,
        LEVEL_WARNING = 2,
        LEVEL_INFO = 3,
        LEVEL_DEBUG = 4
    };

    // name: dotted name ("" for the root); level 0 (nothing) to 4 (debug); destination may be null.
    Logger(const String& name, int level, LogDestination* destination);
    ~Logger() override;

    // The dotted name.
    const String& name() const { return m_name; }
    // The level: 0 passes nothing but infoForced(), 1 errors, ... 4 everything.
    int level() const { return m_level; }
    void setLevel(int level) { m_level = level; }
    // The destination, or null.
    LogDestination* destination();
    const LogDestination* destination() const;
    // Takes a reference to destination (may be null).
    void setDestination(LogDestination* destination);

    // Logs an error (level >= 1).
    void error(const String& message);
    void error(const String& message, const CodeLocation& location);
    // Logs a warning (level >= 2).
    void warning(const String& message);
    void warning(const String& message, const CodeLocation& location);
    // Logs information (level >= 3).
    void info(const String& message);
    void info(const String& message, const CodeLocation& location);
    // Logs a debug trace (level >= 4).
    void debug(const String& message);
    void debug(const String& message, const CodeLocation& location);
    // Logs information whatever the level.
    void infoForced(const String& message);
    // Logs at the given level when the logger's level is at least that.
    void log(const String& message, Level level, const CodeLocation& location);

private:
    void emit(const String& message, Level level, const CodeLocation& location);

    String m_name;
    int m_level;
    ref<LogDestination> m_destination;
};

namespace internal {
inline Logger* loggerPointer(Logger* logger) { return logger; }
inline Logger* loggerPointer(const ref<Logger>& logger) { return logger.p(); }
} // namespace internal

} // namespace zrf

// Logging macros: the level is tested before the message expression is evaluated, and the event
// carries the code location of the macro. logger: Logger* or zrf::ref<Logger> (null logs nothing).
#define ZRF_LOG_AT_LEVEL_(logger, levelValue, message) \
    do { \
        ::zrf::Logger* zrfLogger_ = ::zrf::internal::loggerPointer(logger); \
        if (zrfLogger_ && zrfLogger_->level() >= (levelValue)) \
            zrfLogger_->log((message), (levelValue), ZRF_CODE_LOCATION); \
    } while (false)

#define ZRF_LOG_ERROR(logger, message) ZRF_LOG_AT_LEVEL_(logger, ::zrf::Logger::LEVEL_ERROR, message)
#define ZRF_LOG_WARNING(logger, message) ZRF_LOG_AT_LEVEL_(logger, ::zrf::Logger::LEVEL_WARNING, message)
#define ZRF_LOG_INFO(logger, message) ZRF_LOG_AT_LEVEL_(logger, ::zrf::Logger::LEVEL_INFO, message)
#define ZRF_LOG_DEBUG(logger, message) ZRF_LOG_AT_LEVEL_(logger, ::zrf::Logger::LEVEL_DEBUG, message)
