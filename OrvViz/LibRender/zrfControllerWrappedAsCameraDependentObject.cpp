/*
 * Passes a camera update on to the clipping controller it holds, so the controller's uniforms
 * follow the camera; the controller must not be null.
 */
#include "LibRender/zrfControllerWrappedAsCameraDependentObject.h"

#include "LibCore/zrfAssert.h"

namespace zrf {

ControllerWrappedAsCameraDependentObject::ControllerWrappedAsCameraDependentObject(ClippingUniformSetController* controller)
    : m_controller(controller)
{
    ZRF_ASSERT(m_controller.notNull());
}

void ControllerWrappedAsCameraDependentObject::updateFromCamera(const Camera& camera)
{
    m_controller->updateUniformSet(camera);
}

} // namespace zrf
