/*
 * Forwards restarting and both readings to the framework timer owned by the private part created
 * at construction.
 */
#include "OrvCore/Timer.h"

#include "OrvCore/Timer_p.h"

namespace orv {

Timer::Timer() : m_pimpl(new TimerPrivate)
{
}

Timer::~Timer()
{
}

void Timer::restart()
{
    m_pimpl->m_timer->restart();
}

double Timer::time() const
{
    return m_pimpl->m_timer->time();
}

double Timer::lapTime()
{
    return m_pimpl->m_timer->lapTime();
}

} // namespace orv
