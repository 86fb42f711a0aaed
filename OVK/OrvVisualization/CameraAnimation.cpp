#include "OrvVisualization/CameraAnimation.h"

#include "OrvVisualization/CameraAnimation_p.h"

#include "OrvCore/Convert.h"

#include "LibRender/zrfCameraLimits.h"

#include <limits>

namespace orv {
namespace vis {

CameraAnimationPrivate::CameraAnimationPrivate()
    : m_startFieldOfViewYDeg(0.0),
      m_startOrthoHeight(0.0),
      m_targetFieldOfViewYDeg(std::numeric_limits<double>::max()),
      m_targetOrthoHeight(std::numeric_limits<double>::max())
{
}

CameraAnimation::CameraAnimation(Camera* camera, const Vec3d& targetEye, const Vec3d& targetDirection, const Vec3d& targetUp)
    : m_pimpl(new CameraAnimationPrivate)
{
    m_pimpl->m_camera = camera;

    Vec3d eye;
    Vec3d up;
    camera->toLookAt(&eye, nullptr, &up);
    // The viewing direction itself: the look-at's point one unit ahead is lost in an eye's coordinates far
    // from the origin, and the animation would start from no direction.
    m_pimpl->m_animation =
        new zrf::CameraAnimation(Convert::toZrfVec3d(eye), Convert::toZrfVec3d(camera->direction()), Convert::toZrfVec3d(up),
                                 Convert::toZrfVec3d(targetEye), Convert::toZrfVec3d(targetDirection), Convert::toZrfVec3d(targetUp));
    m_pimpl->m_startFieldOfViewYDeg = camera->fieldOfViewYDegrees();
    m_pimpl->m_startOrthoHeight = camera->frontPlaneFrustumHeight();
}

CameraAnimation::~CameraAnimation()
{
}

void CameraAnimation::setDuration(double seconds)
{
    m_pimpl->m_animation->setDuration(seconds);
}

void CameraAnimation::setTargetFieldOfViewYDegrees(double fieldOfViewYDeg)
{
    m_pimpl->m_targetFieldOfViewYDeg = fieldOfViewYDeg;
}

void CameraAnimation::setTargetOrthoHeight(double orthoHeight)
{
    m_pimpl->m_targetOrthoHeight = orthoHeight;
}

bool CameraAnimation::updateCamera()
{
    zrf::Vector3<double> position;
    zrf::Vector3<double> direction;
    zrf::Vector3<double> up;
    double fraction = 0.0;
    if (!m_pimpl->m_animation->newPosition(&position, &direction, &up, &fraction)) return false;

    Camera* camera = m_pimpl->m_camera.get();
    // A step whose look-at gives no view matrix (a turn to the opposite direction passes through no
    // direction; an up vector can pass along it) keeps the camera of the step before.
    camera->setFromLookDirection(Convert::toVec3d(position), Convert::toVec3d(direction), Convert::toVec3d(up));

    // A target that does not match the camera's projection is ignored, and so is a step to a height or a
    // field of view no camera holds (a target height taken from a box without extent).
    if (camera->projection() == Camera::ORTHO)
    {
        if (m_pimpl->m_targetOrthoHeight < 1e308)
        {
            const double height = m_pimpl->m_startOrthoHeight + (m_pimpl->m_targetOrthoHeight - m_pimpl->m_startOrthoHeight) * fraction;
            if (zrf::CameraLimits::isUsableOrthoHeight(height)) camera->setProjectionAsOrtho(height, camera->nearPlane(), camera->farPlane());
        }
    }
    else if (m_pimpl->m_targetFieldOfViewYDeg < 1e308)
    {
        const double fieldOfView =
            m_pimpl->m_startFieldOfViewYDeg + (m_pimpl->m_targetFieldOfViewYDeg - m_pimpl->m_startFieldOfViewYDeg) * fraction;
        if (zrf::CameraLimits::isUsableFieldOfView(fieldOfView))
            camera->setProjectionAsPerspective(fieldOfView, camera->nearPlane(), camera->farPlane());
    }
    return true;
}

void CameraAnimation::internal_setTimeSource(std::function<double()> elapsedSeconds)
{
    m_pimpl->m_animation->setTimeSource(std::move(elapsedSeconds));
}

} // namespace vis
} // namespace orv
