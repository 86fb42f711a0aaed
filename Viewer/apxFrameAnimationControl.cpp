#include "apxFrameAnimationControl.h"

#include <QElapsedTimer>
#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>

namespace apx {

FrameAnimationControl::FrameAnimationControl(QObject* parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    // Each tick schedules the next one once its frame change is over (see slotTimerTriggered()).
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &FrameAnimationControl::slotTimerTriggered);
    setDefault();
}

FrameAnimationControl::~FrameAnimationControl() = default;

void FrameAnimationControl::setDefault()
{
    setNumFrames(0);
    setCurrentFrame(0);
    setTimeout(100);
    m_forward = true;
    m_repeatFromStart = false;
    m_repeatFwdBwd = false;
    m_frameHold = 0;
    m_firstFrameDelay = 0;
    m_lastFrameDelay = 0;
}

void FrameAnimationControl::start()
{
    Q_EMIT animationStarted();
    m_playing = true;
    m_frameHold = m_timeout;
    m_timer->start(m_timeout);
}

void FrameAnimationControl::stop()
{
    m_playing = false;
    m_timer->stop();
    Q_EMIT endAnimation();
}

void FrameAnimationControl::pause()
{
    m_playing = false;
    m_timer->stop();
    Q_EMIT animationPaused();
}

bool FrameAnimationControl::isActive() const
{
    return m_playing;
}

void FrameAnimationControl::pauseIfActive()
{
    if (isActive()) pause();
}

void FrameAnimationControl::setCurrentFrame(int frameIndex)
{
    if (frameIndex < 0) return;
    m_currentFrame = frameIndex;
    Q_EMIT changeFrame(frameIndex);
}

void FrameAnimationControl::setCurrentFrameWithPause(int frameIndex)
{
    if (frameIndex < 0) return;
    pauseIfActive();
    setCurrentFrame(frameIndex);
}

void FrameAnimationControl::stepForward()
{
    if (m_currentFrame >= m_frameCount - 1) return;
    pauseIfActive();
    setCurrentFrame(m_currentFrame + 1);
}

void FrameAnimationControl::stepBackward()
{
    if (m_currentFrame <= 0) return;
    pauseIfActive();
    setCurrentFrame(m_currentFrame - 1);
}

void FrameAnimationControl::skipToStart()
{
    pauseIfActive();
    setCurrentFrame(0);
}

void FrameAnimationControl::skipToEnd()
{
    pauseIfActive();
    // With no frames there is no last frame; the negative index is ignored.
    setCurrentFrame(m_frameCount - 1);
}

void FrameAnimationControl::setNumFrames(int frameCount)
{
    m_frameCount = std::max(frameCount, 0);
    Q_EMIT frameCountChanged(m_frameCount);
}

int FrameAnimationControl::numFrames() const { return m_frameCount; }
int FrameAnimationControl::currentFrame() const { return m_currentFrame; }

void FrameAnimationControl::setTimeout(int milliseconds)
{
    m_timeout = std::max(milliseconds, 0);
    if (isActive()) start();
}

int FrameAnimationControl::timeout() const { return m_timeout; }
void FrameAnimationControl::setForward(bool forward) { m_forward = forward; }
bool FrameAnimationControl::forward() const { return m_forward; }

void FrameAnimationControl::setRepeatFromStart(bool on)
{
    m_repeatFromStart = on;
    if (on) m_repeatFwdBwd = false;
}

void FrameAnimationControl::setRepeatFwdBwd(bool on)
{
    m_repeatFwdBwd = on;
    if (on) m_repeatFromStart = false;
}

bool FrameAnimationControl::isRepeatingFromStart() const { return m_repeatFromStart; }
bool FrameAnimationControl::isRepeatingFwdBwd() const { return m_repeatFwdBwd; }
void FrameAnimationControl::setFirstFrameDelay(int milliseconds) { m_firstFrameDelay = milliseconds; }
void FrameAnimationControl::setLastFrameDelay(int milliseconds) { m_lastFrameDelay = milliseconds; }
int FrameAnimationControl::firstFrameDelay() const { return m_firstFrameDelay; }
int FrameAnimationControl::lastFrameDelay() const { return m_lastFrameDelay; }

void FrameAnimationControl::clearAnimation()
{
    m_playing = false;
    m_timer->stop();
    Q_EMIT clearButtons();
}

void FrameAnimationControl::slotPlayFwd()
{
    m_forward = true;
    start();
}

void FrameAnimationControl::slotPlayBwd()
{
    m_forward = false;
    start();
}

void FrameAnimationControl::slotStop() { stop(); }
void FrameAnimationControl::slotPause() { pause(); }
void FrameAnimationControl::slotStepForward() { stepForward(); }
void FrameAnimationControl::slotStepBackward() { stepBackward(); }
void FrameAnimationControl::slotSkipToEnd() { skipToEnd(); }
void FrameAnimationControl::slotSkipToStart() { skipToStart(); }
void FrameAnimationControl::slotRepeatFromStart(bool turnRepeatOn) { setRepeatFromStart(turnRepeatOn); }
void FrameAnimationControl::slotRepeatFwdBwd(bool turnRepeatOn) { setRepeatFwdBwd(turnRepeatOn); }

int FrameAnimationControl::nextFrame()
{
    const int count = m_frameCount;
    const int current = m_currentFrame;
    int next = 0;
    if (m_forward)
    {
        if (current + 1 < count)
            next = current + 1;
        else if (m_repeatFromStart)
            next = 0;
        else if (m_repeatFwdBwd)
        {
            m_forward = false;
            next = current - 1;
        }
        else
        {
            pause();
            next = count - 1;
        }
    }
    else
    {
        if (current > 0)
            next = current - 1;
        else if (m_repeatFromStart)
            next = count - 1;
        else if (m_repeatFwdBwd)
        {
            m_forward = true;
            next = current + 1;
        }
        else
        {
            pause();
            next = 0;
        }
    }
    // A bounce over fewer than two frames, or a current frame beyond a reduced count, stays in range.
    return std::min(std::max(next, 0), count - 1);
}

void FrameAnimationControl::slotTimerTriggered()
{
    // The application shows a frame at once and lets pending events through while it does. A tick that
    // arrives meanwhile (a handler restarted the timer) is dropped: the running tick schedules the next.
    if (m_inTick) return;
    const QScopedValueRollback<bool> inTick(m_inTick, true);
    QElapsedTimer sinceTick;
    sinceTick.start();
    if (m_frameCount == 0)
    {
        pause();
        return;
    }
    m_currentFrame = nextFrame();

    // A delay holds the first or the last frame longer, never shorter: one below the timeout (a 1 ms delay at
    // half a frame a second) made every end frame fall due at once, and over one or two frames, all of them ends,
    // the animation drew frames without a pause for as long as it played. A delay below 1 ms (the case layer's -1
    // for "not given" included) is no delay either way.
    int hold = m_timeout;
    if (m_firstFrameDelay >= 1 && m_currentFrame == 0)
        hold = std::max(m_firstFrameDelay, m_timeout);
    else if (m_lastFrameDelay >= 1 && m_currentFrame == m_frameCount - 1)
        hold = std::max(m_lastFrameDelay, m_timeout);
    m_frameHold = hold;
    Q_EMIT changeFrame(m_currentFrame);

    // The next tick is armed only now: armed before the frame change, it fell due inside a slow one and
    // nested ticks without end. It is due one hold after this tick began, so slow frames keep the pace.
    if (!m_playing) return;
    const qint64 left = static_cast<qint64>(hold) - sinceTick.elapsed();
    m_timer->start(static_cast<int>(std::max<qint64>(left, 0)));
}

} // namespace apx
