/*
 * Maps the set of pressed buttons to a navigation and hands wheel events that carry a point to the
 * step shared with the zoom handler, with WALK as the type.
 */
#include "OrvVisualization/CameraInputHandlerWalk.h"

#include "OrvVisualization/CameraInputHandler_p.h"

namespace orv {
namespace vis {

CameraInputHandlerWalk::CameraInputHandlerWalk()
{
}

CameraInputHandlerWalk::~CameraInputHandlerWalk()
{
}

void CameraInputHandlerWalk::wheelEvent(const WheelEvent& event, const Vec3d& zoomPoint)
{
    CameraInputHandlerPrivate::wheelTowardsPoint(this, WALK, event, zoomPoint);
}

CameraInputHandler::NavigationType CameraInputHandlerWalk::navigationTypeFromInputState(int buttons, int /*modifiers*/) const
{
    // The whole set is compared, so a combination without a case, such as left with middle, gives
    // NONE.
    switch (buttons)
    {
        case LEFT_BUTTON: return PAN;
        case RIGHT_BUTTON: return ROTATE;
        case LEFT_BUTTON | RIGHT_BUTTON:
        case MIDDLE_BUTTON: return WALK;
        default: return NONE;
    }
}

CameraInputHandler::NavigationType CameraInputHandlerWalk::wheelNavigationType() const
{
    return WALK;
}

void CameraInputHandlerWalk::setMinimumTargetDistance(double distance)
{
    setMinimumWalkTargetDistance(distance);
}

} // namespace vis
} // namespace orv
