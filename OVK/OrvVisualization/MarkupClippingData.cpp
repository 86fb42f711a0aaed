#include "OrvVisualization/MarkupClippingData.h"

#include "LibRender/zrfClipPlaneSet.h"
#include "LibRender/zrfClippingUniformSetController.h"
#include "LibRender/zrfRenderState_FF.h"

#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfString.h"

namespace orv {
namespace vis {

MarkupClippingData::MarkupClippingData()
    : m_clipPlaneSet(new zrf::ClipPlaneSet), m_uniformSetController(new zrf::ClippingUniformSetController),
      m_renderStateClipPlanes(new zrf::RenderStateClipPlanes_FF)
{
}

MarkupClippingData::~MarkupClippingData() = default;

void MarkupClippingData::configureFromViewClipping(const zrf::ClipPlaneSet& planes, const zrf::Plane* extraPlane)
{
    // A view may hold any number of planes, the shaders clip with at most twelve: the parts and the labels'
    // anchor tests take the first twelve alike, and the view's drawing goes on. This runs before every frame, so
    // the shared set is refilled in place (the labels hold it) and the planes beyond the twelve are not visited.
    const size_t limit = static_cast<size_t>(zrf::ClippingUniformSetController::MAX_NUM_CLIPPING_PLANES);
    const size_t count = planes.planeCount() + (extraPlane ? 1 : 0);
    m_clipPlaneSet->clear();
    for (size_t i = 0; i < planes.planeCount() && m_clipPlaneSet->planeCount() < limit; ++i) m_clipPlaneSet->addPlane(planes.plane(i));
    if (extraPlane && m_clipPlaneSet->planeCount() < limit) m_clipPlaneSet->addPlane(*extraPlane);
    m_clipPlaneSet->setMustBeBehindAllPlanesToClip(planes.mustBeBehindAllPlanesToClip());
    // Once for each count offered, not on every frame.
    if (count > limit && count != m_offeredPlaneCount)
    {
        zrf::Logger* logger = ZRF_LOGGER(zrf::String("orv.comp.Visualization"));
        ZRF_LOG_WARNING(logger, zrf::String("Too many clip planes (%1), only the first 12 are used").arg(static_cast<int>(count)));
    }
    m_offeredPlaneCount = count;
    m_uniformSetController->setFromClipPlaneSet(*m_clipPlaneSet);
    m_renderStateClipPlanes->removeAllPlanes();
    for (size_t i = 0; i < m_clipPlaneSet->planeCount(); ++i) m_renderStateClipPlanes->addPlane(m_clipPlaneSet->plane(i));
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
