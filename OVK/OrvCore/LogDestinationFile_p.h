#pragma once

#include "LibCore/zrfLogDestinationFile.h"

#include <memory>

namespace orv {

// Private part of orv::LogDestinationFile: the framework file destination, owned here alone (no
// logger holds it).
class LogDestinationFilePrivate
{
public:
    explicit LogDestinationFilePrivate(const zrf::String& fileName);

    std::unique_ptr<zrf::LogDestinationFile> m_destination;
};

} // namespace orv
