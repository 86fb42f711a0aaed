/*
 * Swaps the destination, and optionally the level, of a logger sub-tree and puts both back on
 * destruction. The constructor saves each logger's settings before the recursive setters overwrite
 * them; the destructor walks the names again to include loggers added since.
 */
#include "LibCore/zrfLogCaptureScope.h"

#include "LibCore/zrfLogManager.h"

namespace zrf {

namespace {

bool inSubtree(const String& name, const String& baseName)
{
    if (baseName.isEmpty()) return true;
    if (!name.startsWith(baseName)) return false;
    // The dot check keeps siblings out: base "net" covers "net" and "net.http" but not "network".
    return name.size() == baseName.size() || name[baseName.size()] == L'.';
}

} // namespace

LogCaptureScope::LogCaptureScope(const String& baseName, int level)
    : m_baseName(baseName), m_capture(new LogDestinationCapture), m_manager(LogManager::instance())
{
    // Requested before the names are listed, so that the base logger itself is saved too.
    m_manager->logger(baseName);
    for (const String& name : m_manager->loggerNames())
    {
        if (!inSubtree(name, baseName)) continue;
        Logger* logger = m_manager->find(name);
        m_saved[name] = std::make_pair(logger->level(), ref<LogDestination>(logger->destination()));
    }
    m_manager->setDestinationRecursive(baseName, m_capture.p());
    if (level >= 0) m_manager->setLevelRecursive(baseName, level);
}

LogCaptureScope::~LogCaptureScope()
{
    // Names sort parents before children, so a logger created meanwhile copies restored settings.
    for (const String& name : m_manager->loggerNames())
    {
        if (!inSubtree(name, m_baseName)) continue;
        Logger* logger = m_manager->find(name);
        auto saved = m_saved.find(name);
        if (saved != m_saved.end())
        {
            logger->setLevel(saved->second.first);
            logger->setDestination(saved->second.second.p());
            continue;
        }
        // No saved entry means the logger appeared during the capture; it takes its parent's
        // settings, or the root's when no parent is found.
        Logger* parent = m_manager->find(LogManager::nameOfParentLogger(name));
        if (!parent) parent = m_manager->rootLogger();
        logger->setLevel(parent->level());
        logger->setDestination(parent->destination());
    }
}

} // namespace zrf
