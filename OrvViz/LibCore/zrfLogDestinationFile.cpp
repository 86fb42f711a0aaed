/*
 * Writes formatted events to a log file that is open only during a write. log() builds the text
 * before locking, then writeToFile() opens, writes and closes while log() holds m_mutex, which
 * thereby also guards m_firstTimeOpen. The prefixes differ from the console ones, but error
 * locations come from the same helper.
 */
#include "LibCore/zrfLogDestinationFile.h"

#include "LibCore/zrfLogDestinationConsole.h"
#include "LibCore/zrfLogEvent.h"

#include <cstdio>
#include <cstring>

namespace zrf {

LogDestinationFile::LogDestinationFile(const String& fileName) : m_fileName(fileName), m_firstTimeOpen(true)
{
}

void LogDestinationFile::log(const LogEvent& event)
{
    const CharArray text = formatEvent(event).toUtf8();
    Mutex::ScopedLock lock(m_mutex);
    writeToFile(text.ptr(), true);
}

String LogDestinationFile::targetName() const
{
    return m_fileName;
}

String LogDestinationFile::formatEvent(const LogEvent& event)
{
    switch (event.level())
    {
    case Logger::LEVEL_ERROR:
        return event.source() + String("**ERROR**: ") + event.message() + LogDestinationConsole::locationLines(event.location());
    case Logger::LEVEL_WARNING:
        return event.source() + String("(warn):  ") + event.message();
    case Logger::LEVEL_INFO:
        return event.source() + String("(i): ") + event.message();
    case Logger::LEVEL_DEBUG:
        return event.source() + String("(d): ") + event.message();
    }
    return String();
}

void LogDestinationFile::writeToFile(const char* theString, bool addNewLine)
{
    const std::string path = m_fileName.toUtf8String();
    std::FILE* file = nullptr;
    if (m_firstTimeOpen)
    {
        file = std::fopen(path.c_str(), "wt");
        // Cleared only after a successful open, so after a failure the next event tries "wt" again
        // and old content is still emptied before the first write.
        if (file) m_firstTimeOpen = false;
    }
    else
    {
        file = std::fopen(path.c_str(), "at");
    }
    if (!file) return;
    if (theString)
    {
        std::fwrite(theString, 1, std::strlen(theString), file);
        if (addNewLine) std::fputc('\n', file);
    }
    // Closing flushes the stream, so the event does not wait in this program's buffers after the
    // call.
    std::fclose(file);
}

} // namespace zrf
