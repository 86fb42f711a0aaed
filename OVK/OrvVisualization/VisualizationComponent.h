#pragma once

#include "OrvCore/PtrRef.h"

namespace zrf {
class OpenGLFunctions;
}

namespace orv {
class Instance;
class Str;

namespace vis {

class OpenGLContextGroup;
class OpenGLFunctionsBackend;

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

    // The one context group of the process; a second creation is reported, also after the first
    // group was destroyed. Without a backend (or with a null one) the group loads its OpenGL
    // functions itself; with one, every OpenGL call goes through it. The caller keeps the backend
    // alive as long as the group.
    static PtrRef<OpenGLContextGroup> createOpenGLContextGroup();
    static PtrRef<OpenGLContextGroup> createOpenGLContextGroup(OpenGLFunctionsBackend* backend);

    // A group over a ready framework function table, which the group then owns.
    static PtrRef<OpenGLContextGroup> internal_createOpenGLContextGroupUsingZrfOpenGLFunctions(zrf::OpenGLFunctions* zrfOpenGLFunctions);
    // A group whose capabilities are forced to desktop OpenGL 1.1 with fixed function.
    static PtrRef<OpenGLContextGroup> internal_createOpenGLContextGroupLimitedToFixedFunction();

private:
    VisualizationComponent() = delete;
};

} // namespace vis
} // namespace orv
