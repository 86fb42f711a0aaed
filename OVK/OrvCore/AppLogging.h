#pragma once

#include "OrvCore/Str.h"

namespace orv {

class CodeLocation;

// The application's own logger and the level presets of the framework's process-wide log manager.
// Until initialize() names the logger, the log calls go to the root logger.
class AppLogging
{
public:
    // Names the application logger (an empty name is a failed assertion) and applies the standard levels.
    static void initialize(const Str& appLoggerName);

    // Level presets: every logger, then the application logger alone.
    // Standard: 2 (warning), application 3. Normal debug: 2, application 4.
    // Full info: 3 for all. Full debug: 4 for all.
    static void setStandardLogLevels();
    static void setNormalDebugLogLevels();
    static void setFullInfoLogLevels();
    static void setFullDebugLogLevels();

    // Log on the application logger.
    static void logError(const Str& message, const CodeLocation& location);
    static void logWarning(const Str& message, const CodeLocation& location);
    static void logInfo(const Str& message, const CodeLocation& location);
    static void logDebug(const Str& message, const CodeLocation& location);

private:
    AppLogging() = delete;
    // Sets every logger to allLevel, then the application logger to appLevel (-1: unchanged).
    static void setLevels(int allLevel, int appLevel);

    static Str sm_appLoggerName;
};

} // namespace orv
