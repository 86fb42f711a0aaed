/*
 * Defines the process-wide work total, constant-initialised to zero before dynamic initialisation
 * starts.
 */
#include "LibCore/zrfWorkCounter.h"

namespace zrf {

std::atomic<int64_t> WorkCounter::s_units{0};

} // namespace zrf
