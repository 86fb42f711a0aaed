#pragma once

// The error message of work that ran out of memory. The message is made while memory is there, before the
// work that may run out of it; logging it then needs memory too (the log's record), and with memory still short
// the message is lost rather than thrown: the caller finds its picture as the failure left it.

#include "LibCore/zrfLogger.h"
#include "LibCore/zrfString.h"

#include <atomic>
#include <cstdint>
#include <new>
#include <type_traits>

namespace zrf {
namespace OutOfMemoryLog {

namespace detail {

// logger is a zrf::Logger*, or a function giving one (looking a logger up by its name may take memory too).
template <class Logger>
void Log(Logger logger, const String& message)
{
    if constexpr (std::is_invocable_v<Logger>) {
        ZRF_LOG_ERROR(logger(), message);
    } else {
        ZRF_LOG_ERROR(logger, message);
    }
}

} // namespace detail

/// The shortfalls the process has met so far, each counted as Error() is called for it (also when its record is
/// lost). Work whose steps log a shortfall and go on with the rest tells its caller so: the count grew while it ran.
inline std::atomic<std::uint64_t>& Shortfalls() noexcept
{
    static std::atomic<std::uint64_t> count{0};
    return count;
}

/// Logs at error level the message made beforehand (at start-up for a fixed text).
template <class Logger>
void Error(Logger logger, const String& message)
{
    Shortfalls().fetch_add(1, std::memory_order_relaxed);
    try {
        detail::Log(logger, message);
    } catch (std::bad_alloc const&) {
        // No memory for the log's record either.
    }
}

/// The same for a message that make() made beforehand; when that was the allocation that failed (the message is
/// empty), make() is tried again, and succeeds when the memory came back.
template <class Logger, class Make>
void Error(Logger logger, const String& message, Make make)
{
    Shortfalls().fetch_add(1, std::memory_order_relaxed);
    try {
        if (message.isEmpty()) {
            detail::Log(logger, make());
        } else {
            detail::Log(logger, message);
        }
    } catch (std::bad_alloc const&) {
        // No memory for the message or the log's record.
    }
}

/// Runs work(), which returns false when it was refused for want of memory (the one refused logging why), after
/// make() made the message: when work() returns false or runs out of memory, the message is logged at error level
/// as Error() does, and false is returned. Nothing is thrown.
template <class Logger, class Make, class Work>
bool Run(Logger logger, Make make, Work work)
{
    String message;
    try {
        message = make();
        if (work()) {
            return true;
        }
    } catch (std::bad_alloc const&) {
        // Logged below, from the message made before.
    }
    Error(logger, message, make);
    return false;
}

} // namespace OutOfMemoryLog
} // namespace zrf
