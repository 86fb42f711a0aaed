/*
 * Starts the SDK and serves what the components share: the instance, the version and one log
 * manager. A process-wide flag lets initialize() succeed once, and the options it stores in the
 * instance are what ComponentStartup later reads. The log manager is created on demand and does
 * not depend on initialize() having run.
 */
#include "OrvCore/CoreComponent.h"

#include "OrvCore/CodeLocation.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/InitializationOptions_p.h"
#include "OrvCore/Instance.h"
#include "OrvCore/Instance_p.h"
#include "OrvCore/LogManager.h"
#include "OrvCore/Str.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"

namespace orv {

namespace {

// Set by the first successful initialize(), never cleared.
bool sg_CoreComponentInitialized = false;

// Minor and patch must stay below 256, or the packed number from version() would run into the next
// higher part.
const int SDK_VERSION_MAJOR = 3;
const int SDK_VERSION_MINOR = 6;
const int SDK_VERSION_PATCH = 0;

} // namespace

PtrRef<Instance> CoreComponent::initialize(const InitializationOptions& options)
{
    if (sg_CoreComponentInitialized)
    {
        ZRF_FAIL_MSG("Core Component can only be initialized once per process.");
        return PtrRef<Instance>();
    }

    PtrRef<Instance> instance = new Instance;
    // Reported under the action in force before this call.
    const zrf::Assert::FailedAction action = InitializationOptionsPrivate::toZrfAction(options.failedAssertAction());
    zrf::Assert::setFailedAssertAction(action);
    // Kept so that components started later can install the same failed-assert action.
    instance->m_pimpl->m_initializationOptions = options;
    sg_CoreComponentInitialized = true;
    return instance;
}

bool CoreComponent::isInitialized()
{
    return sg_CoreComponentInitialized;
}

int CoreComponent::version()
{
    // 3 * 65536 + 6 * 256 + 0 = 198144, so later versions compare as greater numbers.
    return SDK_VERSION_MAJOR * 65536 + SDK_VERSION_MINOR * 256 + SDK_VERSION_PATCH;
}

Str CoreComponent::versionString()
{
    return Str::number(SDK_VERSION_MAJOR) + "." + Str::number(SDK_VERSION_MINOR) + "." + Str::number(SDK_VERSION_PATCH);
}

LogManager* CoreComponent::logManager()
{
    // Created on the first call, which is also the only time the framework's instance is looked up
    // here. The static holds a reference, so the returned raw pointer stays usable after callers
    // release theirs.
    static PtrRef<LogManager> sl_globallySharedLogManager = new LogManager(zrf::LogManager::instance());
    return sl_globallySharedLogManager.get();
}

void CoreComponent::logVersionInfo()
{
    LogManager* logManager = CoreComponent::logManager();
    logManager->setLevel("orv.version", 4);
    // Both messages share this location and so report the same line.
    const CodeLocation location(__FILE__, __PRETTY_FUNCTION__, __LINE__);
    logManager->logInfo("orv.version", "Orvane Visual Kit version: " + versionString(), location);
    logManager->logInfo("orv.version", "Not using Intel TBB", location);
}

} // namespace orv
