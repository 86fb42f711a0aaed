#pragma once

#include "LibRender/zrfCameraDependentObject.h"
#include "LibRender/zrfClippingUniformSetController.h"

namespace zrf {

// A clipping controller that a rendering updates from its camera before drawing.
class ControllerWrappedAsCameraDependentObject : public CameraDependentObject
{
public:
    explicit ControllerWrappedAsCameraDependentObject(ClippingUniformSetController* controller);
    void updateFromCamera(const Camera& camera) override;

private:
    ref<ClippingUniformSetController> m_controller;
};

} // namespace zrf
