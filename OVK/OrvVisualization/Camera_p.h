#pragma once

#include "OrvCore/PtrRef.h"
#include "OrvVisualization/CameraInputHandler.h"

#include "LibCore/zrfRef.h"
#include "LibRender/zrfCamera.h"

namespace orv {
namespace vis {

class Camera;
class View;

// Private part of orv::vis::Camera.
class CameraPrivate
{
public:
    enum AutoClipMode : int
    {
        AUTOCLIP_OFF = 0,
        AUTOCLIP_MINIMUM_NEAR_DISTANCE = 1,
        AUTOCLIP_FIXED_NEAR_DISTANCE = 2
    };

    explicit CameraPrivate(View* view);

    // The private part of a camera, for the view's frame steps.
    static CameraPrivate* of(Camera* camera);
    static const CameraPrivate* of(const Camera* camera);

    zrf::ref<zrf::Camera> m_camera;
    View* m_view;  // not counted: the view owns the camera
    AutoClipMode m_autoClipMode;
    double m_autoClipNearDistance;
    PtrRef<CameraInputHandler> m_inputHandler;
};

} // namespace vis
} // namespace orv
