#pragma once

#include "OrvCore/RefCountedObject.h"

namespace orv {

class LogEvent;
class Str;

// Where the events of the shared log manager go (orv::LogManager::setDestination); implemented
// by the application or a component, or orv::LogDestinationFile.
class LogDestination : public RefCountedObject
{
public:
    ~LogDestination() override;

    // Name of the target, such as a file name.
    virtual Str targetName() const = 0;
    // Writes one event; may be called from any thread that logs.
    virtual void log(const LogEvent& logEvent) = 0;
};

} // namespace orv
