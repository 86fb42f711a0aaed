/*
 * Checks the frame animation control alone and together with its tool bar. Most steps call the
 * control's timer slot directly and compare the emitted frames and the resulting hold, which keeps
 * them independent of real time; a few let the event loop run where the timer or the painting
 * itself matters. Each test first makes sure that the application object exists and then works on
 * controls of its own.
 */
#include "apxAnimationToolBar.h"
#include "apxFrameAnimationControl.h"
#include "ViewerTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

// Drives ticks through the timer slot; no timing is measured.
void animationTestTick(apx::FrameAnimationControl& control, int ticks = 1)
{
    // The slot is found by name, so a renamed slot shows up as a failed assertion, not as a build
    // error. ASSERT_TRUE leaves only this helper; the calling test goes on.
    for (int i = 0; i < ticks; ++i) ASSERT_TRUE(QMetaObject::invokeMethod(&control, "slotTimerTriggered"));
}

std::vector<int> animationTestFrames(const QSignalSpy& spy)
{
    std::vector<int> frames;
    // The frame number is the first argument of the recorded signal.
    for (const QList<QVariant>& arguments : spy) frames.push_back(arguments.at(0).toInt());
    return frames;
}

// The hold of the frame the last tick showed, while a next tick is scheduled (-1 when none is). The timer
// itself runs for the hold less the time the frame change took, which a busy machine makes vary.
int animationTestInterval(apx::FrameAnimationControl& control)
{
    // Relies on the control having a QTimer among its child objects; the pointer is used without a
    // check.
    const QTimer* timer = control.findChild<QTimer*>();
    return timer->isActive() ? control.frameHold() : -1;
}

// Stands for the control's two repeat flags: NONE leaves both off, and the others switch on one
// each.
enum class AnimationTestRepeat
{
    NONE,
    FROM_START,
    FWD_BWD
};

struct AnimationTestRun
{
    const char* name;
    int frameCount;
    int startFrame;
    bool forward;
    AnimationTestRepeat repeat;
    int ticks;
    std::vector<int> frames; // emitted by the ticks
    // Also tells whether the ticks must emit animationPaused, which is expected exactly when
    // playing has ended.
    bool activeAfter;
};

} // namespace

TEST(AnimationControlTest, TicksStepTurnWrapOrPauseAtTheEnds)
{
    viewer_test::ensureViewerApplication();
    // Without repeat, the tick after the last frame emits that frame once more and stops: from
    // frame 0 of 3 the ticks give 1, 2, 2. With forward/backward the end frames are not doubled:
    // 1, 2, 1, 0, 1, 2. A start frame of 5 with only two frames leads to frame 1, the last valid
    // one, and then back to 0.
    const AnimationTestRun runs[] = {
        {"repeat from start", 3, 0, true, AnimationTestRepeat::FROM_START, 4, {1, 2, 0, 1}, true},
        {"repeat forward/backward", 3, 0, true, AnimationTestRepeat::FWD_BWD, 6, {1, 2, 1, 0, 1, 2}, true},
        {"forwards once", 3, 0, true, AnimationTestRepeat::NONE, 3, {1, 2, 2}, false},
        {"backwards once from 0", 3, 0, false, AnimationTestRepeat::NONE, 1, {0}, false},
        {"backwards repeat from start", 3, 0, false, AnimationTestRepeat::FROM_START, 2, {2, 1}, true},
        // Fewer than two frames: a bounce stays on frame 0, and no frame at all is emitted with none.
        {"bounce over one frame", 1, 0, true, AnimationTestRepeat::FWD_BWD, 3, {0, 0, 0}, true},
        {"backwards bounce over one frame", 1, 0, false, AnimationTestRepeat::FWD_BWD, 2, {0, 0}, true},
        {"once over one frame", 1, 0, true, AnimationTestRepeat::NONE, 1, {0}, false},
        {"no frames", 0, 0, true, AnimationTestRepeat::FWD_BWD, 3, {}, false},
        {"frame beyond a reduced count", 2, 5, true, AnimationTestRepeat::FWD_BWD, 2, {1, 0}, true},
    };
    for (const AnimationTestRun& run : runs)
    {
        SCOPED_TRACE(run.name);
        apx::FrameAnimationControl control;
        control.setNumFrames(run.frameCount);
        control.setCurrentFrame(run.startFrame);
        control.setTimeout(40);
        control.setRepeatFromStart(run.repeat == AnimationTestRepeat::FROM_START);
        control.setRepeatFwdBwd(run.repeat == AnimationTestRepeat::FWD_BWD);
        run.forward ? control.slotPlayFwd() : control.slotPlayBwd();
        // The spies are created after playing has started, so signals from the setup are not
        // counted and the lists hold only what the ticks emit.
        QSignalSpy frames(&control, &apx::FrameAnimationControl::changeFrame);
        QSignalSpy paused(&control, &apx::FrameAnimationControl::animationPaused);
        animationTestTick(control, run.ticks);
        EXPECT_EQ(animationTestFrames(frames), run.frames);
        EXPECT_EQ(control.isActive(), run.activeAfter);
        // Ties the pause signal to the state: a run that is still active must not have emitted it,
        // and a stopped one must have.
        EXPECT_EQ(paused.count() > 0, !run.activeAfter);
    }
}

TEST(AnimationControlTest, FirstFrameDelayHoldsFrameZeroOnlyWhenItIsAtLeastOneMillisecond)
{
    viewer_test::ensureViewerApplication();
    for (int delay : {2000, -1, 0})
    {
        SCOPED_TRACE(delay);
        apx::FrameAnimationControl control;
        control.setNumFrames(3);
        // Starting on the last of three frames makes the first tick wrap to frame 0, the frame
        // whose delay is tested.
        control.setCurrentFrame(2);
        control.setTimeout(40);
        control.setRepeatFromStart(true);
        control.setFirstFrameDelay(delay);
        control.slotPlayFwd();
        animationTestTick(control);
        EXPECT_EQ(control.currentFrame(), 0);
        // Only the delay of 2000 replaces the timeout; -1 and 0 leave frame 0 with the ordinary 40
        // ms.
        EXPECT_EQ(animationTestInterval(control), delay > 0 ? delay : 40);
        EXPECT_TRUE(control.isActive());
        animationTestTick(control);
        EXPECT_EQ(control.currentFrame(), 1);
        // The delay belongs to frame 0 alone, so frame 1 is back to the timeout.
        EXPECT_EQ(animationTestInterval(control), 40);
        EXPECT_TRUE(control.isActive());
    }

    apx::FrameAnimationControl control;
    control.setNumFrames(3);
    control.setTimeout(40);
    control.setRepeatFromStart(true);
    control.setLastFrameDelay(500);
    control.slotPlayFwd();
    // Two ticks lead from frame 0 to frame 2, the last one, whose own delay then applies instead
    // of the 40 ms.
    animationTestTick(control, 2);
    EXPECT_EQ(control.currentFrame(), 2);
    EXPECT_EQ(animationTestInterval(control), 500);
}

// A delay shorter than the timeout holds its end frame for the timeout. Over one or two frames every frame is an end
// frame: a 1 ms delay at half a frame a second drew frames without a pause, also behind a modal box's event loop.
TEST(AnimationControlTest, ShortDelaysNeverHoldAFrameBelowTheTimeout)
{
    viewer_test::ensureViewerApplication();
    struct Row
    {
        const char* name;
        int frameCount;
        AnimationTestRepeat repeat;
        int firstDelay;
        int lastDelay;
        std::vector<int> holds; // of the frames the ticks show
    };
    // Each hold is the larger of the timeout and the delay of the frame shown. In the last row the
    // ticks show 1, 2, 0, 1: the last frame's 3000 exceeds the timeout of 2000 and stays, while
    // the first frame's 500 is raised to 2000.
    const Row rows[] = {
        {"two frames, both delays 1 ms", 2, AnimationTestRepeat::FROM_START, 1, 1, {2000, 2000, 2000, 2000}},
        {"one frame, both delays 1 ms", 1, AnimationTestRepeat::FROM_START, 1, 1, {2000, 2000, 2000}},
        {"two frames bouncing", 2, AnimationTestRepeat::FWD_BWD, 1, 1, {2000, 2000, 2000}},
        {"longer last delay stays", 3, AnimationTestRepeat::FROM_START, 500, 3000, {2000, 3000, 2000, 2000}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        apx::FrameAnimationControl control;
        control.setNumFrames(row.frameCount);
        control.setTimeout(2000);
        control.setRepeatFromStart(row.repeat == AnimationTestRepeat::FROM_START);
        control.setRepeatFwdBwd(row.repeat == AnimationTestRepeat::FWD_BWD);
        control.setFirstFrameDelay(row.firstDelay);
        control.setLastFrameDelay(row.lastDelay);
        control.slotPlayFwd();
        std::vector<int> holds;
        // The length of the expected list sets the number of ticks, so a new row needs no separate
        // count.
        for (size_t i = 0; i < row.holds.size(); ++i)
        {
            animationTestTick(control);
            holds.push_back(animationTestInterval(control));
        }
        EXPECT_EQ(holds, row.holds);
    }

    // Played by the event loop: no frame is due within the first of its 2 s.
    apx::FrameAnimationControl control;
    control.setNumFrames(2);
    control.setTimeout(2000);
    control.setRepeatFromStart(true);
    control.setFirstFrameDelay(1);
    control.setLastFrameDelay(1);
    QSignalSpy frames(&control, &apx::FrameAnimationControl::changeFrame);
    control.slotPlayFwd();
    // This tick shows one frame and schedules the next by the real timer, which the wait below
    // leaves running.
    animationTestTick(control);
    QTest::qWait(300);
    // The one frame counted is that of the direct tick; a 1 ms hold would have let many more
    // through in 300 ms.
    EXPECT_EQ(frames.count(), 1);
    EXPECT_TRUE(control.isActive());
}

// A handler that restarts the control while it shows a frame and then lets events through: the restarted
// timer falls due inside the frame change, and that tick is dropped instead of nested; playing goes on.
TEST(AnimationControlTest, TickInsideAFrameChangeIsDropped)
{
    viewer_test::ensureViewerApplication();
    apx::FrameAnimationControl control;
    control.setNumFrames(3);
    control.setTimeout(1);
    control.setRepeatFromStart(true);
    // depth counts the handlers running at the moment and deepest keeps the maximum, so a nested
    // frame change would raise it to 2.
    int depth = 0;
    int deepest = 0;
    std::vector<int> frames;
    QObject::connect(&control, &apx::FrameAnimationControl::changeFrame, [&](int frame) {
        deepest = std::max(deepest, ++depth);
        frames.push_back(frame);
        // Only the first frame restarts the timer; later frames run on the control's own schedule.
        if (frames.size() == 1) control.setTimeout(1);
        // Handling events for 10 ms with a timeout of 1 ms gives the restarted timer ample time to
        // fall due within the handler.
        QElapsedTimer busy;
        busy.start();
        while (busy.elapsed() < 10) QCoreApplication::processEvents();
        // Pausing on the fourth frame ends the playing and gives the frame list a fixed length.
        if (frames.size() == 4) control.pause();
        --depth;
    });
    control.slotPlayFwd();
    // The bound of 100 waits of 10 ms, about one second, keeps a control that never stops from
    // hanging the test.
    for (int i = 0; i < 100 && control.isActive(); ++i) QTest::qWait(10);
    EXPECT_EQ(deepest, 1);
    // Four frames in unbroken order with one wrap show that a dropped tick neither skips nor
    // repeats a frame.
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_FALSE(control.isActive());
}

TEST(AnimationControlTest, NegativeTimeoutAndFrameCountBecomeZero)
{
    viewer_test::ensureViewerApplication();
    apx::FrameAnimationControl control;
    QSignalSpy counts(&control, &apx::FrameAnimationControl::frameCountChanged);
    control.setTimeout(-5);
    EXPECT_EQ(control.timeout(), 0);
    control.setNumFrames(-1);
    EXPECT_EQ(control.numFrames(), 0);
    // An assertion here, because the next line reads the first recorded signal and would be out of
    // range without one.
    ASSERT_EQ(counts.count(), 1);
    EXPECT_EQ(counts.at(0).at(0).toInt(), 0);

    QSignalSpy frames(&control, &apx::FrameAnimationControl::changeFrame);
    // With no frames there is nothing to show, so neither a jump to the end nor a negative index
    // may emit a frame.
    control.skipToEnd();
    control.setCurrentFrame(-3);
    EXPECT_EQ(frames.count(), 0);
}

TEST(AnimationControlTest, RepeatModesExcludeEachOtherInControlAndToolBar)
{
    viewer_test::ensureViewerApplication();
    apx::FrameAnimationControl control;
    apx::AnimationToolBar toolBar("Animation");
    EXPECT_EQ(toolBar.objectName(), "Animation");
    toolBar.setSlowFrameRate(1);
    toolBar.setFastFrameRate(60);
    // Set before the tool bar is connected, so the check below shows that connecting takes over
    // the control's existing state.
    control.setRepeatFromStart(true);
    toolBar.connectAnimationControl(&control);
    EXPECT_TRUE(toolBar.repeatFromStartAction()->isChecked());

    // Triggering the action acts like a click and must reach the control, which drops the other
    // mode; the action of that mode must then lose its check mark.
    toolBar.repeatFwdBwdAction()->trigger();
    EXPECT_TRUE(control.isRepeatingFwdBwd());
    EXPECT_FALSE(control.isRepeatingFromStart());
    EXPECT_FALSE(toolBar.repeatFromStartAction()->isChecked());

    toolBar.repeatFromStartAction()->trigger();
    EXPECT_TRUE(control.isRepeatingFromStart());
    EXPECT_FALSE(control.isRepeatingFwdBwd());
    EXPECT_FALSE(toolBar.repeatFwdBwdAction()->isChecked());

    // Play checks its own action; a pause from the control clears both play actions.
    control.setNumFrames(3);
    toolBar.playAction()->trigger();
    EXPECT_TRUE(control.isActive());
    EXPECT_TRUE(toolBar.playAction()->isChecked());
    // Changes direction while playing, without a pause between, so the check mark has to move from
    // one play action to the other.
    toolBar.playBackwardsAction()->trigger();
    EXPECT_FALSE(control.forward());
    EXPECT_FALSE(toolBar.playAction()->isChecked());
    EXPECT_TRUE(toolBar.playBackwardsAction()->isChecked());
    control.pause();
    EXPECT_FALSE(toolBar.playBackwardsAction()->isChecked());
}

TEST(AnimationControlTest, SpeedSliderMapsBetweenTheSlowAndFastRates)
{
    viewer_test::ensureViewerApplication();
    apx::FrameAnimationControl control;
    control.setTimeout(40);
    apx::AnimationToolBar toolBar;
    EXPECT_EQ(toolBar.objectName(), "AnimationToolBar");
    toolBar.setSlowFrameRate(1);
    toolBar.setFastFrameRate(60);
    toolBar.connectAnimationControl(&control);
    // A timeout of 40 ms is 25 frames per second. On a linear scale from 1 to 60 over the
    // positions 0 to 99 that is 24 * 99 / 59 = 40.3, which becomes position 40.
    EXPECT_EQ(toolBar.speedSlider()->value(), 40);

    toolBar.speedSlider()->setValue(99);
    // The right end means 60 frames per second, or 16.67 ms, and the expected 16 shows that the
    // fraction is cut off, not rounded.
    EXPECT_EQ(control.timeout(), 16);
    toolBar.speedSlider()->setValue(0);
    EXPECT_EQ(control.timeout(), 1000);
    // 24.84 frames per second.
    toolBar.speedSlider()->setValue(40);
    EXPECT_EQ(control.timeout(), 40);

    // A timeout of 0 asks for 1000 frames per second: the slider's right end.
    control.setTimeout(0);
    // Connects again after the timeout has changed; the position checked next must reflect the new
    // value.
    toolBar.connectAnimationControl(&control);
    EXPECT_EQ(toolBar.speedSlider()->value(), 99);
    // Equal rates give no meaningful position; the slider stays within its range.
    toolBar.setSlowFrameRate(10);
    toolBar.setFastFrameRate(10);
    toolBar.setFrameRate(10);
    EXPECT_EQ(toolBar.speedSlider()->value(), 0);
}

TEST(AnimationControlTest, FrameComboBoxFollowsAndDrivesTheControl)
{
    viewer_test::ensureViewerApplication();
    apx::FrameAnimationControl control;
    apx::AnimationToolBar toolBar;
    toolBar.connectAnimationControl(&control);
    control.setNumFrames(4);
    ASSERT_EQ(toolBar.frameComboBox()->count(), 4);
    // Without names of their own the entries show the frame index counted from 0, so the fourth
    // one reads 3.
    EXPECT_EQ(toolBar.frameComboBox()->itemText(3), "3");

    control.setCurrentFrame(2);
    EXPECT_EQ(toolBar.frameComboBox()->currentIndex(), 2);

    // Created after the frame was set from the control's side, so it records only what the tool
    // bar causes.
    QSignalSpy frames(&control, &apx::FrameAnimationControl::changeFrame);
    toolBar.setCurrentTimeStepIndex(1);
    // The opposite direction: a choice in the tool bar must reach the control as exactly one frame
    // change.
    EXPECT_EQ(animationTestFrames(frames), std::vector<int>{1});

    toolBar.setTimeStepStrings({"only state"});
    EXPECT_TRUE(toolBar.frameComboBox()->isEnabled());
    frames.clear();
    // An index of -1 must leave the first entry selected and cause no frame change; the spy was
    // emptied just before.
    toolBar.setCurrentTimeStepIndex(-1);
    EXPECT_EQ(toolBar.frameComboBox()->currentIndex(), 0);
    EXPECT_EQ(frames.count(), 0);

    // An empty list disables the box, whereas the single entry above kept it enabled.
    toolBar.setTimeStepStrings({});
    EXPECT_FALSE(toolBar.frameComboBox()->isEnabled());
}

TEST(AnimationControlTest, TimeStepNamesOfAMillionStatesAreMadeOnlyForTheEntriesShown)
{
    viewer_test::ensureViewerApplication();
    apx::FrameAnimationControl control;
    apx::AnimationToolBar toolBar;
    toolBar.connectAnimationControl(&control);
    const int count = 1000000;
    control.setNumFrames(count);
    int made = 0;
    // The names come from a callback that counts its calls, which is how the test sees how many
    // entries were really built. Rows count from 0 and the names from 1, so row 0 is State 1.
    toolBar.setTimeStepNames(count, 13, [&made](int row) {
        ++made;
        return QStringLiteral("State %1").arg(row + 1);
    });
    toolBar.show();
    // The window has to be on screen before the popup is opened.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&toolBar));
    QComboBox* box = toolBar.frameComboBox();
    ASSERT_EQ(box->count(), count);
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(box->currentText(), "State 1");

    // The list pops up, goes to its last entry and that is chosen, as a user picks the last state.
    QSignalSpy frames(&control, &apx::FrameAnimationControl::changeFrame);
    // Restarts the count so that it covers only the popup, the scrolling and the choice.
    made = 0;
    box->showPopup();
    box->view()->scrollToBottom();
    // Lets the list handle its pending events while it is open and scrolled to its end, so that
    // the names fetched for display are counted.
    QCoreApplication::processEvents();
    box->setCurrentIndex(count - 1);
    box->hidePopup();
    QCoreApplication::processEvents();
    EXPECT_EQ(box->currentText(), QStringLiteral("State %1").arg(count));
    // Scrolling alone must not change the frame; the only change is the one from the final choice.
    EXPECT_EQ(animationTestFrames(frames), std::vector<int>{count - 1});
    // The limit is one percent of the entries: generous for the rows on screen, but far below a
    // pass over the whole list.
    EXPECT_LT(made, 10000) << "names made for a list of " << count << " states";

    // With a count of 0 no name is needed, so a null callback is passed, and the box must end up
    // empty and disabled.
    toolBar.setTimeStepNames(0, 0, nullptr);
    EXPECT_FALSE(box->isEnabled());
    EXPECT_EQ(box->count(), 0);
}
