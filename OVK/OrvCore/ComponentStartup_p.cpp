/*
 * Prepares the framework for a component that rests on the core. Control runs from the instance
 * checks through the failed-assert action and log manager to the dependent components, and the
 * caller's flag records completion.
 */
#include "OrvCore/ComponentStartup_p.h"

#include "OrvCore/CoreComponent.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/InitializationOptions_p.h"
#include "OrvCore/Instance.h"
#include "OrvCore/LogManager.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"

namespace orv {
namespace internal {

bool ComponentStartup::initializeComponent(Instance* instance, int componentVersion, bool* initializedFlag,
                                           const std::function<bool(Instance*)>& startDependents)
{
    if (!instance)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "instance", nullptr);
        return false;
    }
    // Tested before the flag, so a mismatch is reported on repeated calls too.
    if (instance->version() != componentVersion)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "instance->version() == version()", "Component version mismatch");
    }
    if (*initializedFlag) return true;

    // Installed before the log manager is looked up, so that a missing one is reported under the
    // instance's own action.
    const zrf::Assert::FailedAction action =
        InitializationOptionsPrivate::toZrfAction(instance->initializationOptions().failedAssertAction());
    zrf::Assert::setFailedAssertAction(action);

    zrf::LogManager* zrfLogManagerInst = CoreComponent::logManager()->internal_zrfLogManager();
    if (!zrfLogManagerInst)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "zrfLogManagerInst.notNull()", nullptr);
    }
    else
    {
        zrf::LogManager::setInstance(zrfLogManagerInst);
    }

    // On failure the action and log manager installed above stay in place; a later call installs
    // them again before retrying.
    if (startDependents && !startDependents(instance)) return false;
    *initializedFlag = true;
    return true;
}

} // namespace internal
} // namespace orv
