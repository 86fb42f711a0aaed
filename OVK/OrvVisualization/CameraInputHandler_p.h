#pragma once

#include "OrvCore/Vec3d.h"
#include "OrvVisualization/CameraInputHandler.h"

#include "LibCore/zrfRef.h"
#include "LibRender/zrfCamera.h"
#include "LibViewing/zrfManipulatorTrackball.h"

namespace orv {
namespace vis {

class Camera;
class WheelEvent;

// Private part of orv::vis::CameraInputHandler.
class CameraInputHandlerPrivate
{
public:
    CameraInputHandlerPrivate();

    // Copies the camera's viewport, projection and look-at into the navigation camera.
    void copyCameraToNavigationCamera();
    // Copies the navigation camera's projection and look-at back into the camera.
    void copyNavigationCameraToCamera();

    // The wheel step towards a point of the zoom and walk handlers: one step of navigationType at the
    // event's position, then a turn towards zoomPoint when the step goes towards it.
    static void wheelTowardsPoint(CameraInputHandler* handler, CameraInputHandler::NavigationType navigationType,
                                  const WheelEvent& event, const Vec3d& zoomPoint);

    Camera* m_camera;  // not counted: the camera holds the handler
    zrf::ref<zrf::Camera> m_navigationCamera;
    zrf::ref<zrf::ManipulatorTrackball> m_trackball;
    Vec3d m_rotationPoint;
};

} // namespace vis
} // namespace orv
