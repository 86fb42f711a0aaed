#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"

namespace zrf {
class LogManager;
}

namespace orv {

class CodeLocation;
class LogDestination;
class LogManagerPrivate;
class Str;

// Public front of the framework's named loggers. Levels: 0 nothing, 1 error, 2 warning, 3 info,
// 4 debug; a logger passes events up to its level. Names form a dotted hierarchy below the root
// "", and a new logger copies level and destination from its parent (or the root). The shared
// instance is orv::CoreComponent::logManager().
class LogManager : public RefCountedObject
{
public:
    // Wraps the framework manager (not null), keeping a reference to it.
    explicit LogManager(zrf::LogManager* logManager);
    ~LogManager() override;

    // Creates the logger when missing, then gives the level to it and every existing logger below it.
    void setLevel(const Str& loggerName, int logLevel);
    // Routes every logger to destination; null leaves every logger without destination (no output).
    void setDestination(LogDestination* destination);

    // Log on the named logger (created when missing); without a location, the default one is used.
    void logError(const Str& loggerName, const Str& message);
    void logError(const Str& loggerName, const Str& message, const CodeLocation& location);
    void logWarning(const Str& loggerName, const Str& message);
    void logWarning(const Str& loggerName, const Str& message, const CodeLocation& location);
    void logInfo(const Str& loggerName, const Str& message);
    void logInfo(const Str& loggerName, const Str& message, const CodeLocation& location);
    void logDebug(const Str& loggerName, const Str& message);
    void logDebug(const Str& loggerName, const Str& message, const CodeLocation& location);
    // Logs information whatever the logger's level.
    void logInfoForced(const Str& loggerName, const Str& message);

    // The wrapped framework manager.
    zrf::LogManager* internal_zrfLogManager();

private:
    internal::PimplPointerHolder<LogManagerPrivate> m_pimpl;
};

} // namespace orv
