/*
 * Translates the failed-assert action between the public enumeration and the framework's, and
 * keeps the chosen one as an unsigned framework value. The two switches must mirror each other, or
 * a value set through the public class would not read back the same.
 */
#include "OrvCore/InitializationOptions_p.h"

namespace orv {

InitializationOptionsPrivate::InitializationOptionsPrivate() : m_zrfFailedAssertAction(zrf::Assert::CONSOLE_ABORT)
{
}

zrf::Assert::FailedAction InitializationOptionsPrivate::toZrfAction(InitializationOptions::FailedAssertAction action)
{
    switch (action)
    {
    case InitializationOptions::CONTINUE:
        return zrf::Assert::CONTINUE;
    case InitializationOptions::THROW_EXCEPTION:
        return zrf::Assert::THROW_EXCEPTION;
    case InitializationOptions::CONSOLE_ABORT:
        return zrf::Assert::CONSOLE_ABORT;
    case InitializationOptions::HANDLER_ABORT:
        // The names differ here: public HANDLER_ABORT pairs with SECONDARY_ABORT, and
        // fromZrfAction() reverses it.
        return zrf::Assert::SECONDARY_ABORT;
    }
    // An int-based enumeration can carry a cast value such as 7, which matches no case and ends up
    // here.
    ZRF_FAIL_MSG("Unhandled initialization options failed assert action");
    return zrf::Assert::CONTINUE;
}

InitializationOptions::FailedAssertAction InitializationOptionsPrivate::fromZrfAction(uint32_t zrfAction)
{
    switch (zrfAction)
    {
    case zrf::Assert::CONTINUE:
        return InitializationOptions::CONTINUE;
    case zrf::Assert::CONSOLE_ABORT:
        return InitializationOptions::CONSOLE_ABORT;
    case zrf::Assert::SECONDARY_ABORT:
        return InitializationOptions::HANDLER_ABORT;
    case zrf::Assert::THROW_EXCEPTION:
        return InitializationOptions::THROW_EXCEPTION;
    }
    ZRF_FAIL_MSG("Unhandled zrf failed assert action");
    return InitializationOptions::CONTINUE;
}

// Gives framework code the stored number without a round trip through the public enumeration;
// friendship opens m_pimpl.
uint32_t InitializationOptionsPrivate::zrfAction(const InitializationOptions& options)
{
    return options.m_pimpl->m_zrfFailedAssertAction;
}

} // namespace orv
