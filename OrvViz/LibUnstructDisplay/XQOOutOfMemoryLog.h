#pragma once

// The error message of an update that ran out of memory, made beforehand and logged without throwing: the
// framework's own (LibCore/zrfOutOfMemoryLog.h), under the name the display library's updates use.

#include "LibCore/zrfOutOfMemoryLog.h"

namespace XQOutOfMemoryLog = zrf::OutOfMemoryLog;
