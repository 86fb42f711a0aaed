/*
 * Passes framework log events to a public destination, converting the event on the way out and the
 * target name on the way back.
 */
#include "OrvCore/LogDestinationAdapter_p.h"

#include "OrvCore/LogEvent.h"
#include "OrvCore/Str.h"
#include "OrvCore/Str_p.h"

namespace orv {

LogDestinationAdapter::LogDestinationAdapter(orv::LogDestination* destination) : m_destination(destination)
{
}

LogDestinationAdapter::~LogDestinationAdapter()
{
}

void LogDestinationAdapter::log(const zrf::LogEvent& event)
{
    // The wrapper is a temporary that ends with this statement; a destination that wants the event
    // later must copy it.
    m_destination->log(orv::LogEvent(event));
}

zrf::String LogDestinationAdapter::targetName() const
{
    return StrPrivate::toZrf(m_destination->targetName());
}

} // namespace orv
