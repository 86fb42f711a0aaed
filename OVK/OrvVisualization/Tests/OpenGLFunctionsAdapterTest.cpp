/*
 * Checks the adapter that lets the framework's OpenGL function tables run on a backend object
 * handed in from outside. Recording backends take the place of OpenGL: they note the name,
 * arguments and result of a call, and report the version, texts and capability flags that a test
 * has put into reportedInfo. A test fills in the backend first, then initialises the adapter
 * directly or through a context group, and finally compares what the framework side sees with what
 * the backend reported or recorded. The backends belong to the tests and have to outlive the
 * adapters that use them.
 */
#include "OrvVisualization/OpenGLFunctionsAdapter.h"

#include "RecordingOpenGLBackend.h"

#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/OpenGLInfo.h"
#include "OrvVisualization/VisualizationComponent.h"

#include "OrvCore/CoreComponent.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/Instance.h"
#include "OrvCore/Str.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibRender/zrfOpenGLInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

using orv::vis::OpenGLFunctionsAdapter;
using orv::vis::test::RecordedGLCall;
using orv::vis::test::RecordingOpenGLBackend;
using orv::vis::test::RecordingOpenGLFixedFunctionsBackend;

namespace {

// Argument number index of a call: a value of its type that differs between the arguments.
template <typename T>
T adapterTestArgument(int index)
{
    // Index 2 gives the pointer 0x10080 (0x10000 + 128), the floating point value 2.25 or the
    // integer 5. The pointers are made-up addresses that may be passed on and compared but not
    // dereferenced. The 0.25 is exact in binary and would be lost if a float went through an
    // integer on its way.
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<T>(static_cast<std::uintptr_t>(0x10000 + 64 * index));
    else if constexpr (std::is_floating_point_v<T>)
        return static_cast<T>(index) + static_cast<T>(0.25);
    else
        return static_cast<T>(index + 3);
}

// Calls slot on table with generated arguments and checks that recorder got the same-named call
// with the same arguments and that its result came back unchanged.
template <typename Table, typename R, typename... Args, size_t... I>
void checkForwardedSlot(Table* table, R (Table::*slot)(Args...), const char* name, orv::vis::test::GLCallRecorder& recorder,
                        std::index_sequence<I...>)
{
    // Adds the slot's name to a failure, since the same checks run for a whole list of slots.
    SCOPED_TRACE(name);
    // The arguments are generated once for the expected texts and again for the call. Both agree
    // because the generator depends on nothing but type and index; the pack pairs each parameter
    // type with its position.
    const std::vector<std::string> expectedArguments = {orv::vis::test::describeGLValue(adapterTestArgument<Args>(static_cast<int>(I)))...};
    std::string result;
    if constexpr (std::is_void_v<R>)
        (table->*slot)(adapterTestArgument<Args>(static_cast<int>(I))...);
    else
        result = orv::vis::test::describeGLValue((table->*slot)(adapterTestArgument<Args>(static_cast<int>(I))...));
    // Guards back() below, which must not be called on an empty list. A fatal failure leaves this
    // helper, but not the test that called it.
    ASSERT_FALSE(recorder.calls.empty());
    // The last entry is the call just made. A slot that forwarded twice would pass here and be
    // caught by the total counts at the end of the test.
    const RecordedGLCall& call = recorder.calls.back();
    EXPECT_EQ(std::string(name), call.name);
    EXPECT_EQ(expectedArguments, call.arguments);
    EXPECT_EQ(call.result, result);
    // A void slot must leave the text empty and any other slot must not. Without this, a result
    // missing on both sides would compare as equal.
    EXPECT_EQ(std::is_void_v<R>, result.empty());
}

// Deduces the parameter types from the member pointer and adds the indices 0 to n - 1, so that
// callers need not spell out a signature.
template <typename Table, typename R, typename... Args>
void checkForwardedSlot(Table* table, R (Table::*slot)(Args...), const char* name, orv::vis::test::GLCallRecorder& recorder)
{
    checkForwardedSlot(table, slot, name, recorder, std::index_sequence_for<Args...>());
}

// A framework context without OpenGL behind it: the recording backend makes no OpenGL call.
class AdapterTestContext : public zrf::OpenGLContext
{
public:
    explicit AdapterTestContext(zrf::OpenGLContextGroup* group) : zrf::OpenGLContext(group) {}
    // Reports success without doing anything: the group needs a context object to be handed, not
    // one that is really current.
    bool makeCurrent() override { return true; }
    bool isCurrent() const override { return true; }
};

// The outcome of one initialisation: the return value and the two objects it fills. They are
// members, so they live on after the helper has returned.
struct InitializedAdapter
{
    zrf::OpenGLCapabilities capabilities;
    zrf::OpenGLInfo info;
    bool result = false;
};

InitializedAdapter initializeAdapter(OpenGLFunctionsAdapter* adapter)
{
    InitializedAdapter initialized;
    // The first argument is null, which is enough here because the recording backends do not need
    // a context.
    initialized.result = adapter->initializeFunctions(nullptr, &initialized.capabilities, &initialized.info);
    return initialized;
}

} // namespace

TEST(OpenGLFunctionsAdapterTest, EveryCallReachesTheSameNamedBackendOperation)
{
    RecordingOpenGLBackend backend;
    RecordingOpenGLFixedFunctionsBackend fixedBackend;
    // The fixed function backend is connected before the adapter is initialised, as in the other
    // tests that use one.
    backend.fixedBackend = &fixedBackend;
    backend.reportedInfo.majorVersion = 2;
    backend.reportedInfo.minorVersion = 1;
    OpenGLFunctionsAdapter adapter(&backend);
    ASSERT_TRUE(initializeAdapter(&adapter).result);
    zrf::OpenGLFixedFunctions* fixed = adapter.fixedFunctions();
    // Stops the test here if there is no fixed function table, since the checks below call through
    // this pointer.
    ASSERT_NE(nullptr, fixed);

    zrf::OpenGLFunctions* table = &adapter;
// The slot list expands this macro once per entry. Stringizing the name gives the text to compare
// with the recorded call, so an operation wired to the wrong neighbour is found even when both
// have the same signature.
#define ORV_VIS_CHECK_SLOT(ret, name, params, args) checkForwardedSlot(table, &zrf::OpenGLFunctions::name, #name, backend.recorder);
    ZRF_OGL_FUNCTION_SLOTS(ORV_VIS_CHECK_SLOT)
#undef ORV_VIS_CHECK_SLOT
#define ORV_VIS_CHECK_FIXED_SLOT(ret, name, params, args) \
    checkForwardedSlot(fixed, &zrf::OpenGLFixedFunctions::name, #name, fixedBackend.recorder);
    ZRF_OGL_FIXED_FUNCTION_SLOTS(ORV_VIS_CHECK_FIXED_SLOT)
#undef ORV_VIS_CHECK_FIXED_SLOT

    EXPECT_EQ(95u, backend.recorder.calls.size());
    // The numbers are written out on purpose: they fail when a slot is added to or dropped from a
    // list, and must then be changed along with it. They also fail if one slot makes more than one
    // backend call.
    EXPECT_EQ(42u, fixedBackend.recorder.calls.size());
    // Here the number comes from the list itself: each slot appends a term to the leading 0.
    EXPECT_EQ(size_t(0 ZRF_OGL_FUNCTION_SLOTS(ZRF_OGL_COUNT_SLOT)), backend.recorder.calls.size());
}

TEST(OpenGLFunctionsAdapterTest, CapabilityFlagsAndVersions)
{
    struct FlagCase
    {
        int flags;
        unsigned int expected;
    };
    // All six are asked in each case, so that a capability too many is noticed as well as a
    // missing one.
    const zrf::OpenGLCapabilities::Capability all[] = {
        zrf::OpenGLCapabilities::FRAMEBUFFER_OBJECT, zrf::OpenGLCapabilities::TEXTURE_FLOAT,
        zrf::OpenGLCapabilities::TEXTURE_RG,         zrf::OpenGLCapabilities::TEXTURE_RECTANGLE,
        zrf::OpenGLCapabilities::GPU_SHADER4,        zrf::OpenGLCapabilities::FRAMEBUFFER_BLIT};
    // The expected value is flags & 0x3F. For example, 0x60 is 0x40 + 0x20 and leaves 0x20, while
    // 0x40 alone leaves 0.
    for (const FlagCase& c : {FlagCase{0x3F, 0x3F}, FlagCase{0x40, 0}, FlagCase{0x05, 0x05}, FlagCase{0x60, 0x20}})
    {
        // The trace prints the flags in decimal, so the case 0x60 appears as 96.
        SCOPED_TRACE(c.flags);
        RecordingOpenGLBackend backend;
        backend.reportedInfo.majorVersion = 4;
        backend.reportedInfo.minorVersion = 5;
        backend.reportedInfo.capabilityFlags = c.flags;
        backend.reportedInfo.version = "4.5 Mesa";
        backend.reportedInfo.vendor = "V";
        backend.reportedInfo.renderer = "R";
        backend.reportedInfo.backendDetails = "D";
        OpenGLFunctionsAdapter adapter(&backend);
        const InitializedAdapter initialized = initializeAdapter(&adapter);
        ASSERT_TRUE(initialized.result);
        for (zrf::OpenGLCapabilities::Capability capability : all)
            EXPECT_EQ((c.expected & static_cast<unsigned int>(capability)) != 0, initialized.capabilities.hasCapability(capability));
        EXPECT_TRUE(initialized.capabilities.supportsDesktopOpenGLVer(4, 5));
        // No fixed function backend was connected in this loop, so the capability is denied and
        // the table below is null.
        EXPECT_FALSE(initialized.capabilities.supportsFixedFunction());
        EXPECT_EQ(nullptr, adapter.fixedFunctions());
        EXPECT_EQ(nullptr, adapter.auxFunctions());
        EXPECT_EQ(zrf::String("4.5 Mesa"), initialized.info.version());
        EXPECT_EQ(zrf::String("V"), initialized.info.vendor());
        EXPECT_EQ(zrf::String("R"), initialized.info.renderer());
        EXPECT_EQ(zrf::String("D"), initialized.info.backendDetails());
    }

    // Under OpenGL ES fixed function stays unsupported although a backend for it is connected,
    // unlike on the desktop version 2 used in the other tests.
    RecordingOpenGLBackend es;
    es.reportedInfo.majorVersion = 3;
    es.reportedInfo.isOpenGLES = true;
    RecordingOpenGLFixedFunctionsBackend fixedBackend;
    es.fixedBackend = &fixedBackend;
    OpenGLFunctionsAdapter esAdapter(&es);
    const InitializedAdapter esInitialized = initializeAdapter(&esAdapter);
    ASSERT_TRUE(esInitialized.result);
    EXPECT_TRUE(esInitialized.capabilities.isOpenGLES());
    EXPECT_TRUE(esInitialized.capabilities.supportsOpenGLESVer(3, 0));
    EXPECT_FALSE(esInitialized.capabilities.supportsFixedFunction());
}

TEST(OpenGLFunctionsAdapterTest, FailingBackendLeavesTheGroupUninitialized)
{
    orv::InitializationOptions options;
    options.setFailedAssertAction(orv::InitializationOptions::CONTINUE);
    orv::PtrRef<orv::Instance> instance = orv::CoreComponent::initialize(options);
    ASSERT_TRUE(orv::vis::VisualizationComponent::initialize(instance.get()));

    RecordingOpenGLBackend backend;
    // The backend reports a version, flags and a text although it fails. The empty results below
    // therefore show that a failed initialisation passes none of them on.
    backend.initializeResult = false;
    backend.reportedInfo.majorVersion = 4;
    backend.reportedInfo.capabilityFlags = 0x3F;
    backend.reportedInfo.version = "4.0";
    orv::PtrRef<orv::vis::OpenGLContextGroup> group = orv::vis::VisualizationComponent::createOpenGLContextGroup(&backend);
    zrf::OpenGLContextGroup* zrfGroup = group->internal_zrfOpenGLContextGroup();
    zrf::ref<AdapterTestContext> context = new AdapterTestContext(zrfGroup);

    // Capturing starts after the group and the context have been made, so the first message
    // belongs to the initialisation.
    zrf::LogCaptureScope capture;
    EXPECT_FALSE(zrfGroup->initializeContextGroup(context.p()));
    EXPECT_FALSE(zrfGroup->isContextGroupInitialized());
    EXPECT_EQ(1, backend.initializeCount);
    // A default-constructed object is the yardstick: the reported 0x3F has not reached the group.
    EXPECT_TRUE(*zrfGroup->capabilities() == zrf::OpenGLCapabilities());
    EXPECT_TRUE(group->info().version().isEmpty());
    EXPECT_TRUE(group->info().backendDetails().isEmpty());
    ASSERT_FALSE(capture.messages().empty());
    EXPECT_EQ(zrf::String("Failed to intitialize OpenGL functions in context group"), capture.messages()[0]);

    // Once the backend works, the same group initialises through it.
    backend.initializeResult = true;
    // A failure is not remembered: the second attempt asks the backend again and takes over its
    // version text.
    EXPECT_TRUE(zrfGroup->initializeContextGroup(context.p()));
    EXPECT_EQ(orv::Str("4.0"), group->info().version());
    // The group is told while the context still exists. Afterwards the context, the group and the
    // backend go in that order, the reverse of their declaration.
    zrfGroup->contextAboutToBeShutdown(context.p());
}

TEST(OpenGLFunctionsAdapterTest, DestroyingTheGroupDeletesTheAdaptersButNotTheBackend)
{
    orv::InitializationOptions options;
    options.setFailedAssertAction(orv::InitializationOptions::CONTINUE);
    orv::PtrRef<orv::Instance> instance = orv::CoreComponent::initialize(options);
    ASSERT_TRUE(orv::vis::VisualizationComponent::initialize(instance.get()));

    bool backendDestroyed = false;
    // On the heap, so that the test decides when the backend ends. The flag is declared before it
    // and is still there when the destructor sets it.
    RecordingOpenGLBackend* backend = new RecordingOpenGLBackend(&backendDestroyed);
    RecordingOpenGLFixedFunctionsBackend fixedBackend;
    backend->fixedBackend = &fixedBackend;
    backend->reportedInfo.majorVersion = 2;
    {
        // The group and its context end with this inner block, while both backends live on outside
        // it.
        orv::PtrRef<orv::vis::OpenGLContextGroup> group = orv::vis::VisualizationComponent::createOpenGLContextGroup(backend);
        zrf::OpenGLContextGroup* zrfGroup = group->internal_zrfOpenGLContextGroup();
        zrf::ref<AdapterTestContext> context = new AdapterTestContext(zrfGroup);
        ASSERT_TRUE(zrfGroup->initializeContextGroup(context.p()));
        EXPECT_TRUE(zrfGroup->capabilities()->supportsFixedFunction());
        ASSERT_NE(nullptr, zrfGroup->functions(context.p())->fixedFunctions());
        // One call through the group's own table, to show that it reaches the backend connected
        // above.
        zrfGroup->functions(context.p())->fixedFunctions()->glEnd();
        EXPECT_EQ(1u, fixedBackend.recorder.calls.size());
        zrfGroup->contextAboutToBeShutdown(context.p());
    }
    // AddressSanitizer reports the adapters if the group leaked them; the backend is still usable.
    EXPECT_FALSE(backendDestroyed);
    // Nothing went through the main table while the group was set up and destroyed, so glFinish
    // below is the first call recorded.
    EXPECT_EQ(0u, backend->recorder.calls.size());
    backend->glFinish();
    EXPECT_EQ(1u, backend->recorder.calls.size());
    delete backend;
    EXPECT_TRUE(backendDestroyed);
}
