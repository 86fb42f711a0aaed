#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"

namespace orv {

class InitializationOptions;
class InstancePrivate;
class Str;

// Token of an initialised core component, handed to the initialisation of every further component.
// Created only by orv::CoreComponent::initialize().
class Instance : public RefCountedObject
{
public:
    ~Instance() override;

    // The SDK version number and text of orv::CoreComponent.
    int version() const;
    Str versionString() const;
    // The options given to orv::CoreComponent::initialize().
    const InitializationOptions& initializationOptions() const;

private:
    friend class CoreComponent;
    Instance();

    internal::PimplPointerHolder<InstancePrivate> m_pimpl;
};

} // namespace orv
