/*
 * Covers the timing, tracing and threading-control helpers. Timer is checked through relations
 * between readings, because absolute durations vary from run to run. DebugTimer and Trace write to
 * standard error, so their tests capture that stream and compare the text. Lines containing a
 * measured time go through matchesTimeLine, which checks the form of the number and not its value.
 * Each GetCapturedStderr call ends a capture, so further output needs a new CaptureStderr before
 * it.
 */
#include "LibCore/zrfDebugTimer.h"
#include "LibCore/zrfTBBControl.h"
#include "LibCore/zrfTimer.h"
#include "LibCore/zrfTrace.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <vector>
#include <string>

using namespace zrf;

namespace {

// Splits at newlines and drops them; a final newline does not add an empty last line.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) lines.push_back(line);
    return lines;
}

// Whether line is head, a fixed-point number with the given count of decimals, and tail.
bool matchesTimeLine(const std::string& line, const std::string& head, int decimals, const std::string& tail)
{
    // The 2 stands for the decimal point and at least one digit before it. For "0: load: 0.000123
    // sec" the minimum is 9 + 4 + 6 + 2 = 21, which is its exact length. Checking this first also
    // keeps head and tail from overlapping and the subtractions below from wrapping.
    if (line.size() < head.size() + tail.size() + decimals + 2) return false;
    if (line.compare(0, head.size(), head) != 0) return false;
    if (line.compare(line.size() - tail.size(), tail.size(), tail) != 0) return false;
    const std::string number = line.substr(head.size(), line.size() - head.size() - tail.size());
    const size_t point = number.find('.');
    // For "0.000123" the point is at index 1 of 8 characters, which leaves 8 - 1 - 1 = 6 decimals.
    if (point == std::string::npos || point == 0 || number.size() - point - 1 != static_cast<size_t>(decimals)) return false;
    for (size_t i = 0; i < number.size(); ++i)
    {
        // A sign, a blank or a second point fails here. The cast is needed because isdigit is
        // undefined for negative char values.
        if (i != point && !std::isdigit(static_cast<unsigned char>(number[i]))) return false;
    }
    return true;
}

} // namespace

TEST(TimerTest, ReadingsAreMonotonicAndLapsRestart)
{
    ref<Timer> timer = new Timer;
    const double t1 = timer->time();
    const double t2 = timer->time();
    EXPECT_GE(t1, 0.0);
    EXPECT_GE(t2, t1);

    // A lap measures from the previous lap: it is never longer than a timer started before it.
    volatile double sink = 0.0;
    // The volatile sink keeps the loop from being optimised away, so the first lap has a
    // measurable length.
    for (int i = 0; i < 200000; ++i) sink = sink + i * 0.5;
    // This timer starts before the first lap is read, which is where the second lap begins. The
    // second lap therefore cannot be longer than the reference's reading taken after it.
    ref<Timer> reference = new Timer;
    const double firstLap = timer->lapTime();
    const double secondLap = timer->lapTime();
    const double sinceReference = reference->time();
    EXPECT_GT(firstLap, 0.0);
    EXPECT_GE(secondLap, 0.0);
    EXPECT_LE(secondLap, sinceReference);
    // Reading a lap does not reset time(), which still counts from the start and so covers both
    // laps; 1e-9 allows for rounding in the sum.
    EXPECT_GE(timer->time() + 1e-9, firstLap + secondLap);

    // A restarted timer counts from the restart.
    ref<Timer> outer = new Timer;
    timer->restart();
    const double sinceRestart = timer->time();
    const double sinceOuter = outer->time();
    EXPECT_LE(sinceRestart, sinceOuter);
    // The restart also moves the start of the lap. Otherwise this lap would reach back to the
    // previous lapTime call, before outer existed.
    const double lapAfterRestart = timer->lapTime();
    EXPECT_LE(lapAfterRestart, outer->time());
}

TEST(DebugTimerTest, InertTimerPrintsNothing)
{
    DebugTimer timer("Split", DebugTimer::DISABLED);
    testing::internal::CaptureStderr();
    timer.restart("go");
    timer.echoMessage("value %d", 3);
    timer.reportTime("t");
    timer.reportTimeMS("t");
    timer.reportLapTime("t");
    timer.reportLapTimeMS("t");
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_EQ(0, timer.messageCount());

    // Any mode other than ACTIVE is inert.
    DebugTimer other(nullptr, static_cast<DebugTimer::OperationMode>(7));
    testing::internal::CaptureStderr();
    other.reportTime("t");
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
}

TEST(DebugTimerTest, ActiveTimerPrintsCounterPrefixMessageAndTime)
{
    DebugTimer plain(nullptr, DebugTimer::ACTIVE);
    testing::internal::CaptureStderr();
    plain.reportTime("load");
    const std::string first = testing::internal::GetCapturedStderr();
    ASSERT_EQ(1u, linesOf(first).size()) << first;
    EXPECT_TRUE(matchesTimeLine(linesOf(first)[0], "0: load: ", 6, " sec")) << first;

    DebugTimer timer("Split", DebugTimer::ACTIVE);
    testing::internal::CaptureStderr();
    timer.restart(nullptr); // prints nothing, counter unchanged
    timer.restart("start");
    timer.echoMessage("%d items", 12);
    timer.reportLapTimeMS("lap");
    // Without a message the time is still printed, straight after the prefix, and the counter
    // advances; restart(nullptr) above does neither.
    timer.reportTimeMS(nullptr);
    const std::vector<std::string> lines = linesOf(testing::internal::GetCapturedStderr());
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ("0: Split: start", lines[0]);
    EXPECT_EQ("1: Split: 12 items", lines[1]);
    EXPECT_TRUE(matchesTimeLine(lines[2], "2: Split: lap: ", 3, " ms")) << lines[2];
    EXPECT_TRUE(matchesTimeLine(lines[3], "3: Split: ", 3, " ms")) << lines[3];
    EXPECT_EQ(4, timer.messageCount());
}

TEST(TraceTest, WritesLinesToStandardError)
{
    testing::internal::CaptureStderr();
    Trace::show(String("plain"));
    Trace::show("%s=%d", "x", 5);
    Trace::showFileLineNumber(String("a/b.cpp"), 12, String("oops"));
    // An empty message leaves out the whole ": msg: " part, so the line ends after the number in
    // parentheses.
    Trace::showFileLineNumber(String("a/b.cpp"), 13, String());
    Trace::showTraceOutput(String("no newline"), false);
    EXPECT_EQ("plain\nx=5\na/b.cpp(12): msg: oops\na/b.cpp(13)\nno newline", testing::internal::GetCapturedStderr());

    // Formatted output is cut at 4000 characters.
    const std::string longText(5000, 'z');
    testing::internal::CaptureStderr();
    Trace::show("%s", longText.c_str());
    EXPECT_EQ(std::string(4000, 'z') + "\n", testing::internal::GetCapturedStderr());
}

TEST(TBBControlTest, ParallelProcessingIsNeverEnabled)
{
    EXPECT_FALSE(TBBControl::isEnabled());
    // The request to enable is accepted without effect, so callers have to ask isEnabled rather
    // than rely on having called this.
    TBBControl::enable(true);
    EXPECT_FALSE(TBBControl::isEnabled());
    EXPECT_EQ(String("Version built without multi-core support (Intel TBB)"), TBBControl::info());
}
