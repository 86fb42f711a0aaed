#pragma once

#include "LibRender/zrfCameraDependentObject.h"

namespace zrf {
class Camera;
}

namespace orv {
namespace vis {

class ViewPrivate;

// Re-applies a camera to the clipping planes of all the view's models, for renderings that draw
// the models through a camera of their own (the drop shadow's).
class CamDepClippingUpdateHelper : public zrf::CameraDependentObject
{
public:
    // viewPrivate: the view's private part; it clears the pointer first thing when it goes.
    explicit CamDepClippingUpdateHelper(ViewPrivate* viewPrivate);
    ~CamDepClippingUpdateHelper() override;

    // Every model of the view, in order, gets the camera; nothing once the view is gone.
    void updateFromCamera(const zrf::Camera& camera) override;

    ViewPrivate* m_viewPrivate;
};

} // namespace vis
} // namespace orv
