#include "LibUnstructDisplay/XQOClippingData.h"

#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibRender/zrfCameraDependentObject.h"
#include "LibRender/zrfClipPlaneSet.h"
#include "LibRender/zrfClippingUniformSetController.h"
#include "LibRender/zrfRenderState_FF.h"

XQClippingData::XQClippingData()
    : m_storedPlanes(new zrf::ClipPlaneSet), m_controller(new zrf::ClippingUniformSetController),
      m_renderStateClipPlanesFF(new zrf::RenderStateClipPlanes_FF)
{
    m_cameraDependentUpdater = m_controller->wrappedAsCameraDependentObject();
}

XQClippingData::~XQClippingData()
{
    m_cameraDependentUpdater = nullptr;
    m_renderStateClipPlanesFF = nullptr;
    m_controller = nullptr;
    m_storedPlanes = nullptr;
}

void XQClippingData::storeCuttingPlaneClipPlanes(const zrf::ClipPlaneSet& planes)
{
    *m_storedPlanes = planes;
}

bool XQClippingData::isStoredCuttingPlaneClippingBounded() const
{
    return m_storedPlanes->planeCount() > 1 && m_storedPlanes->mustBeBehindAllPlanesToClip();
}

void XQClippingData::addPlanes(const zrf::ClipPlaneSet& planes, unsigned int* offered)
{
    for (size_t i = 0; i < planes.planeCount(); ++i) {
        ++*offered;
        if (m_controller->planeCount() < MAX_CLIP_PLANES) {
            m_controller->addPlane(planes.plane(i));
            m_renderStateClipPlanesFF->addPlane(planes.plane(i));
        }
    }
}

void XQClippingData::warnWhenTooMany(unsigned int offered) const
{
    if (offered > MAX_CLIP_PLANES) {
        zrf::Logger* logger = zrf::LogManager::instance()->logger("orv.zrf.unstruct");
        ZRF_LOG_WARNING(logger, zrf::String("Too many clip planes (%1), only the first 12 are used")
                                    .arg(static_cast<int>(offered)));
    }
}

void XQClippingData::updateWithNoViewClipping()
{
    m_controller->clear();
    m_renderStateClipPlanesFF->removeAllPlanes();
    unsigned int offered = 0;
    addPlanes(*m_storedPlanes, &offered);
    m_controller->setMustBeBehindAllPlanesToClip(m_storedPlanes->mustBeBehindAllPlanesToClip());
    warnWhenTooMany(offered);
}

void XQClippingData::updateWithViewClipping(UpdateOperation operation, const zrf::ClipPlaneSet& viewPlanes)
{
    m_controller->clear();
    m_renderStateClipPlanesFF->removeAllPlanes();
    unsigned int offered = 0;
    if (operation == APPEND) {
        addPlanes(*m_storedPlanes, &offered);
        m_controller->setMustBeBehindAllPlanesToClip(m_storedPlanes->mustBeBehindAllPlanesToClip());
    }
    addPlanes(viewPlanes, &offered);
    if (operation == REPLACE) {
        m_controller->setMustBeBehindAllPlanesToClip(viewPlanes.mustBeBehindAllPlanesToClip());
    }
    warnWhenTooMany(offered);
}

void XQClippingData::applyCameraTransformationToUniforms(const zrf::Camera& camera)
{
    m_controller->updateUniformSet(camera);
}

zrf::UniformSet* XQClippingData::sharedUniformSet()
{
    return m_controller->uniformSet();
}
