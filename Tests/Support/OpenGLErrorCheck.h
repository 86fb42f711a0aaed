#pragma once

namespace orv {
namespace test {

// Fails the running test on every OpenGL error it causes: an "OGL(" line that the framework logs
// (whatever the logger's destination), or an error code left in a context of the tests' GL support,
// read at the end of each test and when the context goes. A test of an error path says so with an
// ExpectOpenGLErrors scope.
class OpenGLErrorCheck
{
public:
    // Installs the check in this process (a GoogleTest listener and a log observer); call once
    // between InitGoogleTest() and RUN_ALL_TESTS(). The shared test main does.
    static void install();

    // Fails the running test with an error read from a context (or counts it within an
    // ExpectOpenGLErrors scope). errorName: the error code's name; where: the context's holder.
    static void reportError(const char* errorName, const char* where);

    // Reads the error codes of every live OpenGLErrorSource, as at the end of each test.
    static void checkSources();

    // Where reportError() sends an error: install() sets the handler that fails the running test;
    // without one (a benchmark using the tests' contexts), the error is printed to stderr.
    using ErrorHandler = void (*)(const char* errorName, const char* where);
    static void setErrorHandler(ErrorHandler handler);
};

// A holder of an OpenGL context whose errors are read at the end of every test while it lives.
class OpenGLErrorSource
{
public:
    // Registers the source; it unregisters when destroyed.
    OpenGLErrorSource();
    virtual ~OpenGLErrorSource();
    OpenGLErrorSource(const OpenGLErrorSource&) = delete;
    OpenGLErrorSource& operator=(const OpenGLErrorSource&) = delete;

    // Reads every pending error code of the context and hands each to
    // OpenGLErrorCheck::reportError(), leaving the current context as it was.
    virtual void checkOpenGLErrors() = 0;
};

// For its lifetime, OpenGL errors belong to the running test (a test of an error path): they are
// counted instead of failing it. Error codes left in the sources' contexts are read when it ends.
class ExpectOpenGLErrors
{
public:
    ExpectOpenGLErrors();
    ~ExpectOpenGLErrors();
    ExpectOpenGLErrors(const ExpectOpenGLErrors&) = delete;
    ExpectOpenGLErrors& operator=(const ExpectOpenGLErrors&) = delete;

    // OpenGL errors seen since the scope opened: logged "OGL(" lines and error codes read.
    int count() const;

private:
    int m_countAtStart;
};

} // namespace test
} // namespace orv
