/*
 * Holds a counted reference to the framework log manager and converts logger names and code
 * locations for the public class.
 */
#include "OrvCore/LogManager_p.h"

#include "OrvCore/CodeLocation.h"
#include "OrvCore/Str.h"

namespace orv {

LogManagerPrivate::LogManagerPrivate(zrf::LogManager* logManager) : m_logManager(logManager)
{
}

zrf::Logger* LogManagerPrivate::logger(const Str& loggerName)
{
    return m_logManager->logger(zrf::String(loggerName.toStdString()));
}

zrf::CodeLocation LogManagerPrivate::toZrfLocation(const CodeLocation& location)
{
    // The third argument stays empty because just file, function and line are taken from the
    // public location.
    return zrf::CodeLocation(location.fileName(), location.functionName(), "", location.lineNumber());
}

} // namespace orv
