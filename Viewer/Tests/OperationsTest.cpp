/*
 * Drives the viewer application through its public operations (open, add, select, superimpose,
 * animate) and checks what a user would notice: announced cases, progress texts, messages,
 * warnings, the working folder. A scene object gives most tests a view, a recording progress bar
 * and a list of announced cases; it hooks these onto an application that the tests of a process
 * share, and unhooks them when it goes. Helper functions make damaged input files and read error
 * lines from the application's log. Expected counts build up within a test, so its steps depend on
 * their order.
 */
#include "SXApplication.h"
#include "ViewerTestSupport.h"
#include "apxFrameAnimationControl.h"

#include "CaseFileTestFiles.h"
#include "PlateTestFile.h"

#include "cmxCase.h"
#include "cmxCaseManager.h"
#include "cmxSelectionManager.h"
#include "cmxView.h"
#include "cmxViewManager.h"
#include "cmxViewerInstance.h"

#include "LibUnstructGrid/Tests/XqfResultTestFiles.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"

#include "LibCore/zrfPropertySet.h"
#include "LibCore/zrfPropertySetCollection.h"

#include "OrvUnstructGrid/HitItem.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

#include <ctime>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>

namespace {

// The application with view 1 and a recording status bar as its progress control, keeping the cases it
// announces.
SXApplication* operationsTestApplication()
{
    // The application has to exist before instance() is asked for it; the scene relies on this
    // when it initialises its first member.
    viewer_test::ensureViewerApplication();
    return SXApplication::instance();
}

// One scene lives for the length of a test. It owns the bar and the connection, and the
// application holds a pointer to the first and calls back into the scene through the second, so
// both ties must be cut before the members go.
class OperationsTestScene
{
public:
    OperationsTestScene()
    {
        // The view is made before any file is opened, because the handler below uses activeView()
        // without checking it for null.
        view = app->viewManager()->createView(1);
        bar.show();
        app->setProgressControl(&bar);
        // As the main window does, the active view takes the settings of an announced case.
        m_announcing = QObject::connect(app, &SXApplication::caseSelected, [this](cmx::Case& selected) {
            // The case is recorded before the view is updated, so the list keeps the order of the
            // announcements even if the update fails.
            announced.push_back(&selected);
            app->activeView()->updateFromCase();
        });
    }
    // The body of a destructor runs before the members are destroyed, so the bar and the list
    // still exist while the application lets go of them.
    ~OperationsTestScene()
    {
        // The application outlives the scene when cases share a process.
        QObject::disconnect(m_announcing);
        app->setProgressControl(nullptr);
    }

    // The application first: the status bar is a widget.
    SXApplication* app = operationsTestApplication();
    cmx::View* view = nullptr;
    viewer_test::RecordingStatusBar bar;
    // Plain pointers, not owned. A case announced twice stands here twice, which is how the tests
    // count announcements, and a later open can remove the cases that earlier entries point to.
    std::vector<cmx::Case*> announced;

private:
    // A connection to a lambda can be undone through this handle, as there is no receiver and slot
    // to name in disconnect().
    QMetaObject::Connection m_announcing;
};

std::vector<int> operationsTestSpecStates(cmx::Case* caseObj)
{
    // A missing case or model gives an empty list, so a comparison with the expected states fails
    // plainly instead of crashing the test.
    return caseObj && caseObj->model() ? caseObj->model()->modelSpec().stateIds() : std::vector<int>();
}

// A status bar whose progress reports throw once armed, as a failure deep inside an operation would.
class OperationsTestThrowingBar : public viewer_test::RecordingStatusBar
{
public:
    // The throw comes before the base class is called, so the bar still shows the earlier progress
    // when the exception leaves. The start of an operation is not affected, and its text is still
    // recorded.
    void update(int percent) override
    {
        if (armed) throw std::runtime_error("failure inside the operation");
        viewer_test::RecordingStatusBar::update(percent);
    }
    // Off at first, so that a test can open its files through the same bar before it asks for
    // failures.
    bool armed = false;
};

// A damaged block file, the text form of the result model or the binary plate file: with random bytes over a
// twentieth of it from the fraction in per cent on, or cut short there (a text file in the middle of a line).
std::string operationsTestDamagedFile(bool text, std::size_t fromPercent, bool cut)
{
    // The damage goes into a temporary copy, so the plate file that other tests open stays intact.
    // An empty string as the result means that a step of the writing failed.
    const std::string path = XqfTestFiles::TempPath("damaged");
    if (text ? !XqfResultTestFiles::WriteResultModel(path, XqfTestFiles::TEXT)
             : !XqfTestFiles::WriteBytes(path, XqfTestFiles::ReadBytes(platefile::plateFile())))
        return std::string();
    std::string bytes = XqfTestFiles::ReadBytes(path);
    // Whole-number arithmetic on the size: for 2000 bytes and 40 per cent the damage begins at
    // byte 800, and random bytes then run up to, but not including, byte 900 (45 per cent).
    std::size_t from = bytes.size() * fromPercent / 100;
    // For text, the cut moves on while a line break stands on either side of it. With "ab\ncd" and
    // a cut at 3, the byte before is a break, so the cut becomes 4 and "ab\nc" stays, ending
    // inside a line. The look at the byte before needs a cut of at least 1.
    if (cut)
    {
        while (text && from < bytes.size() && (bytes[from - 1] == '\n' || bytes[from] == '\n')) ++from;
        bytes.resize(from);
    }
    // The fixed seed gives the same bytes in every run, so a failure can be repeated. The file
    // keeps its length here, and the start plus 5 per cent must not pass 100.
    std::mt19937 random(7);
    for (std::size_t i = from; !cut && i < bytes.size() * (fromPercent + 5) / 100; ++i)
        bytes[i] = static_cast<char>(random());
    return XqfTestFiles::WriteBytes(path, bytes) ? path : std::string();
}

// The log file's error lines.
QStringList operationsTestLoggedErrors()
{
    // The log grows over the whole process, so callers note how many error lines there were before
    // a step and look at those added after it. A log that cannot be read counts as having no
    // errors.
    QFile file(SXApplication::logFileName());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return QStringList();
    return QString::fromUtf8(file.readAll()).split('\n').filter("**ERROR**");
}

// One way to answer the password dialog, with what open() must then return and the exact message
// it must leave.
struct PasswordAnswer
{
    const char* name;
    bool accept;
    const char* typed;
    bool opens;
    const char* message;
};

} // namespace

TEST(OperationsTest, PasswordDialogOnlyForAnEncryptedContainer)
{
    OperationsTestScene scene;
    const std::string locked = casefiles::container({first_picture::ContainerCase{}}, "secret");
    const std::string open = casefiles::container({first_picture::ContainerCase{}}, "");
    ASSERT_FALSE(locked.empty());
    ASSERT_FALSE(open.empty());

    const PasswordAnswer answers[] = {
        {"OK with the password", true, "secret", true, ""},
        {"Cancel", false, "secret", false, "Failed to get password to decrypt file"},
        {"OK with nothing typed", true, "", false, "The password is not valid."},
    };
    for (const PasswordAnswer& answer : answers)
    {
        SCOPED_TRACE(answer.name);
        QString title;
        // The answer is set up before open() is called, since a modal dialog holds open() until it
        // is closed. The lambda writes to the title by reference, and the title is read after
        // open() has returned.
        viewer_test::answerNextModalDialog([&](QDialog* dialog) {
            title = dialog->windowTitle();
            QLineEdit* edit = dialog->findChild<QLineEdit*>();
            QDialogButtonBox* buttons = dialog->findChild<QDialogButtonBox*>();
            ASSERT_NE(edit, nullptr);
            ASSERT_NE(buttons, nullptr);
            EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
            edit->setText(answer.typed);
            buttons->button(answer.accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
        // A new string for each answer, so a message left by the round before cannot satisfy the
        // check.
        QString message;
        EXPECT_EQ(scene.app->open(QString::fromStdString(locked), &message), answer.opens);
        // The title is filled in by the lambda alone, so this also proves that the dialog
        // appeared.
        EXPECT_EQ(title, "File is encrypted");
        EXPECT_EQ(message, answer.message);
    }

    // No dialog for an unprotected container or a block file: an answer waiting for one finds none.
    for (const std::string& file : {open, platefile::plateFile()})
    {
        bool asked = false;
        // The pointer deletes the waiting object at the end of the round, before the flag its
        // lambda refers to goes out of scope.
        std::unique_ptr<QObject> waiting(viewer_test::answerNextModalDialog([&](QDialog* dialog) {
            asked = true;
            // Should a dialog appear after all, rejecting it lets open() return, and the test
            // fails on its checks instead of hanging.
            dialog->reject();
        }));
        QString message;
        EXPECT_TRUE(scene.app->open(QString::fromStdString(file), &message)) << message.toStdString();
        EXPECT_FALSE(asked);
    }
}

TEST(OperationsTest, OpenAndAddAnnounceTheCaseOrExplainTheFailure)
{
    OperationsTestScene scene;
    // Counts how often the animation is reset. The successful open accounts for one, and the count
    // must still be one after the add and the failed attempts.
    QSignalSpy cleared(scene.app->animationControl(), SIGNAL(clearButtons()));
    const QString plate = QString::fromStdString(platefile::plateFile());
    // Starting from the root folder makes the move to the file's own folder visible.
    QDir::setCurrent(QDir::rootPath());

    QString message;
    ASSERT_TRUE(scene.app->open(plate, &message)) << message.toStdString();
    EXPECT_EQ(QDir::currentPath(), QFileInfo(plate).absolutePath());
    EXPECT_EQ(cleared.count(), 1);
    ASSERT_EQ(scene.announced.size(), 1u);
    EXPECT_EQ(scene.announced[0], scene.app->activeCase());
    EXPECT_EQ(scene.bar.startedTexts, std::vector<QString>{"Opening file..."});

    ASSERT_TRUE(scene.app->add(plate, &message, true));
    EXPECT_EQ(scene.announced.size(), 2u);
    EXPECT_EQ(scene.app->caseManager()->numCases(), 2u);
    // An add shows no progress text.
    EXPECT_EQ(scene.bar.startedTexts.size(), 1u);

    // Failures carry the case layer's text and change neither the working folder nor the animation.
    QDir::setCurrent(QDir::rootPath());
    EXPECT_FALSE(scene.app->open(QString::fromStdString(casefiles::textFile()), &message));
    EXPECT_FALSE(message.isEmpty());
    // The general text stands for failures without an explanation of their own; this one must
    // bring its own.
    EXPECT_NE(message, "Unknow error. Please consult the application log.");
    EXPECT_FALSE(scene.app->add(QString::fromStdString(casefiles::textFile()), &message, false));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(scene.announced.size(), 2u);
    EXPECT_EQ(QDir::currentPath(), QDir::rootPath());
    EXPECT_EQ(cleared.count(), 1);

    // A file that opens but shows no case (a container without cases) points to the log and names the log's
    // first error; an add of it leaves the open files and cases as they were.
    const QString empty = QString::fromStdString(casefiles::container({}, std::string()));
    // Two files with one case each are open at this point, the plate file having been opened and
    // then added. Both ways of adding must leave those counts alone.
    cmx::CaseManager* cases = scene.app->caseManager();
    for (bool useActiveView : {false, true})
    {
        EXPECT_FALSE(scene.app->add(empty, &message, useActiveView));
        EXPECT_TRUE(message.startsWith("Unknow error. Please consult the application log.")) << message.toStdString();
        EXPECT_TRUE(message.contains("The file holds no case")) << message.toStdString();
        EXPECT_EQ(cases->numFiles(), 2u);
        EXPECT_EQ(cases->numCases(), 2u);
        EXPECT_EQ(scene.app->activeCase(), scene.announced.back());
    }
    EXPECT_FALSE(scene.app->open(empty, &message));
    EXPECT_TRUE(message.startsWith("Unknow error. Please consult the application log.")) << message.toStdString();
    // The files open before are gone with a failed open; the failed file is not left open either.
    EXPECT_EQ(cases->numFiles(), 0u);
    EXPECT_EQ(cases->numCases(), 0u);
    EXPECT_EQ(scene.announced.size(), 2u);
}

TEST(OperationsTest, AFileNamedRelativeToTheStartFolderIsFoundAgainAfterTheOpenMovesTheFolder)
{
    // A case with stored view settings: showing it again sets the view up from the file, which is opened anew.
    zrf::ref<zrf::PropertySetCollection> sets(new zrf::PropertySetCollection);
    zrf::ref<zrf::PropertySet> viewer(new zrf::PropertySet("viewer"));
    viewer->setValue("view_title", zrf::Variant(zrf::String("Titled")));
    sets->addPropertySet(viewer.p());
    const std::string container = casefiles::container({{"Titled", "", 0, sets.p()}}, std::string());
    ASSERT_FALSE(container.empty());

    OperationsTestScene scene;
    QDir::setCurrent(QDir::rootPath());
    // The name is taken relative to the root, so it finds the file while the root is the current
    // folder and stops doing so once the open has moved on. Where no relative path exists, as
    // between two drives, Qt returns an absolute one, which the next check catches.
    const QString relative = QDir::root().relativeFilePath(QFileInfo(QString::fromStdString(container)).absoluteFilePath());
    ASSERT_TRUE(QFileInfo(relative).isRelative());
    QString message;
    ASSERT_TRUE(scene.app->open(relative, &message)) << message.toStdString();
    // If the folder had not moved, the relative name would still work and the selection below
    // would prove nothing.
    ASSERT_NE(QDir::currentPath(), QDir::rootPath());

    // Declared outside the macro, so that the result can be checked after the statement that must
    // not throw.
    bool selected = false;
    EXPECT_NO_THROW(selected = scene.app->selectCase(0));
    EXPECT_TRUE(selected);
    EXPECT_EQ(scene.announced.size(), 2u);
    // The current folder belongs to the process, so the test does not leave it at the temporary
    // file's folder.
    QDir::setCurrent(QDir::rootPath());
}

TEST(OperationsTest, DamagedBlockFilesOpenWithAWarningNamingTheFileAndTheFirstError)
{
    OperationsTestScene scene;
    QSignalSpy warnings(scene.app, SIGNAL(fileReadWithErrors(QString)));
    const QString plate = QString::fromStdString(platefile::plateFile());
    QString message;
    // An intact block file: no password question, no error in the log, no warning.
    const int errorsBefore = operationsTestLoggedErrors().size();
    ASSERT_TRUE(scene.app->open(plate, &message)) << message.toStdString();
    EXPECT_EQ(operationsTestLoggedErrors().mid(errorsBefore), QStringList());
    EXPECT_EQ(warnings.count(), 0);

    // A file with random bytes inside, or cut short after its geometry, shows what could be read, and the user
    // is told that the rest could not.
    struct Damage
    {
        const char* name;
        bool text;
        std::size_t fromPercent;
        bool cut;
    };
    // Each format is damaged in both ways. The percentages are places in the file: "text cut
    // short" keeps about the first 42 per cent, and "binary with random bytes inside" overwrites
    // the stretch from 10 to 15.
    for (const Damage& damage : {Damage{"text with random bytes inside", true, 40, false},
                                 Damage{"binary with random bytes inside", false, 10, false},
                                 Damage{"text cut short", true, 42, true}, Damage{"binary cut short", false, 60, true}})
    {
        SCOPED_TRACE(damage.name);
        const QString path =
            QString::fromStdString(operationsTestDamagedFile(damage.text, damage.fromPercent, damage.cut));
        ASSERT_FALSE(path.isEmpty());
        warnings.clear();
        // Taken after the damaged file is written and before it is opened, so the lines beyond
        // this length come from the open.
        const QStringList logged = operationsTestLoggedErrors();
        ASSERT_TRUE(scene.app->open(path, &message)) << message.toStdString();
        // Stops the round unless there is exactly one warning, because the next line takes the
        // first without looking.
        ASSERT_EQ(warnings.count(), 1);
        const QString warning = warnings.front().front().toString();
        EXPECT_TRUE(warning.contains(path)) << warning.toStdString();
        const QStringList newErrors = operationsTestLoggedErrors().mid(logged.size());
        ASSERT_FALSE(newErrors.isEmpty());
        // Cuts away everything up to the end of the level mark: in "**ERROR**: bad" the mark "**:
        // " is found at 7, and four characters on, at 11, the text "bad" begins. The warning shows
        // the text as userText() words it, so the expected text takes the same way.
        const QString first = SXApplication::userText(newErrors.front().mid(newErrors.front().indexOf("**: ") + 4));
        EXPECT_TRUE(warning.contains("The first error in the log: " + first)) << warning.toStdString();

        // No text of the view shows the undefined value as a number.
        const orv::ug::UnstructGridModel* model = scene.app->activeCase()->model();
        // Both texts are joined so that one search covers them. The largest double prints as
        // 1.79769e+308, hence the ending searched for.
        const QString texts = QString::fromStdWString(cmx::View::stateInfoTextForModel(model).toStdWString()) +
                              QString::fromStdWString(cmx::View::infoBoxTextForModel(model, std::tm()).toStdWString());
        EXPECT_FALSE(texts.contains("e+308")) << texts.toStdString();
    }
}

TEST(OperationsTest, ProgressEndsOnEveryWayOutOfAnOperation)
{
    OperationsTestScene scene;
    const QString plate = QString::fromStdString(platefile::plateFile());
    QString message;
    ASSERT_TRUE(scene.app->open(plate, &message)) << message.toStdString();
    ASSERT_TRUE(scene.app->add(plate, &message, true)) << message.toStdString();
    // Declared after the scene and so destroyed before it, which is why the application is given
    // the scene's bar back at the end.
    OperationsTestThrowingBar bar;
    bar.show();
    scene.app->setProgressControl(&bar);
    apx::FrameAnimationControl* control = scene.app->animationControl();
    control->setNumFrames(platefile::STATE_COUNT);

    // The open comes last because it replaces the open files, and the operations before it need
    // the two cases. Each one also runs on what the failure before it left behind.
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"superimpose", [&] { scene.app->superImposeCase(0, scene.view, true); }},
        {"select", [&] { scene.app->selectCase(1); }},
        {"frame change", [&] { control->setCurrentFrame(2); }},
        {"animation start", [&] { control->start(); }},
        {"open", [&] { scene.app->open(plate, &message); }},
    };
    for (const auto& operation : operations)
    {
        SCOPED_TRACE(operation.first);
        // Armed for the operation alone. The start texts are cleared as well, so the count below
        // belongs to this operation.
        bar.armed = true;
        bar.startedTexts.clear();
        EXPECT_THROW(operation.second(), std::runtime_error);
        bar.armed = false;
        // One started text shows that the exception came after progress had begun, so the checks
        // that follow really test the clean-up.
        EXPECT_EQ(bar.startedTexts.size(), 1u);
        EXPECT_FALSE(bar.progressBar()->isVisible());
        EXPECT_EQ(bar.messageLabel()->text(), QString());
        EXPECT_EQ(bar.value(), bar.minimum());
    }
    control->stop();
    scene.app->setProgressControl(&scene.bar);
}

TEST(OperationsTest, SelectingAnotherCasePausesTheAnimationAndEndingRestoresTheDefaultFrame)
{
    OperationsTestScene scene;
    apx::FrameAnimationControl* control = scene.app->animationControl();
    const QString plate = QString::fromStdString(platefile::plateFile());
    QString message;
    ASSERT_TRUE(scene.app->open(plate, &message)) << message.toStdString();
    ASSERT_TRUE(scene.app->add(plate, &message, true)) << message.toStdString();
    ASSERT_TRUE(scene.app->selectCase(0));
    cmx::Case* animated = scene.app->activeCase();
    ASSERT_NE(animated, nullptr);

    control->setNumFrames(platefile::STATE_COUNT);
    control->start();
    ASSERT_TRUE(control->isActive());
    EXPECT_EQ(scene.app->viewerInstance()->animationCase(), animated);
    EXPECT_TRUE(animated->hasAnimationFrames());

    // Selecting the case that is already animated succeeds and keeps the animation running, unlike
    // the change to case 1 further down.
    EXPECT_TRUE(scene.app->selectCase(0));
    EXPECT_TRUE(control->isActive());
    // A pick pauses the animation; a pick that selects nothing new does not.
    scene.app->slotSelectionChanged(false);
    EXPECT_TRUE(control->isActive());
    scene.app->slotSelectionChanged(true);
    EXPECT_FALSE(control->isActive());
    control->start();
    EXPECT_TRUE(scene.app->selectCase(1));
    EXPECT_FALSE(control->isActive());
    // With two cases the valid indices are 0 and 1, so 7 is refused.
    EXPECT_FALSE(scene.app->selectCase(7));

    // Ending on the default state (state 1, frame 0) keeps the frame; ending on frame 2 goes back to 0.
    ASSERT_TRUE(scene.app->selectCase(0));
    QSignalSpy frames(control, SIGNAL(changeFrame(int)));
    for (int endFrame : {0, 2})
    {
        SCOPED_TRACE(endFrame);
        control->start();
        control->setCurrentFrame(endFrame);
        // The frame must really have changed, or the return to frame 0 would be tested from frame
        // 0 in both rounds.
        ASSERT_EQ(scene.app->activeCase()->model()->currentFrameIndex(), static_cast<std::size_t>(endFrame));
        // Moving to the end frame can itself emit the signal, so the spy is emptied to count what
        // stop() emits.
        frames.clear();
        scene.bar.startedTexts.clear();
        control->stop();
        EXPECT_EQ(frames.count(), endFrame == 0 ? 0 : 1);
        EXPECT_EQ(control->currentFrame(), 0);
        // The display model is made again in both rounds, even when the frame stays where it is.
        EXPECT_EQ(scene.bar.startedTexts, std::vector<QString>{"Generating display model"});
        EXPECT_EQ(operationsTestSpecStates(scene.app->activeCase()), std::vector<int>{1});
    }
    EXPECT_EQ(scene.app->viewerInstance()->animationCase(), nullptr);
}

TEST(OperationsTest, FrameChangeMovesTheSuperimposedCaseAndClearsAStateLocalSelection)
{
    OperationsTestScene scene;
    const QString plate = QString::fromStdString(platefile::plateFile());
    QString message;
    ASSERT_TRUE(scene.app->open(plate, &message)) << message.toStdString();
    ASSERT_TRUE(scene.app->add(plate, &message, false)) << message.toStdString();
    ASSERT_TRUE(scene.app->selectCase(0));
    scene.app->superImposeCase(1, scene.view, true);
    cmx::Case* assigned = scene.app->activeCase();
    cmx::Case* superimposed = scene.view->superImposedCase();
    ASSERT_NE(assigned, nullptr);
    ASSERT_NE(superimposed, nullptr);
    ASSERT_NE(assigned, superimposed);

    // The pick type is static, shared by every case, so it is set back to parts further down. It
    // is set before the hit, and the check after the hit confirms that the selection belongs to
    // one state.
    cmx::SelectionManager::setPickObjectType(cmx::SelectionManager::NODES);
    orv::ug::HitItem hit;
    hit.setItemType(orv::ug::HitItem::PART);
    hit.setItemId(4);
    assigned->selectionManager()->setHitItem(hit);
    ASSERT_TRUE(assigned->hasStateLocalSelection());
    int clearedCount = 0;
    QObject::connect(scene.app, &SXApplication::selectionCleared, [&](const cmx::Case& cleared) {
        EXPECT_EQ(&cleared, assigned);
        ++clearedCount;
    });

    apx::FrameAnimationControl* control = scene.app->animationControl();
    control->setNumFrames(platefile::STATE_COUNT);
    // The animation has not started, so the frame change gives both models another state: frames
    // count from 0 and states from 1, which makes frame 2 state 3.
    control->setCurrentFrame(2);
    EXPECT_EQ(operationsTestSpecStates(assigned), std::vector<int>{3});
    EXPECT_EQ(operationsTestSpecStates(superimposed), std::vector<int>{3});
    EXPECT_FALSE(assigned->selectionManager()->hasSelection());
    EXPECT_EQ(clearedCount, 1);

    // Nothing selected: clearing announces nothing.
    scene.app->clearSelection(assigned);
    EXPECT_EQ(clearedCount, 1);
    cmx::SelectionManager::setPickObjectType(cmx::SelectionManager::PARTS);

    // Starting plays the prepared frames of both cases.
    control->start();
    // After the start the models hold their frames, so this change moves the current index and
    // leaves the progress texts as they are.
    control->setCurrentFrame(1);
    EXPECT_EQ(assigned->model()->currentFrameIndex(), 1u);
    EXPECT_EQ(superimposed->model()->currentFrameIndex(), 1u);
    control->pause();

    // The whole test's texts in order. The add, the clearing of the selection, the frame change
    // during play and the pause put none in the list, so "Update animation frame" stands there
    // once.
    const std::vector<QString> expected = {"Opening file...",        "Selecting case...", "Superimposing case...",
                                           "Update animation frame", "Setting up animation..."};
    EXPECT_EQ(scene.bar.startedTexts, expected);
}

TEST(OperationsTest, PlatformFileOpenRequestReplacesTheFileName)
{
    // This test needs no view or progress bar, so it makes the application directly, with a file
    // name as its argument for the event to replace.
    SXApplication* app = viewer_test::makeViewerApplication({"/data/plate.xqf"});
    ASSERT_NE(app, nullptr);
    QSignalSpy requested(app, SIGNAL(filenameOpenEventReceived()));
    QFileOpenEvent event(QString("/data/other.xqfx"));
    // sendEvent() delivers the event before it returns, so the name and the signal can be checked
    // at once without running an event loop.
    EXPECT_TRUE(QCoreApplication::sendEvent(app, &event));
    EXPECT_EQ(app->fileNameArgument(), "/data/other.xqfx");
    EXPECT_EQ(requested.count(), 1);
}
