#pragma once

namespace zrf {

namespace internal {
class AssertHandler;
}

// Process-wide handling of failed assertion checks. Checks stay active in release builds.
// Every failure is first logged as an error "ASSERT: ..." on the logger "orv.zrf", then the
// configured action is taken.
class Assert
{
public:
    // What happens after a failed check has been logged.
    enum FailedAction : int
    {
        CONTINUE = 0,         // return to the caller
        CONSOLE_ABORT = 1,    // print the failure on standard error and abort (initial action)
        SECONDARY_ABORT = 2,  // stored as CONSOLE_ABORT
        THROW_EXCEPTION = 3   // throw std::logic_error with a description
    };

    // Sets the action; CONSOLE_ABORT installs a console handler, the others run without one.
    static void setFailedAssertAction(FailedAction action);
    // The current action.
    static FailedAction failedAssertAction();

    // Called by every failed check. expr: failed condition text or null; msg: message or null.
    static void handleFailedAssert(const char* fileName, int lineNumber, const char* expr, const char* msg);

    // Sets an action for the lifetime of the object and restores the previous one afterwards.
    class ScopedFailedAction
    {
    public:
        explicit ScopedFailedAction(FailedAction action);
        ~ScopedFailedAction();
        ScopedFailedAction(const ScopedFailedAction&) = delete;
        ScopedFailedAction& operator=(const ScopedFailedAction&) = delete;

    private:
        FailedAction m_previous;
    };

private:
    static FailedAction sm_failedAction;
    static internal::AssertHandler* sm_handler;
};

} // namespace zrf

// Checks a condition; a failure reports the condition text.
#define ZRF_ASSERT(expr) \
    ((expr) ? static_cast<void>(0) : ::zrf::Assert::handleFailedAssert(__FILE__, __LINE__, #expr, nullptr))

// Checks a condition; a failure reports the condition text and a message (const char*).
#define ZRF_ASSERT_MSG(expr, msg) \
    ((expr) ? static_cast<void>(0) : ::zrf::Assert::handleFailedAssert(__FILE__, __LINE__, #expr, (msg)))

// Unconditional failure with a message (const char*).
#define ZRF_FAIL_MSG(msg) ::zrf::Assert::handleFailedAssert(__FILE__, __LINE__, nullptr, (msg))

// Checks a condition; when it fails and execution continues, returns from the (void) function.
#define ZRF_ASSERT_RETURN(expr) \
    do { \
        if (!(expr)) { \
            ::zrf::Assert::handleFailedAssert(__FILE__, __LINE__, #expr, nullptr); \
            return; \
        } \
    } while (false)

// Checks a condition; when it fails and execution continues, returns the given value.
#define ZRF_ASSERT_RETURN_VALUE(expr, value) \
    do { \
        if (!(expr)) { \
            ::zrf::Assert::handleFailedAssert(__FILE__, __LINE__, #expr, nullptr); \
            return (value); \
        } \
    } while (false)
