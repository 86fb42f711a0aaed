/*
 * Follows messages from the public logging calls through the zrf framework's loggers to a
 * destination: a file, a recorder or a capture scope. Source names form a tree split at the dots,
 * and the level of the logger for a source decides whether an event passes: 0 passes nothing, 1
 * errors, 2 warnings, 3 info and 4 debug. The public manager sits on the framework's own, so
 * levels set through one are checked through the other. The file tests set the destination before
 * logging and read the file back while it is still attached.
 */
#include "OrvCore/AppLogging.h"
#include "OrvCore/AssertHelper.h"
#include "OrvCore/CodeLocation.h"
#include "OrvCore/CoreComponent.h"
#include "OrvCore/LogDestinationFile.h"
#include "OrvCore/LogEvent.h"
#include "OrvCore/LogManager.h"
#include "OrvCore/Str.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfLogManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Every case runs in a process of its own (see OrvCoreTestMain.cpp), so each starts with the
// framework's initial loggers: only the root, at level 2, writing to the console.

namespace {

// A fresh folder for the log files of one test.
class LogFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp() overwrites the six X characters in place, so it needs a writable, terminated
        // buffer and not the result of c_str(). A failed ASSERT here keeps the test body from
        // running.
        std::string pattern = testing::TempDir() + "OrvCoreLogXXXXXX";
        ASSERT_TRUE(mkdtemp(&pattern[0]));
        m_folder = pattern + "/";
    }
    void TearDown() override
    {
        // The error_code overload keeps a failed removal from throwing out of TearDown().
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::string path(const std::string& name) const { return m_folder + name; }

    // Binary mode keeps the bytes as written, which the UTF-8 checks rely on. A file that cannot
    // be opened reads as "", just like an empty one.
    static std::string readFile(const std::string& fileName)
    {
        std::ifstream stream(fileName, std::ios::binary);
        std::stringstream content;
        content << stream.rdbuf();
        return content.str();
    }
    static void writeFile(const std::string& fileName, const std::string& content)
    {
        // The temporary stream is closed at the end of the statement, so the content is on disk
        // when this returns.
        std::ofstream(fileName, std::ios::binary) << content;
    }

    // The shared manager writing to a new file destination.
    orv::LogManager* managerWritingTo(const std::string& fileName)
    {
        // Held by the fixture as well as the manager, so a test can still ask for its name and
        // reference count after the manager has let go of it.
        m_destination = new orv::LogDestinationFile(orv::Str(fileName));
        orv::LogManager* manager = orv::CoreComponent::logManager();
        manager->setDestination(m_destination.get());
        return manager;
    }

    std::string m_folder;
    orv::PtrRef<orv::LogDestinationFile> m_destination;
};

// Public destination that keeps the events it receives.
class RecordingDestination : public orv::LogDestination
{
public:
    orv::Str targetName() const override { return "Recorder"; }
    // Stores a copy, so the event can be examined after the logging call has returned.
    void log(const orv::LogEvent& logEvent) override { m_events.push_back(logEvent); }

    std::vector<orv::LogEvent> m_events;
};

int frameworkLevel(const char* loggerName)
{
    zrf::Logger* logger = zrf::LogManager::instance()->find(zrf::String(loggerName));
    // -100 marks a name without a logger; it cannot be mistaken for one of the levels 0 to 4.
    return logger ? logger->level() : -100;
}

} // namespace

TEST_F(LogFileTest, VersionInfoPassesWhateverTheOtherLevels)
{
    orv::LogManager* manager = managerWritingTo(path("version.txt"));
    // At level 1 an ordinary info event is dropped. The version lines are marked (i) and must
    // appear all the same.
    manager->setLevel("", 1);
    orv::CoreComponent::logVersionInfo();
    EXPECT_EQ("orv.version(i): Orvane Visual Kit version: 3.6.0\norv.version(i): Not using Intel TBB\n",
              readFile(path("version.txt")));
    EXPECT_EQ(manager, orv::CoreComponent::logManager());
    // The public manager wraps the framework's single instance, which is what lets
    // frameworkLevel() see the levels set through it.
    EXPECT_EQ(zrf::LogManager::instance(), manager->internal_zrfLogManager());
}

TEST_F(LogFileTest, ErrorLinesFollowTheCodeLocation)
{
    orv::LogManager* manager = managerWritingTo(path("errors.txt"));
    // An error with a location gets two more lines, the function and the file, the latter cut to
    // its last path part with the line number in parentheses. An empty source leaves out the name
    // before the marker.
    manager->logError("", "full", orv::CodeLocation("a/b/c/c.cpp", "void f(int)", 42));
    manager->logError("", "none");
    manager->logError("", "line zero", orv::CodeLocation(nullptr, nullptr, 0));
    // A warning does not print its location, even when it has one. The wide text reaches the file
    // as UTF-8: U+00E9 as two bytes and U+20AC as three.
    manager->logWarning("orv.comp.X", orv::Str(L"caf\u00e9 \u20ac"), orv::CodeLocation("x.cpp", "g()", 7));
    manager->logError("orv.comp.X", "named");
    EXPECT_EQ("**ERROR**: full\n"
              "        -func: void f(int)\n"
              "        -file: c.cpp(42)\n"
              "**ERROR**: none\n"
              "**ERROR**: line zero\n"
              "        -file: (0)\n"
              "orv.comp.X(warn):  caf\xC3\xA9 \xE2\x82\xAC\n"
              "orv.comp.X**ERROR**: named\n",
              readFile(path("errors.txt")));
}

TEST_F(LogFileTest, FirstWriteTruncatesLaterWritesAppend)
{
    writeFile(path("old.txt"), "old content\n");
    orv::LogManager* manager = managerWritingTo(path("old.txt"));
    // Setting the destination does not touch the file; the old content stays until the first event
    // is written.
    EXPECT_EQ("old content\n", readFile(path("old.txt")));
    manager->logWarning("", "one");
    manager->logWarning("", "two");
    EXPECT_EQ("(warn):  one\n(warn):  two\n", readFile(path("old.txt")));

    // A file that cannot be opened loses the event; the first successful write still truncates.
    const std::string later = path("later/log.txt");
    // The folder "later" does not exist yet, so the first event cannot be written, and no error
    // reaches the caller.
    manager = managerWritingTo(later);
    EXPECT_EQ(orv::Str(later), m_destination->targetName());
    manager->logWarning("", "lost");
    ASSERT_EQ(0, mkdir(path("later").c_str(), 0700));
    // The failed attempt must not use up the one truncation, or "stale" would stay at the head of
    // the file.
    writeFile(later, "stale\n");
    manager->logWarning("", "kept");
    manager->logWarning("", "appended");
    EXPECT_EQ("(warn):  kept\n(warn):  appended\n", readFile(later));
}

TEST_F(LogFileTest, LevelsAreSetBySubtree)
{
    orv::LogManager* manager = managerWritingTo(path("levels.txt"));
    manager->logWarning("orv.compX", "other warning");
    manager->logInfo("orv.comp.UnstructGrid", "info dropped");
    // The source is used before its parent's level is set, so setLevel() below must reach a name
    // already in use. At the initial level 2 this warning passes and the info before it does not.
    manager->logWarning("orv.comp.UnstructGrid", "warning");
    manager->setLevel("orv.comp", 3);
    manager->logInfo("orv.comp.UnstructGrid", "info passes");
    // "orv.compX" begins with the same letters as "orv.comp" but is not below it: the tree is
    // split at dots, not by text prefix.
    manager->logInfo("orv.compX", "other info dropped");
    manager->logDebug("orv.comp.UnstructGrid", "debug dropped");
    // Level 0 drops even errors. The forced call below skips the level check but still carries the
    // (i) marker.
    manager->setLevel("orv.quiet", 0);
    manager->logError("orv.quiet", "error dropped");
    manager->logInfoForced("orv.quiet", "forced");
    EXPECT_EQ("orv.compX(warn):  other warning\n"
              "orv.comp.UnstructGrid(warn):  warning\n"
              "orv.comp.UnstructGrid(i): info passes\n"
              "orv.quiet(i): forced\n",
              readFile(path("levels.txt")));
    EXPECT_EQ(3, frameworkLevel("orv.comp"));
    EXPECT_EQ(2, frameworkLevel("orv.compX"));
}

TEST_F(LogFileTest, NullDestinationSilencesEverything)
{
    orv::LogManager* manager = managerWritingTo(path("silence.txt"));
    manager->logWarning("", "before");
    // One reference from the fixture and one from the logging side; setting null must release the
    // latter.
    EXPECT_EQ(2, m_destination->refCount());
    manager->setDestination(nullptr);
    EXPECT_EQ(1, m_destination->refCount());
    // The console is the initial destination, so this catches a null destination that falls back
    // to it.
    testing::internal::CaptureStderr();
    manager->logError("", "after");
    // A source first used after the call must be silent too, not only those known when the
    // destination was removed.
    manager->logError("orv.created.later", "after");
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_EQ("(warn):  before\n", readFile(path("silence.txt")));
}

TEST(LoggingTest, PublicDestinationReceivesEventCopies)
{
    orv::PtrRef<RecordingDestination> recorder = new RecordingDestination;
    orv::LogManager* manager = orv::CoreComponent::logManager();
    manager->setDestination(recorder.get());
    // The framework sees the public destination through its own destination type, which must pass
    // the name on.
    EXPECT_EQ(zrf::String("Recorder"), zrf::LogManager::instance()->rootLogger()->destination()->targetName());
    static const char* const FILE_NAME = "src/Module/Code.cpp";
    manager->logError("orv.comp.Grid", "bad", orv::CodeLocation(FILE_NAME, "void Code::run()", 17));
    manager->logDebug("orv.comp.Grid", "hidden");
    ASSERT_EQ(1u, recorder->m_events.size());
    const orv::LogEvent event = recorder->m_events[0];
    EXPECT_EQ(orv::Str("orv.comp.Grid"), event.source());
    EXPECT_EQ(1, event.level());
    EXPECT_EQ(orv::Str("bad"), event.message());
    // Compares the pointers, not the text: the location keeps the address it was given. Callers
    // must therefore pass names that outlive the event, such as string literals.
    EXPECT_EQ(FILE_NAME, event.location().fileName());
    EXPECT_STREQ("void Code::run()", event.location().functionName());
    EXPECT_STREQ("Code.cpp", event.location().shortFileName());
    EXPECT_EQ(17, event.location().lineNumber());
}

TEST(LoggingTest, AppLoggingPresets)
{
    zrf::LogCaptureScope capture;
    // Creates a logger below "MyApp" before the presets run. It stays at 2 in the first two,
    // showing that they set the named logger alone, where LogManager::setLevel() works on a whole
    // subtree.
    zrf::LogManager::instance()->logger(zrf::String("MyApp.sub"));
    orv::AppLogging::initialize("MyApp");
    EXPECT_EQ(2, frameworkLevel(""));
    EXPECT_EQ(3, frameworkLevel("MyApp"));
    EXPECT_EQ(2, frameworkLevel("MyApp.sub"));

    orv::AppLogging::setNormalDebugLogLevels();
    EXPECT_EQ(2, frameworkLevel(""));
    EXPECT_EQ(4, frameworkLevel("MyApp"));
    EXPECT_EQ(2, frameworkLevel("MyApp.sub"));

    // The "full" presets also raise the root, so sources outside the application pass as well.
    orv::AppLogging::setFullInfoLogLevels();
    EXPECT_EQ(3, frameworkLevel(""));
    EXPECT_EQ(3, frameworkLevel("MyApp"));

    orv::AppLogging::setFullDebugLogLevels();
    EXPECT_EQ(4, frameworkLevel(""));
    EXPECT_EQ(4, frameworkLevel("MyApp"));
    // Full debug does reach the logger below the application's.
    EXPECT_EQ(4, frameworkLevel("MyApp.sub"));

    // Back at level 3 for "MyApp": the info and the error pass and the debug message is dropped,
    // which makes two events.
    orv::AppLogging::setStandardLogLevels();
    orv::AppLogging::logInfo("shown", ORV_CODE_LOCATION);
    orv::AppLogging::logDebug("hidden", ORV_CODE_LOCATION);
    orv::AppLogging::logError("error", orv::CodeLocation("a/app.cpp", "main", 3));
    const std::vector<zrf::LogEvent> events = capture.capture()->events();
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(zrf::String("MyApp"), events[0].source());
    EXPECT_EQ(zrf::String("shown"), events[0].message());
    EXPECT_STREQ("app.cpp", events[1].location().shortFileName());
    EXPECT_EQ(3, events[1].location().lineNumber());
}

// The empty name is the root's own, so without a name the presets act on the root. Four events
// result: the preset's assertion, the warning, the assertion of initialize(""), and a repeat of
// the first one from the standard levels that initialize() goes on to set.
TEST(LoggingTest, AppLoggingWithoutNameAssertsAndUsesTheRoot)
{
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    orv::AppLogging::setNormalDebugLogLevels();
    EXPECT_EQ(4, frameworkLevel(""));
    orv::AppLogging::logWarning("to the root", orv::CodeLocation());
    orv::AppLogging::initialize("");
    const std::vector<zrf::LogEvent> events = capture.capture()->events();
    ASSERT_EQ(4u, events.size());
    EXPECT_EQ(zrf::String("ASSERT:  (!sm_appLoggerName.isEmpty()) 'An app logger name must be set'"), events[0].message());
    EXPECT_EQ(zrf::String("orv.zrf"), events[0].source());
    EXPECT_EQ(zrf::String(""), events[1].source());
    EXPECT_EQ(zrf::String("to the root"), events[1].message());
    EXPECT_EQ(zrf::String("ASSERT:  (!appLoggerName.isEmpty()) 'An app logger name must be specified'"), events[2].message());
    EXPECT_EQ(events[0].message(), events[3].message());
    // The application level 3 is applied to the same logger as the root level 2 and wins.
    EXPECT_EQ(3, frameworkLevel(""));
}

TEST(LoggingTest, AssertHelperAndCodeLocation)
{
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    EXPECT_FALSE(orv::AssertHelper::handleFailedAssert("dir/f.cpp", 9, "a == b", "differ"));
    EXPECT_FALSE(orv::AssertHelper::handleFailedAssert(nullptr, -1, nullptr, nullptr));
    const std::vector<zrf::LogEvent> events = capture.capture()->events();
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(zrf::String("ASSERT:  (a == b) 'differ'"), events[0].message());
    EXPECT_EQ(9, events[0].location().lineNumber());
    // The text is "ASSERT: " followed by the parts present, each with a leading space. That gives
    // two spaces before "(a == b)" above, and a trailing one here where both parts are null.
    EXPECT_EQ(zrf::String("ASSERT: "), events[1].message());

    EXPECT_STREQ("c.cpp", orv::CodeLocation("a/b/c/c.cpp", "f", 1).shortFileName());
    EXPECT_STREQ("plain.cpp", orv::CodeLocation("plain.cpp", "f", 1).shortFileName());
    // Null names read back as empty strings, so callers need no null check before using them as
    // text.
    const orv::CodeLocation empty(nullptr, nullptr, 5);
    EXPECT_STREQ("", empty.shortFileName());
    EXPECT_STREQ("", empty.fileName());
    EXPECT_STREQ("", empty.functionName());
    orv::CodeLocation assigned;
    // -1 is what marks a missing location; 0 and above are printed with an error.
    EXPECT_EQ(-1, assigned.lineNumber());
    assigned = orv::CodeLocation("x/y.cpp", "g", 8);
    EXPECT_STREQ("y.cpp", assigned.shortFileName());
    EXPECT_EQ(8, assigned.lineNumber());
}
