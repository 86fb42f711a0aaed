#include "OrvVisualization/CameraInputHandlerZoom.h"

#include "OrvVisualization/Camera.h"
#include "OrvVisualization/CameraInputHandler_p.h"

#include "LibCore/zrfMath.h"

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
        Vec3d direction = viewReferencePoint - eye;
        direction.normalize();
        const double oldDistance = (rotationPoint() - eye).length();
        if (oldDistance > 0.0)
        {
            // Move the eye so that the new point lies as far ahead as the old one did, and scale the
            // frustum so that the picture keeps its scale at that depth.
            const double newDistance = (point - eye).length();
            const Vec3d newEye = eye + direction * (newDistance - oldDistance);
            cam->setFromLookAt(newEye, newEye + direction, up);

            const double height = newDistance / oldDistance * cam->frontPlaneFrustumHeight();
            if (cam->projection() == Camera::PERSPECTIVE)
            {
                const double angle = 2.0 * std::atan(0.5 * height / cam->nearPlane());
                if (angle > 0.0) cam->setProjectionAsPerspective(zrf::Math::toDegrees(angle), cam->nearPlane(), cam->farPlane());
            }
            else if (height > 0.0)
            {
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
