#pragma once

#include <QObject>

class QTimer;

namespace apx {

// Steps a frame index through 0 to frame count - 1 on a timer, forwards or backwards, once, repeating
// from the start or bouncing at the ends, and emits each new index. The first and the last frame can be
// held longer than the timeout, never shorter. An index outside 0 to frame count - 1 is never emitted by a tick, and
// with no frames a tick emits no frame.
class FrameAnimationControl : public QObject
{
    Q_OBJECT
public:
    explicit FrameAnimationControl(QObject* parent = nullptr);
    ~FrameAnimationControl() override;

    // No frames, frame 0, timeout 100 ms, forwards, no repeat mode, no delays.
    void setDefault();

    // Emits animationStarted() and schedules the first tick after the timeout. Each tick schedules the
    // next one after its frame change, so ticks never nest, however long a frame change takes.
    void start();
    // Stops the timer and emits endAnimation().
    void stop();
    // Stops the timer and emits animationPaused().
    void pause();
    // True from start() to stop(), pause() or clearAnimation(), also while a tick changes the frame.
    bool isActive() const;
    void pauseIfActive();

    // Shows the next or the previous frame when there is one, pausing first.
    void stepForward();
    void stepBackward();
    // Pauses and shows the first or the last frame.
    void skipToStart();
    void skipToEnd();

    // Negative counts become 0; emits frameCountChanged(count). The current frame is kept.
    void setNumFrames(int frameCount);
    int numFrames() const;
    int currentFrame() const;

    // Negative values become 0; restarts a running timer through start().
    void setTimeout(int milliseconds);
    int timeout() const;

    void setForward(bool forward);
    bool forward() const;

    // Turning one repeat mode on turns the other off.
    void setRepeatFromStart(bool on);
    void setRepeatFwdBwd(bool on);
    bool isRepeatingFromStart() const;
    bool isRepeatingFwdBwd() const;

    // Milliseconds the first or the last frame stays shown; below 1 the normal timeout applies, and a delay
    // shorter than the timeout holds its frame for the timeout: a delay never speeds the play up.
    void setFirstFrameDelay(int milliseconds);
    void setLastFrameDelay(int milliseconds);
    int firstFrameDelay() const;
    int lastFrameDelay() const;
    // Milliseconds the frame shown by the last tick stays shown: its delay, else the timeout.
    int frameHold() const { return m_frameHold; }

    // Stops the timer without endAnimation() and emits clearButtons().
    void clearAnimation();

public Q_SLOTS:
    // A non-negative index becomes the current frame and is emitted; a negative one is ignored.
    void setCurrentFrame(int frameIndex);
    // The same, pausing first when playing.
    void setCurrentFrameWithPause(int frameIndex);

    void slotPlayFwd();
    void slotPlayBwd();
    void slotStop();
    void slotPause();
    void slotStepForward();
    void slotStepBackward();
    void slotSkipToEnd();
    void slotSkipToStart();
    void slotRepeatFromStart(bool turnRepeatOn);
    void slotRepeatFwdBwd(bool turnRepeatOn);

Q_SIGNALS:
    void changeFrame(int frameIndex);
    void endAnimation();
    void frameCountChanged(int frameCount);
    void animationStarted();
    void animationPaused();
    void clearButtons();

private Q_SLOTS:
    void slotTimerTriggered();

private:
    // The frame after the current one in the playing direction; turns or pauses at an end.
    int nextFrame();

    QTimer* m_timer;
    int m_frameCount = 0;
    int m_currentFrame = 0;
    int m_timeout = 100;
    bool m_forward = true;
    bool m_repeatFromStart = false;
    bool m_repeatFwdBwd = false;
    bool m_playing = false;
    bool m_inTick = false;
    int m_frameHold = 0;
    int m_firstFrameDelay = 0;
    int m_lastFrameDelay = 0;
};

} // namespace apx
