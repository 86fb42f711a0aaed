#pragma once

#include "OrvCore/InitializationOptions.h"

#include "LibCore/zrfAssert.h"

#include <cstdint>

namespace orv {

// Private part of orv::InitializationOptions: the failed-assert action in the framework's numbering.
class InitializationOptionsPrivate
{
public:
    InitializationOptionsPrivate();

    // The framework action of a public one; a value outside the enumeration is reported and
    // gives CONTINUE.
    static zrf::Assert::FailedAction toZrfAction(InitializationOptions::FailedAssertAction action);
    // The public action of a stored framework value; an unknown value is reported and gives CONTINUE.
    static InitializationOptions::FailedAssertAction fromZrfAction(uint32_t zrfAction);
    // The stored framework value of options.
    static uint32_t zrfAction(const InitializationOptions& options);

    uint32_t m_zrfFailedAssertAction;
};

} // namespace orv
