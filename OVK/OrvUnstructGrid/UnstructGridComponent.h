#pragma once

namespace orv {

class Instance;
class Str;

namespace ug {

// Start-up of the grid component, once per process after the core (and before a grid model updates
// its visualization). It also starts the 2D plot component, on which it rests.
class UnstructGridComponent
{
public:
    // Starts the component with the core's instance; only the first call with an instance does the
    // work (the failed-assert action, the shared log manager, the 2D plot component). A null instance
    // fails "instance" and returns false; an instance of another version fails "Component version
    // mismatch" and start-up goes on.
    static bool initialize(Instance* instance);
    static bool isInitialized();
    // The component version: major in byte 2, minor in byte 1, patch in byte 0.
    static unsigned int version();
    static Str versionString();

    // initialize(), comparing the instance's version with componentVersion instead of version().
    static bool internal_initializeAsVersion(Instance* instance, unsigned int componentVersion);

private:
    UnstructGridComponent() = delete;
};

} // namespace ug
} // namespace orv
