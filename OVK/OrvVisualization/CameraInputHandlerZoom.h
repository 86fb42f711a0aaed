#pragma once

#include "OrvVisualization/CameraInputHandler.h"

namespace orv {
namespace vis {

// Input handler whose wheel zooms: left pans, right rotates, middle or left and right together
// zoom; modifiers play no part. The wheel zooms towards a point by turning the camera towards it.
// With preserveViewSize, a new rotation point moves the eye so that the point lies as far in front
// of it as the old one did, and scales the frustum so that the picture keeps its scale there.
class CameraInputHandlerZoom : public CameraInputHandler
{
public:
    explicit CameraInputHandlerZoom(bool preserveViewSize);
    ~CameraInputHandlerZoom() override;

    using CameraInputHandler::wheelEvent;
    void wheelEvent(const WheelEvent& event, const Vec3d& zoomPoint) override;
    void setRotationPoint(const Vec3d& point) override;
    NavigationType navigationTypeFromInputState(int buttons, int modifiers) const override;
    NavigationType wheelNavigationType() const override;

    bool preserveViewSize() const;

private:
    bool m_preserveViewSize;
};

} // namespace vis
} // namespace orv
