/*
 * Drives a live main window through opening, adding, dropping, closing, reopening and copying,
 * then checks what the user is left with: title, page, viewports, recent files, boxes and drawn
 * pixels. Each test builds its own MainWindowScene. A modal dialog blocks the call that shows it,
 * so the helpers below arm an answer before the action; the answer runs while the dialog is up and
 * writes title and text into the test's strings, which are checked once the action has returned.
 * Working folder, PATH and address space limit belong to the whole process, so tests that change
 * them set them again afterwards.
 */
#include "ApplicationRoadSteps.h"
#include "MainWindowTestSupport.h"
#include "ViewerTestSupport.h"

#include "CaseFileTestFiles.h"
#include "PlateTestFile.h"

#include "SXApplication.h"
#include "SXCasePanel.h"
#include "SXCaseTreeView.h"
#include "SXCentralWidget.h"
#include "SXMainWindow.h"
#include "SXPersistentSettings.h"
#include "SXStatusBar.h"
#include "SXSvgView.h"
#include "SXViewerWidget.h"
#include "SXViewports.h"

#include "cmxCase.h"
#include "cmxCaseInfo.h"
#include "cmxCaseManager.h"

#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructXQFx/Zip/XQFxZipArchive.h"

#include "OrvCore/AssertHelper.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <random>
#include <vector>
#include <initializer_list>

using mainwindow_test::MainWindowScene;

namespace {

// Answers the next file dialog with the path, recording its title.
void mainWindowChooseFile(const QString& path, QString* title)
{
    // The lambda runs later, inside the dialog's own event loop. It holds a copy of the path but a
    // bare pointer to the title, so the caller's string must outlive the dialog.
    viewer_test::answerNextModalDialog([path, title](QDialog* dialog) {
        *title = dialog->windowTitle();
        auto* fileDialog = qobject_cast<QFileDialog*>(dialog);
        if (!fileDialog)
        {
            // A dialog of another kind is still closed; left open, it would block the action that
            // raised it. Its title has already been recorded, so the caller's title check tells
            // which dialog came.
            dialog->reject();
            return;
        }
        fileDialog->selectFile(path);
        dialog->accept();
    });
}

// Answers the next message box with OK, recording its title and text.
void mainWindowRecordMessage(QString* title, QString* text)
{
    viewer_test::answerNextModalDialog([title, text](QDialog* dialog) {
        *title = dialog->windowTitle();
        // For a dialog that is no message box the text stays as the caller left it, and the title
        // alone shows what appeared.
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) *text = box->text();
        dialog->accept();
    });
}

// Answers the container's password prompt.
void mainWindowEnterPassword(const QString& password, bool accept)
{
    viewer_test::answerNextModalDialog([password, accept](QDialog* dialog) {
        // The first line edit found anywhere in the dialog takes the password. The dialog is
        // answered even when it has none, so a different dialog cannot block the test.
        if (QLineEdit* edit = dialog->findChild<QLineEdit*>()) edit->setText(password);
        accept ? dialog->accept() : dialog->reject();
    });
}

// Sends a drop of the URLs to the widget, with the modifiers held; without a widget the window takes it as the
// logo page hands it on.
void mainWindowDrop(QWidget* target, const QList<QUrl>& urls, Qt::KeyboardModifiers modifiers)
{
    // The event keeps a pointer to the MIME data and no copy. A local object is enough because
    // both ways of delivery below finish before this function returns.
    QMimeData data;
    data.setUrls(urls);
    // The held keys travel inside the event, so a Ctrl-drop needs no real keyboard state.
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, modifiers);
    if (target)
        QApplication::sendEvent(target, &event);
    else
        SXMainWindow::instance()->handleDropEvent(&event);
}

int mainWindowCaseRows(SXMainWindow& window)
{
    // Called without a parent index, rowCount() counts top-level rows; the tests expect one such
    // row per case, such as 2 for a container of two cases.
    return window.casePanel()->caseTreeView()->model()->rowCount();
}

// The open command's test expects more than a quarter of the grabbed picture in this colour, which
// shows that the model stands in front of a background and does not fill the view.
const QColor mainWindowDefaultBackground(176, 196, 222);

} // namespace

TEST(MainWindowFilesTest, OpenCommandShowsTheFileInOneViewport)
{
    MainWindowScene scene;
    SXMainWindow& window = scene.window();
    const QString plate = scene.copy(platefile::plateFile(), "plate.xqf");

    auto* bar = dynamic_cast<SXStatusBar*>(window.statusBar());
    ASSERT_NE(bar, nullptr);
    std::vector<int> values;
    QStringList texts;
    // Value and label are recorded together while the open runs, since the label is expected to be
    // empty again once it has ended and could not be checked then.
    QObject::connect(bar->progressBar(), &QProgressBar::valueChanged, [&](int value) {
        values.push_back(value);
        texts << bar->messageLabel()->text();
    });

    QString title;
    mainWindowChooseFile(plate, &title);
    scene.action("&Open File...")->trigger();

    EXPECT_EQ(title, QString("Add XQF/XQFx File"));
    EXPECT_EQ(window.windowTitle(), QString("plate.xqf - Orvane 3D Viewer"));
    EXPECT_EQ(window.viewports()->configuration(), VIEWPORTS_1);
    EXPECT_EQ(window.centralViewerWidget()->currentPage(), window.viewports());
    EXPECT_EQ(window.currentFile(), plate);
    EXPECT_EQ(mainWindowCaseRows(window), 1);
    EXPECT_EQ(scene.action("&1 plate.xqf") != nullptr, true);
    // The setting holds the chosen file's whole path, although its name speaks of a folder.
    EXPECT_EQ(SXApplication::instance()->persistentSettings()->lastOpenFileFolder(), plate);
    ASSERT_FALSE(values.empty());
    // The highest value is compared, not the last, so the check holds whether or not the bar is
    // set back after reaching 100.
    EXPECT_EQ(*std::max_element(values.begin(), values.end()), 100);
    EXPECT_TRUE(texts.contains("Opening file...")) << texts.join("|").toStdString();
    EXPECT_TRUE(bar->messageLabel()->text().isEmpty());

    scene.showPlateFringes();
    const QImage picture = scene.grab();
    EXPECT_TRUE(mainwindow_test::hasFringeColors(picture));
    EXPECT_GT(mainwindow_test::countColor(picture, mainWindowDefaultBackground, 12), picture.width() * picture.height() / 4);
    EXPECT_TRUE(scene.action("&Close")->isEnabled());
    EXPECT_TRUE(scene.action("&Fit View")->isEnabled());
}

TEST(MainWindowFilesTest, ContainerAsksForItsPasswordAndShowsTheFirstCase)
{
    MainWindowScene scene;
    SXMainWindow& window = scene.window();
    const std::string container = casefiles::container({{"First", "", 0, nullptr}, {"Second", "", 0, nullptr}}, "secret");
    ASSERT_FALSE(container.empty());

    // Cancelling the prompt changes nothing.
    mainWindowEnterPassword("", false);
    QString title;
    QString text;
    // Two answers are armed in the order the dialogs come: the first for the prompt, the second
    // for a box that may follow it. After a cancel the title and text are left unchecked; what
    // counts is that the logo page stays.
    mainWindowRecordMessage(&title, &text);
    window.openFile(QString::fromStdString(container));
    EXPECT_EQ(window.centralViewerWidget()->currentPage(), window.centralViewerWidget()->logoView());

    // A wrong password is reported and the logo stays.
    mainWindowEnterPassword("wrong", true);
    mainWindowRecordMessage(&title, &text);
    window.openFile(QString::fromStdString(container));
    EXPECT_EQ(title, QString("File Open Error"));
    EXPECT_EQ(text, QString("The password is not valid."));
    EXPECT_EQ(window.centralViewerWidget()->currentPage(), window.centralViewerWidget()->logoView());

    // No answer for a message box is armed here, as the right password should bring up nothing but
    // the prompt.
    mainWindowEnterPassword("secret", true);
    window.openFile(QString::fromStdString(container));
    EXPECT_EQ(SXApplication::instance()->caseManager()->numCases(), 2u);
    EXPECT_EQ(mainWindowCaseRows(window), 2);
    EXPECT_TRUE(window.casePanel()->isVisible());
    ASSERT_NE(window.activeCase(), nullptr);
    // Index 0 is the container's first case: opening makes "First" the active one, though both
    // cases are listed.
    EXPECT_EQ(window.activeCase()->info()->fileCaseIndex(), 0u);

    // Another open that fails returns to the one viewport the container shows.
    window.viewports()->configure(VIEWPORTS_2H);
    mainWindowEnterPassword("wrong", true);
    mainWindowRecordMessage(&title, &text);
    window.openFile(QString::fromStdString(container));
    EXPECT_EQ(text, QString("The password is not valid."));
    EXPECT_EQ(window.centralViewerWidget()->currentPage(), window.viewports());
    // The layout expected is the one configured just before the failed open, so a refusal changes
    // neither the page nor the viewports.
    EXPECT_EQ(window.viewports()->configuration(), VIEWPORTS_2H);
}

TEST(MainWindowFilesTest, BadFilesAreReportedAndTheOpenFileStays)
{
    MainWindowScene scene;
    SXMainWindow& window = scene.window();
    const QString plate = scene.copy(platefile::plateFile(), "plate.xqf");
    window.openFile(plate);
    ASSERT_EQ(window.windowTitle(), QString("plate.xqf - Orvane 3D Viewer"));
    // The fringes are shown before any bad file is tried, so finding their colours after each
    // refusal proves that the plate's view survived it.
    scene.showPlateFringes();

    // A refusal says why: the case layer's words, then the first error logged for the file (%1: its path).
    struct Row
    {
        std::string file;
        QString name;
        QString text;
    };
    // Only the first text holds %1. In the other two the replacement below finds nothing and the
    // text is compared as written.
    const Row rows[] = {
        {casefiles::damagedContainer(), "damaged.xqfx", "Unsupported file type.\n\nCannot open \"%1\": Unsupported file type."},
        {casefiles::refusedBlockFile(), "refused.xqf", "File open error.\n\nIllegal data section size found.\nBlock Type: *NODES. ID: 1"},
        {approad::roadDataFile("numeric-lines-after-scalar-block.xqf").toStdString(), "numeric-lines-after-scalar-block.xqf",
         "File open error.\n\nReadCommaSeparatedData: Internal error. To many values found.\nBlock Type: *LUMARQSCALAR. ID: 726"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name.toStdString());
        // Fresh strings in each round: if no box appears they stay empty and the title check
        // fails, where a text left from the row before could pass.
        QString title;
        QString text;
        mainWindowRecordMessage(&title, &text);
        const QString copied = scene.copy(row.file, row.name);
        window.openFile(copied);
        EXPECT_EQ(title, QString("File Open Error"));
        // replace() changes the string it is called on, so it works on a copy of the row's text.
        // The path put in is that of the scene's copy, the one the window was given.
        EXPECT_EQ(text.toStdString(), QString(row.text).replace("%1", copied).toStdString());
        EXPECT_EQ(window.windowTitle(), QString("plate.xqf - Orvane 3D Viewer"));
        EXPECT_EQ(window.centralViewerWidget()->currentPage(), window.viewports());
        EXPECT_EQ(mainWindowCaseRows(window), 1);
        // The whole list is compared: a refused file must not enter it, and the plate must not be
        // lost from it.
        EXPECT_EQ(SXApplication::instance()->persistentSettings()->recentFiles(), QStringList{plate});
        EXPECT_TRUE(mainwindow_test::hasFringeColors(scene.grab()));
    }
}

TEST(MainWindowFilesTest, DropsOpenOrAddOneResultFile)
{
    MainWindowScene scene;
    SXMainWindow& window = scene.window();
    cmx::CaseManager* cases = SXApplication::instance()->caseManager();
    // The upper-case extension makes the accepted drops below also prove that the file type is
    // recognised whatever its case.
    const QString plate = scene.copy(platefile::plateFile(), "PLATE.XQF");
    const QString text = scene.copy(casefiles::textFile(), "notes.txt");

    // Refused: two URLs, a text file.
    mainWindowDrop(nullptr, {QUrl::fromLocalFile(plate), QUrl::fromLocalFile(plate)},
                   Qt::NoModifier);
    // This drop goes through Qt's event delivery to the window, while those with a null target
    // call the window's handler directly. The one count that follows covers both refusals.
    mainWindowDrop(&window, {QUrl::fromLocalFile(text)}, Qt::NoModifier);
    EXPECT_EQ(cases->numFiles(), 0u);

    // Before any file a Ctrl-drop on the logo opens.
    mainWindowDrop(nullptr, {QUrl::fromLocalFile(plate)}, Qt::ControlModifier);
    ASSERT_EQ(cases->numFiles(), 1u);
    EXPECT_EQ(window.windowTitle(), QString("PLATE.XQF - Orvane 3D Viewer"));

    // With Ctrl, once a file is open, the file is added; without, it replaces the open ones.
    const QString second = scene.copy(platefile::plateFile(), "second.xqf");
    mainWindowDrop(nullptr, {QUrl::fromLocalFile(second)}, Qt::ControlModifier);
    EXPECT_EQ(cases->numFiles(), 2u);
    EXPECT_EQ(cases->numCases(), 2u);
    mainWindowDrop(nullptr, {QUrl::fromLocalFile(plate)}, Qt::NoModifier);
    // The count falls from 2 to 1: a plain drop closes both open files before showing the plate.
    EXPECT_EQ(cases->numFiles(), 1u);

    window.handleFileClose();
    mainWindowDrop(nullptr, {QUrl::fromLocalFile(plate)}, Qt::NoModifier);
    EXPECT_EQ(cases->numFiles(), 1u);
    EXPECT_EQ(window.centralViewerWidget()->currentPage(), window.viewports());
}

TEST(MainWindowFilesTest, RecentFilesKeepOneEntryPerFileAndShowFive)
{
    MainWindowScene scene;
    SXMainWindow& window = scene.window();
    // A reference, not a copy: assigning to it below replaces the application's own list, and
    // later checks through it see what the window has done to that list.
    QStringList& recent = SXApplication::instance()->persistentSettings()->recentFiles();

    // Reopen without entries does nothing.
    scene.action("&Reopen Last File")->trigger();
    EXPECT_EQ(window.centralViewerWidget()->currentPage(), window.centralViewerWidget()->logoView());

    const QString plate = scene.copy(platefile::plateFile(), "plate.xqf");
    QStringList others;
    for (int i = 1; i <= 6; ++i) others << scene.copy(platefile::plateFile(), QString("other%1.xqf").arg(i));
    // Six entries are put in without opening them. Opening the plate twice then adds one entry at
    // the front, which makes 7 and not 8.
    recent = others;
    window.openFile(plate);
    window.openFile(plate);
    EXPECT_EQ(recent.count(plate), 1);
    EXPECT_EQ(recent.front(), plate);
    EXPECT_EQ(recent.size(), 7);

    const QStringList shown = MainWindowScene::menuTexts(scene.fileMenu(), true);
    EXPECT_TRUE(shown.contains("&1 plate.xqf"));
    // The menu numbers run one ahead of the file names because the plate holds place 1: i = 1
    // looks for "&2 other1.xqf", i = 4 for "&5 other4.xqf".
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(shown.contains(QString("&%1 other%2.xqf").arg(i + 1).arg(i)));
    EXPECT_FALSE(shown.contains("&6 other5.xqf"));
    // The joined search finds other5 under any number, where the check above rules out just the
    // entry numbered 6. The list itself still holds all seven files.
    EXPECT_FALSE(shown.join("|").contains("other5"));

    // A recent file opens through its action; Close returns to the logo and keeps the list.
    scene.action("&2 other1.xqf")->trigger();
    EXPECT_EQ(window.windowTitle(), QString("other1.xqf - Orvane 3D Viewer"));
    scene.action("&Close")->trigger();
    EXPECT_EQ(window.windowTitle(), QString("Orvane 3D Viewer"));
    EXPECT_EQ(window.centralViewerWidget()->currentPage(), window.centralViewerWidget()->logoView());
    // Opening other1 moved it from second place to the front. It was in the list already, so the
    // size stays 7.
    EXPECT_EQ(recent.front(), others.front());
    EXPECT_EQ(recent.size(), 7);
    EXPECT_EQ(SXApplication::instance()->caseManager()->numFiles(), 0u);

    scene.action("&Reopen Last File")->trigger();
    EXPECT_EQ(window.windowTitle(), QString("other1.xqf - Orvane 3D Viewer"));
}

TEST(MainWindowFilesTest, AFileNamedRelativeToTheStartFolderIsReopenedAfterTheOpenMovesTheFolder)
{
    MainWindowScene scene;
    SXMainWindow& window = scene.window();
    const QString plate = scene.copy(platefile::plateFile(), "plate.xqf");
    // From the root, the relative path is the absolute one without its leading slash:
    // /tmp/a/plate.xqf becomes tmp/a/plate.xqf.
    QDir::setCurrent(QDir::rootPath());
    const QString relative = QDir::root().relativeFilePath(plate);
    ASSERT_TRUE(QFileInfo(relative).isRelative());
    window.openFile(relative);
    ASSERT_EQ(window.windowTitle(), QString("plate.xqf - Orvane 3D Viewer"));
    // The open must have moved the current folder. Otherwise the relative name would still resolve
    // and the reopen below would prove nothing.
    ASSERT_NE(QDir::currentPath(), QDir::rootPath());
    const QStringList recent = SXApplication::instance()->persistentSettings()->recentFiles();
    ASSERT_FALSE(recent.isEmpty());
    EXPECT_EQ(recent.front(), plate);

    scene.action("&Close")->trigger();
    QString title;
    QString text;
    // No box is expected, but an answer is armed all the same: should the reopen fail, its box is
    // closed and its text printed instead of blocking the test.
    mainWindowRecordMessage(&title, &text);
    scene.action("&Reopen Last File")->trigger();
    EXPECT_TRUE(title.isEmpty()) << text.toStdString();
    EXPECT_EQ(window.windowTitle(), QString("plate.xqf - Orvane 3D Viewer"));
    EXPECT_EQ(SXApplication::instance()->caseManager()->numFiles(), 1u);
    // The current folder is shared by the whole process, so it is put at the root instead of being
    // left where the last open moved it.
    QDir::setCurrent(QDir::rootPath());
}

TEST(MainWindowFilesTest, CopyPutsTheViewOnTheClipboardAndAFailedCopyKeepsIt)
{
    MainWindowScene scene;
    SXMainWindow& window = scene.window();
    QImage earlier(4, 4, QImage::Format_RGB32);
    earlier.fill(Qt::green);
    QApplication::clipboard()->setImage(earlier);

    // Without a view nothing can be rendered: the clipboard keeps its image.
    window.slotFileCopyToClipboard();
    // QImage's comparison takes the pixel format into account, and the clipboard may hand the
    // image back in another one, so it is converted to that of the original first.
    EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), earlier);
    EXPECT_FALSE(window.statusBar()->currentMessage().isEmpty());

    window.openFile(scene.copy(platefile::plateFile(), "plate.xqf"));
    scene.showPlateFringes();
    const QImage grabbed = scene.grab().convertToFormat(QImage::Format_RGB888);
    scene.action("Cop&y To Clipboard")->trigger();
    const QImage copied = QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB888);
    // Equal sizes are required before the loop, which reads both pictures at the same coordinates.
    ASSERT_EQ(copied.size(), grabbed.size());
    int different = 0;
    for (int y = 0; y < copied.height(); ++y)
    {
        for (int x = 0; x < copied.width(); ++x)
        {
            const QColor a = copied.pixelColor(x, y);
            const QColor b = grabbed.pixelColor(x, y);
            // A pixel counts once however many of its channels differ. A difference of 8 still
            // passes: red 100 against 108 is equal, against 109 it is not.
            different += std::abs(a.red() - b.red()) > 8 || std::abs(a.green() - b.green()) > 8 ||
                         std::abs(a.blue() - b.blue()) > 8;
        }
    }
    // Fewer than one pixel in a hundred may differ: in a picture of 400 x 300, fewer than 1,200.
    EXPECT_LT(different, copied.width() * copied.height() / 100);
    // Two equally empty pictures would pass the comparison, so the copy must show the fringes as
    // well.
    EXPECT_TRUE(mainwindow_test::hasFringeColors(copied));
}

TEST(MainWindowFilesTest, CommandLineFileOpensOnlyOnceTheEventLoopRuns)
{
    const QString plate = QString::fromStdString(platefile::plateFile());
    MainWindowScene scene({platefile::plateFile()}, false);
    SXMainWindow& window = scene.window();
    window.show();
    EXPECT_EQ(SXApplication::instance()->caseManager()->numFiles(), 0u);
    EXPECT_TRUE(window.currentFile().isEmpty());
    // qWait() runs the event loop, and the open that was put off until then happens within these
    // 100 ms.
    QTest::qWait(100);
    EXPECT_EQ(window.currentFile(), plate);
    EXPECT_EQ(SXApplication::instance()->caseManager()->numFiles(), 1u);
}

TEST(MainWindowFilesTest, FailedAddsDamagedFilesAndTheLogFileAreToldWithTheirOwnCharacters)
{
    MainWindowScene scene;
    SXMainWindow& window = scene.window();
    cmx::CaseManager* cases = SXApplication::instance()->caseManager();
    window.openFile(scene.copy(platefile::plateFile(), "plate.xqf"));
    ASSERT_EQ(cases->numFiles(), 1u);

    // A file without a case to show: the add fails, points to the log with its first error (which names the
    // file, characters beyond Latin-1 kept), and leaves the open files and the case list as they were.
    const QString empty = scene.copy(casefiles::container({}, std::string()), QString::fromUtf8("leer \xE2\x82\xAC\xC3\xA4.xqfx"));
    QString title;
    QString text;
    mainWindowRecordMessage(&title, &text);
    mainWindowDrop(nullptr, {QUrl::fromLocalFile(empty)}, Qt::ControlModifier);
    EXPECT_EQ(title, QString("Error Adding File"));
    EXPECT_TRUE(text.startsWith("Unknow error. Please consult the application log.")) << text.toStdString();
    // The path holds a euro sign, which Latin-1 lacks, so passing the text through Latin-1 on its
    // way to the box would break this match.
    EXPECT_TRUE(text.contains(empty)) << text.toStdString();
    EXPECT_EQ(cases->numFiles(), 1u);
    EXPECT_EQ(mainWindowCaseRows(window), 1);

    // A block file with random bytes in its geometry opens with a warning that names it.
    std::string plateBytes = XqfTestFiles::ReadBytes(platefile::plateFile());
    // Overwrites the stretch from 10 to 15 percent of the file: bytes 10,000 to 14,999 of 100,000.
    // The values come from the index alone, so each run damages the file alike; byte 10,000
    // becomes 1,310,007 modulo 256, which is 55.
    for (std::size_t i = plateBytes.size() / 10; i < plateBytes.size() * 15 / 100; ++i) plateBytes[i] = static_cast<char>(i * 131 + 7);
    const std::string cutPath = XqfTestFiles::TempPath("damaged");
    ASSERT_TRUE(XqfTestFiles::WriteBytes(cutPath, plateBytes));
    // The d is written as \x64 because a hex escape takes in every hex digit that follows: a plain
    // d after \xA4 would be read as part of that escape.
    const QString cut = scene.copy(cutPath, QString::fromUtf8("besch\xC3\xA4\x64igt \xE2\x82\xAC.xqf"));
    // Both strings still hold the failed add's box. Cleared, they cannot pass for the answer of a
    // box that never came.
    title.clear();
    text.clear();
    mainWindowRecordMessage(&title, &text);
    window.openFile(cut);
    EXPECT_EQ(title, QString("File Read Warning"));
    EXPECT_TRUE(text.contains(cut)) << text.toStdString();
    EXPECT_TRUE(text.contains("The first error in the log: ")) << text.toStdString();

    // Without a desktop program for the log file, the user is told where it is.
    const QByteArray path = qgetenv("PATH");
    // With no program to be found on the search path, the attempt to hand the log to a desktop
    // program fails. The old value is put back right after the call, ahead of the checks, since
    // later code needs it.
    qputenv("PATH", QByteArray("/nonexistent"));
    title.clear();
    text.clear();
    mainWindowRecordMessage(&title, &text);
    window.slotOpenLogFile();
    qputenv("PATH", path);
    EXPECT_EQ(title, QString("Show Log File"));
    EXPECT_TRUE(text.contains(SXApplication::logFileName())) << text.toStdString();
}

namespace {

// A box shows the user's sentence of a logged or thrown text: no C++ expression of a failed check, no function
// name, no source path or line.
void mainWindowExpectUserText(const QString& text, const QString& sentence, std::initializer_list<const char*> hidden)
{
    EXPECT_TRUE(text.contains(sentence)) << text.toStdString();
    // Fragments that betray code or a source position, whatever the failed check. What is
    // particular to one check, such as its variable names, comes in through the hidden list.
    for (const char* code : {"->", "()", "::", "Expression", "File:", "Line:", ".cpp", "ASSERT", "precondition"})
        EXPECT_FALSE(text.contains(code)) << code << " in " << text.toStdString();
    for (const char* code : hidden) EXPECT_FALSE(text.contains(code)) << code << " in " << text.toStdString();
}

// Fails a check in the way of the component core or the case layer: under the application's failed-assert
// action it throws.
void mainWindowFailCheck(const char* condition, const char* message)
{
    // File and line are those of this helper, so a box that let the position through would contain
    // ".cpp" and fail mainWindowExpectUserText().
    orv::AssertHelper::handleFailedAssert(__FILE__, __LINE__, condition, message);
}

} // namespace

TEST(MainWindowFilesTest, BoxesShowTheUsersSentenceOfLoggedAndThrownTexts)
{
    MainWindowScene scene;
    SXMainWindow& window = scene.window();
    QString title;
    QString text;

    // A file that opens, whose first logged error is a failed check that carries its expression.
    const QString twoVisibility =
        scene.copy(viewer_test::dataFile("two-visibility-results.xqf"), QStringLiteral("two-visibility-results.xqf"));
    mainWindowRecordMessage(&title, &text);
    window.openFile(twoVisibility);
    EXPECT_EQ(title, QString("File Read Warning"));
    mainWindowExpectUserText(text, "The first error in the log: the metadata lists 2 results, the first is used",
                             {"GetVisibilityResults", "GetSize", "< 2"});
    EXPECT_TRUE(text.contains(twoVisibility)) << text.toStdString();
    // The log keeps the whole text.
    QFile log(SXApplication::logFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains("GetVisibilityResults()->GetSize() < 2: the metadata lists 2"));
    // The warning did not stop the open. The Ctrl-drop below depends on this file, as with none
    // open it would open the dropped file instead of adding it.
    ASSERT_EQ(SXApplication::instance()->caseManager()->numFiles(), 1u);

    // A file refused for a state it cannot show, added with Ctrl held and then opened: the box says what is
    // wrong with it in the words of the check that refused it.
    const QString negative =
        scene.copy(viewer_test::dataFile("geometry-step-negative.xqf"), QStringLiteral("geometry-step-negative.xqf"));
    for (const bool add : {true, false})
    {
        SCOPED_TRACE(add ? "add" : "open");
        title.clear();
        text.clear();
        mainWindowRecordMessage(&title, &text);
        if (add)
            mainWindowDrop(nullptr, {QUrl::fromLocalFile(negative)}, Qt::ControlModifier);
        else
            window.openFile(negative);
        EXPECT_EQ(title, QString(add ? "Error Adding File" : "File Open Error"));
        mainWindowExpectUserText(text, "step -1 is not a valid state", {"stateId"});
    }

    // A check that fails in an event handler: its message without expression, file and line; a function name
    // given as the message (as the case layer's checks do) is not shown.
    struct Failure
    {
        const char* condition;
        const char* message;
        const char* shown;
        const char* hidden;
    };
    // The first message is a sentence and is shown as it stands. The second is a bare function
    // name, so "internal error" is expected in its place.
    for (const Failure& failure : {Failure{"stateId >= 0", "State ID must be zero or greater", "State ID must be zero or greater", "stateId"},
                                   Failure{"stateIdUsedForMeasure != -1", "setMeasureDistanceEnd", "internal error", "setMeasureDistanceEnd"}})
    {
        SCOPED_TRACE(failure.message);
        title.clear();
        text.clear();
        mainWindowRecordMessage(&title, &text);
        // The timer makes the check fail inside event handling, where the application turns the
        // exception into a box. Called directly, it would throw into the test's own body.
        QTimer::singleShot(0, &window, [failure] { mainWindowFailCheck(failure.condition, failure.message); });
        // Runs events until the recorder has set the title. 200 rounds of at most 10 ms bound the
        // wait to about two seconds, after which the title check reports that no box came.
        for (int i = 0; i < 200 && title.isEmpty(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_FALSE(title.isEmpty());
        mainWindowExpectUserText(text, failure.shown, {failure.hidden, failure.condition});
    }
}

// A container larger than the address space left (it is read whole to be opened), opened and then added beside an
// open file: each is refused in the usual box with its reason, no internal error is told, and the open file stays
// shown.
TEST(MainWindowFilesTest, AFileWithoutMemoryForItsOpenIsRefusedForMemoryAndTheOpenFileStays)
{
    MainWindowScene scene;
    SXMainWindow& window = scene.window();
    const QString plate = scene.copy(platefile::plateFile(), "plate.xqf");
    window.openFile(plate);
    ASSERT_EQ(window.windowTitle(), QString("plate.xqf - Orvane 3D Viewer"));
    scene.showPlateFringes();

    const QString large = scene.copy(casefiles::container({first_picture::ContainerCase()}, std::string()), "large.xqfx");
    constexpr size_t PADDING = size_t(96) << 20;
    {
        // Pseudo-random bytes hardly compress, so the container stays about as large as its
        // padding, and the fixed seed gives the same bytes each run. The enclosing block releases
        // this buffer before the address space is measured.
        std::vector<unsigned char> bytes(PADDING);
        std::minstd_rand random(129);
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
        XQFxZipArchive archive;
        ASSERT_TRUE(archive.Open(large.toStdString(), XQFxZipArchive::Mode::ReadWrite)) << archive.ErrorText();
        ASSERT_TRUE(archive.Add("padding.bin", bytes.data(), bytes.size(), 0, 0)) << archive.ErrorText();
        ASSERT_TRUE(archive.Close()) << archive.ErrorText();
    }
    cmx::CaseManager* cases = SXApplication::instance()->caseManager();
    for (const bool add : {false, true})
    {
        SCOPED_TRACE(add ? "add" : "open");
        QString title;
        QString text;
        mainWindowRecordMessage(&title, &text);
        // Measured anew in each round, as the first attempt may have changed what is mapped. The
        // first number in statm is the process's total size in pages.
        std::ifstream statm("/proc/self/statm");
        uint64_t pages = 0;
        statm >> pages;
        rlimit saved{};
        ASSERT_EQ(0, getrlimit(RLIMIT_AS, &saved));
        // Leaves 48 MiB above what is mapped now, half of the 96 MiB padding, so the container
        // cannot be read whole. The hard limit is kept as it was, because an ordinary process that
        // lowers it cannot raise it again.
        const rlimit limited = {static_cast<rlim_t>(pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) + PADDING / 2), saved.rlim_max};
        ASSERT_EQ(0, setrlimit(RLIMIT_AS, &limited));
        if (add)
            mainWindowDrop(nullptr, {QUrl::fromLocalFile(large)}, Qt::ControlModifier);
        else
            window.openFile(large);
        // Restored before the checks, which need memory of their own to build messages and to grab
        // the view.
        setrlimit(RLIMIT_AS, &saved);
        EXPECT_EQ(title, QString(add ? "Error Adding File" : "File Open Error"));
        // The whole text is compared, so an added log line or an internal error beside the reason
        // would fail here.
        EXPECT_EQ(text.toStdString(), "Not enough memory to open '" + large.toStdString() + "'");
        EXPECT_EQ(window.windowTitle(), QString("plate.xqf - Orvane 3D Viewer"));
        EXPECT_EQ(cases->numFiles(), 1u);
        EXPECT_EQ(mainWindowCaseRows(window), 1);
        EXPECT_TRUE(mainwindow_test::hasFringeColors(scene.grab()));
    }
}
