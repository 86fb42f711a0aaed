#pragma once

#include "OrvCore/PimplPointerHolder.h"

namespace orv {

class InitializationOptionsPrivate;

// Settings given to orv::CoreComponent::initialize(): what a failed assertion does in this process.
class InitializationOptions
{
public:
    enum FailedAssertAction : int
    {
        CONTINUE = 0,         // log the failure and go on
        THROW_EXCEPTION = 1,  // log the failure, then throw std::logic_error
        CONSOLE_ABORT = 2,    // log the failure, print it on standard error and abort (default)
        HANDLER_ABORT = 3     // carried out like CONSOLE_ABORT
    };

    // Action CONSOLE_ABORT.
    InitializationOptions();
    InitializationOptions(const InitializationOptions& other);
    ~InitializationOptions();
    InitializationOptions& operator=(const InitializationOptions& other);

    FailedAssertAction failedAssertAction() const;
    // A value outside the enumeration is reported as a failed assertion and stored as CONTINUE.
    void setFailedAssertAction(FailedAssertAction action);

private:
    friend class InitializationOptionsPrivate;
    internal::PimplPointerHolder<InitializationOptionsPrivate> m_pimpl;
};

} // namespace orv
