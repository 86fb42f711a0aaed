#pragma once

#include "LibCore/zrfObject.h"
#include "LibCore/zrfString.h"

namespace zrf {

class LogEvent;

// Where a logger's passing events go. Shared by loggers through zrf::ref.
class LogDestination : public Object
{
public:
    // Turns one event into output.
    virtual void log(const LogEvent& event) = 0;
    // Name of the target (for example "Console" or a file name).
    virtual String targetName() const = 0;
};

} // namespace zrf
