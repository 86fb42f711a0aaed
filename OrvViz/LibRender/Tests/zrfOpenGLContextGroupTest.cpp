/*
 * Exercises how a context group loads its OpenGL functions, reports capabilities and gives up
 * resources as contexts come and go. Some tests use native contexts, others a recording function
 * table with scripted errors. The usual order is to create the group, create a context in it,
 * initialise the group while that context is current, and shut the context down while it is still
 * current; the last test breaks this order on purpose. Captured log messages serve as evidence for
 * steps that leave no other trace, such as a reload of the functions.
 */
#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfLogger.h"
#include "LibRender/zrfOglRc.h"
#include "LibRender/zrfOglRcTexture.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfOpenGLResourceManager.h"
#include "Support/zrfRecordingGLTestFixture.h"
#include "Support/zrfRecordingOpenGLFunctions.h"
#include "Support/zrfTestOpenGLContext.h"
#include "Tests/Support/OpenGLErrorCheck.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zrf;

namespace {

// Matches the whole message by default. With prefix set it matches only the beginning, for lines
// whose tail depends on the driver or the code location. Comparing the count, rather than testing
// for presence, also catches a message logged twice.
int countMessages(const std::vector<String>& messages, const String& text, bool prefix = false)
{
    return static_cast<int>(std::count_if(messages.begin(), messages.end(), [&](const String& m) {
        return prefix ? m.startsWith(text) : m == text;
    }));
}

// Shuts a context down with it current and drops it.
void shutdown(ref<OpenGLContextGroup>& group, ref<TestOpenGLContext>& context)
{
    // Deleting OpenGL objects needs their context current; otherwise the group logs a failure and
    // merely forgets them, as the last test shows. The parameters are references, so the final
    // assignment clears the caller's own variable.
    context->makeCurrent();
    group->contextAboutToBeShutdown(context.p());
    context = nullptr;
}

} // namespace

TEST(OpenGLContextGroupGL, InitializesThroughGlewOnCompatibilityContext)
{
    // The capture starts before the group exists, so that all it logs on the way to being
    // initialised is counted.
    LogCaptureScope capture("orv.zrf", Logger::LEVEL_DEBUG);
    ref<OpenGLContextGroup> group = new OpenGLContextGroup;
    ref<TestOpenGLContext> context = new TestOpenGLContext(group.p(), 64, 64);
    ASSERT_TRUE(context->isNativeValid());
    // A native context alone is not enough: the context counts as valid only once the group has
    // its functions.
    EXPECT_FALSE(context->isContextValid());
    EXPECT_TRUE(group->info().version().isEmpty());

    ASSERT_TRUE(group->initializeContextGroup(context.p()));
    EXPECT_TRUE(context->isContextValid());

    const std::vector<String> messages = capture.messages();
    EXPECT_EQ(1, countMessages(messages, "OpenGL functions initialized in context group"));
    EXPECT_EQ(1, countMessages(messages, String("  version:  ") + group->info().version()));
    EXPECT_EQ(1, countMessages(messages, "  vendor:   ", true));
    EXPECT_EQ(1, countMessages(messages, "  renderer: ", true));
    EXPECT_EQ(1, countMessages(messages, "  backend:  GLEW"));

    const OpenGLCapabilities* caps = group->capabilities();
    EXPECT_TRUE(caps->isDesktopOpenGL());
    EXPECT_EQ(4u, caps->majorOpenGLVer());
    EXPECT_EQ(1u, caps->minorOpenGLVer());
    EXPECT_TRUE(caps->supportsFixedFunction()) << group->info().version().toStdString();
    // The table has to agree with the capability: the fixed functions are present here and null in
    // the core-profile test, so code must check before using them.
    EXPECT_NE(nullptr, context->functions()->fixedFunctions());
    EXPECT_NE(nullptr, context->functions()->auxFunctions());
    for (int bit = 1; bit <= 32; bit <<= 1) EXPECT_TRUE(caps->hasCapability(static_cast<OpenGLCapabilities::Capability>(bit))) << bit;

    // A second initialisation changes nothing.
    const OpenGLFunctions* table = context->functions();
    EXPECT_TRUE(group->initializeContextGroup(context.p()));
    // An unchanged address shows that the repeated call kept the table, so a pointer taken after
    // the first call can still be used.
    EXPECT_EQ(table, context->functions());

    shutdown(group, context);
    // The last context to leave also resets the initialised state, which is what lets a later
    // context set the group up again.
    EXPECT_EQ(0u, group->contextCount());
    EXPECT_FALSE(group->isContextGroupInitialized());
}

TEST(OpenGLContextGroupGL, CoreProfileHasNoFixedFunction)
{
    ref<OpenGLContextGroup> group = new OpenGLContextGroup;
    ref<TestOpenGLContext> context = new TestOpenGLContext(group.p(), 64, 64, true);
    ASSERT_TRUE(context->isNativeValid());
    ASSERT_TRUE(group->initializeContextGroup(context.p()));
    EXPECT_FALSE(group->capabilities()->supportsFixedFunction());
    EXPECT_EQ(nullptr, context->functions()->fixedFunctions());
    EXPECT_TRUE(group->capabilities()->supportsShaderBasedPipeline());
    shutdown(group, context);
}

TEST(OpenGLContextGroupGL, NoCurrentContextFailsAndLaterCallSucceeds)
{
    LogCaptureScope capture("orv.zrf");
    ref<OpenGLContextGroup> group = new OpenGLContextGroup;
    ref<TestOpenGLContext> context = new TestOpenGLContext(group.p(), 64, 64);
    ASSERT_TRUE(context->isNativeValid());
    // The constructor leaves the new context current, which the first test relies on, so it has to
    // be released to reach the failing case.
    context->doneCurrent();

    OpenGLCapabilities untouched;
    EXPECT_FALSE(group->initializeContextGroup(context.p()));
    EXPECT_FALSE(group->isContextGroupInitialized());
    EXPECT_FALSE(context->isContextValid());
    // A failed probe leaves the capabilities equal to a default-built object, so nothing half
    // detected is carried into the retry below.
    EXPECT_EQ(untouched, *group->capabilities());
    const std::vector<String> messages = capture.messages();
    EXPECT_EQ(1, countMessages(messages, "Error initializing OpenGL functions, probe for OpenGL version failed. No valid OpenGL context is current"));
    // The probe and the group each log their own message, so one failure gives two lines. Both are
    // compared letter for letter.
    EXPECT_EQ(1, countMessages(messages, "Failed to intitialize OpenGL functions in context group"));

    ASSERT_TRUE(context->makeCurrent());
    EXPECT_TRUE(group->initializeContextGroup(context.p()));
    shutdown(group, context);
}

// GoogleTest requires all tests of a suite to share one fixture class, so the tests on the
// recording table need a suite name apart from the plain TEST cases. The base class supplies
// context(), group() and m_recording.
class OpenGLContextGroupRecordingGL : public RecordingGLTestFixture<>
{
protected:
};

TEST_F(OpenGLContextGroupRecordingGL, TwelveErrorsLogElevenAndLeaveOneQueued)
{
    // The scripted errors are the path under test.
    orv::test::ExpectOpenGLErrors expected;
    // Checking stops after eleven errors. With 12 queued, 12 - 11 = 1 is left; with 11 none is
    // left, yet the closing message still appears, because the limit depends on the errors already
    // read and not on whether another one follows.
    for (int pending : { 12, 11 })
    {
        LogCaptureScope capture("orv.zrf");
        m_recording->scriptErrors(std::vector<unsigned int>(static_cast<size_t>(pending), 0x0500));
        OpenGLError::zrf_check_ogl(context(), ZRF_CODE_LOCATION);
        const std::vector<String> messages = capture.messages();
        EXPECT_EQ(11, countMessages(messages, "OGL(GL_INVALID_ENUM): ")) << pending;
        EXPECT_EQ(1, countMessages(messages, "Too many OpenGL errors, aborting error detection!")) << pending;
        // Eleven error lines and the closing message make twelve, so nothing else was logged.
        EXPECT_EQ(12u, messages.size());
        EXPECT_EQ(static_cast<size_t>(pending - 11), m_recording->scriptedErrorsLeft());
        // Removes the leftover error, so that the second round starts from an empty queue.
        OpenGLError::clearOpenGLError(context());
        EXPECT_EQ(0u, m_recording->scriptedErrorsLeft());
    }

    // An empty queue costs one glGetError call.
    m_recording->clearCalls();
    OpenGLError::zrf_check_ogl(context(), ZRF_CODE_LOCATION);
    EXPECT_EQ(std::vector<std::string>{ "glGetError" }, m_recording->calls());
}

TEST_F(OpenGLContextGroupRecordingGL, TestAndReportNamesTheOperation)
{
    orv::test::ExpectOpenGLErrors expected;
    LogCaptureScope capture("orv.zrf");
    // One call reports both queued errors, each in a message of its own. That empties the queue,
    // which is why the same call returns false the second time.
    m_recording->scriptErrors({ 0x0502, 0x0505 });
    EXPECT_TRUE(OpenGLError::testAndReportOpenGLError(context(), "Use shader program", ZRF_CODE_LOCATION));
    const std::vector<String> messages = capture.messages();
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ(String("Operation: Use shader program\nOGL(GL_INVALID_OPERATION): "), messages[0]);
    EXPECT_FALSE(OpenGLError::testAndReportOpenGLError(context(), "Use shader program", ZRF_CODE_LOCATION));
    m_recording->scriptErrors({ 0x0501 });
    // Asking consumes the error: the second call finds nothing, so the first answer must be kept
    // if it is needed again.
    EXPECT_TRUE(OpenGLError::hasOpenGLError(context()));
    EXPECT_FALSE(OpenGLError::hasOpenGLError(context()));
}

TEST_F(OpenGLContextGroupRecordingGL, OverriddenCapabilitiesAreReportedAsForced)
{
    // Read before the override, because version() afterwards returns the forced text with this one
    // in brackets.
    const String detected = group()->info().version();
    OpenGLCapabilities forced;
    forced.configureDesktopOpenGLSupport(1, 1, true);
    group()->setOverriddenCapabilities(forced);
    EXPECT_EQ(forced, *group()->capabilities());
    EXPECT_EQ(String("FORCED ver: 1.1, ff: true [org: ") + detected + "]", group()->info().version());
    EXPECT_EQ(String("GLEW"), group()->info().backendDetails());
}

TEST(OpenGLContextGroupGL, ShutdownOfTableContextReinitialisesFromAnother)
{
    ref<OpenGLContextGroup> group = new OpenGLContextGroup;
    ref<TestOpenGLContext> first = new TestOpenGLContext(group.p(), 64, 64);
    ASSERT_TRUE(first->isNativeValid());
    // Naming the first context as the share partner gives both the same OpenGL objects, so a
    // texture made in one stays usable while the other lives.
    ref<TestOpenGLContext> second = new TestOpenGLContext(group.p(), 64, 64, false, first.p());
    ASSERT_TRUE(second->isNativeValid());
    // Constructing the second context left that one current, so the first has to be made current
    // again before it can initialise the group.
    ASSERT_TRUE(first->makeCurrent());
    ASSERT_TRUE(group->initializeContextGroup(first.p()));

    // A shared texture survives the shutdown of one context.
    ref<OglRcTexture> texture = first->resourceManager()->createOglRcTexture(first.p());
    ASSERT_TRUE(texture.notNull());

    {
        LogCaptureScope capture("orv.zrf", Logger::LEVEL_DEBUG);
        // This extra reference keeps the context object alive after the helper clears the
        // variable, so that its detached state can be inspected.
        ref<TestOpenGLContext> firstHeld = first;
        shutdown(group, first);
        EXPECT_EQ(nullptr, firstHeld->group());
        EXPECT_FALSE(firstHeld->isContextValid());
        // The second context is still a member, so the group stays initialised and the shared
        // texture is kept.
        EXPECT_TRUE(group->isContextGroupInitialized());
        EXPECT_TRUE(group->resourceManager()->hasAnyOpenGLResources());
        firstHeld = nullptr;

        ASSERT_TRUE(second->makeCurrent());
        // The functions were loaded through the context that has gone, so they are loaded again
        // with the second one current. The message count is still 1 after the further call below,
        // so the reload happens once and not on each access.
        EXPECT_NE(nullptr, second->functions());
        EXPECT_EQ(1, countMessages(capture.messages(), "Re-initializing OpenGL functions in context group"));
        EXPECT_NE(nullptr, second->functions());
        EXPECT_EQ(1, countMessages(capture.messages(), "Re-initializing OpenGL functions in context group"));
    }

    // The reference goes before the last shutdown, so the manager is left with an orphan to delete
    // while a context is still current.
    texture = nullptr;
    shutdown(group, second);
    EXPECT_FALSE(group->resourceManager()->hasAnyOpenGLResources());
    EXPECT_FALSE(group->isContextGroupInitialized());

    // A new context initialises the group again.
    ref<TestOpenGLContext> third = new TestOpenGLContext(group.p(), 64, 64);
    ASSERT_TRUE(third->isNativeValid());
    EXPECT_TRUE(group->initializeContextGroup(third.p()));
    EXPECT_EQ(4u, group->capabilities()->majorOpenGLVer());
    shutdown(group, third);
}

TEST(OpenGLContextGroupGL, LastShutdownWhileNotCurrentForgetsResources)
{
    ref<OpenGLContextGroup> group = new OpenGLContextGroup;
    ref<TestOpenGLContext> context = new TestOpenGLContext(group.p(), 64, 64);
    ASSERT_TRUE(context->isNativeValid());
    ASSERT_TRUE(group->initializeContextGroup(context.p()));
    ref<OglRcTexture> texture = context->resourceManager()->createOglRcTexture(context.p());
    ASSERT_TRUE(texture.notNull());

    // Starts only after the set-up, so that just the cleanup is captured.
    LogCaptureScope capture("orv.zrf");
    context->doneCurrent();
    // Called directly, because the shutdown helper would make the context current first and never
    // reach this case.
    group->contextAboutToBeShutdown(context.p());
    EXPECT_EQ(1, countMessages(capture.messages(),
                               "Cleanup of OpenGL resources failed: Context is not current. This is probably due to an invalid timing of the "
                               "cleanup (e.g. after the physical OpenGL window has been destroyed)."));
    EXPECT_FALSE(group->resourceManager()->hasAnyOpenGLResources());
    EXPECT_FALSE(group->isContextGroupInitialized());
    // The test's handle outlives the manager's entry. Its name is reset to 0, so it cannot refer
    // to an object of a context that is gone.
    EXPECT_EQ(0u, texture->oglId());
    texture = nullptr;
    context = nullptr;
    group = nullptr;
}
