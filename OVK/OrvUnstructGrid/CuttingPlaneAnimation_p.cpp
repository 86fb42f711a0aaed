#include "OrvUnstructGrid/CuttingPlaneAnimation_p.h"

#include "OrvUnstructGrid/CuttingPlane.h"
#include "OrvUnstructGrid/UnstructGridModel_p.h"

#include "OrvCore/BoundingBox.h"
#include "OrvCore/Constants.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogger.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOWorkBudget.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace orv {
namespace ug {

CuttingPlaneAnimationPrivate::CuttingPlaneAnimationPrivate(UnstructGridModel* model, size_t cuttingPlaneIndex)
    : m_model(model), m_cuttingPlaneIndex(cuttingPlaneIndex)
{
    if (!model) return;
    const CuttingPlane* cuttingPlane =
        cuttingPlaneIndex < model->cuttingPlaneCount() ? model->cuttingPlane(cuttingPlaneIndex) : nullptr;
    ZRF_ASSERT(cuttingPlane);
    const BoundingBox box = model->boundingBox();
    if (box.isValid()) m_perFrameDistance = box.extent().length() / static_cast<double>(m_frameCount);
}

void CuttingPlaneAnimationPrivate::generateAnimation()
{
    if (m_model.isNull()) return;
    UnstructGridModelPrivate* model = m_model->internal_private();
    XQFrameSet* frameSet = model->xqFrameSet();
    XQFrame* pBaseFrame = frameSet->GetNumFrames() > 0 ? frameSet->GetFrame(0) : nullptr;
    if (!pBaseFrame)
    {
        // The model shows no frame when its state could not be loaded: there is nothing to move the plane in.
        ZRF_LOG_ERROR(model->logger(), zrf::String("pBaseFrame: the model shows no frame to move a cutting plane in"));
        return;
    }
    XQCutPlaneManager* manager = frameSet->GetCutPlaneManager();
    const XQCutPlaneParameters* pBaseParams =
        m_cuttingPlaneIndex < static_cast<size_t>(manager->GetNumPlanes())
            ? manager->GetParameters(static_cast<int>(m_cuttingPlaneIndex))
            : nullptr;
    ZRF_ASSERT_RETURN(pBaseParams);

    // Moving along a normal of no length would put the plane at NaN in every frame.
    XQVector step = pBaseParams->GetNormal();
    const double length = step.Length();
    if (!(length > 0.0) || !std::isfinite(length))
    {
        ZRF_LOG_ERROR(model->logger(), zrf::String("Cannot animate a cutting plane whose normal has zero length"));
        return;
    }
    step *= m_perFrameDistance / length;
    const XQVector base = pBaseParams->GetPos();

    // Every frame holds the base frame's parts and a section of its own: the count is bounded by the memory
    // those frames hold on this model.
    // The frames draw from the model's one account, beside every other count it holds.
    const XQFrameWork work = XQWorkBudget::ModelWork(*pBaseFrame);
    const int64_t frameBytes = XQWorkBudget::SectionFrameBytes(work);
    XQWorkCharge* charge = frameSet->GetOwnWorkCharge(XQWorkBudget::FRAMES);
    XQWorkBudget* budget = frameSet->GetWorkBudget();
    const int64_t maxFrames = XQWorkBudget::FramesOfUnits(charge->Left(budget, work), frameBytes);
    if (m_frameCount > static_cast<size_t>(maxFrames))
    {
        const zrf::String message("The cutting-plane animation asks for %1 frames of %2 bytes each; a model of this "
                                  "size is animated in at most %3 frames. The frame count is refused: the cutting "
                                  "plane is not animated.");
        ZRF_LOG_ERROR(model->logger(), message.arg(static_cast<unsigned long>(m_frameCount))
                                           .arg(static_cast<long>(frameBytes))
                                           .arg(static_cast<long>(maxFrames)));
        return;
    }
    charge->Set(budget, XQWorkBudget::FrameUnits(static_cast<int64_t>(m_frameCount), frameBytes));
    frameSet->SetNumFrames(static_cast<int>(m_frameCount));
    for (size_t i = 1; i < m_frameCount; ++i)
    {
        // The clone shares the base frame's part data; only the moved plane is computed in it.
        XQFrame* clone = pBaseFrame->Clone();
        XQCutPlaneParameters moved(*pBaseParams);
        const double factor = static_cast<double>(i);
        moved.SetPos(XQVector(base.x + factor * step.x, base.y + factor * step.y, base.z + factor * step.z));
        // With the base's version, the frame's next update from the unmoved manager entry keeps it; the frame
        // keeps the moved plane as its own, so that a cut that ran out of memory is computed again at this
        // frame's place, not at the unmoved one.
        moved.SetVersion(pBaseParams->GetVersion());
        frameSet->SetFrame(static_cast<int>(i), clone);
        clone->SetOwnCutPlane(moved);
        XQCutPlaneParametersPtrArray list;
        list.Add(&moved);
        clone->UpdateCutPlanes(list, true, nullptr);
    }
    // A shown frame beyond the new count would name a frame that is gone: frame 0 is shown instead.
    const size_t shown = model->currentFrameIndex();
    if (shown != UNDEFINED_SIZE_T && shown >= m_frameCount) model->setCurrentFrameIndex(0);
}

} // namespace ug
} // namespace orv
