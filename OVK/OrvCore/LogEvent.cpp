/*
 * Presents a framework log event through public types. The private part holds its own copy of the
 * event, and the accessors convert text and location when they are called.
 */
#include "OrvCore/LogEvent.h"

#include "OrvCore/CodeLocation.h"
#include "OrvCore/LogEvent_p.h"
#include "OrvCore/Str.h"
#include "OrvCore/Str_p.h"

namespace orv {

LogEvent::LogEvent(const zrf::LogEvent& event) : m_pimpl(new LogEventPrivate(event))
{
}

LogEvent::LogEvent(const LogEvent& other) : m_pimpl(new LogEventPrivate(*other.m_pimpl))
{
}

LogEvent::~LogEvent()
{
}

LogEvent& LogEvent::operator=(const LogEvent& rhs)
{
    // Replaces the event inside the existing private part, so two LogEvent objects never share
    // one.
    m_pimpl->m_event = rhs.m_pimpl->m_event;
    return *this;
}

Str LogEvent::source() const
{
    return StrPrivate::fromZrf(m_pimpl->m_event.source());
}

int LogEvent::level() const
{
    return m_pimpl->m_event.level();
}

Str LogEvent::message() const
{
    return StrPrivate::fromZrf(m_pimpl->m_event.message());
}

CodeLocation LogEvent::location() const
{
    const zrf::CodeLocation& location = m_pimpl->m_event.location();
    // The public location is built from three values: file, function and line.
    return CodeLocation(location.fileName(), location.functionName(), location.lineNumber());
}

const zrf::LogEvent& LogEvent::internal_zrfLogEvent() const
{
    return m_pimpl->m_event;
}

} // namespace orv
