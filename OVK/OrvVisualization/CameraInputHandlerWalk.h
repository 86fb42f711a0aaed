#pragma once

#include "OrvVisualization/CameraInputHandler.h"

namespace orv {
namespace vis {

// Input handler whose wheel walks: left pans, right rotates, middle or left and right together
// walk along the viewing direction; modifiers play no part. The wheel walks and turns the camera
// towards a point.
class CameraInputHandlerWalk : public CameraInputHandler
{
public:
    CameraInputHandlerWalk();
    ~CameraInputHandlerWalk() override;

    using CameraInputHandler::wheelEvent;
    void wheelEvent(const WheelEvent& event, const Vec3d& zoomPoint) override;
    NavigationType navigationTypeFromInputState(int buttons, int modifiers) const override;
    NavigationType wheelNavigationType() const override;

    // The same as setMinimumWalkTargetDistance().
    void setMinimumTargetDistance(double distance);
};

} // namespace vis
} // namespace orv
