/*
 * Represents an initialised core component: version queries go to CoreComponent, while the
 * initialisation options live in this object's private part.
 */
#include "OrvCore/Instance.h"

#include "OrvCore/CoreComponent.h"
#include "OrvCore/Instance_p.h"
#include "OrvCore/Str.h"

namespace orv {

Instance::Instance() : m_pimpl(new InstancePrivate)
{
}

Instance::~Instance()
{
}

int Instance::version() const
{
    return CoreComponent::version();
}

Str Instance::versionString() const
{
    return CoreComponent::versionString();
}

const InitializationOptions& Instance::initializationOptions() const
{
    // A reference into the private part, so it must not outlive this instance.
    return m_pimpl->m_initializationOptions;
}

} // namespace orv
