#include "OrvVisualization/Convert.h"

#include "OrvVisualization/Camera.h"

#include "LibRender/zrfCamera.h"

namespace orv {
namespace vis {

zrf::ref<zrf::Camera> Convert::toZrfCamera(const Camera& camera)
{
    Vec3d eye;
    Vec3d viewReferencePoint;
    Vec3d up;
    camera.toLookAt(&eye, &viewReferencePoint, &up);

    zrf::ref<zrf::Camera> zrfCamera = new zrf::Camera;
    zrfCamera->setFromLookAt(toZrfVec3d(eye), toZrfVec3d(viewReferencePoint), toZrfVec3d(up));
    zrfCamera->setViewport(0, 0, camera.viewportWidth(), camera.viewportHeight());
    if (camera.projection() == Camera::PERSPECTIVE)
    {
        zrfCamera->setProjectionAsPerspective(camera.fieldOfViewYDegrees(), camera.nearPlane(), camera.farPlane());
    }
    else
    {
        zrfCamera->setProjectionAsOrtho(camera.frontPlaneFrustumHeight(), camera.nearPlane(), camera.farPlane());
    }
    return zrfCamera;
}

} // namespace vis
} // namespace orv
