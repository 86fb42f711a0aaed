/*
 * Checks how the grid component starts on top of a running core, by return value, started flags,
 * logged messages and process-wide state. Apart from the version test, each test first gets a core
 * instance from gridStartupCore with a chosen assert action and then passes that instance, or
 * null, to the component. The failed-assert action and the framework log manager are globals that
 * both the core and the component can touch, so tests change them between the two starts to tell
 * who set what.
 */
#include "OrvUnstructGrid/UnstructGridComponent.h"

#include "UgTestSupport.h"

#include "OrvCore/CoreComponent.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/InitializationOptions_p.h"
#include "OrvCore/Instance.h"
#include "OrvCore/LogManager.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvPlot2d/OverlayPlot.h"
#include "OrvPlot2d/Plot2dComponent.h"
#include "OrvVisualization/Font.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfLogManager.h"

#include <gtest/gtest.h>

#include <vector>

// Start-up of the grid component. Every case runs in a process of its own (OrvCoreTestMain.cpp), so each
// starts with neither the core nor a component started.

using orv::InitializationOptions;
using orv::ug::UnstructGridComponent;

namespace {

// The action has to be in the options before the core starts. Callers hold the returned reference
// in a local for the whole test, since the component is given only the raw pointer.
orv::PtrRef<orv::Instance> gridStartupCore(InitializationOptions::FailedAssertAction action)
{
    InitializationOptions options;
    options.setFailedAssertAction(action);
    return orv::CoreComponent::initialize(options);
}

} // namespace

TEST(UnstructGridComponentTest, VersionIsTheSdkVersion)
{
    // The number packs the version text one byte per part: 3 * 65536 + 6 * 256 + 0 = 198144, or
    // 0x30600.
    EXPECT_EQ(198144u, UnstructGridComponent::version());
    EXPECT_EQ(orv::Str("3.6.0"), UnstructGridComponent::versionString());
}

// Public option, the framework action it maps to, and the action then in force.
struct GridStartupActionCase
{
    // Kept as a plain int and cast to the enum in the test body.
    int option;
    zrf::Assert::FailedAction mapped;
    // Differs from mapped only for option 3, which maps to SECONDARY_ABORT but ends up as
    // CONSOLE_ABORT.
    zrf::Assert::FailedAction installed;
};

class UnstructGridComponentActionTest : public testing::TestWithParam<GridStartupActionCase>
{
};

TEST_P(UnstructGridComponentActionTest, InstallsTheMappedAction)
{
    const GridStartupActionCase& c = GetParam();
    const auto option = static_cast<InitializationOptions::FailedAssertAction>(c.option);
    EXPECT_EQ(c.mapped, orv::InitializationOptionsPrivate::toZrfAction(option));
    orv::PtrRef<orv::Instance> instance = gridStartupCore(option);
    // The core installed the action too: start from another one to see the component's own.
    zrf::Assert::setFailedAssertAction(c.installed == zrf::Assert::CONTINUE ? zrf::Assert::THROW_EXCEPTION : zrf::Assert::CONTINUE);
    EXPECT_TRUE(UnstructGridComponent::initialize(instance.get()));
    // For option 1 the action was just set to CONTINUE, so reading THROW_EXCEPTION here proves
    // that the component's initialize installed it.
    EXPECT_EQ(c.installed, zrf::Assert::failedAssertAction());
    EXPECT_TRUE(UnstructGridComponent::isInitialized());
    EXPECT_TRUE(orv::plt::Plot2dComponent::isInitialized());
}

INSTANTIATE_TEST_SUITE_P(Options, UnstructGridComponentActionTest,
                         testing::Values(GridStartupActionCase{0, zrf::Assert::CONTINUE, zrf::Assert::CONTINUE},
                                         GridStartupActionCase{1, zrf::Assert::THROW_EXCEPTION, zrf::Assert::THROW_EXCEPTION},
                                         GridStartupActionCase{2, zrf::Assert::CONSOLE_ABORT, zrf::Assert::CONSOLE_ABORT},
                                         // Action 2 is carried out as console abort.
                                         GridStartupActionCase{3, zrf::Assert::SECONDARY_ABORT, zrf::Assert::CONSOLE_ABORT}));

TEST(UnstructGridComponentTest, SecondInitializeChangesNothing)
{
    // Must differ from the CONTINUE set later, or a second start that applied the option again
    // would go unnoticed.
    orv::PtrRef<orv::Instance> instance = gridStartupCore(InitializationOptions::THROW_EXCEPTION);
    ASSERT_TRUE(UnstructGridComponent::initialize(instance.get()));
    EXPECT_EQ(orv::CoreComponent::logManager()->internal_zrfLogManager(), zrf::LogManager::instance());
    ASSERT_TRUE(orv::plt::Plot2dComponent::isInitialized());

    // Another action and another framework log manager: a second start-up leaves both.
    zrf::Assert::setFailedAssertAction(zrf::Assert::CONTINUE);
    // This reference keeps the new manager alive until the test ends.
    zrf::ref<zrf::LogManager> other = new zrf::LogManager;
    zrf::LogManager::setInstance(other.p());
    EXPECT_TRUE(UnstructGridComponent::initialize(instance.get()));
    EXPECT_EQ(zrf::Assert::CONTINUE, zrf::Assert::failedAssertAction());
    EXPECT_EQ(other.p(), zrf::LogManager::instance());
    EXPECT_TRUE(UnstructGridComponent::isInitialized());
    // Puts the core's manager back before the local references are released, so the global does
    // not depend on the replacement's lifetime.
    zrf::LogManager::setInstance(orv::CoreComponent::logManager()->internal_zrfLogManager());
}

TEST(UnstructGridComponentTest, NullInstanceFailsAndStartsNothing)
{
    // With CONTINUE the failed assert is logged and initialize can return false; a throwing or
    // aborting action would end the test first.
    orv::PtrRef<orv::Instance> instance = gridStartupCore(InitializationOptions::CONTINUE);
    zrf::LogCaptureScope capture;
    EXPECT_FALSE(UnstructGridComponent::initialize(nullptr));
    EXPECT_FALSE(UnstructGridComponent::isInitialized());
    EXPECT_FALSE(orv::plt::Plot2dComponent::isInitialized());
    // A fatal check, because the next line reads element 0.
    ASSERT_EQ(1u, capture.messages().size());
    EXPECT_EQ(zrf::String("ASSERT:  (instance)"), capture.messages()[0]);
}

TEST(UnstructGridComponentTest, VersionMismatchIsReportedAndStartUpGoesOn)
{
    orv::PtrRef<orv::Instance> instance = gridStartupCore(InitializationOptions::CONTINUE);
    zrf::LogCaptureScope capture;
    // 0x30700 stands in for the component's own 0x30600, so the comparison with the core's version
    // fails. Unlike a null instance, this only logs a message.
    EXPECT_TRUE(UnstructGridComponent::internal_initializeAsVersion(instance.get(), 0x30700));
    EXPECT_TRUE(UnstructGridComponent::isInitialized());
    EXPECT_TRUE(orv::plt::Plot2dComponent::isInitialized());
    ASSERT_EQ(1u, capture.messages().size());
    EXPECT_EQ(zrf::String("ASSERT:  (instance->version() == version()) 'Component version mismatch'"), capture.messages()[0]);
}

TEST(UnstructGridComponentTest, PlotCurvesCanBeAddedAfterStartUp)
{
    orv::PtrRef<orv::Instance> instance = gridStartupCore(InitializationOptions::CONTINUE);
    ASSERT_TRUE(UnstructGridComponent::initialize(instance.get()));
    orv::PtrRef<orv::vis::Font> font = orv::vis::Font::createNormalFont();
    orv::PtrRef<orv::plt::OverlayPlot> plot = new orv::plt::OverlayPlot(font.get());
    // Capturing starts after the font and plot exist, so only messages from addCurve are searched.
    zrf::LogCaptureScope capture;
    EXPECT_NE(nullptr, plot->addCurve("Curve", {0.0, 1.0}, {2.0, 3.0}));
    EXPECT_FALSE(ugLogged(capture, "Plot2d component has not been properly initialized."));
}
