/*
 * Puts a recording layer in front of another OpenGL function table, so that tests can check which
 * calls were made. Each recorded call goes into an ordered list and a count by name, and is then
 * passed on to the target. Tests can also queue error codes for glGetError to hand out. A derived
 * table wraps the fixed-function part in a counting object as well.
 */
#include "zrfRecordingOpenGLFunctions.h"

#include "LibRender/zrfOpenGLFunctions_glew.h"

#include <algorithm>
#include <cstring>

namespace zrf {

RecordingOpenGLFunctions::RecordingOpenGLFunctions(OpenGLFunctions* target)
    : m_target(target ? target : new OpenGLFunctions_glew)
{
}

RecordingOpenGLFunctions::~RecordingOpenGLFunctions() = default;

bool RecordingOpenGLFunctions::initializeFunctions(OpenGLContext* currentContext, OpenGLCapabilities* capabilities, OpenGLInfo* info)
{
    record("initializeFunctions");
    return m_target->initializeFunctions(currentContext, capabilities, info);
}

OpenGLFixedFunctions* RecordingOpenGLFunctions::fixedFunctions()
{
    // Handed out unwrapped, so calls made through it are not recorded here.
    return m_target->fixedFunctions();
}

OpenGLAuxFunctions* RecordingOpenGLFunctions::auxFunctions()
{
    return m_target->auxFunctions();
}

void RecordingOpenGLFunctions::scriptErrors(const std::vector<unsigned int>& errors)
{
    // Added behind errors still waiting, so several scripts run one after the other.
    m_scriptedErrors.insert(m_scriptedErrors.end(), errors.begin(), errors.end());
}

int RecordingOpenGLFunctions::callCount(const std::string& name) const
{
    auto it = m_counts.find(name);
    // A lookup with find leaves the map unchanged for names never called.
    return it == m_counts.end() ? 0 : it->second;
}

void RecordingOpenGLFunctions::clearCalls()
{
    // List and counts are cleared together to stay in step; scripted errors stay queued.
    m_calls.clear();
    m_counts.clear();
}

void RecordingOpenGLFunctions::record(const char* name)
{
    m_calls.emplace_back(name);
    ++m_counts[name];
}

bool RecordingOpenGLFunctions::takeScriptedError(const char* name, unsigned int* error)
{
    // Only glGetError uses up the queue, oldest code first. On false, the error is left unwritten.
    if (std::strcmp(name, "glGetError") != 0 || m_scriptedErrors.empty()) return false;
    *error = m_scriptedErrors.front();
    m_scriptedErrors.pop_front();
    return true;
}

int CountingFixedFunctions::count(const std::string& name) const
{
    return static_cast<int>(std::count(m_calls.begin(), m_calls.end(), name));
}

OpenGLFixedFunctions* FixedRecordingOpenGLFunctions::fixedFunctions()
{
    OpenGLFixedFunctions* target = RecordingOpenGLFunctions::fixedFunctions();
    if (!target) return nullptr;
    // The wrapper is kept while the target stays the same, so its counts survive repeated calls. A
    // new target replaces it, which ends pointers handed out earlier.
    if (!m_fixed || m_fixed->m_target != target) m_fixed.reset(new CountingFixedFunctions(target));
    return m_fixed.get();
}

} // namespace zrf
