/*
 * Wraps one XQZrfFrameSetModel for drawing in a view: frameSetModel() and internal_zrfModel() hand
 * out the same object, so what a test changes through the first is what the view draws through the
 * second.
 */
#include "FrameSetViewModel.h"

#include "OrvCore/Convert.h"

#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOZrfFrameSetModel.h"

namespace orv {
namespace qt {
namespace test {

FrameSetViewModel::FrameSetViewModel(XQFrameSet* frameSet) : m_frameSetModel(new XQZrfFrameSetModel(frameSet))
{
    m_frameSetModel->setFrameIndex(0);
    m_frameSetModel->updateBoundingBoxesRecursive();
}

FrameSetViewModel::~FrameSetViewModel()
{
}

XQZrfFrameSetModel* FrameSetViewModel::frameSetModel()
{
    return m_frameSetModel.p();
}

BoundingBox FrameSetViewModel::boundingBox()
{
    // The boxes are computed again on each call, because a caller may have changed the frame or
    // its parts through frameSetModel() since the constructor computed them.
    m_frameSetModel->updateBoundingBoxesRecursive();
    return Convert::toBoundingBox(m_frameSetModel->boundingBox());
}

zrf::Model* FrameSetViewModel::internal_zrfModel()
{
    return m_frameSetModel.p();
}

bool FrameSetViewModel::internal_detectAndConfigureViewClippingInModel(const vis::View& /*view*/, zrf::OpenGLContext* /*oglContext*/)
{
    return false;
}

void FrameSetViewModel::internal_applyViewClippingPlanesBeforeRendering(const zrf::ClipPlaneSet* /*clipPlanes*/,
                                                                        const zrf::Plane* /*shadowPlane*/)
{
}

void FrameSetViewModel::internal_applyCameraTransformationToClippingPlanes(const zrf::Camera& /*camera*/)
{
}

} // namespace test
} // namespace qt
} // namespace orv
