#pragma once

namespace orv {

class Instance;
class Str;

namespace exp {

// Start-up of the export component, once per process after the core. It also starts the grid and
// visualization components, whose models it exports.
class ExportComponent
{
public:
    // Starts the component with the core's instance; only the first call with an instance does the work
    // (the failed-assert action, the shared log manager, the grid and visualization components). A null
    // instance fails "instance" and returns false; an instance of another version fails "Component version
    // mismatch" and start-up goes on. True otherwise, also when the component was started before.
    static bool initialize(Instance* instance);
    static bool isInitialized();
    // The component version: major * 65536 + minor * 256 + patch.
    static int version();
    static Str versionString();

private:
    ExportComponent() = delete;
};

} // namespace exp
} // namespace orv
