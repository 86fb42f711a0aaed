#pragma once

#include "OrvCore/PtrRef.h"

namespace orv {

class InitializationOptions;
class Instance;
class LogManager;
class Str;

// Start-up of the component SDK: initialised once per process before any other component, it
// installs the failed-assert action and hands out the orv::Instance token. Also gives access to
// the log manager that all components share.
class CoreComponent
{
public:
    // Installs the options' failed-assert action and returns the instance (holding its only
    // reference). A second call, even after the first instance was released, is reported as a
    // failed assertion and returns null, changing nothing.
    static PtrRef<Instance> initialize(const InitializationOptions& options);
    // Whether initialize() has succeeded in this process.
    static bool isInitialized();

    // The SDK version: major * 65536 + minor * 256 + patch.
    static int version();
    // The SDK version as "major.minor.patch".
    static Str versionString();

    // The shared log manager over the framework's process-wide one; valid until the process
    // exits. A caller that keeps it takes its own reference.
    static LogManager* logManager();
    // Logs the version lines at info level on "orv.version", whose level is set to debug first.
    static void logVersionInfo();

private:
    CoreComponent() = delete;
};

} // namespace orv
