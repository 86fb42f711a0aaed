#pragma once

#include "LibCore/zrfString.h"

namespace zrf {

// Tells loops whether they may run in parallel. This build has no multi-core support: the answer
// is always no.
class TBBControl
{
public:
    // Has no effect in this build.
    static void enable(bool enable);
    // Always false.
    static bool isEnabled();
    // Describes the build's parallel support.
    static String info();

private:
    static const bool sm_enabled;
};

} // namespace zrf
