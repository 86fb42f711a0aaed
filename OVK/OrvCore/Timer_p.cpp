/*
 * Creates the framework timer and gives it to its reference-counting holder.
 */
#include "OrvCore/Timer_p.h"

namespace orv {

TimerPrivate::TimerPrivate() : m_timer(new zrf::Timer)
{
}

} // namespace orv
