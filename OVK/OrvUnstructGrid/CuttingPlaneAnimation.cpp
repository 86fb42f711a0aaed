/*
 * Checks the arguments of the public animation calls and hands them to the private object, which
 * keeps the settings and builds the frames. Setters just store values, so the model's frames stay
 * as they are until generateAnimation() runs.
 */
#include "OrvUnstructGrid/CuttingPlaneAnimation.h"

#include "OrvUnstructGrid/CuttingPlaneAnimation_p.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "LibCore/zrfAssert.h"

namespace orv {
namespace ug {

namespace {

UnstructGridModel* cuttingPlaneAnimationCheckedModel(UnstructGridModel* model, size_t cuttingPlaneIndex)
{
    ZRF_ASSERT_MSG(model, "The model parameter cannot be NULL");
    if (!model) return nullptr;
    ZRF_ASSERT_MSG(cuttingPlaneIndex < model->cuttingPlaneCount(), "Illegal cutting plane index");
    // A bad index still passes the model on; generateAnimation() looks the index up again and
    // stops if no plane has it.
    return model;
}

} // namespace

CuttingPlaneAnimation::CuttingPlaneAnimation(UnstructGridModel* model, size_t cuttingPlaneIndex)
    : m_pimpl(new CuttingPlaneAnimationPrivate(cuttingPlaneAnimationCheckedModel(model, cuttingPlaneIndex), cuttingPlaneIndex))
{
}

CuttingPlaneAnimation::~CuttingPlaneAnimation()
{
}

size_t CuttingPlaneAnimation::frameCount() const
{
    return m_pimpl->m_frameCount;
}

void CuttingPlaneAnimation::setFrameCount(size_t frameCount)
{
    ZRF_ASSERT_MSG(frameCount > 0, "Frame count cannot be 0");
    if (frameCount == 0) return;
    // The distance stays, so the travel grows: going from 30 to 60 frames moves the last plane 59
    // steps instead of 29.
    m_pimpl->m_frameCount = frameCount;
}

double CuttingPlaneAnimation::perFrameDistance() const
{
    return m_pimpl->m_perFrameDistance;
}

void CuttingPlaneAnimation::setPerFrameDistance(double distance)
{
    m_pimpl->m_perFrameDistance = distance;
}

void CuttingPlaneAnimation::generateAnimation()
{
    m_pimpl->generateAnimation();
}

} // namespace ug
} // namespace orv
