/*
 * Configures and feeds the framework's named loggers through public types. Log calls look the
 * logger up by name in the private part, convert message and location, and leave the level check
 * to the framework logger. Level and destination changes go to the framework manager and spread
 * down the logger hierarchy.
 */
#include "OrvCore/LogManager.h"

#include "OrvCore/CodeLocation.h"
#include "OrvCore/LogDestination.h"
#include "OrvCore/LogDestinationAdapter_p.h"
#include "OrvCore/LogManager_p.h"
#include "OrvCore/Str.h"
#include "OrvCore/Str_p.h"

#include "LibCore/zrfAssert.h"

namespace orv {

LogManager::LogManager(zrf::LogManager* logManager) : m_pimpl(new LogManagerPrivate(logManager))
{
    ZRF_ASSERT(logManager);
}

LogManager::~LogManager()
{
}

void LogManager::setLevel(const Str& loggerName, int logLevel)
{
    const zrf::String name = StrPrivate::toZrf(loggerName);
    // Created first, so that a level can be set before anything is logged on the logger.
    m_pimpl->m_logManager->logger(name);
    // Setting "a.b" to 2 also sets an existing "a.b.c" to 2, while "a" keeps its level.
    m_pimpl->m_logManager->setLevelRecursive(name, logLevel);
}

void LogManager::setDestination(LogDestination* destination)
{
    if (destination)
    {
        // The local reference holds the new adapter during the call below, and the adapter in turn
        // holds the public destination. Calling again with the same destination makes another
        // adapter.
        zrf::ref<LogDestinationAdapter> adapter = new LogDestinationAdapter(destination);
        m_pimpl->m_logManager->setDestinationRecursive(zrf::String(), adapter.p());
    }
    else
    {
        // The empty name is the root, so the change starts at the top of the hierarchy. Null is
        // passed straight on, because an adapter needs a destination to forward to.
        m_pimpl->m_logManager->setDestinationRecursive(zrf::String(), nullptr);
    }
}

void LogManager::logError(const Str& loggerName, const Str& message)
{
    // The forms without a location pass a default CodeLocation to the full form, so conversion and
    // lookup stay in one place per level.
    logError(loggerName, message, CodeLocation());
}

void LogManager::logError(const Str& loggerName, const Str& message, const CodeLocation& location)
{
    m_pimpl->logger(loggerName)->error(StrPrivate::toZrf(message), LogManagerPrivate::toZrfLocation(location));
}

void LogManager::logWarning(const Str& loggerName, const Str& message)
{
    logWarning(loggerName, message, CodeLocation());
}

void LogManager::logWarning(const Str& loggerName, const Str& message, const CodeLocation& location)
{
    m_pimpl->logger(loggerName)->warning(StrPrivate::toZrf(message), LogManagerPrivate::toZrfLocation(location));
}

void LogManager::logInfo(const Str& loggerName, const Str& message)
{
    logInfo(loggerName, message, CodeLocation());
}

void LogManager::logInfo(const Str& loggerName, const Str& message, const CodeLocation& location)
{
    m_pimpl->logger(loggerName)->info(StrPrivate::toZrf(message), LogManagerPrivate::toZrfLocation(location));
}

void LogManager::logDebug(const Str& loggerName, const Str& message)
{
    logDebug(loggerName, message, CodeLocation());
}

void LogManager::logDebug(const Str& loggerName, const Str& message, const CodeLocation& location)
{
    m_pimpl->logger(loggerName)->debug(StrPrivate::toZrf(message), LogManagerPrivate::toZrfLocation(location));
}

void LogManager::logInfoForced(const Str& loggerName, const Str& message)
{
    // Unlike the other log calls, this one hands no location to the framework logger.
    m_pimpl->logger(loggerName)->infoForced(StrPrivate::toZrf(message));
}

zrf::LogManager* LogManager::internal_zrfLogManager()
{
    // The pointer is borrowed: the private part keeps its reference, and a caller that stores the
    // manager longer needs its own.
    return m_pimpl->m_logManager.p();
}

} // namespace orv
