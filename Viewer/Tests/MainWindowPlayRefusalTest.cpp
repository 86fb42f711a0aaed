// Play refused in the main window a user sees: a case none of whose states loads has no frame to play.

#include "MainWindowTestSupport.h"
#include "ViewerTestSupport.h"

#include "CaseFileTestFiles.h"

#include "SXApplication.h"
#include "SXMainWindow.h"
#include "apxFrameAnimationControl.h"

#include "cmxAnimationSettings.h"
#include "cmxCase.h"
#include "cmxCaseManager.h"
#include "cmxViewerInstance.h"

#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfLogDestinationCapture.h"
#include "LibCore/zrfLogEvent.h"
#include "LibCore/zrfLogger.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QImage>
#include <QStatusBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using mainwindow_test::MainWindowScene;

// The block file's case drawn, then a file whose states 7 and 8 do not load added in its place. Play of it, pressed
// twice, is refused at once: the status bar shows why (logged at error level), the animation control is idle, the
// model keeps the states it showed and the picture is as before, with no box. Pause leaves the window idle; the
// block file's case is chosen again, draws as before and plays.
TEST(MainWindowPlayRefusalTest, PlayOfACaseWhoseStatesDoNotLoadIsRefusedAndTheWindowGoesOn)
{
    viewer_test::ensureViewerApplication();
    MainWindowScene scene;
    SXMainWindow& window = scene.window();
    SXApplication* app = SXApplication::instance();
    // A small window draws fast with software OpenGL.
    window.resize(900, 460);
    QAction* play = scene.action(QStringLiteral("Play"));
    QAction* pause = scene.action(QStringLiteral("Pause"));
    ASSERT_TRUE(play && pause);
    apx::FrameAnimationControl* control = app->frameAnimationControl();

    // The open of the damaged file may warn of its read; every box is answered and its title kept.
    QStringList boxes;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&boxes] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        {
            boxes << dialog->windowTitle();
            dialog->accept();
        }
    });
    answer.start(10);

    window.openFile(scene.copy(casefiles::blockFile(), QStringLiteral("drawn-before.xqf")));
    ASSERT_NE(window.activeCase(), nullptr);
    const QImage otherPicture = scene.grab();
    ASSERT_FALSE(otherPicture.isNull());

    const std::string damaged = casefiles::unloadableStatesFile();
    ASSERT_FALSE(damaged.empty());
    QString errorText;
    ASSERT_TRUE(app->add(scene.copy(damaged, QStringLiteral("no-state-loads.xqf")), &errorText, false)) << errorText.toStdString();
    ASSERT_EQ(app->caseManager()->numCases(), 2u);
    app->slotSelectCase(1);
    cmx::Case* shown = window.activeCase();
    ASSERT_NE(shown, nullptr);
    orv::ug::UnstructGridModel* model = shown->model();
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->frameCount(), 0u);
    ASSERT_TRUE(shown->canBeAnimated());
    ASSERT_EQ(shown->info()->animationSettings()->animationStateIds(), (std::vector<int>{7, 8}));
    // Only the test's ticks would step the animation.
    control->setTimeout(std::numeric_limits<int>::max());
    const std::vector<int> shownStates = model->modelSpec().stateIds();
    const QImage picture = scene.grab();
    ASSERT_FALSE(picture.isNull());
    boxes.clear();

    const QString refusal = QStringLiteral("None of the 2 states of the animation could be loaded: the animation is not played.");
    for (int press = 1; press <= 2; ++press)
    {
        SCOPED_TRACE("Play pressed " + std::to_string(press) + " times");
        window.statusBar()->clearMessage();
        zrf::LogCaptureScope log("orv.viewer");
        play->trigger();
        // A refused Play pauses the control once the start has returned.
        QCoreApplication::processEvents();
        EXPECT_EQ(window.statusBar()->currentMessage().toStdString(), refusal.toStdString());
        bool loggedAsError = false;
        for (const zrf::LogEvent& event : log.capture()->events())
            loggedAsError = loggedAsError || (event.level() == zrf::Logger::LEVEL_ERROR &&
                                              QString::fromStdString(event.message().toStdString()) == refusal);
        EXPECT_TRUE(loggedAsError) << "the refusal is not logged as an error";
        EXPECT_FALSE(control->isActive());
        EXPECT_FALSE(play->isChecked());
        EXPECT_FALSE(app->viewerInstance()->buildingFrames());
        EXPECT_EQ(model->modelSpec().stateIds(), shownStates);
        EXPECT_EQ(model->frameCount(), 0u);
        EXPECT_TRUE(scene.grab() == picture) << "the case draws another picture after Play";
    }
    pause->trigger();
    EXPECT_FALSE(control->isActive());
    EXPECT_FALSE(control->findChild<QTimer*>()->isActive());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();

    // The case drawn before is chosen, as the case panel chooses it: it draws as before and plays its two states.
    app->slotSelectCase(0);
    cmx::Case* other = window.activeCase();
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other, shown);
    EXPECT_TRUE(scene.grab() == otherPicture) << "the case drawn before draws another picture";
    window.statusBar()->clearMessage();
    play->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(control->isActive());
    EXPECT_EQ(other->model()->frameCount(), 2u);
    EXPECT_TRUE(window.statusBar()->currentMessage().isEmpty()) << window.statusBar()->currentMessage().toStdString();
    pause->trigger();
    EXPECT_FALSE(control->isActive());
}
