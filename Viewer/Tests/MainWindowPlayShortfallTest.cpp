// Play running short of memory in the main window a user sees, every panel shown: an allocation of a frame's
// build fails, walked over the allocations of that build, on the first Play of a case just opened (nothing of
// its states loaded yet) and on a Play after a change of state (the frame shown being replaced).

#include "MainWindowTestSupport.h"
#include "ViewerTestSupport.h"

#include "CaseFileTestFiles.h"
#include "PlateTestFile.h"

#include "SXApplication.h"
#include "SXMainWindow.h"
#include "SXProgress.h"
#include "SXViewerWidget.h"
#include "apxAnimationToolBar.h"
#include "apxFrameAnimationControl.h"

#include "cmxCase.h"
#include "cmxCaseManager.h"
#include "cmxView.h"
#include "cmxViewerInstance.h"

#include "OrvCore/BoundingBox.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/View.h"
#include "OrvVisualization/Tests/Support/CountingViewer.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructGrid/Tests/XQHeapCounter.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using mainwindow_test::MainWindowScene;

namespace {

constexpr int PLATE_FRAMES = platefile::STATE_COUNT;

// Makes one allocation of a frame's build fail during the next Play, or counts the allocations of that build;
// memory comes back at once after the failed one. It is armed when the progress of the frame before it is
// reported (the reports go on to the window's status bar) and disarmed when the model tells its views that the
// frame is done, through a view of its own that draws nothing and is the model's first view: nothing of another
// view's work or of the redraw after the frame is counted, and this view's own work on the news is counted apart
// and left out. When the allocation that fails is the one the model makes to tell its views, none is told, and
// the end of Play disarms it (finish).
class PlayShortfall : public SXProgress
{
public:
    // The view's viewer has the capabilities of the window's (a model is shown by views of one kind).
    PlayShortfall(SXProgress* bar, const zrf::OpenGLCapabilities& capabilities)
        : SXProgress(0, 100, QString()), m_bar(bar), m_viewer(this, capabilities), m_view(new orv::vis::View)
    {
        m_view->attachToViewer(&m_viewer);
    }
    ~PlayShortfall() override
    {
        m_view->removeAllModels();
        m_view->detachFromViewer();
    }
    PlayShortfall(const PlayShortfall&) = delete;
    PlayShortfall& operator=(const PlayShortfall&) = delete;

    // Follows the model's frames. The model tells its views in the order they took it: the window's view must
    // take the model again after this (a case chosen again does).
    void watch(orv::vis::Model* model)
    {
        m_view->removeAllModels();
        m_view->addModel(model);
    }
    // The next Play's build of frame (counted from 1, at least 2) has its failAt-th allocation fail. Frame 0
    // fails none, and counts the allocations of every frame's build after the first; -1 follows none.
    void plan(int frame, int64_t failAt)
    {
        m_fail.reset();
        m_frame = frame;
        m_failAt = failAt;
        m_reports = 0;
        allocations.clear();
        failed = false;
    }

    // Play has returned: a failure planned is known. When memory ran short as the model was telling its views,
    // none was told; the count ends here then.
    void finish()
    {
        if (!m_fail) return;
        failed = failed || m_fail->Failed();
        allocations.push_back(m_fail->Allocations());
        m_fail.reset();
    }

    void update(int percent) override
    {
        m_bar->update(percent);
        ++m_reports;
        const bool arm = m_frame == 0 ? m_reports < PLATE_FRAMES : m_reports == m_frame - 1;
        if (arm) m_fail.emplace(m_frame == 0 ? 0 : m_failAt);
    }
    void startProgress(const QString& message, std::size_t minimum, std::size_t maximum) override
    {
        m_bar->startProgress(message, minimum, maximum);
    }
    void stopProgress() override { m_bar->stopProgress(); }

    // The allocations of the builds of the frames followed, from the second on: each up to its end (the failed
    // one included). Whether the one planned failed.
    std::vector<int64_t> allocations;
    bool failed = false;

protected:
    void onUpdateProgress() override {}

private:
    // Draws nothing: its context is never current.
    class FrameEndViewer : public orv::vis::Viewer
    {
    public:
        FrameEndViewer(PlayShortfall* owner, const zrf::OpenGLCapabilities& capabilities)
            : m_owner(owner), m_group(new zrf::OpenGLContextGroup)
        {
            m_group->setOverriddenCapabilities(capabilities);
            m_context = new orv::vis::test::NeverCurrentContext(m_group.p());
        }
        ~FrameEndViewer() override { m_group->contextAboutToBeShutdown(m_context.p()); }
        void internal_requestRedraw() override { m_owner->frameDone(); }
        void internal_requestImmediateRedraw() override {}
        bool internal_makeOpenGLContextCurrent() override { return false; }
        zrf::OpenGLContext* internal_zrfOpenGLContext() override { return m_context.p(); }

    private:
        PlayShortfall* m_owner;
        zrf::ref<zrf::OpenGLContextGroup> m_group;
        zrf::ref<orv::vis::test::NeverCurrentContext> m_context;
    };

    void frameDone()
    {
        if (!m_fail) return;
        int64_t made = m_fail->Allocations();
        failed = failed || m_fail->Failed();
        m_fail.reset();
        if (m_frame == 0)
        {
            // This view's own work on the news (before this call) is not the frame's: counted apart.
            XQHeapCounter::FailAt counted(0);
            m_view->internal_handleNotificationFromModel(orv::vis::Model::MODEL_CHANGED);
            made -= counted.Allocations();
        }
        allocations.push_back(made);
    }

    SXProgress* m_bar;
    FrameEndViewer m_viewer;
    orv::PtrRef<orv::vis::View> m_view;
    std::optional<XQHeapCounter::FailAt> m_fail;
    int m_frame = -1;
    int64_t m_failAt = 0;
    int m_reports = 0;
};

// Counts the paints of a widget.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
    ~PaintCounter() override
    {
        if (m_widget) m_widget->removeEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
    int paints = 0;

private:
    QPointer<QWidget> m_widget;
};

// What one Play met: which frame's build ran short, at which allocation (0: none).
struct ShortPlay
{
    int frame = PLATE_FRAMES;
    int64_t failAt = 0;
};

// The window with the block file's case open, then the plate file added for each walk of Play; the plate's node
// scalar as fringes, displaced by one along x per state, facing the eye with room to move by two.
class ShortfallWindow
{
public:
    void SetUp()
    {
        SXMainWindow& window = scene.window();
        window.showCasePanel(true);
        window.showSettingsPanel(true);
        window.showSelectionPanel(true);
        // A small window draws fast with software OpenGL.
        window.resize(900, 460);
        window.openFile(scene.copy(casefiles::blockFile(), QStringLiteral("opened-before.xqf")));
        ASSERT_NE(window.activeCase(), nullptr);
        otherPicture = grab();
        ASSERT_FALSE(otherPicture.isNull());
        m_bar = SXApplication::instance()->progressControl();
        ASSERT_NE(m_bar, nullptr);
        const zrf::OpenGLContext* context = window.activeViewerWidget()->internal_zrfOpenGLContext();
        ASSERT_TRUE(context && context->capabilities());
        shortfall.reset(new PlayShortfall(m_bar, *context->capabilities()));
        SXApplication::instance()->setProgressControl(shortfall.get());
        control = SXApplication::instance()->frameAnimationControl();
        frames = window.findChild<apx::AnimationToolBar*>()->frameComboBox();
    }
    ~ShortfallWindow()
    {
        if (m_bar) SXApplication::instance()->setProgressControl(m_bar);
        shortfall.reset();
    }

    QImage grab()
    {
        SXViewerWidget* widget = scene.window().activeViewerWidget();
        return widget ? widget->grabFramebuffer() : QImage();
    }

    // The case opened before is chosen, as the case panel chooses it, and draws as it did.
    void checkOtherCase()
    {
        SXApplication::instance()->slotSelectCase(0);
        cmx::Case* shown = scene.window().activeCase();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->model()->frameCount(), 1u);
        const QImage picture = grab();
        EXPECT_TRUE(picture == otherPicture) << "the case opened before draws another picture";
    }

    // The plate case chosen again: the window's view takes its model after the shortfall's view.
    void choosePlate(size_t caseIndex)
    {
        SXApplication::instance()->slotSelectCase(caseIndex);
        SXMainWindow& window = scene.window();
        window.slotViewLegends(false);
        cmx::View* view = window.activeView();
        view->view()->camera()->fitView(orv::BoundingBox(orv::Vec3d(0, 0, 0), orv::Vec3d(8, 4, 1)), orv::Vec3d(0, 0, -1),
                                        orv::Vec3d(0, 1, 0), 0.9);
        // Only the test's ticks step the animation.
        control->setTimeout(std::numeric_limits<int>::max());
    }

    // The pixels from the plate's frame at state 1 to the next.
    double unit()
    {
        cmx::View* view = scene.window().activeView();
        orv::Vec3d a, b;
        EXPECT_TRUE(view->view()->camera()->project(orv::Vec3d(0, 0, 0), &a));
        EXPECT_TRUE(view->view()->camera()->project(orv::Vec3d(1, 0, 0), &b));
        return (b.x() - a.x()) / scene.window().activeViewerWidget()->devicePixelRatioF();
    }

    MainWindowScene scene;
    std::unique_ptr<PlayShortfall> shortfall;
    QImage otherPicture;
    apx::FrameAnimationControl* control = nullptr;
    QComboBox* frames = nullptr;

private:
    SXProgress* m_bar = nullptr;
};

} // namespace

// The plate added to the window, Play, and after a change of state Play again, each Play with an allocation of
// one of its frames failing, spread over the allocations of the frame's build; each road checked as the user
// meets it: the window goes on with no box, the status bar shows the builder's message (logged at error level)
// when the build stopped, the animation control, its list of frames and the picture step through the frames
// built (the plate moving by one per state) or with Play refused the model shows the state it showed, Pause
// leaves the window idle, and the case opened before is chosen and draws as before.
TEST(MainWindowPlayShortfallTest, AFrameThatCannotBeHadStopsPlayAndTheWindowGoesOn)
{
    viewer_test::ensureViewerApplication();
    ShortfallWindow w;
    ASSERT_NO_FATAL_FAILURE(w.SetUp());
    SXMainWindow& window = w.scene.window();
    SXApplication* app = SXApplication::instance();
    QAction* play = w.scene.action(QStringLiteral("Play"));
    QAction* pause = w.scene.action(QStringLiteral("Pause"));
    ASSERT_TRUE(play && pause);

    QStringList boxes;
    const QPointer<QObject> answer = viewer_test::answerNextModalDialog(
        [&](QDialog* shown) {
            boxes << shown->windowTitle();
            shown->reject();
        },
        std::numeric_limits<int>::max());

    int copies = 0;
    double stateOneColumn = -1.0;
    // One walk: a fresh copy of the plate added, Play on the cold road, then after a change of state Play on the
    // road that replaces the frame shown. Gives the allocations of the frames' builds of each road.
    const auto walk = [&](const ShortPlay& cold, const ShortPlay& replaced, std::vector<int64_t>* coldAllocations,
                          std::vector<int64_t>* replacedAllocations) {
        {
            // Dropped on the view with Ctrl held: added beside the files open.
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(w.scene.copy(platefile::plateFile(), QStringLiteral("plate-%1.xqf").arg(++copies)))});
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::ControlModifier);
            QApplication::sendEvent(window.activeViewerWidget(), &enter);
            QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::ControlModifier);
            QApplication::sendEvent(window.activeViewerWidget(), &drop);
            ASSERT_EQ(app->caseManager()->numFiles(), static_cast<size_t>(copies + 1));
        }
        cmx::Case* plate = window.activeCase();
        ASSERT_NE(plate, nullptr);
        const size_t plateIndex = app->caseManager()->numCases() - 1;
        orv::ug::UnstructGridModel* model = plate->model();
        w.scene.showPlateFringes();
        model->modelSpec().setDisplacementResultId(platefile::DISPLACEMENT);
        model->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, nullptr);
        w.shortfall->watch(model);
        ASSERT_NO_FATAL_FAILURE(w.checkOtherCase());
        w.choosePlate(plateIndex);
        ASSERT_EQ(window.activeCase(), plate);
        ASSERT_EQ(w.control->numFrames(), PLATE_FRAMES);
        const double unit = w.unit();
        ASSERT_GT(unit, 10.0);
        if (stateOneColumn < 0.0) stateOneColumn = mainwindow_test::blueColumn(w.grab());
        ASSERT_GE(stateOneColumn, 0.0);

        for (const bool replacing : {false, true})
        {
            SCOPED_TRACE(replacing ? "Play after a change of state" : "first Play");
            const ShortPlay& road = replacing ? replaced : cold;
            SCOPED_TRACE("frame " + std::to_string(road.frame) + ", allocation " + std::to_string(road.failAt));
            // The state shown before Play: a change of state is the third state's frame shown alone.
            int shownState = 1;
            if (replacing)
            {
                w.frames->setCurrentIndex(2);
                shownState = 3;
                ASSERT_EQ(model->modelSpec().stateIds(), std::vector<int>{3});
            }
            window.statusBar()->clearMessage();
            w.shortfall->plan(road.failAt > 0 ? road.frame : 0, road.failAt);
            zrf::LogCaptureScope log("orv.viewer");
            play->trigger();
            // A refused Play pauses the control once the start has returned.
            QCoreApplication::processEvents();
            w.shortfall->finish();
            if (std::vector<int64_t>* allocations = replacing ? replacedAllocations : coldAllocations)
                *allocations = w.shortfall->allocations;
            EXPECT_EQ(road.failAt > 0, w.shortfall->failed);
            EXPECT_FALSE(app->viewerInstance()->buildingFrames());

            const QString message = window.statusBar()->currentMessage();
            std::vector<int> played = {1, 2, 3};
            if (!message.isEmpty())
            {
                // The build stopped at the frame: the frames before it play, or with fewer than two Play is refused.
                played.resize(static_cast<size_t>(road.frame - 1));
                const QString frameNamed = QStringLiteral("frame %1 of the %2 of the animation").arg(road.frame).arg(PLATE_FRAMES);
                const QString outcome = played.size() < 2 ? QStringLiteral("the animation is not played")
                                                          : QStringLiteral("shows the %1 frames built before it").arg(played.size());
                EXPECT_TRUE(message.contains(frameNamed) && message.contains(outcome))
                    << "shown: " << message.toStdString() << "\nexpected in it: " << frameNamed.toStdString() << " ... "
                    << outcome.toStdString();
                bool loggedAsError = false;
                for (const zrf::LogEvent& event : log.capture()->events())
                    loggedAsError = loggedAsError || (event.level() == zrf::Logger::LEVEL_ERROR &&
                                                      QString::fromStdString(event.message().toStdString()) == message);
                EXPECT_TRUE(loggedAsError) << "the message shown is not logged as an error";
            }
            if (played.size() < 2)
            {
                EXPECT_FALSE(w.control->isActive());
                EXPECT_FALSE(play->isChecked());
                EXPECT_EQ(model->modelSpec().stateIds(), std::vector<int>{shownState});
                EXPECT_EQ(model->frameCount(), 1u);
                EXPECT_NEAR(mainwindow_test::blueColumn(w.grab()) - stateOneColumn, (shownState - 1) * unit, unit * 0.1);
            }
            else
            {
                // Without a message every frame was built: a frame left out is said.
                ASSERT_TRUE(w.control->isActive());
                EXPECT_EQ(model->modelSpec().stateIds(), played) << (message.isEmpty() ? "frames left out without a message" : "");
                EXPECT_EQ(model->frameCount(), played.size());
                const int count = static_cast<int>(played.size());
                EXPECT_EQ(w.control->numFrames(), count);
                EXPECT_EQ(w.frames->count(), count);
                // The control and its list are on one of the frames played (a state chosen before Play may be left
                // out), the same one.
                EXPECT_LT(w.control->currentFrame(), count) << "the animation control is on a frame left out";
                EXPECT_EQ(w.frames->currentIndex(), w.control->currentFrame());
                for (int tick = 0; tick < count; ++tick)
                {
                    const int expected = (w.control->currentFrame() + 1) % count;
                    ASSERT_TRUE(QMetaObject::invokeMethod(w.control, "slotTimerTriggered"));
                    ASSERT_EQ(w.control->currentFrame(), expected);
                    EXPECT_EQ(model->currentFrameIndex(), static_cast<size_t>(expected));
                    const std::string info = window.activeView()->stateInfoText().toStdString();
                    EXPECT_EQ(info.substr(0, info.find('\n')), "Frame " + std::to_string(expected + 1) + "/" + std::to_string(count));
                    EXPECT_NEAR(mainwindow_test::blueColumn(w.grab()) - stateOneColumn,
                                (played[static_cast<size_t>(expected)] - 1) * unit, unit * 0.1)
                        << "frame " << expected;
                }
            }

            w.shortfall->plan(-1, 0);
            // Pause: no timer, no frame built or drawn.
            pause->trigger();
            EXPECT_FALSE(w.control->isActive());
            EXPECT_FALSE(w.control->findChild<QTimer*>()->isActive());
            {
                PaintCounter painted(window.activeViewerWidget());
                QElapsedTimer idle;
                idle.start();
                while (idle.elapsed() < 10) QCoreApplication::processEvents();
                EXPECT_EQ(painted.paints, 0) << "the window draws on after Pause";
            }

            // The case opened before is usable; the plate chosen again ends its animation.
            ASSERT_NO_FATAL_FAILURE(w.checkOtherCase());
            w.choosePlate(plateIndex);
            EXPECT_EQ(model->frameCount(), 1u);
        }
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    };

    // The allocations of the builds of the second and third frames on each road, counted on walks where none
    // fails: the second's (the first also makes what the process makes once).
    std::vector<int64_t> coldAllocations;
    std::vector<int64_t> replacedAllocations;
    ASSERT_NO_FATAL_FAILURE(walk({}, {}, &coldAllocations, &replacedAllocations));
    ASSERT_NO_FATAL_FAILURE(walk({}, {}, &coldAllocations, &replacedAllocations));
    ASSERT_EQ(coldAllocations.size(), static_cast<size_t>(PLATE_FRAMES - 1));
    ASSERT_EQ(replacedAllocations.size(), static_cast<size_t>(PLATE_FRAMES - 1));

    // Each walk fails the second frame on one road and the third on the other, at the same share of each build's
    // allocations: the first and the last of them, and a spread between (every one would take minutes).
    const int points = 12;
    for (int i = 0; i < 2 * points; ++i)
    {
        const int coldFrame = i % 2 == 0 ? 3 : 2;
        const int replacedFrame = 5 - coldFrame;
        const auto at = [&](int64_t allocations) { return 1 + (i / 2) * (allocations - 1) / (points - 1); };
        ASSERT_NO_FATAL_FAILURE(walk({coldFrame, at(coldAllocations[static_cast<size_t>(coldFrame - 2)])},
                                     {replacedFrame, at(replacedAllocations[static_cast<size_t>(replacedFrame - 2)])}, nullptr, nullptr));
    }
    delete answer.data();
}
