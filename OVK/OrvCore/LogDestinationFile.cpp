/*
 * Lets a public log destination write to a file by handing the work to a framework file
 * destination in its private part. Names are converted at the border, and the framework event is
 * unwrapped again before writing.
 */
#include "OrvCore/LogDestinationFile.h"

#include "OrvCore/LogDestinationFile_p.h"
#include "OrvCore/LogEvent.h"
#include "OrvCore/Str.h"
#include "OrvCore/Str_p.h"

namespace orv {

LogDestinationFile::LogDestinationFile(const Str& fileName)
    : m_pimpl(new LogDestinationFilePrivate(StrPrivate::toZrf(fileName)))
{
}

LogDestinationFile::~LogDestinationFile()
{
}

Str LogDestinationFile::targetName() const
{
    return StrPrivate::fromZrf(m_pimpl->m_destination->targetName());
}

void LogDestinationFile::log(const LogEvent& logEvent)
{
    m_pimpl->m_destination->log(logEvent.internal_zrfLogEvent());
}

} // namespace orv
