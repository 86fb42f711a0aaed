#pragma once

#include "LibRender/zrfOpenGLFixedFunctions.h"
#include "LibRender/zrfOpenGLFunctions.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace zrf {

// A function table that forwards to another one (the GLEW table by default), counts and logs every
// call by name, and can script the results of glGetError.
class RecordingOpenGLFunctions : public OpenGLFunctions
{
public:
    // Takes ownership of the target; null makes a GLEW table.
    explicit RecordingOpenGLFunctions(OpenGLFunctions* target = nullptr);
    ~RecordingOpenGLFunctions() override;

    bool initializeFunctions(OpenGLContext* currentContext, OpenGLCapabilities* capabilities, OpenGLInfo* info) override;
    OpenGLFixedFunctions* fixedFunctions() override;
    OpenGLAuxFunctions* auxFunctions() override;

    // Errors returned by the next glGetError calls, in order, before the real queue is read again.
    void scriptErrors(const std::vector<unsigned int>& errors);
    size_t scriptedErrorsLeft() const { return m_scriptedErrors.size(); }

    int callCount(const std::string& name) const;
    const std::vector<std::string>& calls() const { return m_calls; }
    void clearCalls();

#define ZRF_RECORDING_SLOT(ret, name, params, args) \
    ret name params override \
    { \
        record(#name); \
        if constexpr (std::is_same<ret, unsigned int>::value && sizeof(#name) == sizeof("glGetError")) \
        { \
            unsigned int scripted = 0; \
            if (takeScriptedError(#name, &scripted)) return static_cast<ret>(scripted); \
        } \
        return m_target->name args; \
    }
    ZRF_OGL_FUNCTION_SLOTS(ZRF_RECORDING_SLOT)
#undef ZRF_RECORDING_SLOT

private:
    void record(const char* name);
    bool takeScriptedError(const char* name, unsigned int* error);

    std::unique_ptr<OpenGLFunctions> m_target;
    std::deque<unsigned int> m_scriptedErrors;
    std::vector<std::string> m_calls;
    std::map<std::string, int> m_counts;
};

// Fixed-function table that logs every call by name and forwards it.
class CountingFixedFunctions : public OpenGLFixedFunctions
{
public:
    explicit CountingFixedFunctions(OpenGLFixedFunctions* target) : m_target(target) {}
#define ZRF_COUNTING_FF_SLOT(ret, name, params, args) \
    ret name params override \
    { \
        m_calls.push_back(#name); \
        return m_target->name args; \
    }
    ZRF_OGL_FIXED_FUNCTION_SLOTS(ZRF_COUNTING_FF_SLOT)
#undef ZRF_COUNTING_FF_SLOT
    int count(const std::string& name) const;

    OpenGLFixedFunctions* m_target;
    std::vector<std::string> m_calls;
};

// A recording table whose fixed-function table (where the context has one) is logged as well.
class FixedRecordingOpenGLFunctions : public RecordingOpenGLFunctions
{
public:
    OpenGLFixedFunctions* fixedFunctions() override;
    int ffCount(const std::string& name) const { return m_fixed ? m_fixed->count(name) : 0; }

    std::unique_ptr<CountingFixedFunctions> m_fixed;
};

} // namespace zrf
