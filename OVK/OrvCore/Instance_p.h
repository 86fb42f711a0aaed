#pragma once

#include "OrvCore/InitializationOptions.h"

namespace orv {

// Private part of orv::Instance.
class InstancePrivate
{
public:
    InstancePrivate();

    InitializationOptions m_initializationOptions;
};

} // namespace orv
