#pragma once

// The error message of an update that ran out of memory. The message is made while memory is there, before the
// work that may run out of it; logging it then needs memory too (the log's record), and with memory still short
// the message is lost rather than thrown: the update's caller finds its picture as the failure left it.

#include "LibCore/zrfLogger.h"
#include "LibCore/zrfString.h"

#include <new>
#include <type_traits>

namespace XQOutOfMemoryLog {

/// Logs the message made beforehand at error level; an empty message (it could not be made) logs nothing.
/// logger is a zrf::Logger*, or a function giving one (looking a logger up by its name may take memory too).
template <class Logger>
void Error(Logger logger, const zrf::String& message)
{
    if (message.isEmpty()) {
        return;
    }
    try {
        if constexpr (std::is_invocable_v<Logger>) {
            ZRF_LOG_ERROR(logger(), message);
        } else {
            ZRF_LOG_ERROR(logger, message);
        }
    } catch (std::bad_alloc const&) {
        // No memory for the log's record either.
    }
}

} // namespace XQOutOfMemoryLog
