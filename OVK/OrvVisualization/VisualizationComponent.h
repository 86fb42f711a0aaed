#pragma once

namespace orv {
class Instance;
class Str;

namespace vis {

// Start-up of the visualization component, once per process after the core, and creation of the
// process's one OpenGL context group.
class VisualizationComponent
{
public:
    // Starts the component with the core's instance; only the first call with an instance does the
    // work. Returns false only for a null instance.
    static bool initialize(Instance* instance);
    static bool isInitialized();
    // The component version: major * 65536 + minor * 256 + patch.
    static int version();
    static Str versionString();

private:
    VisualizationComponent() = delete;
};

} // namespace vis
} // namespace orv
