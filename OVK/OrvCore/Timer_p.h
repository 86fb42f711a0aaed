#pragma once

#include "LibCore/zrfRef.h"
#include "LibCore/zrfTimer.h"

namespace orv {

// Private part of orv::Timer: the framework timer.
class TimerPrivate
{
public:
    TimerPrivate();

    zrf::ref<zrf::Timer> m_timer;
};

} // namespace orv
