#pragma once

#include "OrvCore/LogDestination.h"
#include "OrvCore/PtrRef.h"

#include "LibCore/zrfLogDestination.h"

namespace orv {

// Framework destination that hands every event to a public destination, so that framework loggers
// can write to destinations of the public API.
class LogDestinationAdapter : public zrf::LogDestination
{
public:
    // Keeps a reference to destination (not null).
    explicit LogDestinationAdapter(orv::LogDestination* destination);
    ~LogDestinationAdapter() override;

    // Wraps a copy of the event and passes it on.
    void log(const zrf::LogEvent& event) override;
    // The public destination's target name.
    zrf::String targetName() const override;

private:
    PtrRef<orv::LogDestination> m_destination;
};

} // namespace orv
