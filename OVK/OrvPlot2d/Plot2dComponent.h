#pragma once

namespace orv {
class Instance;
class Str;

namespace plt {

// Start-up of the 2D plot component, once per process after the core. Plots need it: a curve
// added before start-up is refused.
class Plot2dComponent
{
public:
    // Starts the component with the core's instance; only the first call does the work. A null
    // instance fails "instance" and returns false; an instance of another version fails
    // "Component version mismatch" and start-up goes on.
    static bool initialize(Instance* instance);
    static bool isInitialized();
    // The component version: major * 65536 + minor * 256 + patch.
    static int version();
    static Str versionString();

private:
    Plot2dComponent() = delete;
};

} // namespace plt
} // namespace orv
