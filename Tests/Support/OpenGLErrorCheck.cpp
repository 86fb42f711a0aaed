#include "Tests/Support/OpenGLErrorCheck.h"

#include "LibCore/zrfLogEvent.h"
#include "LibCore/zrfLogEventObserver.h"

#include <gtest/gtest.h>

#include <atomic>

namespace orv {
namespace test {

namespace {

// Open ExpectOpenGLErrors scopes, and the errors counted while one was open.
std::atomic<int> s_expectingScopes(0);
std::atomic<int> s_expectedErrors(0);

// Counts the error when a scope expects it; otherwise the caller fails the test.
bool takenAsExpected()
{
    if (s_expectingScopes.load() == 0) return false;
    ++s_expectedErrors;
    return true;
}

void observeLogEvent(const zrf::LogEvent& event)
{
    if (event.level() != zrf::Logger::LEVEL_ERROR || event.message().find("OGL(") == zrf::String::npos) return;
    if (takenAsExpected()) return;
    const zrf::CodeLocation& location = event.location();
    const char* file = location.fileName()[0] != '\0' ? location.fileName() : "unknown file";
    ADD_FAILURE_AT(file, location.lineNumber()) << "OpenGL error logged: " << event.message().toUtf8String();
}

class CheckListener : public testing::EmptyTestEventListener
{
public:
    // Runs before the result printer reports the test, so a failure found here is the test's.
    void OnTestEnd(const testing::TestInfo&) override { OpenGLErrorCheck::checkSources(); }
};

void failOnError(const char* errorName, const char* where)
{
    if (takenAsExpected()) return;
    ADD_FAILURE() << "OpenGL error " << errorName << " left in the context of " << where;
}

} // namespace

void OpenGLErrorCheck::install()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    zrf::setLogEventObserver(&observeLogEvent);
    setErrorHandler(&failOnError);
    testing::UnitTest::GetInstance()->listeners().Append(new CheckListener);
}

ExpectOpenGLErrors::ExpectOpenGLErrors() : m_countAtStart(s_expectedErrors.load())
{
    ++s_expectingScopes;
}

ExpectOpenGLErrors::~ExpectOpenGLErrors()
{
    OpenGLErrorCheck::checkSources();
    --s_expectingScopes;
}

int ExpectOpenGLErrors::count() const
{
    return s_expectedErrors.load() - m_countAtStart;
}

} // namespace test
} // namespace orv
