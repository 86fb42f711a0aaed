// The tests' OpenGL error check: an error that a test causes fails it, whether the framework logs it or
// it stays in a context of the tests' GL support, unless the test says it expects errors.
#include "Tests/Support/OpenGLErrorCheck.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibRender/Tests/Support/zrfTestOpenGLContext.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFunctions.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// glEnable() of an unknown capability sets GL_INVALID_ENUM.
const unsigned int kUnknownCapability = 0xFFFF;

// The environment variable that registers the DeliberateOpenGLError tests, which a test runs in a child.
const char* const kDeliberateErrorsVariable = "ORV_DELIBERATE_OPENGL_ERRORS";

// A context of the tests' GL support, current and initialised in its own group.
class ErrorCheckContext : public testing::Test
{
protected:
    void SetUp() override
    {
        m_group = new zrf::OpenGLContextGroup;
        m_context = new zrf::TestOpenGLContext(m_group.p(), 16, 16);
        ASSERT_TRUE(m_context->isNativeValid()) << "no OpenGL context: is an X server (Xvfb) running?";
        ASSERT_TRUE(m_group->initializeContextGroup(m_context.p()));
    }

    void TearDown() override
    {
        if (m_context.isNull()) return;
        m_context->makeCurrent();
        m_group->contextAboutToBeShutdown(m_context.p());
        m_context = nullptr;
        m_group = nullptr;
    }

    void causeError() { m_context->functions()->glEnable(kUnknownCapability); }

    zrf::ref<zrf::OpenGLContextGroup> m_group;
    zrf::ref<zrf::TestOpenGLContext> m_context;
};

using OpenGLErrorCheck = ErrorCheckContext;

TEST_F(OpenGLErrorCheck, LoggedErrorFailsTheTestWhereverTheLogGoes)
{
    // The capture keeps the line off the console: the check sees it all the same.
    zrf::LogCaptureScope capture;
    EXPECT_NONFATAL_FAILURE(
        {
            causeError();
            ZRF_CHECK_OGL(m_context.p());
        },
        "OpenGL error logged: OGL(GL_INVALID_ENUM)");
    EXPECT_EQ(1u, capture.messages().size());
}

TEST_F(OpenGLErrorCheck, ErrorLeftInTheContextFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(
        {
            causeError();
            orv::test::OpenGLErrorCheck::checkSources();
        },
        "OpenGL error GL_INVALID_ENUM left in the context of a test OpenGL context");
    // Read once: the context is clean again.
    EXPECT_EQ(0u, m_context->nativeContext()->functions()->glGetError());
}

TEST_F(OpenGLErrorCheck, ExpectedErrorsAreCountedNotFailed)
{
    zrf::LogCaptureScope capture;
    orv::test::ExpectOpenGLErrors expected;
    causeError();
    ZRF_CHECK_OGL(m_context.p());
    causeError();
    orv::test::OpenGLErrorCheck::checkSources();
    EXPECT_EQ(2, expected.count());
}

// Run only in the child of DeliberateErrorsFailTheirTests, through the shared test main and its listener.
class DeliberateOpenGLError : public ErrorCheckContext
{
public:
    explicit DeliberateOpenGLError(int kind) : m_kind(kind) {}

    // The context kept past its test goes with the suite, while the toolkit it belongs to is still there: at
    // the process's exit, after the toolkit's own statics, it could no longer be released.
    static void TearDownTestSuite() { s_keptPastTheTest = nullptr; }

    void TestBody() override
    {
        if (m_kind == 0)
        {
            causeError();
            ZRF_CHECK_OGL(m_context.p());
        }
        else if (m_kind == 1)
        {
            // Never read during the test, and the context outlives it: the end-of-test check finds it.
            causeError();
            s_keptPastTheTest = m_context;
        }
        else if (m_kind == 2)
        {
            // Read when the test's context goes.
            causeError();
        }
        else
        {
            orv::test::ExpectOpenGLErrors expected;
            causeError();
            ZRF_CHECK_OGL(m_context.p());
            causeError();
        }
    }

private:
    static zrf::ref<zrf::TestOpenGLContext> s_keptPastTheTest;
    int m_kind;
};

zrf::ref<zrf::TestOpenGLContext> DeliberateOpenGLError::s_keptPastTheTest;

const bool kDeliberateErrorsRegistered = [] {
    if (!std::getenv(kDeliberateErrorsVariable)) return false;
    const char* const names[] = { "Logged", "LeftInAContextThatOutlivesTheTest", "LeftInAContextThatEndsWithTheTest",
                                  "ExpectedByTheTest" };
    for (int kind = 0; kind < 4; ++kind)
    {
        testing::RegisterTest("DeliberateOpenGLError", names[kind], nullptr, nullptr, __FILE__, __LINE__,
                              [kind]() -> DeliberateOpenGLError* { return new DeliberateOpenGLError(kind); });
    }
    return true;
}();

// Runs this executable on the deliberate tests; returns its exit status and output.
int runDeliberateErrors(std::string* output)
{
    std::array<char, 4096> self{};
    const ssize_t length = readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (length <= 0) return -1;
    const std::string command = std::string(kDeliberateErrorsVariable) + "=1 '" + std::string(self.data(), length) +
                                "' --gtest_filter='DeliberateOpenGLError.*' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::array<char, 4096> buffer{};
    size_t count = 0;
    while ((count = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output->append(buffer.data(), count);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(OpenGLErrorCheckEndToEnd, DeliberateErrorsFailTheirTests)
{
    std::string output;
    EXPECT_EQ(1, runDeliberateErrors(&output)) << output;
    EXPECT_NE(std::string::npos, output.find("OpenGL error logged: OGL(GL_INVALID_ENUM)")) << output;
    EXPECT_NE(std::string::npos, output.find("[  FAILED  ] DeliberateOpenGLError.Logged")) << output;
    EXPECT_NE(std::string::npos, output.find("OpenGL error GL_INVALID_ENUM left in the context")) << output;
    EXPECT_NE(std::string::npos, output.find("[  FAILED  ] DeliberateOpenGLError.LeftInAContextThatOutlivesTheTest")) << output;
    EXPECT_NE(std::string::npos, output.find("[  FAILED  ] DeliberateOpenGLError.LeftInAContextThatEndsWithTheTest")) << output;
    EXPECT_NE(std::string::npos, output.find("[       OK ] DeliberateOpenGLError.ExpectedByTheTest")) << output;
    EXPECT_NE(std::string::npos, output.find("3 FAILED TESTS")) << output;
}
