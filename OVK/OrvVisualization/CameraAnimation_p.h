#pragma once

#include "OrvCore/PtrRef.h"
#include "OrvVisualization/Camera.h"

#include "LibCore/zrfRef.h"
#include "LibRender/zrfCameraAnimation.h"

namespace orv {
namespace vis {

// Private part of orv::vis::CameraAnimation.
class CameraAnimationPrivate
{
public:
    CameraAnimationPrivate();

    zrf::ref<zrf::CameraAnimation> m_animation;
    PtrRef<Camera> m_camera;
    double m_startFieldOfViewYDeg;
    double m_startOrthoHeight;
    double m_targetFieldOfViewYDeg;  // the largest double: unset
    double m_targetOrthoHeight;      // the largest double: unset
};

} // namespace vis
} // namespace orv
