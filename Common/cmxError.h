#pragma once

#include "OrvCore/LogDestination.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvUnstructGrid/Error.h"

#include <new>

namespace orv {
class CodeLocation;
}

namespace cmx {

// The case layer's error holder: the grid component's error code with a message text. A new error has code
// 0 and an empty message. Passed by pointer as an optional out-parameter; success is judged by an
// operation's result, never by what it left here.
class Error : public orv::ug::Error
{
public:
    Error();
    virtual ~Error();

    // Sets the code and replaces the message.
    void setError(const orv::Str& message, orv::ug::Error::Code code);
    // True when the message is not empty or the code is not 0.
    bool hasError() const;
    // The message when there is one, otherwise the text of the code ("File open error." and the like); empty
    // for codes 0 and 1 and unknown codes.
    orv::Str description() const;
    const orv::Str& message() const;

    // Writes an error on the case layer's logger "orv.viewer".
    static void logError(const orv::Str& message, const orv::CodeLocation& location);
    // The refusal of an open that ran out of memory: "Not enough memory to open '<path>'".
    static orv::Str outOfMemoryText(const orv::Str& path);
    // Reports that refusal (message made by outOfMemoryText, or null when making it failed) as logError does and
    // into the holder (may be null) with FILE_OPEN_ERROR; with memory still short the message is made again, and
    // what cannot be had is lost rather than thrown.
    static void refuseForMemory(Error* holder, const orv::Str* message, const orv::Str& path, const orv::CodeLocation& location);
    // Runs work(), a step of the open of the file at path that may throw std::bad_alloc. When memory runs out
    // there, the refusal is reported (refuseForMemory, its text made before work() began) and failed is
    // returned; nothing is thrown. What work() made must go with its stack.
    template <class Result, class Work>
    static Result openWithinMemory(const orv::Str& path, Error* holder, const orv::CodeLocation& location, Result failed, Work work)
    {
        try
        {
            const orv::Str refusal = outOfMemoryText(path);
            try
            {
                return work();
            }
            catch (std::bad_alloc const&)
            {
                refuseForMemory(holder, &refusal, path, location);
            }
        }
        catch (std::bad_alloc const&)
        {
            refuseForMemory(holder, nullptr, path, location);
        }
        return failed;
    }
    // A broken precondition: logged on "orv.viewer" with the condition's text and handed to the component
    // core's failed-assert action (which may throw); returns false when that action lets execution go on.
    // Used through CMX_REQUIRE.
    static bool refuse(const char* conditionText, const char* function, const char* file, int line);

private:
    orv::Str m_message;
};

// Notes the errors logged on any logger while it lives, so that an operation can tell the user what went
// wrong where the log alone would know (a damaged file that still opens, say). Watches may nest; each sees
// every error logged during its life. Errors reach the watches through an ErrorLogDestination, which the
// application installs as the log's destination; without one a watch sees nothing. GUI thread only, but
// errors may be logged from any thread.
class LoggedErrorWatch
{
public:
    LoggedErrorWatch();
    ~LoggedErrorWatch();
    LoggedErrorWatch(const LoggedErrorWatch&) = delete;
    LoggedErrorWatch& operator=(const LoggedErrorWatch&) = delete;

    // Puts the message of the first error logged while the watch lived (empty when there was none) in target
    // without a copy: nothing is allocated, as it comes after an open has kept its file and must not fail it. The
    // watch is left with target's former text.
    void swapFirstError(orv::Str* target);

    // Tells every live watch of an error with this message.
    static void noteError(const orv::Str& message);

private:
    orv::Str m_firstError;
    bool m_heardError = false;
};

// The log destination that passes every event on to its target (may be null) and tells the live watches of
// each error.
class ErrorLogDestination : public orv::LogDestination
{
public:
    explicit ErrorLogDestination(orv::LogDestination* target);
    ~ErrorLogDestination() override;

    orv::Str targetName() const override;
    void log(const orv::LogEvent& logEvent) override;

private:
    orv::PtrRef<orv::LogDestination> m_target;
};

// Whether a precondition holds: a condition, or a reference that is not null.
inline bool holds(bool condition)
{
    return condition;
}
template <typename T>
inline bool holds(const orv::PtrRef<T>& reference)
{
    return reference.notNull();
}

} // namespace cmx

// Checks a precondition; when it does not hold, reports it (cmx::Error::refuse) and returns the given value
// (nothing for a void function).
#define CMX_REQUIRE(condition, ...)                                                                  \
    do                                                                                               \
    {                                                                                                \
        if (!::cmx::holds(condition))                                                                \
        {                                                                                            \
            ::cmx::Error::refuse(#condition, __func__, __FILE__, __LINE__);                          \
            return __VA_ARGS__;                                                                      \
        }                                                                                            \
    } while (false)
