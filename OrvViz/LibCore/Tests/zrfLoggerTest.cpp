/*
 * Checks logging from the registry down to the written text. A manager hands out loggers by dotted
 * name, a logger filters by level and passes events to its one destination, and the destination
 * formats and writes them. Settings are copied when a logger is created and not looked up later,
 * so the order in which loggers are created matters and subtree changes need the recursive
 * setters. Most tests build a manager or logger of their own; those that use the process-wide
 * instance put its state back. Capturing destinations stand in for real output where only the
 * events matter.
 */
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfLogDestinationCapture.h"
#include "LibCore/zrfLogDestinationConsole.h"
#include "LibCore/zrfLogDestinationFile.h"
#include "LibCore/zrfLogEvent.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> toStd(const std::vector<zrf::String>& strings)
{
    std::vector<std::string> result;
    for (const zrf::String& s : strings) result.push_back(s.toUtf8String());
    return result;
}

std::string readFile(const std::string& path)
{
    // Binary mode keeps line ends as they were written. A file that cannot be opened yields an
    // empty string, so it looks the same as an empty file here.
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// A scratch folder removed with its files at the end of the test.
class TempFolder
{
public:
    TempFolder()
    {
        // mkdtemp() overwrites the X characters in place, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/zrfLoggerTestXXXXXX";
        m_path = mkdtemp(pattern);
    }
    ~TempFolder() { std::system(("rm -rf '" + m_path + "'").c_str()); }
    std::string file(const char* name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

TEST(ZrfLogManager, FreshManagerHasOnlyRootAtWarningOnConsole)
{
    zrf::ref<zrf::LogManager> manager = new zrf::LogManager;
    // The root logger is registered under the empty name and exists from the start.
    EXPECT_EQ((std::vector<std::string>{""}), toStd(manager->loggerNames()));
    zrf::Logger* root = manager->rootLogger();
    EXPECT_EQ(root, manager->find(""));
    EXPECT_EQ(2, root->level());
    ASSERT_NE(nullptr, root->destination());
    EXPECT_EQ("Console", root->destination()->targetName().toStdString());

    zrf::Logger* fresh = manager->logger("orv.new");
    EXPECT_EQ(2, fresh->level());
    // The root is the parent here, so the new logger shares its destination object and takes over
    // its level.
    EXPECT_EQ(root->destination(), fresh->destination());
}

TEST(ZrfLogManager, NewLoggerCopiesDirectParentOrRoot)
{
    zrf::ref<zrf::LogManager> manager = new zrf::LogManager;
    zrf::ref<zrf::LogDestinationCapture> rootCapture = new zrf::LogDestinationCapture;
    zrf::ref<zrf::LogDestinationCapture> aCapture = new zrf::LogDestinationCapture;
    manager->rootLogger()->setDestination(rootCapture.p());
    zrf::Logger* a = manager->logger("a");
    a->setLevel(4);
    a->setDestination(aCapture.p());

    // "a.b" does not exist yet, so the settings come from the root; the search does not climb on
    // to "a", although that logger exists with level 4.
    zrf::Logger* abc = manager->logger("a.b.c");
    EXPECT_EQ(2, abc->level());
    EXPECT_EQ(rootCapture.p(), abc->destination());
    // Now the direct parent "a" is found and copied. Creating the missing link does not change
    // "a.b.c", which keeps what it took from the root.
    zrf::Logger* ab = manager->logger("a.b");
    EXPECT_EQ(4, ab->level());
    EXPECT_EQ(aCapture.p(), ab->destination());
    EXPECT_EQ(2, abc->level());
    EXPECT_EQ(rootCapture.p(), abc->destination());

    // Later changes of the parent do not reach an existing child.
    a->setLevel(1);
    EXPECT_EQ(4, ab->level());

    EXPECT_EQ(ab, manager->logger("a.b"));
    EXPECT_EQ(nullptr, manager->find("a.x"));
    // The root, "a", "a.b" and "a.b.c": the failed find() above did not register "a.x".
    EXPECT_EQ(4u, manager->loggerNames().size());
}

TEST(ZrfLogManager, RecursiveSettersFollowDottedSubtree)
{
    zrf::ref<zrf::LogManager> manager = new zrf::LogManager;
    // "ab" begins with the same letter as "a" but is not below it, so it shows that a subtree is
    // matched at the dot and not by a bare text prefix.
    for (const char* name : {"a", "a.b", "a.b.c", "ab", "b"}) manager->logger(name);
    manager->setLevelRecursive("a", 4);
    EXPECT_EQ(4, manager->find("a")->level());
    EXPECT_EQ(4, manager->find("a.b")->level());
    EXPECT_EQ(4, manager->find("a.b.c")->level());
    EXPECT_EQ(2, manager->find("ab")->level());
    EXPECT_EQ(2, manager->rootLogger()->level());

    zrf::ref<zrf::LogDestinationCapture> capture = new zrf::LogDestinationCapture;
    manager->setDestinationRecursive("a.b", capture.p());
    EXPECT_EQ(capture.p(), manager->find("a.b.c")->destination());
    EXPECT_NE(capture.p(), manager->find("a")->destination());
    manager->setDestinationRecursive("a.b", nullptr);
    EXPECT_EQ(nullptr, manager->find("a.b")->destination());
    // A logger without a destination is a legal state; the message is discarded, even at error
    // level.
    manager->find("a.b")->error("dropped without a destination");

    // The empty name addresses the root, and with it the whole registry.
    manager->setLevelRecursive("", 0);
    for (const zrf::String& name : manager->loggerNames()) EXPECT_EQ(0, manager->find(name)->level());
}

TEST(ZrfLogManager, ParentNames)
{
    // The name is cut at its last dot. Without a dot, or with the dot in front, the parent is the
    // root, and the root is its own parent.
    const std::pair<const char*, const char*> cases[] = {
        {"a.b.c", "a.b"}, {"a", ""}, {"", ""}, {"a.", "a"}, {".a", ""}, {"orv.zrf.OpenGL", "orv.zrf"}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.second, zrf::LogManager::nameOfParentLogger(c.first).toStdString()) << c.first;
    }
}

TEST(ZrfLogManager, InstanceCanBeReplacedAndShutDown)
{
    // This reference keeps the current manager alive while it is not installed, so that it can be
    // put back at the end for the tests that follow.
    zrf::ref<zrf::LogManager> previous = zrf::LogManager::instance();
    zrf::ref<zrf::LogManager> replacement = new zrf::LogManager;
    zrf::LogManager::setInstance(replacement.p());
    EXPECT_EQ(replacement.p(), zrf::LogManager::instance());
    // One reference is held by the local variable and one by the installed instance. After the
    // shutdown only the local one remains.
    EXPECT_EQ(2, replacement->refCount());
    zrf::LogManager::shutdownInstance();
    EXPECT_EQ(1, replacement->refCount());
    // A shutdown is not final: the next access creates a new manager, and further accesses return
    // that same one.
    zrf::LogManager* created = zrf::LogManager::instance();
    EXPECT_NE(replacement.p(), created);
    EXPECT_EQ(created, zrf::LogManager::instance());
    zrf::LogManager::setInstance(previous.p());
    EXPECT_EQ(previous.p(), zrf::LogManager::instance());
}

TEST(ZrfLogManager, ConcurrentRegistryAccess)
{
    zrf::ref<zrf::LogManager> manager = new zrf::LogManager;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        // The threads work on the same names, so they compete to create each logger, and find()
        // must return the very object that logger() gave.
        threads.emplace_back([manager, t] {
            for (int i = 0; i < 200; ++i)
            {
                const zrf::String name = zrf::String("t.%1.%2").arg(i % 7).arg(i % 3);
                zrf::Logger* created = manager->logger(name);
                EXPECT_EQ(created, manager->find(name));
                // This walks the registry while other threads may be inserting. The resulting
                // levels depend on timing and are therefore not checked.
                if (i % 50 == 0) manager->setLevelRecursive("t", t);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    // 7 and 3 have no common factor, so i runs through all 21 name pairs well within 200 rounds.
    // The extra one is the root; intermediate names such as "t" or "t.0" are not created on the
    // way.
    EXPECT_EQ(1u + 21u, manager->loggerNames().size());
}

TEST(ZrfLogger, LevelFiltering)
{
    zrf::ref<zrf::LogDestinationCapture> capture = new zrf::LogDestinationCapture;
    // Level 2 lets errors and warnings through. A message passes when its level number is not
    // above the logger's.
    zrf::ref<zrf::Logger> logger = new zrf::Logger("orv.test", 2, capture.p());
    const zrf::CodeLocation here = ZRF_CODE_LOCATION;

    logger->error("e");
    logger->warning("w", here);
    logger->info("i");
    logger->debug("d", here);
    EXPECT_EQ((std::vector<std::string>{"e", "w"}), toStd(capture->messages()));

    capture->clear();
    logger->setLevel(4);
    logger->info("i", here);
    logger->debug("d", here);
    logger->log("custom", zrf::Logger::LEVEL_INFO, here);
    EXPECT_EQ((std::vector<std::string>{"i", "d", "custom"}), toStd(capture->messages()));
    EXPECT_EQ("orv.test", capture->events()[1].source().toStdString());
    EXPECT_EQ(zrf::Logger::LEVEL_DEBUG, capture->events()[1].level());

    capture->clear();
    // Level 0 silences even errors. The forced call skips the level test but is still labelled as
    // info.
    logger->setLevel(0);
    logger->error("silenced");
    logger->infoForced("forced");
    EXPECT_EQ((std::vector<std::string>{"info:  forced"}), toStd(capture->lines()));

    // Forcing overrides the level, not a missing destination, so the count stays at the one
    // message from before.
    logger->setDestination(nullptr);
    logger->infoForced("nowhere");
    EXPECT_EQ(1u, capture->count());
}

TEST(ZrfLogger, MacrosTestLevelBeforeFormatting)
{
    zrf::ref<zrf::LogDestinationCapture> capture = new zrf::LogDestinationCapture;
    zrf::ref<zrf::Logger> logger = new zrf::Logger("m", 2, capture.p());
    int formatted = 0;
    // Counts how often the message argument is evaluated, which shows whether a macro skips the
    // formatting work for a filtered message.
    auto message = [&formatted](const char* text) {
        ++formatted;
        return zrf::String(text);
    };
    ZRF_LOG_DEBUG(logger, message("d"));
    ZRF_LOG_INFO(logger, message("i"));
    EXPECT_EQ(0, formatted);
    ZRF_LOG_WARNING(logger, message("w"));
    // The macros take a raw pointer as well as a ref.
    ZRF_LOG_ERROR(logger.p(), message("e"));
    EXPECT_EQ(2, formatted);
    // The logger is tested for null before the message is evaluated, so the counter does not move.
    ZRF_LOG_ERROR(static_cast<zrf::Logger*>(nullptr), message("x"));
    EXPECT_EQ(2, formatted);

    const std::vector<zrf::LogEvent> events = capture->events();
    ASSERT_EQ(2u, events.size());
    // The error is the second event, after the warning. The macro records the place of the call
    // itself, with the folder removed from the file name; TestBody is the method that the gtest
    // macro generates around this code.
    EXPECT_STREQ("zrfLoggerTest.cpp", events[1].location().shortFileName());
    EXPECT_NE(std::string::npos, std::string(events[1].location().functionName()).find("TestBody"));
    EXPECT_EQ("warn:  w", capture->lines()[0].toStdString());
}

TEST(ZrfLogDestination, ConsoleAndFileTexts)
{
    const zrf::CodeLocation none;
    const zrf::CodeLocation full("/src/lib/File.cpp", "void zrf::A::f(int)", "f", 12);
    const zrf::CodeLocation functionOnly("", "void g()", "g", -1);
    const zrf::CodeLocation lineZero("", "", "", 0);
    struct Case
    {
        const char* source;
        int level;
        zrf::CodeLocation location;
        const char* console;
        const char* file;
    };
    // Only errors print their code location; the other levels drop it even when it is complete.
    // The file text puts the logger name in front, since one file can collect several loggers.
    // Levels outside 1 to 4 format to an empty text.
    const Case cases[] = {
        {"orv.zrf", 1, full, "ERROR: msg\n        -func: void zrf::A::f(int)\n        -file: File.cpp(12)",
         "orv.zrf**ERROR**: msg\n        -func: void zrf::A::f(int)\n        -file: File.cpp(12)"},
        {"orv.zrf", 1, none, "ERROR: msg", "orv.zrf**ERROR**: msg"},
        {"x", 1, functionOnly, "ERROR: msg\n        -func: void g()", "x**ERROR**: msg\n        -func: void g()"},
        {"x", 1, lineZero, "ERROR: msg\n        -file: (0)", "x**ERROR**: msg\n        -file: (0)"},
        {"orv.zrf", 2, full, "warn:  msg", "orv.zrf(warn):  msg"},
        {"orv.zrf", 3, full, "info:  msg", "orv.zrf(i): msg"},
        {"orv.zrf", 4, full, "debug: msg", "orv.zrf(d): msg"},
        {"", 2, none, "warn:  msg", "(warn):  msg"},
        {"x", 0, none, "", ""},
        {"x", 5, full, "", ""},
    };
    for (const Case& c : cases)
    {
        const zrf::LogEvent event(c.source, "msg", static_cast<zrf::Logger::Level>(c.level), c.location);
        EXPECT_EQ(c.console, zrf::LogDestinationConsole::formatEvent(event).toStdString()) << c.level;
        EXPECT_EQ(c.file, zrf::LogDestinationFile::formatEvent(event).toStdString()) << c.level;
    }
}

TEST(ZrfLogDestination, ConsoleWritesLinesToStderrAsUtf8)
{
    zrf::ref<zrf::LogDestinationConsole> console = new zrf::LogDestinationConsole;
    EXPECT_EQ("Console", console->targetName().toStdString());
    zrf::ref<zrf::Logger> logger = new zrf::Logger("orv.zrf", 4, console.p());
    testing::internal::CaptureStderr();
    // The blank ends the hexadecimal escape, so the digit 5 is not swallowed by it. The euro sign
    // becomes three bytes in UTF-8 and the accented letter two.
    logger->warning(zrf::String(L"price \x20AC 5 f\xE9"));
    logger->error("bad", zrf::CodeLocation("dir/a.cpp", "int main()", "main", 7));
    // Level 0 passes the filter and formats to an empty text, but the line end is still written.
    // This is the lone newline at the end of the expected output.
    logger->log("odd", static_cast<zrf::Logger::Level>(0), zrf::CodeLocation());
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_EQ("warn:  price \xE2\x82\xAC 5 f\xC3\xA9\n"
              "ERROR: bad\n        -func: int main()\n        -file: a.cpp(7)\n"
              "\n",
              output);
}

TEST(ZrfLogDestination, FileIsEmptiedOnceThenAppended)
{
    TempFolder folder;
    const std::string path = folder.file("Viewer Log.txt");
    {
        // Old content has to exist, or the test could not tell emptying from appending.
        std::ofstream old(path);
        old << "previous run\n";
    }
    zrf::ref<zrf::LogDestinationFile> file = new zrf::LogDestinationFile(zrf::String::fromUtf8(path));
    EXPECT_EQ(path, file->targetName().toUtf8String());
    zrf::ref<zrf::Logger> logger = new zrf::Logger("orv.viewer", 3, file.p());
    logger->info("first");
    // The file is read while the destination is still alive, so each message must have reached it
    // by the time the logging call returns.
    EXPECT_EQ("orv.viewer(i): first\n", readFile(path));
    logger->warning("second");
    EXPECT_EQ("orv.viewer(i): first\norv.viewer(warn):  second\n", readFile(path));

    // A second destination of the same file empties it again at its first write.
    zrf::ref<zrf::LogDestinationFile> again = new zrf::LogDestinationFile(zrf::String::fromUtf8(path));
    // Whether the file was already emptied is remembered per destination object, not per path, so
    // two destinations on one file would destroy each other's earlier text.
    zrf::ref<zrf::Logger> other = new zrf::Logger("", 3, again.p());
    other->error("third");
    EXPECT_EQ("**ERROR**: third\n", readFile(path));
}

TEST(ZrfLogDestination, FileKeepsTryingToTruncateUntilOpenSucceeds)
{
    TempFolder folder;
    const std::string path = folder.file("blocked");
    ASSERT_EQ(0, mkdir(path.c_str(), 0700));  // a folder in the way: the open fails
    zrf::ref<zrf::LogDestinationFile> file = new zrf::LogDestinationFile(zrf::String(path));
    zrf::ref<zrf::Logger> logger = new zrf::Logger("l", 3, file.p());
    // This write fails and must not count as the first one. Otherwise the next message would be
    // appended behind the stale text created below.
    logger->info("lost");
    ASSERT_EQ(0, rmdir(path.c_str()));
    {
        std::ofstream old(path);
        old << "stale\n";
    }
    logger->info("kept");
    EXPECT_EQ("l(i): kept\n", readFile(path));
}

TEST(ZrfLogDestination, FileNameGoesThroughUtf8)
{
    TempFolder folder;
    // The name holds characters of two and three bytes. Reading back through the same byte path
    // proves that the destination did not create a differently encoded name.
    const std::string path = folder.file("R\xC3\xA9sultat \xE2\x82\xAC.txt");
    zrf::ref<zrf::LogDestinationFile> file = new zrf::LogDestinationFile(zrf::String::fromUtf8(path));
    zrf::ref<zrf::Logger> logger = new zrf::Logger("l", 3, file.p());
    logger->info("x");
    EXPECT_EQ("l(i): x\n", readFile(path));
}

TEST(ZrfLogCaptureScope, CapturesSubtreeAndRestoresSettings)
{
    zrf::LogManager* manager = zrf::LogManager::instance();
    zrf::Logger* root = manager->rootLogger();
    const int rootLevel = root->level();
    // The scope exchanges the root's destination, so this reference keeps the original alive and
    // its address valid for the comparison at the end.
    zrf::ref<zrf::LogDestination> rootDestination = root->destination();
    {
        zrf::LogCaptureScope capture("", 4);
        EXPECT_EQ(4, root->level());
        // Created inside the scope, so it copies the root's temporary settings and its debug
        // message reaches the capture.
        zrf::Logger* created = manager->logger("orv.capturetest.child");
        created->debug("seen", ZRF_CODE_LOCATION);
        EXPECT_EQ((std::vector<std::string>{"debug: seen"}), toStd(capture.lines()));
        EXPECT_EQ("orv.capturetest.child(d): seen", capture.capture()->fileLines().at(0).toStdString());
        EXPECT_TRUE(capture.capture()->containsMessage("ee"));
        EXPECT_FALSE(capture.capture()->containsMessage("xx"));
    }
    EXPECT_EQ(rootLevel, root->level());
    EXPECT_EQ(rootDestination.p(), root->destination());
    // This logger did not exist when the scope began, so it had no earlier settings to return to.
    // It has to end up with the root's restored ones and not with the capture.
    EXPECT_EQ(rootLevel, manager->find("orv.capturetest.child")->level());
    EXPECT_EQ(rootDestination.p(), manager->find("orv.capturetest.child")->destination());
}

TEST(ZrfLogEvent, DefaultsCopyAndSwap)
{
    zrf::LogEvent empty;
    EXPECT_TRUE(empty.source().isEmpty());
    EXPECT_TRUE(empty.message().isEmpty());
    // A default event is an error without a location, which is marked by line -1.
    EXPECT_EQ(zrf::Logger::LEVEL_ERROR, empty.level());
    EXPECT_EQ(-1, empty.location().lineNumber());

    zrf::LogEvent event("s", "m", zrf::Logger::LEVEL_DEBUG, zrf::CodeLocation("f", "g", "h", 3));
    zrf::LogEvent copy(event);
    empty = copy;
    EXPECT_EQ("m", empty.message().toStdString());
    EXPECT_EQ(3, empty.location().lineNumber());
    zrf::LogEvent other;
    // Swapping with a default event moves the content over and leaves the default state behind.
    other.swap(empty);
    EXPECT_EQ("s", other.source().toStdString());
    EXPECT_TRUE(empty.source().isEmpty());
}

} // namespace
