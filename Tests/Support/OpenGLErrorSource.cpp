#include "Tests/Support/OpenGLErrorCheck.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

// The part of the OpenGL error check that the tests' contexts need: their registry and the hand-over
// of error codes. It does without GoogleTest, so benchmarks that draw into those contexts link it alone.

namespace orv {
namespace test {

namespace {

std::atomic<OpenGLErrorCheck::ErrorHandler> s_handler(nullptr);

std::mutex& sourcesMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<OpenGLErrorSource*>& sources()
{
    static std::vector<OpenGLErrorSource*> list;
    return list;
}

} // namespace

void OpenGLErrorCheck::setErrorHandler(ErrorHandler handler)
{
    s_handler.store(handler);
}

void OpenGLErrorCheck::reportError(const char* errorName, const char* where)
{
    if (ErrorHandler handler = s_handler.load())
        handler(errorName, where);
    else
        std::fprintf(stderr, "OpenGL error %s left in the context of %s\n", errorName, where);
}

void OpenGLErrorCheck::checkSources()
{
    std::vector<OpenGLErrorSource*> live;
    {
        std::lock_guard<std::mutex> lock(sourcesMutex());
        live = sources();
    }
    for (OpenGLErrorSource* source : live) source->checkOpenGLErrors();
}

OpenGLErrorSource::OpenGLErrorSource()
{
    std::lock_guard<std::mutex> lock(sourcesMutex());
    sources().push_back(this);
}

OpenGLErrorSource::~OpenGLErrorSource()
{
    std::lock_guard<std::mutex> lock(sourcesMutex());
    std::vector<OpenGLErrorSource*>& list = sources();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

} // namespace test
} // namespace orv
