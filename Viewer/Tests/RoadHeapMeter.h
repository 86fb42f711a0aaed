#pragma once

// The road's meter for a test program: the memory the process takes, counted through the program's allocation
// and held-bytes hooks (LibCore/Tests/Support/zrfAllocationHook.h), on every thread.

#include "ApplicationRoadSteps.h"

namespace approad {

// The process's one meter; null when the hooks cannot be installed (the program counts nothing).
RoadCostMeter* roadHeapMeter();

} // namespace approad
