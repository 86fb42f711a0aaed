/*
 * Covers starting the visualization component, the assert action it installs, the route of
 * framework log messages and the rule that only one context group is made publicly. The start-up
 * state and the mark for a created group last for the whole process, so the order of calls within
 * a case matters. Cases start the core first, mostly with asserts that continue, and then compare
 * the captured assert texts in full. A capture is opened only after the steps whose messages do
 * not matter.
 */
#include "OrvVisualization/VisualizationComponent.h"

#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/OpenGLInfo.h"

#include "OrvCore/ComponentStartup_p.h"
#include "OrvCore/CoreComponent.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/Instance.h"
#include "OrvCore/LogDestination.h"
#include "OrvCore/LogEvent.h"
#include "OrvCore/LogManager.h"
#include "OrvCore/Str.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibRender/zrfOpenGLFunctions_glew.h"

#include <gtest/gtest.h>

#include <vector>

// Every case runs in a process of its own (see OrvCoreTestMain.cpp), so each starts with neither
// the core nor this component started.

using orv::InitializationOptions;
using orv::vis::VisualizationComponent;

namespace {

// The action goes into the options before initialize() because the core acts on it while starting.
// The caller keeps the instance for the component to be started with.
orv::PtrRef<orv::Instance> startCore(InitializationOptions::FailedAssertAction action)
{
    InitializationOptions options;
    options.setFailedAssertAction(action);
    return orv::CoreComponent::initialize(options);
}

// Keeps the source and message of every event.
class VisStartupRecordingDestination : public orv::LogDestination
{
public:
    orv::Str targetName() const override { return "recording"; }
    // Source and message are added together, so equal positions in the two lists belong to the
    // same event.
    void log(const orv::LogEvent& logEvent) override
    {
        sources.push_back(logEvent.source());
        messages.push_back(logEvent.message());
    }
    std::vector<orv::Str> sources;
    std::vector<orv::Str> messages;
};

} // namespace

TEST(VisualizationComponentTest, VersionIsTheSdkVersion)
{
    // One byte for each part: 0x03, 0x06 and 0x00 give the 3.6.0 of the text form.
    EXPECT_EQ(0x30600, VisualizationComponent::version());
    EXPECT_EQ(orv::Str("3.6.0"), VisualizationComponent::versionString());
}

TEST(VisualizationComponentTest, NullInstanceFailsAndLeavesTheComponentNotStarted)
{
    orv::PtrRef<orv::Instance> instance = startCore(InitializationOptions::CONTINUE);
    zrf::LogCaptureScope capture;
    EXPECT_FALSE(VisualizationComponent::initialize(nullptr));
    EXPECT_FALSE(VisualizationComponent::isInitialized());
    ASSERT_EQ(1u, capture.messages().size());
    // This assert has no message, so the text ends after the condition.
    EXPECT_EQ(zrf::String("ASSERT:  (instance)"), capture.messages()[0]);

    // The failed attempt must leave nothing half started, so a second one with a valid instance
    // succeeds.
    EXPECT_TRUE(VisualizationComponent::initialize(instance.get()));
    EXPECT_TRUE(VisualizationComponent::isInitialized());
}

TEST(VisualizationComponentTest, VersionMismatchIsReportedAndStartUpGoesOn)
{
    orv::PtrRef<orv::Instance> instance = startCore(InitializationOptions::CONTINUE);
    zrf::LogCaptureScope capture;
    bool initialized = false;
    // Calls the start-up step directly, since the public initialize() takes no version. 0x30700
    // differs from the instance's version, which is reported, yet the flag passed in is still set.
    EXPECT_TRUE(orv::internal::ComponentStartup::initializeComponent(instance.get(), 0x30700, &initialized));
    EXPECT_TRUE(initialized);
    ASSERT_EQ(1u, capture.messages().size());
    EXPECT_EQ(zrf::String("ASSERT:  (instance->version() == version()) 'Component version mismatch'"), capture.messages()[0]);
}

TEST(VisualizationComponentTest, SecondInitializeChangesNothing)
{
    orv::PtrRef<orv::Instance> instance = startCore(InitializationOptions::THROW_EXCEPTION);
    EXPECT_TRUE(VisualizationComponent::initialize(instance.get()));
    EXPECT_EQ(zrf::Assert::THROW_EXCEPTION, zrf::Assert::failedAssertAction());

    // Set to something other than the configured action. If the second initialize() ran the
    // start-up again, it would put THROW_EXCEPTION back.
    zrf::Assert::setFailedAssertAction(zrf::Assert::CONTINUE);
    EXPECT_TRUE(VisualizationComponent::initialize(instance.get()));
    EXPECT_EQ(zrf::Assert::CONTINUE, zrf::Assert::failedAssertAction());
    EXPECT_TRUE(VisualizationComponent::isInitialized());
}

// Public option, then the framework action the component installs.
struct VisStartupActionCase
{
    // A plain number, cast to the public enumeration where the core is started.
    int option;
    zrf::Assert::FailedAction installed;
};

class VisualizationComponentActionTest : public testing::TestWithParam<VisStartupActionCase>
{
};

TEST_P(VisualizationComponentActionTest, InstallsTheMappedAction)
{
    const VisStartupActionCase& c = GetParam();
    orv::PtrRef<orv::Instance> instance = startCore(static_cast<InitializationOptions::FailedAssertAction>(c.option));
    // The core installed the action too: start from another one to see the component's own.
    zrf::Assert::setFailedAssertAction(c.installed == zrf::Assert::CONTINUE ? zrf::Assert::THROW_EXCEPTION : zrf::Assert::CONTINUE);
    EXPECT_TRUE(VisualizationComponent::initialize(instance.get()));
    EXPECT_EQ(c.installed, zrf::Assert::failedAssertAction());
}

// Options 2 and 3 end in the same action, so the mapping cannot be turned round to find the
// option.
INSTANTIATE_TEST_SUITE_P(Options, VisualizationComponentActionTest,
                         testing::Values(VisStartupActionCase{0, zrf::Assert::CONTINUE},
                                         VisStartupActionCase{1, zrf::Assert::THROW_EXCEPTION},
                                         VisStartupActionCase{2, zrf::Assert::CONSOLE_ABORT},
                                         // Framework action 2 is carried out as console abort.
                                         VisStartupActionCase{3, zrf::Assert::CONSOLE_ABORT}));

// The options keep no value outside the enumeration, so the shared mapping reports one where it
// is given; the instance then carries CONTINUE and the component installs it.
TEST(VisualizationComponentTest, UnhandledOptionIsReportedAndContinues)
{
    // The report comes while the core is starting, before any option could take effect, so the
    // framework must already be set to continue for the case to get past it.
    zrf::Assert::setFailedAssertAction(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    orv::PtrRef<orv::Instance> instance = startCore(static_cast<InitializationOptions::FailedAssertAction>(9));
    // Moved away from CONTINUE, so that finding CONTINUE below proves the component installed it.
    zrf::Assert::setFailedAssertAction(zrf::Assert::THROW_EXCEPTION);
    EXPECT_TRUE(VisualizationComponent::initialize(instance.get()));
    EXPECT_EQ(zrf::Assert::CONTINUE, zrf::Assert::failedAssertAction());
    // One message in all: the core reported the value, and the component's own start does not
    // repeat it.
    ASSERT_EQ(1u, capture.messages().size());
    EXPECT_EQ(zrf::String("ASSERT:  'Unhandled initialization options failed assert action'"), capture.messages()[0]);
}

TEST(VisualizationComponentTest, FrameworkLoggersWriteThroughTheSharedDestination)
{
    orv::PtrRef<orv::Instance> instance = startCore(InitializationOptions::CONTINUE);
    ASSERT_TRUE(VisualizationComponent::initialize(instance.get()));
    orv::PtrRef<VisStartupRecordingDestination> destination = new VisStartupRecordingDestination;
    // Set after both start-ups, so their messages are not recorded, and taken off again before the
    // lists are read. Exactly the one error sent in between is expected.
    orv::CoreComponent::logManager()->setDestination(destination.get());
    zrf::LogManager::instance()->logger(zrf::String("orv.zrf.OpenGL"))->error(zrf::String("context lost"));
    orv::CoreComponent::logManager()->setDestination(nullptr);
    ASSERT_EQ(1u, destination->messages.size());
    EXPECT_EQ(orv::Str("orv.zrf.OpenGL"), destination->sources[0]);
    EXPECT_EQ(orv::Str("context lost"), destination->messages[0]);
}

TEST(VisualizationComponentTest, GroupBeforeStartUpIsReportedAndMadeAnyway)
{
    orv::PtrRef<orv::Instance> instance = startCore(InitializationOptions::CONTINUE);
    zrf::LogCaptureScope capture;
    orv::PtrRef<orv::vis::OpenGLContextGroup> group = VisualizationComponent::createOpenGLContextGroup();
    // The check only reports when asserts continue; callers still get a usable group with no
    // contexts in it.
    ASSERT_TRUE(group.notNull());
    EXPECT_EQ(0u, group->contextCount());
    ASSERT_EQ(1u, capture.messages().size());
    EXPECT_EQ(zrf::String("ASSERT:  (sg_VisualizationComponentInitialized) 'VisualizationComponent must be initialized before creating the context group'"),
              capture.messages()[0]);
}

TEST(VisualizationComponentTest, OnlyOneGroupCanBeCreated)
{
    const zrf::String secondCreation("ASSERT:  (!sg_VisualizationComponentContextGroupCreated) 'Only one context group can be created.'");
    orv::PtrRef<orv::Instance> instance = startCore(InitializationOptions::CONTINUE);
    ASSERT_TRUE(VisualizationComponent::initialize(instance.get()));
    zrf::LogCaptureScope capture;
    orv::PtrRef<orv::vis::OpenGLContextGroup> group = VisualizationComponent::createOpenGLContextGroup(nullptr);
    EXPECT_TRUE(capture.messages().empty());
    // No backend: the framework group makes its own table when first initialised.
    EXPECT_EQ(nullptr, group->internal_zrfOpenGLContextGroup()->functions(nullptr));
    // The case holds the only reference, so the component does not keep the group alive.
    EXPECT_EQ(1, group->refCount());
    // Releasing the group does not make room for another. The mark says that one was created, not
    // that one exists, and the next call is reported although it returns a group.
    group = nullptr;

    orv::PtrRef<orv::vis::OpenGLContextGroup> second = VisualizationComponent::createOpenGLContextGroup();
    EXPECT_TRUE(second.notNull());
    ASSERT_EQ(1u, capture.messages().size());
    EXPECT_EQ(secondCreation, capture.messages()[0]);
}

TEST(VisualizationComponentTest, InternalFormsBlockPublicCreation)
{
    orv::PtrRef<orv::Instance> instance = startCore(InitializationOptions::CONTINUE);
    ASSERT_TRUE(VisualizationComponent::initialize(instance.get()));
    zrf::LogCaptureScope capture;
    zrf::OpenGLFunctions_glew* table = new zrf::OpenGLFunctions_glew;
    orv::PtrRef<orv::vis::OpenGLContextGroup> overTable = VisualizationComponent::internal_createOpenGLContextGroupUsingZrfOpenGLFunctions(table);
    // The group must use the very table it was given, not one of its own making.
    EXPECT_EQ(table, overTable->internal_zrfOpenGLContextGroup()->functions(nullptr));
    orv::PtrRef<orv::vis::OpenGLContextGroup> limited = VisualizationComponent::internal_createOpenGLContextGroupLimitedToFixedFunction();
    // Two internal creations in a row pass without a message, so these forms do not apply the
    // limit to themselves.
    EXPECT_TRUE(capture.messages().empty());
    orv::PtrRef<orv::vis::OpenGLContextGroup> publicGroup = VisualizationComponent::createOpenGLContextGroup();
    // They do set the mark, however, so the first public creation already counts as one too many.
    EXPECT_EQ(1u, capture.messages().size());

    const zrf::OpenGLCapabilities* capabilities = limited->internal_zrfOpenGLContextGroup()->capabilities();
    // The limits hold without any context having been initialised: 1.1 is supported and 2.0 is
    // not, which leaves fixed function as the only pipeline.
    EXPECT_TRUE(capabilities->supportsDesktopOpenGLVer(1, 1));
    EXPECT_FALSE(capabilities->supportsDesktopOpenGLVer(2, 0));
    EXPECT_TRUE(capabilities->supportsFixedFunction());
    EXPECT_FALSE(capabilities->supportsShaderBasedPipeline());
    // The brackets are empty because no driver has been asked for its version yet.
    EXPECT_EQ(orv::Str("FORCED ver: 1.1, ff: true [org: ]"), limited->info().version());

    VisualizationComponent::internal_createOpenGLContextGroupUsingZrfOpenGLFunctions(nullptr);
    // Entry 0 is the public creation above, so the report about the null table is entry 1.
    ASSERT_EQ(2u, capture.messages().size());
    EXPECT_EQ(zrf::String("ASSERT:  (zrfOpenGLFunctions)"), capture.messages()[1]);
}
