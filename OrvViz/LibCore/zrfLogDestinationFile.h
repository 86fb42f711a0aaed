#pragma once

#include "LibCore/zrfLogDestination.h"
#include "LibCore/zrfMutex.h"

namespace zrf {

// Writes one line per event to a file: the logger name directly followed by "**ERROR**: ",
// "(warn):  ", "(i): " or "(d): " and the message; errors add "-func:" and "-file:" lines.
// The first successful write of the object empties the file, later ones append. The file is
// opened and closed for every event; an event whose file cannot be opened is lost.
class LogDestinationFile : public LogDestination
{
public:
    // fileName: path of the log file (opened through UTF-8).
    explicit LogDestinationFile(const String& fileName);

    void log(const LogEvent& event) override;
    // The file name.
    String targetName() const override;

    // The text written for an event (without the final newline).
    static String formatEvent(const LogEvent& event);

    // Writes text to the file, and a newline when asked.
    void writeToFile(const char* theString, bool addNewLine);

private:
    String m_fileName;
    bool m_firstTimeOpen;
    Mutex m_mutex;
};

} // namespace zrf
