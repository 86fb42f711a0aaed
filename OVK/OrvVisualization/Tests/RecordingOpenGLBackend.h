#pragma once

// A functions backend for tests that makes no OpenGL call: it records every call with its
// arguments and answers each with a result of its own, so a test can tell what reached it.

#include "OrvVisualization/OpenGLBackendInfo.h"
#include "OrvVisualization/OpenGLFixedFunctionsBackend.h"
#include "OrvVisualization/OpenGLFunctionsBackend.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace orv {
namespace vis {
namespace test {

// One argument or result as text: numbers in full precision, pointers as their address.
template <typename T>
std::string describeGLValue(T value)
{
    std::ostringstream text;
    if constexpr (std::is_pointer_v<T>)
        text << "ptr:" << reinterpret_cast<std::uintptr_t>(value);
    else if constexpr (std::is_floating_point_v<T>)
        text << "fp:" << static_cast<double>(value);
    else
        text << "int:" << static_cast<long long>(value);
    return text.str();
}

struct RecordedGLCall
{
    std::string name;
    std::vector<std::string> arguments;
    std::string result; // empty for a call without result
};

// The recording both backends share.
class GLCallRecorder
{
public:
    void begin(const char* name) { m_pendingName = name; }

    template <typename R, typename... Args>
    R record(Args... args)
    {
        RecordedGLCall call;
        call.name = m_pendingName;
        call.arguments = {describeGLValue(args)...};
        if constexpr (std::is_void_v<R>)
        {
            calls.push_back(call);
        }
        else
        {
            // Distinct from call to call, never 0.
            const R result = static_cast<R>(calls.size() % 100 + 17);
            call.result = describeGLValue(result);
            calls.push_back(call);
            return result;
        }
    }

    std::vector<RecordedGLCall> calls;

private:
    const char* m_pendingName = "";
};

#define ORV_VIS_RECORD_SLOT(ret, name, params, args) \
    ret name params override \
    { \
        recorder.begin(#name); \
        return recorder.record<ret> args; \
    }

class RecordingOpenGLFixedFunctionsBackend : public OpenGLFixedFunctionsBackend
{
public:
    ZRF_OGL_FIXED_FUNCTION_SLOTS(ORV_VIS_RECORD_SLOT)

    GLCallRecorder recorder;
};

class RecordingOpenGLBackend : public OpenGLFunctionsBackend
{
public:
    // Sets *destroyed when deleted, when given.
    explicit RecordingOpenGLBackend(bool* destroyed = nullptr) : m_destroyed(destroyed) {}
    ~RecordingOpenGLBackend() override
    {
        if (m_destroyed) *m_destroyed = true;
    }

    // Copies reportedInfo into info and returns initializeResult.
    bool initializeBackend(OpenGLBackendInfo* info) override
    {
        ++initializeCount;
        *info = reportedInfo;
        return initializeResult;
    }
    OpenGLFixedFunctionsBackend* fixedFunctionsBackend() override { return fixedBackend; }

    ZRF_OGL_FUNCTION_SLOTS(ORV_VIS_RECORD_SLOT)

    bool initializeResult = true;
    OpenGLBackendInfo reportedInfo;
    OpenGLFixedFunctionsBackend* fixedBackend = nullptr;
    int initializeCount = 0;
    GLCallRecorder recorder;

private:
    bool* m_destroyed;
};

} // namespace test
} // namespace vis
} // namespace orv
