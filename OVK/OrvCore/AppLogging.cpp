/*
 * Forwards the application's messages and level presets to the framework's log manager. The only
 * state kept here is the logger's name; each log call looks the logger up again by that name. The
 * four presets all go through setLevels(), which asserts that a name is set, so initialize() has
 * to come first. The log calls make no such check.
 */
#include "OrvCore/AppLogging.h"

#include "OrvCore/CodeLocation.h"
#include "OrvCore/LogManager_p.h"
#include "OrvCore/Str_p.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"

namespace orv {

Str AppLogging::sm_appLoggerName;

namespace {

zrf::Logger* appLogger(const Str& appLoggerName)
{
    return zrf::LogManager::instance()->logger(StrPrivate::toZrf(appLoggerName));
}

} // namespace

void AppLogging::initialize(const Str& appLoggerName)
{
    ZRF_ASSERT_MSG(!appLoggerName.isEmpty(), "An app logger name must be specified");
    // Must be stored before the levels are applied, since setLevels() asserts on it and looks the
    // logger up by it.
    sm_appLoggerName = appLoggerName;
    setStandardLogLevels();
}

void AppLogging::setStandardLogLevels()
{
    setLevels(2, 3);
}

void AppLogging::setNormalDebugLogLevels()
{
    setLevels(2, 4);
}

void AppLogging::setFullInfoLogLevels()
{
    setLevels(3, -1);
}

void AppLogging::setFullDebugLogLevels()
{
    setLevels(4, -1);
}

void AppLogging::setLevels(int allLevel, int appLevel)
{
    ZRF_ASSERT_MSG(!sm_appLoggerName.isEmpty(), "An app logger name must be set");
    zrf::LogManager* logManager = zrf::LogManager::instance();
    logManager->setLevelRecursive(zrf::String(), allLevel);
    // Comes after the recursive call, which would otherwise overwrite it: with (2, 3) the
    // application logger ends at 3. With (3, -1) it is skipped.
    if (appLevel >= 0) appLogger(sm_appLoggerName)->setLevel(appLevel);
}

void AppLogging::logError(const Str& message, const CodeLocation& location)
{
    appLogger(sm_appLoggerName)->error(StrPrivate::toZrf(message), LogManagerPrivate::toZrfLocation(location));
}

void AppLogging::logWarning(const Str& message, const CodeLocation& location)
{
    appLogger(sm_appLoggerName)->warning(StrPrivate::toZrf(message), LogManagerPrivate::toZrfLocation(location));
}

void AppLogging::logInfo(const Str& message, const CodeLocation& location)
{
    appLogger(sm_appLoggerName)->info(StrPrivate::toZrf(message), LogManagerPrivate::toZrfLocation(location));
}

void AppLogging::logDebug(const Str& message, const CodeLocation& location)
{
    appLogger(sm_appLoggerName)->debug(StrPrivate::toZrf(message), LogManagerPrivate::toZrfLocation(location));
}

} // namespace orv
