#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/Vec3d.h"

#include <functional>

namespace orv {
namespace vis {

class Camera;
class CameraAnimationPrivate;

// Glides a camera from where it is to a target eye, direction and up vector over a time span (0.75
// seconds unless set), optionally changing the field of view or the orthographic height on the way.
// Call updateCamera() and redraw until it returns false. Holds a reference to the camera.
class CameraAnimation
{
public:
    // camera must not be null.
    CameraAnimation(Camera* camera, const Vec3d& targetEye, const Vec3d& targetDirection, const Vec3d& targetUp);
    ~CameraAnimation();
    CameraAnimation(const CameraAnimation&) = delete;
    CameraAnimation& operator=(const CameraAnimation&) = delete;

    void setDuration(double seconds);
    // Applied to a perspective camera only.
    void setTargetFieldOfViewYDegrees(double fieldOfViewYDeg);
    // Applied to an orthographic camera only.
    void setTargetOrthoHeight(double orthoHeight);

    // Moves the camera to the present step; the step after the duration delivers the target. False,
    // with nothing changed, once the target has been delivered.
    bool updateCamera();

    // Replaces the clock by a source of elapsed seconds since the first updateCamera(); for tests.
    void internal_setTimeSource(std::function<double()> elapsedSeconds);

private:
    internal::PimplPointerHolder<CameraAnimationPrivate> m_pimpl;
};

} // namespace vis
} // namespace orv
