#pragma once

// For use inside the SDK only: the messages of the case appliers.

#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfLogger.h"

namespace orv {
namespace ug {

// Logs the message that message() makes at level and location; message() runs only when the logger lets the
// level through.
template <class Message>
void propertyApplierLog(zrf::Logger* logger, zrf::Logger::Level level, const zrf::CodeLocation& location, Message message)
{
    if (logger && logger->level() >= level) logger->log(message(), level, location);
}

} // namespace ug
} // namespace orv
