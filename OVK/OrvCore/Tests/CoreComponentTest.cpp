/*
 * Checks start-up of the library: how the failed-assert action in the options is stored and
 * translated, how initialize() hands it to the zrf framework, and what a failed assertion then
 * does. The action and the initialised state are process-wide, so a case that calls initialize()
 * in its own process can succeed with it once. Where messages are checked, a LogCaptureScope
 * collects them, and the action in force must be one that logs and returns or throws. The aborting
 * actions are exercised in death tests instead.
 */
#include "OrvCore/AssertHelper.h"
#include "OrvCore/Color3f.h"
#include "OrvCore/CoreComponent.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/InitializationOptions_p.h"
#include "OrvCore/Instance.h"
#include "OrvCore/Str.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"

#include <gtest/gtest.h>

#include <stdexcept>

// Every case runs in a process of its own (see OrvCoreTestMain.cpp), so each starts uninitialised.

using orv::InitializationOptions;

namespace {

InitializationOptions optionsWithAction(InitializationOptions::FailedAssertAction action)
{
    InitializationOptions options;
    options.setFailedAssertAction(action);
    return options;
}

} // namespace

TEST(CoreComponentTest, InitializeHandsOutTheVersionedInstance)
{
    EXPECT_FALSE(orv::CoreComponent::isInitialized());
    orv::PtrRef<orv::Instance> instance = orv::CoreComponent::initialize(optionsWithAction(InitializationOptions::CONTINUE));
    ASSERT_TRUE(instance.notNull());
    EXPECT_TRUE(orv::CoreComponent::isInitialized());
    // A count of 1 means the component holds no counted reference of its own: the caller's PtrRef
    // is the sole owner.
    EXPECT_EQ(1, instance->refCount());
    // The number packs the three parts of the version string: 3 * 65536 + 6 * 256 + 0 = 198144.
    EXPECT_EQ(198144, orv::CoreComponent::version());
    EXPECT_EQ(198144, instance->version());
    EXPECT_EQ(orv::Str("3.6.0"), orv::CoreComponent::versionString());
    EXPECT_EQ(orv::Str("3.6.0"), instance->versionString());
    EXPECT_EQ(InitializationOptions::CONTINUE, instance->initializationOptions().failedAssertAction());
}

TEST(CoreComponentTest, OptionsDefaultAndCopy)
{
    InitializationOptions options;
    EXPECT_EQ(InitializationOptions::CONSOLE_ABORT, options.failedAssertAction());
    options.setFailedAssertAction(InitializationOptions::HANDLER_ABORT);
    const InitializationOptions copy(options);
    EXPECT_EQ(InitializationOptions::HANDLER_ABORT, copy.failedAssertAction());
    InitializationOptions assigned;
    assigned = copy;
    EXPECT_EQ(InitializationOptions::HANDLER_ABORT, assigned.failedAssertAction());
    // Changed after both copies were taken, so the next check fails if a copy shares its storage
    // with the source.
    options.setFailedAssertAction(InitializationOptions::CONTINUE);
    EXPECT_EQ(InitializationOptions::HANDLER_ABORT, copy.failedAssertAction());
}

// Public action, the framework value the options store, and the action the framework then runs.
struct ActionCase
{
    InitializationOptions::FailedAssertAction action;
    uint32_t storedValue;
    // Differs in kind from the stored value for HANDLER_ABORT: the options keep 2, but
    // CONSOLE_ABORT is what gets installed.
    zrf::Assert::FailedAction installed;
};

class CoreComponentActionTest : public testing::TestWithParam<ActionCase>
{
};

// The public action is read back twice, from the options and from the instance. For HANDLER_ABORT
// this shows that the caller's choice survives although the framework runs another action.
TEST_P(CoreComponentActionTest, TranslatesBothWaysAndInstalls)
{
    const ActionCase& c = GetParam();
    const InitializationOptions options = optionsWithAction(c.action);
    EXPECT_EQ(c.storedValue, orv::InitializationOptionsPrivate::zrfAction(options));
    EXPECT_EQ(c.action, options.failedAssertAction());
    orv::PtrRef<orv::Instance> instance = orv::CoreComponent::initialize(options);
    ASSERT_TRUE(instance.notNull());
    EXPECT_EQ(c.installed, zrf::Assert::failedAssertAction());
    EXPECT_EQ(c.action, instance->initializationOptions().failedAssertAction());
}

INSTANTIATE_TEST_SUITE_P(Actions, CoreComponentActionTest,
                         testing::Values(ActionCase{InitializationOptions::CONTINUE, 0, zrf::Assert::CONTINUE},
                                         ActionCase{InitializationOptions::THROW_EXCEPTION, 3, zrf::Assert::THROW_EXCEPTION},
                                         ActionCase{InitializationOptions::CONSOLE_ABORT, 1, zrf::Assert::CONSOLE_ABORT},
                                         ActionCase{InitializationOptions::HANDLER_ABORT, 2, zrf::Assert::CONSOLE_ABORT}));

TEST(CoreComponentTest, OutOfRangeActionIsReportedAndBecomesContinue)
{
    // The bad value is reported through a framework assertion, so the action must return for the
    // checks below to be reached.
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    InitializationOptions options;
    options.setFailedAssertAction(static_cast<InitializationOptions::FailedAssertAction>(7));
    // 7 is none of the four actions and falls back to 0, the stored form of CONTINUE. The single
    // message also shows that reading the value back does not report again.
    EXPECT_EQ(0u, orv::InitializationOptionsPrivate::zrfAction(options));
    EXPECT_EQ(InitializationOptions::CONTINUE, options.failedAssertAction());
    ASSERT_EQ(1u, capture.messages().size());
    EXPECT_EQ(zrf::String("ASSERT:  'Unhandled initialization options failed assert action'"), capture.messages()[0]);
}

TEST(CoreComponentTest, SecondInitializeFailsAndChangesNothing)
{
    orv::PtrRef<orv::Instance> first = orv::CoreComponent::initialize(optionsWithAction(InitializationOptions::CONTINUE));
    ASSERT_TRUE(first.notNull());
    // Drops the sole reference. Being initialised does not depend on the instance staying alive,
    // so a second attempt must still be refused.
    first = nullptr;
    EXPECT_TRUE(orv::CoreComponent::isInitialized());

    zrf::LogCaptureScope capture;
    // The refusal runs under the CONTINUE action of the first call, so it logs and returns null.
    // Had the new options been installed first, this would throw.
    orv::PtrRef<orv::Instance> second = orv::CoreComponent::initialize(optionsWithAction(InitializationOptions::THROW_EXCEPTION));
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(zrf::Assert::CONTINUE, zrf::Assert::failedAssertAction());
    EXPECT_TRUE(orv::CoreComponent::isInitialized());
    ASSERT_EQ(1u, capture.messages().size());
    EXPECT_EQ(zrf::String("ASSERT:  'Core Component can only be initialized once per process.'"), capture.messages()[0]);

    // Later failed assertions log and return.
    EXPECT_FALSE(orv::AssertHelper::handleFailedAssert("x.cpp", 1, "cond", nullptr));
    // One message from the refused initialize() and one from the assertion just above.
    EXPECT_EQ(2u, capture.messages().size());
}

// EXPECT_DEATH runs its statement in a child process. That is why both blocks can call
// initialize() successfully: neither marks this process as initialised. The pattern is matched
// against the child's error output, hence the escaped parentheses.
TEST(CoreComponentDeathTest, DefaultActionAbortsWithConsoleReport)
{
    EXPECT_DEATH(
        {
            orv::PtrRef<orv::Instance> instance = orv::CoreComponent::initialize(InitializationOptions());
            orv::AssertHelper::handleFailedAssert("dir/file.cpp", 12, "x > 0", "bad x");
        },
        "Assertion failed: \\(x > 0\\) 'bad x', file dir/file.cpp, line 12");
    // The assertion comes from inside the library here, as 2.0 is above the range of a colour
    // component. HANDLER_ABORT gives the same console report as the default action.
    EXPECT_DEATH(
        {
            orv::PtrRef<orv::Instance> instance = orv::CoreComponent::initialize(optionsWithAction(InitializationOptions::HANDLER_ABORT));
            orv::Color3f(2.0f, 0.0f, 0.0f);
        },
        "Assertion failed: .*'Red component must be in the 0.0 -> 1.0 range', file .*, line [0-9]+");
}

TEST(CoreComponentTest, ThrowExceptionActionThrowsLogicError)
{
    orv::PtrRef<orv::Instance> instance = orv::CoreComponent::initialize(optionsWithAction(InitializationOptions::THROW_EXCEPTION));
    zrf::LogCaptureScope capture;
    // A null condition is allowed; the description alone is enough to report and throw.
    EXPECT_THROW(orv::AssertHelper::handleFailedAssert("f.cpp", 3, nullptr, "failed"), std::logic_error);
    EXPECT_THROW(orv::Color3f(0.0f, -1.0f, 0.0f), std::logic_error);
    // Even the refusal of a second initialize() follows the installed action and throws instead of
    // returning null.
    EXPECT_THROW(orv::CoreComponent::initialize(InitializationOptions()), std::logic_error);
    // Throwing does not replace logging: the three failures above leave one message apiece.
    EXPECT_EQ(3u, capture.messages().size());
}
