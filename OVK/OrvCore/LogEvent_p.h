#pragma once

#include "LibCore/zrfLogEvent.h"

namespace orv {

// Private part of orv::LogEvent: a copy of the framework event.
class LogEventPrivate
{
public:
    explicit LogEventPrivate(const zrf::LogEvent& event);

    zrf::LogEvent m_event;
};

} // namespace orv
