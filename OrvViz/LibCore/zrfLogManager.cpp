/*
 * Keeps loggers in a map by dotted name and looks after the one process-wide manager. Two locks
 * divide the work: instanceMutex() covers the static pointer, m_mutex covers the map of one
 * manager. A logger's settings are copied from its parent at creation and not looked up later, so
 * a change to a parent reaches existing children only through the recursive setters.
 */
#include "LibCore/zrfLogManager.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogDestinationConsole.h"

namespace zrf {

namespace {

// The process-wide manager; holds one reference while set.
LogManager* sm_logManagerInstance = nullptr;

// Releases the process-wide manager at program exit. Constant-initialised, so it is destroyed
// after every dynamically initialised static object that might still log.
struct InstanceReleaser
{
    constexpr InstanceReleaser() {}
    ~InstanceReleaser() { LogManager::shutdownInstance(); }
};
InstanceReleaser sm_instanceReleaser;

} // namespace

LogManager::LogManager()
{
    // The root must be in the map from the start: logger() falls back to it, and without this
    // entry that fallback would call itself without end.
    m_loggerMap[String()] = new Logger(String(), Logger::LEVEL_WARNING, new LogDestinationConsole);
}

LogManager::~LogManager()
{
}

LogManager* LogManager::instance()
{
    Mutex::ScopedLock lock(*instanceMutex());
    if (!sm_logManagerInstance)
    {
        sm_logManagerInstance = new LogManager;
        sm_logManagerInstance->addRef();
    }
    return sm_logManagerInstance;
}

void LogManager::setInstance(LogManager* logManager)
{
    Mutex::ScopedLock lock(*instanceMutex());
    // Taking the new reference before releasing the old one keeps the object alive when the
    // current manager is passed in again.
    if (logManager) logManager->addRef();
    LogManager* previous = sm_logManagerInstance;
    sm_logManagerInstance = logManager;
    if (previous) previous->release();
}

void LogManager::shutdownInstance()
{
    Mutex::ScopedLock lock(*instanceMutex());
    LogManager* previous = sm_logManagerInstance;
    // Cleared before the release; a later instance() call builds a fresh manager with only a root
    // logger.
    sm_logManagerInstance = nullptr;
    if (previous) previous->release();
}

Mutex* LogManager::instanceMutex()
{
    // Never destroyed: logging may happen during static destruction.
    static Mutex* myMutex = new Mutex;
    return myMutex;
}

Logger* LogManager::logger(const String& loggerName)
{
    Mutex::ScopedLock lock(m_mutex);
    auto it = m_loggerMap.find(loggerName);
    if (it != m_loggerMap.end()) return it->second.p();

    Logger* parentLogger = nullptr;
    // Only the direct parent is tried: for "a.b.c" without "a.b" the root is used, even if "a"
    // exists. The nested logger() call locks m_mutex again in the same thread, so Mutex has to be
    // re-entrant.
    auto parent = m_loggerMap.find(nameOfParentLogger(loggerName));
    if (parent != m_loggerMap.end())
        parentLogger = parent->second.p();
    else
        parentLogger = logger(String());
    ZRF_ASSERT_MSG(parentLogger, "parentLogger.notNull()");

    ref<Logger> newLogger = new Logger(loggerName, parentLogger ? parentLogger->level() : Logger::LEVEL_WARNING,
                                       parentLogger ? parentLogger->destination() : nullptr);
    m_loggerMap[loggerName] = newLogger;
    return newLogger.p();
}

Logger* LogManager::rootLogger()
{
    return logger(String());
}

Logger* LogManager::find(const String& loggerName)
{
    Mutex::ScopedLock lock(m_mutex);
    auto it = m_loggerMap.find(loggerName);
    return it != m_loggerMap.end() ? it->second.p() : nullptr;
}

std::vector<String> LogManager::loggerNames()
{
    Mutex::ScopedLock lock(m_mutex);
    std::vector<String> names;
    names.reserve(m_loggerMap.size());
    for (const auto& entry : m_loggerMap) names.push_back(entry.first);
    return names;
}

bool LogManager::isInSubtree(const String& name, const String& baseName)
{
    if (baseName.isEmpty()) return true;
    if (!name.startsWith(baseName)) return false;
    // With baseName "orv", the names "orv" and "orv.zrf" match but "orvx" does not, since its
    // character at index 3 is not a dot.
    return name.size() == baseName.size() || name[baseName.size()] == L'.';
}

void LogManager::setLevelRecursive(const String& baseName, int logLevel)
{
    Mutex::ScopedLock lock(m_mutex);
    for (auto& entry : m_loggerMap)
    {
        if (isInSubtree(entry.first, baseName)) entry.second->setLevel(logLevel);
    }
}

void LogManager::setDestinationRecursive(const String& baseName, LogDestination* destination)
{
    // Holds a reference for the whole loop, so destination does not depend on a logger taking it.
    ref<LogDestination> keepAlive = destination;
    Mutex::ScopedLock lock(m_mutex);
    for (auto& entry : m_loggerMap)
    {
        if (isInSubtree(entry.first, baseName)) entry.second->setDestination(destination);
    }
}

String LogManager::nameOfParentLogger(const String& childLoggerName)
{
    // "a.b.c" gives "a.b"; "orv" and ".x" both give the root name.
    const size_t dot = childLoggerName.findLast(String("."));
    if (dot == String::npos) return String();
    if (dot == 0) return String();
    return childLoggerName.subString(0, dot);
}

} // namespace zrf
