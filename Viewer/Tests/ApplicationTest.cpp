/*
 * Tests how the viewer application starts up and how it survives errors: the options it reads, the
 * help text, the log file, the navigation cube pictures, and exceptions that escape an event
 * handler. Apart from the user text cases, which need only a static function, the tests build an
 * application with viewer_test::makeViewerApplication and then look at its state, its log on disk
 * or its message boxes. The error tests post events to receivers that throw, so the failure
 * travels through the event loop into the log and a box. Dialog answers and message handlers have
 * to be installed before the step that triggers them.
 */
#include "SXApplication.h"
#include "ViewerTestSupport.h"

#include "OrvCore/CoreComponent.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/Instance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>
#include <QTest>

#include <cstring>
#include <functional>
#include <stdexcept>

namespace {

// One row of the command line table: the arguments handed to the application, then the log level
// and file name it must report.
struct CommandLineCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits or underscores, as GoogleTest demands.
    const char* name;
    std::vector<std::string> arguments;
    int logLevel;
    const char* fileName;
};

class ApplicationCommandLineTest : public ::testing::TestWithParam<CommandLineCase>
{
};

// The lines of the log file, each without its logger prefix ("orv.viewer(i): " and the like).
QStringList applicationTestLogMessages()
{
    // The file is opened anew on each call, so the result reflects what has been written so far. A
    // file that cannot be opened gives an empty list, which callers see as missing messages and
    // not as a separate error.
    QFile file(SXApplication::logFileName());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return QStringList();
    QStringList messages;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n'))
    {
        // Cuts at the first "): " only. In "orv.viewer(i): Qt" it is found at 12, so the message
        // starts at 15. Continuation lines of a message that spans several lines have no prefix
        // and stay whole.
        const int prefixEnd = line.indexOf("): ");
        messages << (prefixEnd < 0 ? line : line.mid(prefixEnd + 3));
    }
    return messages;
}

// Lives at namespace scope because a Qt message handler is a plain function and cannot capture.
// Nothing clears it, so a reader should search for its text and not count from index 0.
QStringList applicationTestDebugLines;

void applicationTestCaptureDebug(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // While this handler is installed, messages of the other types are dropped, not passed on.
    if (type == QtDebugMsg) applicationTestDebugLines << message;
}

// Throws from its event handler: a second start-up of the component core is a failed SDK assertion.
class ApplicationTestThrowingReceiver : public QObject
{
public:
    int handled = 0;

protected:
    void customEvent(QEvent*) override
    {
        // Counted before the throw, so that failed deliveries are included in the number.
        ++handled;
        orv::CoreComponent::initialize(orv::InitializationOptions());
    }
};

// The well-behaved counterpart: its count shows whether events still arrive after another receiver
// has thrown.
class ApplicationTestReceiver : public QObject
{
public:
    int handled = 0;

protected:
    void customEvent(QEvent*) override { ++handled; }
};

} // namespace

TEST_P(ApplicationCommandLineTest, SetsTheLogLevelAndTheFileName)
{
    const CommandLineCase& entry = GetParam();
    SXApplication* application = viewer_test::makeViewerApplication(entry.arguments);
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(application, SXApplication::instance());
    EXPECT_EQ(application->logLevel(), entry.logLevel);
    EXPECT_EQ(application->fileNameArgument(), QString(entry.fileName));
    // Checked for every row, so no option in the table may turn saving off.
    EXPECT_TRUE(application->enableSaveToCloud());
}

// The rows pin down these rules: the level is 2 unless set, option names ignore case, and a later
// valid level replaces an earlier one. A level of 5 or an empty one changes nothing, so
// "-loglevel=3" followed by "-loglevel=5" stays at 3. The file name is taken from the first
// argument only, trimmed of spaces, which is why a path after "-software" gives an empty name.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ApplicationCommandLineTest,
    ::testing::Values(CommandLineCase{"None", {}, 2, ""}, CommandLineCase{"DebugInCapitals", {"-LOGLEVEL=4"}, 4, ""},
                      CommandLineCase{"LevelFiveIgnored", {"-loglevel=3", "-loglevel=5"}, 3, ""},
                      CommandLineCase{"EmptyLevelIgnored", {"-loglevel="}, 2, ""},
                      CommandLineCase{"LaterLevelWins", {"-loglevel=1", "-LogLevel=3"}, 3, ""},
                      CommandLineCase{"LoneDashIsTheFile", {"-"}, 2, "-"},
                      CommandLineCase{"FileFirst", {" /data/plate.xqf ", "-software"}, 2, "/data/plate.xqf"},
                      CommandLineCase{"FileAfterASwitch", {"-software", "/data/plate.xqf"}, 2, ""},
                      CommandLineCase{"UnknownSwitchIgnored", {"/data/plate.xqf", "-fast", "/data/other.xqf"}, 2,
                                      "/data/plate.xqf"}),
    [](const ::testing::TestParamInfo<CommandLineCase>& info) { return std::string(info.param.name); });

TEST(ApplicationTest, HelpWritesEightLinesAndStartUpGoesOn)
{
    // Installed before the application is made, because the help is written during start-up. The
    // default handler comes back before the first assertion, so a failing check cannot leave the
    // capture in place for later tests.
    qInstallMessageHandler(applicationTestCaptureDebug);
    SXApplication* application = viewer_test::makeViewerApplication({"-HELP"});
    qInstallMessageHandler(nullptr);
    ASSERT_NE(application, nullptr);
    EXPECT_TRUE(application->enableSaveToCloud());

    // Matches a whole entry, not a part of one. Other debug messages may come before the title, so
    // the checks below count from where it was found.
    const int first = applicationTestDebugLines.indexOf("Orvane 3D Viewer 1.6-0");
    ASSERT_GE(first, 0) << applicationTestDebugLines.join('|').toStdString();
    // Eight lines: the title, one line whose wording is left open, and the six compared below. The
    // check also guards the index first + 1.
    ASSERT_GE(applicationTestDebugLines.size(), first + 8);
    EXPECT_FALSE(applicationTestDebugLines[first + 1].isEmpty());
    const QStringList expected = {"\n-- Syntax:",
                                  "Orvane 3D Viewer <filename> <command line options>",
                                  "\n-- Command line options:",
                                  "-help                : Overview of command line options.",
                                  "-software            : Use software OpenGL.",
                                  "-loglevel=*          : Specify log level. loglevel=1:error, loglevel=2:warning, "
                                  "loglevel=3:info, loglevel=4:debug."};
    EXPECT_EQ(applicationTestDebugLines.mid(first + 2, 6), expected);
    // The help is not part of the log.
    EXPECT_FALSE(applicationTestLogMessages().join('\n').contains("Command line options"));
}

TEST(ApplicationTest, LogFileStartsWithItsHeaderAtEveryLevelAndReplacesTheLastRun)
{
    const QString expectedPath =
        viewer_test::dataFolder() + "/Orvane/Orvane 3D Viewer/Orvane 3D Viewer Log.txt";
    {
        // Plants an old log before the application starts. The inner scope closes the file, which
        // flushes the text to disk before start-up opens the same path.
        QDir().mkpath(QFileInfo(expectedPath).absolutePath());
        QFile previous(expectedPath);
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        previous.write("line of the previous run\n");
    }
    // Level 1 lets through errors only, yet the header lines must still appear.
    SXApplication* application = viewer_test::makeViewerApplication({"-loglevel=1"});
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(SXApplication::logFileName(), expectedPath);

    const QStringList messages = applicationTestLogMessages();
    ASSERT_GE(messages.size(), 4) << messages.join('\n').toStdString();
    EXPECT_TRUE(messages[0].startsWith("Log for Orvane 3D Viewer (Version 1.6.0-429ea163). Started: ")) << messages[0].toStdString();
    // The start time varies, so only its presence is checked: more than four characters must
    // follow the fixed text.
    EXPECT_GT(messages[0].size(), QString("Log for Orvane 3D Viewer (Version 1.6.0-429ea163). Started: ").size() + 4);
    EXPECT_EQ(messages[1], QString("Qt version: ") + QT_VERSION_STR);
    EXPECT_EQ(messages[2], QString(72, '-'));
    EXPECT_EQ(messages[3], "Orvane Visual Kit version: 3.6.0");
    EXPECT_FALSE(messages.join('\n').contains("previous run"));

    // Read directly, since the helper strips the very prefix that is checked here.
    QFile file(expectedPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readLine().startsWith("orv.viewer"));
}

TEST(ApplicationTest, NavigationCubeFacesAreTheirImagesBottomRowFirstInRgba)
{
    SXApplication* application = viewer_test::makeViewerApplication({});
    ASSERT_NE(application, nullptr);
    const struct
    {
        int face;
        const char* path;
    } faces[] = {{0, ":/navcube_posx.png"}, {1, ":/navcube_negx.png"}, {2, ":/navcube_posy.png"},
                 {3, ":/navcube_negy.png"}, {4, ":/navcube_posz.png"}, {5, ":/navcube_negz.png"}};
    for (const auto& entry : faces)
    {
        SCOPED_TRACE(entry.path);
        // Flipped top to bottom, so that row 0 is the picture's bottom row, and converted to four
        // bytes per pixel in the order red, green, blue, alpha. Both are needed for a byte
        // comparison with the face.
        const QImage expected = QImage(entry.path).mirrored(false, true).convertToFormat(QImage::Format_RGBA8888);
        ASSERT_FALSE(expected.isNull());
        const orv::Image* face = application->navigationCubeFace(entry.face);
        ASSERT_NE(face, nullptr);
        ASSERT_EQ(face->width(), static_cast<unsigned int>(expected.width()));
        ASSERT_EQ(face->height(), static_cast<unsigned int>(expected.height()));
        const std::size_t rowBytes = static_cast<std::size_t>(expected.width()) * 4;
        for (int row = 0; row < expected.height(); ++row)
        {
            // Comparing row by row names the first wrong row and relies on QImage only for where
            // each of its rows starts.
            ASSERT_EQ(0, std::memcmp(face->rawPointer() + rowBytes * static_cast<std::size_t>(row), expected.constScanLine(row), rowBytes))
                << "row " << row;
        }
    }
    // The faces differ from each other, so that a swapped pair would show.
    EXPECT_NE(0, std::memcmp(application->navigationCubeFace(0)->rawPointer(), application->navigationCubeFace(1)->rawPointer(),
                             application->navigationCubeFace(0)->byteCount()));
    // One past the last face: an index out of range gives null.
    EXPECT_EQ(application->navigationCubeFace(6), nullptr);
}

TEST(ApplicationTest, FailedAssertionsThrowAndOneEscapingAnEventHandlerIsLoggedAndShown)
{
    SXApplication* application = viewer_test::makeViewerApplication({});
    ASSERT_NE(application, nullptr);
    // Called directly, the failed assertion reaches the caller as an exception and does not end
    // the process.
    EXPECT_THROW(orv::CoreComponent::initialize(orv::InitializationOptions()), std::logic_error);

    QString shownText;
    QString shownTitle;
    // Set up before any event is processed, because a modal box blocks the code that opened it
    // until something closes it. If the dialog is not a message box, the texts stay empty and the
    // checks below fail.
    viewer_test::answerNextModalDialog([&](QDialog* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        if (box)
        {
            shownText = box->text();
            shownTitle = box->windowTitle();
        }
        dialog->reject();
    });
    ApplicationTestThrowingReceiver thrower;
    ApplicationTestReceiver later;
    // The throwing receiver's event is queued first, so the other's count of 1 proves that the
    // queue went on after the exception. Qt takes ownership of posted events and deletes them.
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&later, new QEvent(QEvent::User));
    // Ends as soon as the box has been read, and after 200 rounds at the latest, so a box that
    // never comes fails the test instead of hanging it.
    for (int i = 0; i < 200 && shownText.isEmpty(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    EXPECT_EQ(thrower.handled, 1);
    EXPECT_EQ(later.handled, 1);
    // The box gives the assertion's first line; its expression, source file and line go to the log only.
    EXPECT_TRUE(shownText.contains("Core Component can only be initialized once per process.")) << shownText.toStdString();
    // The single slash catches any path, whatever file it names.
    for (const char* hidden : {"Expression:", "File:", "Line:", "/", "CoreComponent.cpp"})
    {
        EXPECT_FALSE(shownText.contains(hidden)) << hidden << " in " << shownText.toStdString();
    }
    EXPECT_FALSE(shownTitle.isEmpty());
    const QString log = applicationTestLogMessages().join('\n');
    EXPECT_TRUE(log.contains("Core Component can only be initialized once per process.")) << log.toStdString();
    // The file and line number stand on consecutive lines of one logged message. Joining the
    // stripped lines with line breaks lets the pattern span both.
    EXPECT_TRUE(log.contains(QRegularExpression("File: \\S+/CoreComponent\\.cpp\\nLine: \\d+"))) << log.toStdString();

    // Read whole, because the error marker belongs to the prefix that the helper may cut off.
    QFile file(SXApplication::logFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains("orv.viewer**ERROR**"));

    // The session goes on: the next event is handled as usual.
    QCoreApplication::postEvent(&later, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    EXPECT_EQ(later.handled, 2);
}

// Guards against a flood of boxes from a handler that fails repeatedly: failures during an open
// box are logged but show nothing, and the block lifts once the box closes.
TEST(ApplicationTest, AHandlerFailingWhileItsBoxIsOpenShowsOneBoxAndLogsEveryFailure)
{
    SXApplication* application = viewer_test::makeViewerApplication({});
    ASSERT_NE(application, nullptr);
    ApplicationTestThrowingReceiver thrower;
    int boxes = 0;
    int handledWhileOpen = 0;
    const std::function<void(QDialog*)> answer = [&](QDialog* dialog) {
        ++boxes;
        // The handler fails fifty times more while the box is open, as on every tick of a timer.
        for (int i = 0; i < 50; ++i) QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        // Runs a nested event loop inside the open box, so the fifty failures happen before it is
        // closed.
        QCoreApplication::processEvents();
        // Taken before the box is rejected: 1 event that opened it plus 50 posted here gives 51.
        handledWhileOpen = thrower.handled;
        dialog->reject();
    };
    viewer_test::answerNextModalDialog(answer);
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    for (int i = 0; i < 200 && boxes == 0; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(boxes, 1);
    EXPECT_EQ(handledWhileOpen, 51);

    // No box was queued meanwhile: none shows once the first has closed.
    viewer_test::answerNextModalDialog(answer, 300);
    // Keeps the event loop running long enough for a queued box to appear. Such a box would be
    // answered by the same function and raise the count to 2.
    QTest::qWait(500);
    EXPECT_EQ(boxes, 1);
    QFile file(SXApplication::logFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    // Counts failures, not lines: only the first line of each logged assertion carries both the
    // prefix and the sentence, so its expression, file and line entries are left out.
    const QStringList logged = QString::fromUtf8(file.readAll())
                                   .split('\n')
                                   .filter(QRegularExpression("^orv\\.viewer.*Core Component can only be initialized once"));
    EXPECT_EQ(logged.size(), 51);

    // The same failure after its box has closed shows a box again.
    viewer_test::answerNextModalDialog([&](QDialog* dialog) {
        ++boxes;
        dialog->reject();
    });
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    // The count stands at 1 from the first box, so the loop waits for it to move on.
    for (int i = 0; i < 200 && boxes == 1; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(boxes, 2);
}

namespace {

// One row for the user text test: a raw message and exactly what may be shown of it. An empty
// expected text means the message holds nothing meant for a user.
struct UserTextCase
{
    const char* name;
    const char* text;
    const char* shown;
};

class ApplicationUserTextTest : public ::testing::TestWithParam<UserTextCase>
{
};

} // namespace

// What a box shows of a logged or thrown text, whatever road it came by.
TEST_P(ApplicationUserTextTest, KeepsTheSentenceAndLeavesOutTheCode)
{
    // Converted to std::string so that the comparison is by content and a failure prints readable
    // text.
    EXPECT_EQ(SXApplication::userText(QString::fromUtf8(GetParam().text)).toStdString(), GetParam().shown);
}

// The rows cover both the form of a thrown assertion and that of a logged one. Expressions,
// function names and source positions go, so "pick" with its expression and file leaves nothing,
// and "(XQOZrfTriangleVertexSplitter.cpp:122)" vanishes from the end of its sentence. The user's
// own paths and quoted names must survive even when they look like code, as "plateModel.xqf" and
// "serviceUrl" do. A logged check inside an application sentence is reduced in place, with the
// text around it kept.
INSTANTIATE_TEST_SUITE_P(
    Texts, ApplicationUserTextTest,
    ::testing::Values(
        UserTextCase{"ThrownAssertion", "Core Component can only be initialized once per process.\n\nExpression: !sm_instance\n\nFile: /src/OVK/OrvCore/CoreComponent.cpp\nLine: 42",
                     "Core Component can only be initialized once per process."},
        UserTextCase{"ThrownAssertionWithoutMessage", "\n\nExpression: m_view->modelCount() > 0\n\nFile: /src/Common/cmxViewPicking.cpp\nLine: 12", ""},
        UserTextCase{"ThrownAssertionWithAFunctionName", "pick\n\nExpression: selectionManager\n\nFile: /src/Common/cmxViewPicking.cpp\nLine: 7", ""},
        UserTextCase{"LoggedAssertion", "ASSERT:  (stateId >= 0) 'State ID must be zero or greater'", "State ID must be zero or greater"},
        UserTextCase{"LoggedAssertionWithoutMessage", "ASSERT:  (m_refCount == 0)", ""},
        UserTextCase{"LoggedPrecondition", "Failed precondition: caseObj->model() == m_view->model(0)", ""},
        UserTextCase{"ExpressionBeforeTheSentence",
                     "m_pimpl->xqMetaData()->GetVisibilityResults()->GetSize() < 2: the metadata lists 2 results, the first is used",
                     "the metadata lists 2 results, the first is used"},
        UserTextCase{"SourceFileAndLine", "triangle node index out of range (XQOZrfTriangleVertexSplitter.cpp:122)", "triangle node index out of range"},
        UserTextCase{"SourcePathAroundALine", "Play stops in /build/src/zrfCamera.cpp around 116: the far plane is not finite",
                     "Play stops in: the far plane is not finite"},
        UserTextCase{"TheUsersPathsAndNames",
                     "Cannot open /home/user/my_models/plateModel.xqf: the setting \"serviceUrl\" names part \"Top_Plate\"",
                     "Cannot open /home/user/my_models/plateModel.xqf: the setting \"serviceUrl\" names part \"Top_Plate\""},
        UserTextCase{"AnApplicationSentenceAroundALoggedCheck",
                     "Unknow error. Please consult the application log.\n\nThe first error in the log: ASSERT:  (size > 0) 'The block holds no values'",
                     "Unknow error. Please consult the application log.\n\nThe first error in the log: The block holds no values"},
        UserTextCase{"APlainSentence", "The password is not valid.", "The password is not valid."}),
    [](const ::testing::TestParamInfo<UserTextCase>& info) { return std::string(info.param.name); });
