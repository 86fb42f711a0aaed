#pragma once

#include "OrvCore/PimplPointerHolder.h"

namespace zrf {
class LogEvent;
}

namespace orv {

class CodeLocation;
class LogEventPrivate;
class Str;

// A log event as a public destination receives it: a copy of the framework event.
class LogEvent
{
public:
    LogEvent(const LogEvent& other);
    ~LogEvent();
    LogEvent& operator=(const LogEvent& rhs);

    // Name of the logger that passed the event ("" for the root).
    Str source() const;
    // 1 error, 2 warning, 3 info, 4 debug.
    int level() const;
    Str message() const;
    // File name, function name and line of the event.
    CodeLocation location() const;

    // The framework event.
    const zrf::LogEvent& internal_zrfLogEvent() const;

private:
    friend class LogDestinationAdapter;
    // Copies the framework event.
    explicit LogEvent(const zrf::LogEvent& event);

    internal::PimplPointerHolder<LogEventPrivate> m_pimpl;
};

} // namespace orv
