#include "OrvVisualization/MarkupClippingData.h"

#include "LibRender/zrfClipPlaneSet.h"
#include "LibRender/zrfClippingUniformSetController.h"
#include "LibRender/zrfRenderState_FF.h"

namespace orv {
namespace vis {

MarkupClippingData::MarkupClippingData()
    : m_clipPlaneSet(new zrf::ClipPlaneSet), m_uniformSetController(new zrf::ClippingUniformSetController),
      m_renderStateClipPlanes(new zrf::RenderStateClipPlanes_FF)
{
}

MarkupClippingData::~MarkupClippingData() = default;

void MarkupClippingData::configureFromViewClipping(const zrf::ClipPlaneSet& planes)
{
    *m_clipPlaneSet = planes;
    m_uniformSetController->setFromClipPlaneSet(planes);
    m_renderStateClipPlanes->removeAllPlanes();
    for (size_t i = 0; i < planes.planeCount(); ++i) m_renderStateClipPlanes->addPlane(planes.plane(i));
}

void MarkupClippingData::applyCameraTransformationToUniforms(const zrf::Camera& camera)
{
    m_uniformSetController->updateUniformSet(camera);
}

zrf::UniformSet* MarkupClippingData::sharedUniformSet()
{
    return m_uniformSetController->uniformSet();
}

zrf::RenderStateClipPlanes_FF* MarkupClippingData::sharedRenderStateClipPlanes_FF()
{
    return m_renderStateClipPlanes.p();
}

const zrf::ClipPlaneSet* MarkupClippingData::sharedClipPlaneSet() const
{
    return m_clipPlaneSet.p();
}

} // namespace vis
} // namespace orv
