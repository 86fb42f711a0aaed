/*
 * Stores a framework event by value for the public wrapper.
 */
#include "OrvCore/LogEvent_p.h"

namespace orv {

LogEventPrivate::LogEventPrivate(const zrf::LogEvent& event) : m_event(event)
{
}

} // namespace orv
