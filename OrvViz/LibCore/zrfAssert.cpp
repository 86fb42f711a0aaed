/*
 * Logs a failed check, then aborts, throws or returns, depending on one process-wide action. The
 * action and the console handler are changed together: a handler exists only while the action is
 * CONSOLE_ABORT. Scoped overrides go through the same setter, so the pair stays in step when they
 * end.
 */
#include "LibCore/zrfAssert.h"

#include "LibCore/zrfAssertHandler.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfString.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace zrf {

Assert::FailedAction Assert::sm_failedAction = Assert::CONSOLE_ABORT;
internal::AssertHandler* Assert::sm_handler = nullptr;

namespace {

// Installs the console handler before main.
struct ConsoleHandlerInstaller
{
    ConsoleHandlerInstaller()
    {
        // Setting the action it already has still does work here, because the handler is null at
        // this point. An action chosen earlier during static initialisation is kept.
        if (Assert::failedAssertAction() == Assert::CONSOLE_ABORT) Assert::setFailedAssertAction(Assert::CONSOLE_ABORT);
    }
};
ConsoleHandlerInstaller sm_consoleHandlerInstaller;

} // namespace

void Assert::setFailedAssertAction(FailedAction action)
{
    if (action == SECONDARY_ABORT) action = CONSOLE_ABORT;
    // CONSOLE_ABORT without a handler must go on, otherwise the installer could never create one.
    if (action == sm_failedAction && (action != CONSOLE_ABORT || sm_handler)) return;
    delete sm_handler;
    sm_handler = nullptr;
    sm_failedAction = action;
    if (action == CONSOLE_ABORT) sm_handler = new internal::AssertHandlerConsole;
}

Assert::FailedAction Assert::failedAssertAction()
{
    return sm_failedAction;
}

void Assert::handleFailedAssert(const char* fileName, int lineNumber, const char* expr, const char* msg)
{
    std::string text = "ASSERT: ";
    if (expr) text += std::string(" (") + expr + ")";
    if (msg) text += std::string(" '") + msg + "'";

    const CodeLocation location(fileName, "", "", lineNumber);
    // Logging comes before the switch because the abort and throw branches do not come back.
    LogManager::instance()->logger(String("orv.zrf"))->error(String::fromUtf8(text), location);

    switch (sm_failedAction)
    {
    case CONSOLE_ABORT:
    case SECONDARY_ABORT:
        if (!sm_handler)
        {
            // Only possible during static initialisation, before the handler is installed.
            internal::AssertHandlerConsole::reportToConsole(fileName, lineNumber, expr, msg);
            std::abort();
        }
        sm_handler->handleAssert(fileName, lineNumber, expr, msg);
        return;
    case THROW_EXCEPTION:
    {
        // Null parts are left out, but the File and Line labels stay; a negative line number
        // leaves its label blank.
        std::string description;
        if (msg) description += msg;
        if (expr) description += std::string("\n\nExpression: ") + expr;
        description += "\n\nFile: ";
        if (fileName) description += fileName;
        description += "\nLine: ";
        if (lineNumber >= 0) description += std::to_string(lineNumber);
        throw std::logic_error(description);
    }
    // CONTINUE ends here, so control returns to the check, and ZRF_ASSERT_RETURN then leaves its
    // function.
    default:
        return;
    }
}

Assert::ScopedFailedAction::ScopedFailedAction(FailedAction action) : m_previous(Assert::failedAssertAction())
{
    Assert::setFailedAssertAction(action);
}

Assert::ScopedFailedAction::~ScopedFailedAction()
{
    // Restoring CONSOLE_ABORT after another action creates a new handler, since the switch away
    // deleted the old one.
    Assert::setFailedAssertAction(m_previous);
}

namespace internal {

void AssertHandlerConsole::handleAssert(const char* fileName, int lineNumber, const char* expr, const char* msg)
{
    reportToConsole(fileName, lineNumber, expr, msg);
    std::abort();
}

void AssertHandlerConsole::reportToConsole(const char* fileName, int lineNumber, const char* expr, const char* msg)
{
    std::string line = "Assertion failed:";
    if (expr)
    {
        line += std::string(" (") + expr + ")";
        if (msg) line += std::string(" '") + msg + "'";
        line += ",";
    }
    else if (msg)
    {
        line += std::string(" '") + msg + "'" + ",";
    }
    // With neither expression nor message the line reads "Assertion failed: file F, line N",
    // without the first comma.
    line += " file ";
    if (fileName) line += fileName;
    line += ", line " + std::to_string(lineNumber) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

} // namespace internal

} // namespace zrf
