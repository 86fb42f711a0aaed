#pragma once

namespace zrf {
namespace internal {

// Handler called for a failed check under the CONSOLE_ABORT action.
class AssertHandler
{
public:
    virtual ~AssertHandler() {}
    // Handles one failure; expr and msg may be null.
    virtual void handleAssert(const char* fileName, int lineNumber, const char* expr, const char* msg) = 0;
};

// Prints the failure to standard error and aborts the process.
class AssertHandlerConsole : public AssertHandler
{
public:
    ~AssertHandlerConsole() override {}
    // Reports to the console, then aborts (never returns).
    void handleAssert(const char* fileName, int lineNumber, const char* expr, const char* msg) override;

    // Writes "Assertion failed: (expr) 'msg', file F, line N" to standard error and flushes it.
    static void reportToConsole(const char* fileName, int lineNumber, const char* expr, const char* msg);
};

} // namespace internal
} // namespace zrf
