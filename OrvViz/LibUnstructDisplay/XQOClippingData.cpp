/*
 * Merges stored cutting planes, view planes and an optional extra plane into one list, kept in
 * parallel in the uniform controller and the fixed-function state. Each update clears both
 * targets, refills them in the same order and counts the planes offered, so that a surplus can be
 * reported. The shared objects are created once and refilled in place, so effects can hold on to
 * them across updates. The camera is applied in a separate step, which belongs after an update.
 */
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

void XQClippingData::addPlanes(const zrf::ClipPlaneSet& planes, size_t* offered)
{
    // Only the first planes up to the limit are taken; the others are counted, not visited.
    const size_t count = planes.planeCount();
    // The controller's count stands for both targets, which works because they are cleared and
    // filled together. With 8 stored and 7 view planes, 4 view planes are taken and 15 are
    // counted.
    for (size_t i = 0; i < count && m_controller->planeCount() < MAX_CLIP_PLANES; ++i) {
        m_controller->addPlane(planes.plane(i));
        m_renderStateClipPlanesFF->addPlane(planes.plane(i));
    }
    *offered += count;
}

void XQClippingData::addPlane(const zrf::Plane& plane, size_t* offered)
{
    if (m_controller->planeCount() < MAX_CLIP_PLANES) {
        m_controller->addPlane(plane);
        m_renderStateClipPlanesFF->addPlane(plane);
    }
    // Counts a dropped plane too; otherwise the total could not show that the limit was passed.
    ++*offered;
}

void XQClippingData::warnWhenTooMany(size_t offered)
{
    // Only the previous update's count is remembered: 15, 15 warns once, but 15, 10, 15 warns
    // twice.
    if (offered > MAX_CLIP_PLANES && offered != m_warnedOfferedCount) {
        zrf::Logger* logger = zrf::LogManager::instance()->logger("orv.zrf.unstruct");
        ZRF_LOG_WARNING(logger, zrf::String("Too many clip planes (%1), only the first 12 are used")
                                    .arg(static_cast<int>(offered)));
    }
    m_warnedOfferedCount = offered;
}

void XQClippingData::updateWithNoViewClipping()
{
    m_controller->clear();
    m_renderStateClipPlanesFF->removeAllPlanes();
    size_t offered = 0;
    addPlanes(*m_storedPlanes, &offered);
    m_controller->setMustBeBehindAllPlanesToClip(m_storedPlanes->mustBeBehindAllPlanesToClip());
    warnWhenTooMany(offered);
}

void XQClippingData::updateWithViewClipping(UpdateOperation operation, const zrf::ClipPlaneSet& viewPlanes,
                                            const zrf::Plane* extraPlane)
{
    m_controller->clear();
    m_renderStateClipPlanesFF->removeAllPlanes();
    size_t offered = 0;
    if (operation == APPEND) {
        addPlanes(*m_storedPlanes, &offered);
        m_controller->setMustBeBehindAllPlanesToClip(m_storedPlanes->mustBeBehindAllPlanesToClip());
    }
    // Stored planes go in first, so beyond the limit the view planes and the extra plane are the
    // ones dropped.
    addPlanes(viewPlanes, &offered);
    if (extraPlane) {
        addPlane(*extraPlane, &offered);
    }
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
