#pragma once

// A view model over a frame-set model: the frame set's current frame drawn in a view, for the widget's
// picture tests and frame-rate benchmark. It takes no part in view clipping.

#include "OrvVisualization/Model.h"

#include "LibCore/zrfRef.h"

class XQFrameSet;
class XQZrfFrameSetModel;

namespace orv {
namespace qt {
namespace test {

class FrameSetViewModel : public vis::Model
{
public:
    // Shows frame 0 of the frame set.
    explicit FrameSetViewModel(XQFrameSet* frameSet);
    ~FrameSetViewModel() override;

    XQZrfFrameSetModel* frameSetModel();

    BoundingBox boundingBox() override;
    zrf::Model* internal_zrfModel() override;
    bool internal_detectAndConfigureViewClippingInModel(const vis::View& view, zrf::OpenGLContext* oglContext) override;
    void internal_applyViewClippingPlanesBeforeRendering(const zrf::ClipPlaneSet* clipPlanes, const zrf::Plane* shadowPlane) override;
    void internal_applyCameraTransformationToClippingPlanes(const zrf::Camera& camera) override;

private:
    zrf::ref<XQZrfFrameSetModel> m_frameSetModel;
};

} // namespace test
} // namespace qt
} // namespace orv
