#pragma once

#include "LibCore/zrfLogger.h"
#include "LibCore/zrfMutex.h"
#include "LibCore/zrfObject.h"
#include "LibCore/zrfString.h"

#include <map>
#include <vector>

namespace zrf {

// Registry of named loggers. A new logger copies level and destination from the logger named by
// everything before its last '.', or from the root logger "" when that one does not exist. The
// root starts at level 2 (warning) writing to the console. All registry access is locked.
class LogManager : public Object
{
public:
    // Creates the root logger.
    LogManager();
    ~LogManager() override;

    // The process-wide manager, created on first call.
    static LogManager* instance();
    // Replaces the process-wide manager (null drops it).
    static void setInstance(LogManager* logManager);
    // Drops the process-wide manager.
    static void shutdownInstance();
    // The mutex guarding the process-wide manager.
    static Mutex* instanceMutex();

    // The named logger, created when missing; never null, owned by the manager.
    Logger* logger(const String& loggerName);
    // The root logger "".
    Logger* rootLogger();
    // The named logger, or null; creates nothing.
    Logger* find(const String& loggerName);
    // Names of all loggers in name order.
    std::vector<String> loggerNames();

    // Sets the level of baseName and every logger below it ("" for all loggers).
    void setLevelRecursive(const String& baseName, int logLevel);
    // Sets the destination (may be null) of baseName and every logger below it ("" for all).
    void setDestinationRecursive(const String& baseName, LogDestination* destination);

    // The name up to the last '.', or "".
    static String nameOfParentLogger(const String& childLoggerName);

private:
    static bool isInSubtree(const String& name, const String& baseName);

    std::map<String, ref<Logger>> m_loggerMap;
    Mutex m_mutex;
};

} // namespace zrf

// The named logger of the process-wide manager.
#define ZRF_LOGGER(name) (::zrf::LogManager::instance()->logger(name))
