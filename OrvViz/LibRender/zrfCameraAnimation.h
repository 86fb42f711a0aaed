#pragma once

#include "LibCore/zrfObject.h"
#include "LibCore/zrfTimer.h"
#include "LibCore/zrfVector3.h"

#include <functional>

namespace zrf {

// Clock-driven linear interpolation of eye position, view direction and up vector, so that a camera
// can glide from one placement to another. The clock starts at the first newPosition() call.
class CameraAnimation : public Object
{
public:
    CameraAnimation(const Vector3<double>& currentPosition, const Vector3<double>& currentDirection, const Vector3<double>& currentUp,
                    const Vector3<double>& newPosition, const Vector3<double>& newDirection, const Vector3<double>& newUp);
    ~CameraAnimation() override;

    void setDuration(double seconds) { m_duration = seconds; }

    // The placement for the present time; false once the end values have been delivered.
    bool newPosition(Vector3<double>* position, Vector3<double>* direction, Vector3<double>* up, double* relativeTime);

    // Replaces the monotonic timer by another source of elapsed seconds (counted from the first
    // newPosition() call by the caller); meant for driving the animation without waiting.
    void setTimeSource(std::function<double()> elapsedSeconds) { m_timeSource = std::move(elapsedSeconds); }

private:
    Vector3<double> m_startPosition;
    Vector3<double> m_startDirection;
    Vector3<double> m_startUp;
    Vector3<double> m_endPosition;
    Vector3<double> m_endDirection;
    Vector3<double> m_endUp;
    ref<Timer> m_timer;
    double m_duration;
    bool m_isFinished;
    std::function<double()> m_timeSource;
};

} // namespace zrf
