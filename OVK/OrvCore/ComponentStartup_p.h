#pragma once

#include <functional>

namespace orv {

class Instance;

namespace internal {

// The common start-up of the components that rest on the core: checks the instance and its SDK
// version, then, on the component's first call only, installs the instance's failed-assert action
// and makes the framework log through the core's shared log manager.
class ComponentStartup
{
public:
    // A null instance fails "instance" and returns false, leaving *initializedFlag unchanged. An
    // instance of another version than componentVersion fails "Component version mismatch" and
    // start-up goes on. When *initializedFlag is set already, returns true and changes nothing;
    // otherwise, after the installation, starts the components this one rests on (startDependents,
    // when given) and sets the flag last, only when they all started: a failure returns false and
    // leaves the flag clear, so a later call tries again.
    static bool initializeComponent(Instance* instance, int componentVersion, bool* initializedFlag,
                                    const std::function<bool(Instance*)>& startDependents = nullptr);

private:
    ComponentStartup() = delete;
};

} // namespace internal
} // namespace orv
