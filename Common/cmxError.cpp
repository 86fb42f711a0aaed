/*
 * Carries a failure from where it happens to whoever reports it, by two routes. An Error holder
 * takes a code and a text from the operation it was passed to, while a logged error travels
 * through ErrorLogDestination::log() to noteError(), which hands it to the live watches. The list
 * of watches and the texts they record share one mutex. A watch joins the list when constructed
 * and leaves it when destroyed.
 */
#include "cmxError.h"

#include "OrvCore/AssertHelper.h"
#include "OrvCore/CodeLocation.h"
#include "OrvCore/CoreComponent.h"
#include "OrvCore/LogEvent.h"
#include "OrvCore/LogManager.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

namespace cmx {

namespace {

// The live watches; errors may be logged from any thread.
std::mutex& errorWatchMutex()
{
    // Built on first use, so a watch or a logged error during another file's static initialisation
    // still finds it ready.
    static std::mutex mutex;
    return mutex;
}

std::vector<LoggedErrorWatch*>& errorWatches()
{
    static std::vector<LoggedErrorWatch*> watches;
    return watches;
}

} // namespace

Error::Error() {}

Error::~Error() {}

void Error::setError(const orv::Str& message, orv::ug::Error::Code code)
{
    setErrorCode(code);
    m_message = message;
}

bool Error::hasError() const
{
    return !m_message.isEmpty() || errorCode() != NO_ERROR;
}

orv::Str Error::description() const
{
    if (!m_message.isEmpty()) return m_message;
    switch (errorCode())
    {
    case INCONSISTENT_DATA: return "Inconsistent data.";
    case FILE_NOT_FOUND: return "File not found.";
    case FILE_OPEN_ERROR: return "File open error.";
    case FILE_READ_ERROR: return "File read error.";
    case UNSUPPORTED_FILE_TYPE: return "Unsupported file type.";
    case INVALID_FILE_FORMAT: return "Invalid file format.";
    case WRONG_PASSWORD: return "Wrong XQFx password.";
    case OUT_OF_MEMORY: return "Not enough memory.";
    default: return orv::Str();
    }
}

const orv::Str& Error::message() const
{
    return m_message;
}

void Error::logError(const orv::Str& message, const orv::CodeLocation& location)
{
    orv::CoreComponent::logManager()->logError("orv.viewer", message, location);
}

orv::Str Error::outOfMemoryText(const orv::Str& path)
{
    return orv::Str("Not enough memory to open '%1'").arg(path);
}

void Error::refuseForMemory(Error* holder, const orv::Str* message, const orv::Str& path, const orv::CodeLocation& location)
{
    // The code goes in before any text is made, so a bad_alloc further down still leaves
    // FILE_OPEN_ERROR in the holder.
    if (holder) holder->setErrorCode(orv::ug::Error::FILE_OPEN_ERROR);
    try
    {
        const orv::Str text = message ? *message : outOfMemoryText(path);
        if (holder) holder->setError(text, orv::ug::Error::FILE_OPEN_ERROR);
        logError(text, location);
    }
    catch (std::bad_alloc const&)
    {
        // No memory for the text or the log's record: the code at least tells that the open failed.
    }
}

bool Error::refuse(const char* conditionText, const char* function, const char* file, int line)
{
    // Logged before the assert action runs, because that action may throw and the record would
    // then be lost.
    logError(orv::Str("Failed precondition: ") + orv::Str(conditionText), orv::CodeLocation(file, function, line));
    orv::AssertHelper::handleFailedAssert(file, line, conditionText, function);
    return false;
}

LoggedErrorWatch::LoggedErrorWatch()
{
    std::lock_guard<std::mutex> lock(errorWatchMutex());
    errorWatches().push_back(this);
}

LoggedErrorWatch::~LoggedErrorWatch()
{
    std::lock_guard<std::mutex> lock(errorWatchMutex());
    std::vector<LoggedErrorWatch*>& watches = errorWatches();
    // Removes this watch by address wherever it stands, so watches need not end in reverse order
    // of their start.
    watches.erase(std::remove(watches.begin(), watches.end(), this), watches.end());
}

void LoggedErrorWatch::swapFirstError(orv::Str* target)
{
    std::lock_guard<std::mutex> lock(errorWatchMutex());
    // m_heardError stays set, so the swap does not rearm the watch: errors logged afterwards are
    // not recorded.
    target->swap(m_firstError);
}

void LoggedErrorWatch::noteError(const orv::Str& message)
{
    // The mutex is not recursive: logging an error while it is held would come back here through
    // ErrorLogDestination and deadlock.
    std::lock_guard<std::mutex> lock(errorWatchMutex());
    for (LoggedErrorWatch* watch : errorWatches())
    {
        // A flag decides, not the text, so a first error with an empty message still keeps later
        // ones out.
        if (watch->m_heardError) continue;
        watch->m_heardError = true;
        watch->m_firstError = message;
    }
}

ErrorLogDestination::ErrorLogDestination(orv::LogDestination* target) : m_target(target) {}

ErrorLogDestination::~ErrorLogDestination() {}

orv::Str ErrorLogDestination::targetName() const
{
    return m_target.notNull() ? m_target->targetName() : orv::Str();
}

void ErrorLogDestination::log(const orv::LogEvent& logEvent)
{
    if (m_target.notNull()) m_target->log(logEvent);
    if (logEvent.level() == 1) LoggedErrorWatch::noteError(logEvent.message());
}

} // namespace cmx
