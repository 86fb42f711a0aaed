/*
 * Blends a start placement into an end placement by elapsed time; each call computes from the
 * stored end points, not from the previous result, so irregular frame times add no drift.
 */
#include "LibRender/zrfCameraAnimation.h"

#include "LibCore/zrfAssert.h"

namespace zrf {

CameraAnimation::CameraAnimation(const Vector3<double>& currentPosition, const Vector3<double>& currentDirection,
                                 const Vector3<double>& currentUp, const Vector3<double>& newPosition,
                                 const Vector3<double>& newDirection, const Vector3<double>& newUp)
    : m_startPosition(currentPosition),
      m_startDirection(currentDirection),
      m_startUp(currentUp),
      m_endPosition(newPosition),
      m_endDirection(newDirection),
      m_endUp(newUp),
      m_duration(0.75),
      m_isFinished(false)
{
}

CameraAnimation::~CameraAnimation() = default;

bool CameraAnimation::newPosition(Vector3<double>* position, Vector3<double>* direction, Vector3<double>* up, double* relativeTime)
{
    // relativeTime is optional and therefore not checked here.
    ZRF_ASSERT_RETURN_VALUE(position && direction && up, false);
    if (m_isFinished) return false;

    if (m_timer.isNull()) m_timer = new Timer;
    const double t = m_timeSource ? m_timeSource() : m_timer->time();

    // A duration of 0 has no in-between values.
    if (t > m_duration || !(m_duration > 0.0))
    {
        *position = m_endPosition;
        *direction = m_endDirection;
        *up = m_endUp;
        if (relativeTime) *relativeTime = 1.0;
        // The exact end placement still goes out with true; only the next call returns false.
        m_isFinished = true;
        return true;
    }

    // m_duration is above zero here. With 0.75 seconds, t = 0.3 gives s = 0.4, while t = 0.75
    // gives s = 1 without finishing, so a later call delivers the end again.
    const double s = t / m_duration;
    *position = m_startPosition + (m_endPosition - m_startPosition) * s;
    *direction = m_startDirection + (m_endDirection - m_startDirection) * s;
    *up = m_startUp + (m_endUp - m_startUp) * s;
    if (relativeTime) *relativeTime = s;
    return true;
}

} // namespace zrf
