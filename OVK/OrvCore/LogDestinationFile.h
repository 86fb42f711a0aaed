#pragma once

#include "OrvCore/LogDestination.h"
#include "OrvCore/PimplPointerHolder.h"

namespace orv {

class LogDestinationFilePrivate;

// Writes each event as a line of UTF-8 text to a file: the logger name followed by "**ERROR**: ",
// "(warn):  ", "(i): " or "(d): " and the message; errors add "-func:" and "-file:" lines. The first
// successful write empties the file, later ones append. The file is opened for every event and
// closed again; an event whose file cannot be opened is lost.
class LogDestinationFile : public LogDestination
{
public:
    explicit LogDestinationFile(const Str& fileName);
    ~LogDestinationFile() override;

    // The file name.
    Str targetName() const override;
    void log(const LogEvent& logEvent) override;

private:
    internal::PimplPointerHolder<LogDestinationFilePrivate> m_pimpl;
};

} // namespace orv
