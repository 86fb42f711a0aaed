#include "OrvVisualization/Convert.h"

#include "OrvVisualization/Camera.h"

#include "LibRender/zrfCamera.h"

namespace orv {
namespace vis {

zrf::ref<zrf::Camera> Convert::toZrfCamera(const Camera& camera)
{
    // The view matrix itself: a look-at through the point one unit ahead of the eye is lost in the
    // coordinates of a model far from the origin.
    zrf::ref<zrf::Camera> zrfCamera = new zrf::Camera;
    zrfCamera->setViewMatrix(camera.internal_zrfCamera()->viewMatrix());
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
