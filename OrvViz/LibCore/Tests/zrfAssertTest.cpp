/*
 * Checks what a failed zrf assertion logs, throws or prints, and whether control returns to the
 * caller, under the continue, throw and abort actions. The tests set the action through a scoped
 * object and mostly read the result from a log capture; the death tests instead match the error
 * output of a child process that is expected to die. A last test covers CodeLocation, the file,
 * function and line record that log events carry.
 */
#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfLogCaptureScope.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// Passes a made-up location to the handler, so that the whole exception text can be compared
// without depending on line numbers in this source.
std::string thrownText(const char* file, int line, const char* expr, const char* msg)
{
    try
    {
        zrf::Assert::handleFailedAssert(file, line, expr, msg);
    }
    catch (const std::logic_error& e)
    {
        return e.what();
    }
    // Reached when the handler returns normally; the marker makes the comparison fail with a
    // readable text.
    return "<nothing thrown>";
}

TEST(ZrfAssert, LogsExactTextOnOrvZrfForEveryForm)
{
    zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;

    // The three forms are expression only, expression with message, and message only. A null
    // pointer leaves its part out of the text.
    zrf::Assert::handleFailedAssert("/src/dir/F.cpp", 46, "size > 0", nullptr);
    zrf::Assert::handleFailedAssert("/src/dir/F.cpp", 47, "data", "no data");
    zrf::Assert::handleFailedAssert("/src/dir/F.cpp", 12, nullptr, "Not implemented");

    const std::vector<zrf::LogEvent> events = capture.capture()->events();
    // Stops the test on a wrong count, since the lines below index into the events.
    ASSERT_EQ(3u, events.size());
    EXPECT_EQ("orv.zrf", events[0].source().toStdString());
    EXPECT_EQ(zrf::Logger::LEVEL_ERROR, events[0].level());
    EXPECT_EQ(46, events[0].location().lineNumber());

    const std::vector<zrf::String> lines = capture.lines();
    // The logged text keeps only the last part of the path, F.cpp, followed by the line in
    // parentheses.
    EXPECT_EQ("ERROR: ASSERT:  (size > 0)\n        -file: F.cpp(46)", lines[0].toStdString());
    EXPECT_EQ("ERROR: ASSERT:  (data) 'no data'\n        -file: F.cpp(47)", lines[1].toStdString());
    EXPECT_EQ("ERROR: ASSERT:  'Not implemented'\n        -file: F.cpp(12)", lines[2].toStdString());
}

TEST(ZrfAssert, ContinueReturnsToCaller)
{
    zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    int reached = 0;
    // All three checks fail: reached is 0 here and 1 at the next one, and the last fails
    // unconditionally. Both increments still run, which gives 2, with three messages logged.
    ZRF_ASSERT(reached == 1);
    ++reached;
    ZRF_ASSERT_MSG(reached == 2, "fine");
    ZRF_FAIL_MSG("failed on purpose");
    ++reached;
    EXPECT_EQ(2, reached);
    EXPECT_EQ(3u, capture.capture()->count());
}

TEST(ZrfAssert, ReturnMacrosLeaveTheFunction)
{
    zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    int calls = 0;
    auto guarded = [&calls](int x) {
        ZRF_ASSERT_RETURN(x > 0);
        ++calls;
    };
    auto guardedValue = [](int x) -> int {
        ZRF_ASSERT_RETURN_VALUE(x > 0, -1);
        return x;
    };
    // Zero fails the check and leaves the lambda before the increment, so only the second call
    // counts.
    guarded(0);
    guarded(1);
    EXPECT_EQ(1, calls);
    EXPECT_EQ(-1, guardedValue(0));
    EXPECT_EQ(3, guardedValue(3));
    // One failure from guarded(0) and one from guardedValue(0); the passing calls log nothing.
    EXPECT_EQ(2u, capture.capture()->count());
}

TEST(ZrfAssert, ThrowCarriesDescription)
{
    zrf::Assert::ScopedFailedAction action(zrf::Assert::THROW_EXCEPTION);
    zrf::LogCaptureScope capture;

    // Without a message the text starts with the blank line that would otherwise separate message
    // and expression.
    EXPECT_EQ("\n\nExpression: size > 0\n\nFile: F\nLine: 46", thrownText("F", 46, "size > 0", nullptr));
    EXPECT_EQ("Not implemented\n\nFile: F\nLine: 12", thrownText("F", 12, nullptr, "Not implemented"));
    // A negative line number is left out, so the text ends right after the label.
    EXPECT_EQ("m\n\nExpression: e\n\nFile: F\nLine: ", thrownText("F", -3, "e", "m"));
    // The failure is logged before the exception leaves.
    EXPECT_EQ(3u, capture.capture()->count());
    // The macro has to take the same throwing path as the direct handler calls above.
    EXPECT_THROW(ZRF_ASSERT(1 + 1 == 3), std::logic_error);
}

TEST(ZrfAssert, ActionSwitching)
{
    zrf::Assert::ScopedFailedAction restore(zrf::Assert::CONTINUE);
    EXPECT_EQ(zrf::Assert::CONTINUE, zrf::Assert::failedAssertAction());
    // This action does not read back as stored: the getter reports CONSOLE_ABORT. Setting it a
    // second time must give the same answer.
    zrf::Assert::setFailedAssertAction(zrf::Assert::SECONDARY_ABORT);
    EXPECT_EQ(zrf::Assert::CONSOLE_ABORT, zrf::Assert::failedAssertAction());
    zrf::Assert::setFailedAssertAction(zrf::Assert::SECONDARY_ABORT);
    EXPECT_EQ(zrf::Assert::CONSOLE_ABORT, zrf::Assert::failedAssertAction());
    zrf::Assert::setFailedAssertAction(zrf::Assert::THROW_EXCEPTION);
    EXPECT_EQ(zrf::Assert::THROW_EXCEPTION, zrf::Assert::failedAssertAction());

    // An unknown stored action behaves like CONTINUE.
    zrf::Assert::setFailedAssertAction(static_cast<zrf::Assert::FailedAction>(7));
    zrf::LogCaptureScope capture;
    // Under an aborting or throwing action the next line would not be reached.
    ZRF_ASSERT(false);
    EXPECT_EQ(1u, capture.capture()->count());
}

TEST(ZrfAssertDeathTest, ConsoleAbortPrintsAndAborts)
{
    zrf::Assert::ScopedFailedAction action(zrf::Assert::CONSOLE_ABORT);
    // Both the log entry and the abort line must appear, in this order. The pattern leaves the
    // directory and the line number open, so moving this test does not break it.
    EXPECT_DEATH(ZRF_ASSERT(1 + 1 == 3),
                 "ERROR: ASSERT:  \\(1 \\+ 1 == 3\\)\n        -file: zrfAssertTest\\.cpp\\([0-9]+\\)\n"
                 "Assertion failed: \\(1 \\+ 1 == 3\\), file [^ ]*zrfAssertTest\\.cpp, line [0-9]+\n");
    EXPECT_DEATH(zrf::Assert::handleFailedAssert("F.cpp", 7, "x", "why"), "Assertion failed: \\(x\\) 'why', file F\\.cpp, line 7\n");
    // The abort line prints a negative line number as it is, whereas the exception text leaves it
    // out.
    EXPECT_DEATH(zrf::Assert::handleFailedAssert("F.cpp", -2, nullptr, "why"), "Assertion failed: 'why', file F\\.cpp, line -2\n");
}

TEST(ZrfAssertDeathTest, SecondaryAbortAlsoAborts)
{
    zrf::Assert::ScopedFailedAction action(zrf::Assert::SECONDARY_ABORT);
    // The pattern need only match part of the output, so it can stop before the file name.
    EXPECT_DEATH(ZRF_FAIL_MSG("stop"), "Assertion failed: 'stop', file ");
}

TEST(ZrfCodeLocation, NamesAndShortFileName)
{
    // Default names are empty strings rather than null, so callers can use them without a check;
    // -1 marks a missing line.
    const zrf::CodeLocation empty;
    EXPECT_STREQ("", empty.fileName());
    EXPECT_STREQ("", empty.functionName());
    EXPECT_STREQ("", empty.shortFunctionName());
    EXPECT_STREQ("", empty.shortFileName());
    EXPECT_EQ(-1, empty.lineNumber());

    struct Case
    {
        const char* file;
        const char* shortName;
    };
    // Only a forward slash separates directories: the backslash path stays whole, and a trailing
    // slash leaves an empty name.
    const Case cases[] = {{"/a/b/c.cpp", "c.cpp"}, {"c.cpp", "c.cpp"}, {"a\\b\\c.cpp", "a\\b\\c.cpp"}, {"dir/", ""}};
    for (const Case& c : cases)
    {
        EXPECT_STREQ(c.shortName, zrf::CodeLocation(c.file, "f", "f", 1).shortFileName()) << c.file;
    }

    // Null names are turned into empty strings, while the line number 3 is kept, as the swap below
    // shows.
    zrf::CodeLocation nulls(nullptr, nullptr, nullptr, 3);
    EXPECT_STREQ("", nulls.fileName());
    EXPECT_STREQ("", nulls.functionName());
    EXPECT_STREQ("", nulls.shortFileName());

    // GoogleTest puts the body of a test into a method called TestBody. The full name only has to
    // contain it, the short name must equal it.
    zrf::CodeLocation here = ZRF_CODE_LOCATION;
    EXPECT_STREQ("zrfAssertTest.cpp", here.shortFileName());
    EXPECT_NE(std::string::npos, std::string(here.functionName()).find("TestBody"));
    EXPECT_STREQ("TestBody", here.shortFunctionName());

    zrf::CodeLocation other("x", "y", "z", 9);
    other = here;
    EXPECT_EQ(here.lineNumber(), other.lineNumber());
    // Exchanges the complete records, so the line number 3 arrives here.
    here.swap(nulls);
    EXPECT_EQ(3, here.lineNumber());
}

} // namespace
