/*
 * Holds the choice of what a failed assertion does, for use when the core component is
 * initialised. The value is stored in the private part in the framework's numbering; the setter
 * and getter translate on the way in and out.
 */
#include "OrvCore/InitializationOptions.h"

#include "OrvCore/InitializationOptions_p.h"

namespace orv {

InitializationOptions::InitializationOptions() : m_pimpl(new InitializationOptionsPrivate)
{
}

InitializationOptions::InitializationOptions(const InitializationOptions& other)
    : m_pimpl(new InitializationOptionsPrivate(*other.m_pimpl))
{
}

InitializationOptions::~InitializationOptions()
{
}

// Copies the value into the existing private part, since the holder itself cannot be assigned.
InitializationOptions& InitializationOptions::operator=(const InitializationOptions& other)
{
    *m_pimpl = *other.m_pimpl;
    return *this;
}

InitializationOptions::FailedAssertAction InitializationOptions::failedAssertAction() const
{
    return InitializationOptionsPrivate::fromZrfAction(m_pimpl->m_zrfFailedAssertAction);
}

void InitializationOptions::setFailedAssertAction(FailedAssertAction action)
{
    // Translation comes before storing, so an out-of-range action is already CONTINUE when the
    // getter reads it back.
    m_pimpl->m_zrfFailedAssertAction = static_cast<uint32_t>(InitializationOptionsPrivate::toZrfAction(action));
}

} // namespace orv
