#include "OrvVisualization/CameraInputHandlerZoom.h"

#include "OrvVisualization/Camera.h"
#include "OrvVisualization/CameraInputHandler_p.h"
#include "OrvVisualization/Convert.h"

#include "LibCore/zrfMath.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfCameraLimits.h"

#include <cmath>

namespace orv {
namespace vis {

CameraInputHandlerZoom::CameraInputHandlerZoom(bool preserveViewSize) : m_preserveViewSize(preserveViewSize)
{
}

CameraInputHandlerZoom::~CameraInputHandlerZoom()
{
}

void CameraInputHandlerZoom::wheelEvent(const WheelEvent& event, const Vec3d& zoomPoint)
{
    CameraInputHandlerPrivate::wheelTowardsPoint(this, ZOOM, event, zoomPoint);
}

void CameraInputHandlerZoom::setRotationPoint(const Vec3d& point)
{
    Camera* cam = camera();
    if (m_preserveViewSize && cam)
    {
        Vec3d eye;
        Vec3d viewReferencePoint;
        Vec3d up;
        cam->toLookAt(&eye, &viewReferencePoint, &up);
        // The direction itself: the look-at's point one unit ahead is lost in coordinates far from the origin.
        Vec3d direction = Convert::toVec3d(cam->internal_zrfCamera()->direction());
        direction.normalize();
        const double oldDistance = (rotationPoint() - eye).length();
        if (oldDistance > 0.0)
        {
            // Move the eye so that the new point lies as far ahead as the old one did, and scale the
            // frustum so that the picture keeps its scale at that depth. A point so far off (a model moved
            // far away) that no camera holds that frustum, or the eye, leaves the view as it is.
            const double newDistance = (point - eye).length();
            const Vec3d newEye = eye + direction * (newDistance - oldDistance);
            const double height = newDistance / oldDistance * cam->frontPlaneFrustumHeight();
            const bool perspective = cam->projection() == Camera::PERSPECTIVE;
            const double fieldOfView = perspective ? zrf::Math::toDegrees(2.0 * std::atan(0.5 * height / cam->nearPlane())) : 0.0;
            const bool eyeHeld = std::isfinite(newEye.x()) && std::isfinite(newEye.y()) && std::isfinite(newEye.z());
            const bool frustumHeld =
                perspective ? zrf::CameraLimits::isUsableFieldOfView(fieldOfView) : height > 0.0 && std::isfinite(height);
            if (eyeHeld && frustumHeld)
            {
                const zrf::Vector3<double> ahead = zrf::CameraLimits::lookAtPointAhead(Convert::toZrfVec3d(newEye), Convert::toZrfVec3d(direction));
                cam->setFromLookAt(newEye, Convert::toVec3d(ahead), up);
                if (perspective)
                    cam->setProjectionAsPerspective(fieldOfView, cam->nearPlane(), cam->farPlane());
                else
                    cam->setProjectionAsOrtho(height, cam->nearPlane(), cam->farPlane());
            }
        }
    }
    CameraInputHandler::setRotationPoint(point);
}

CameraInputHandler::NavigationType CameraInputHandlerZoom::navigationTypeFromInputState(int buttons, int /*modifiers*/) const
{
    switch (buttons)
    {
        case LEFT_BUTTON: return PAN;
        case RIGHT_BUTTON: return ROTATE;
        case LEFT_BUTTON | RIGHT_BUTTON:
        case MIDDLE_BUTTON: return ZOOM;
        default: return NONE;
    }
}

CameraInputHandler::NavigationType CameraInputHandlerZoom::wheelNavigationType() const
{
    return ZOOM;
}

bool CameraInputHandlerZoom::preserveViewSize() const
{
    return m_preserveViewSize;
}

} // namespace vis
} // namespace orv
