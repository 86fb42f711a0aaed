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
#include "LibUnstructDisplay/XQOOutOfMemoryLog.h"
#include "LibUnstructDisplay/XQOWorkBudget.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace orv {
namespace ug {

namespace {

// Made at start-up, so that logging it asks for no more than the log's record.
const zrf::String ANIMATION_OUT_OF_MEMORY("Out of memory making the frames of the cutting-plane animation: the "
                                          "animation is refused and the model keeps its frames.");

} // namespace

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
    // The frames are made aside and put in only once all of them are: where memory runs out on the way, the
    // animation is refused whole and the model keeps the frames it showed.
    const int64_t charged = charge->Get();
    std::vector<std::unique_ptr<XQFrame>> frames;
    try
    {
        charge->Set(budget, XQWorkBudget::FrameUnits(static_cast<int64_t>(m_frameCount), frameBytes));
        frames.reserve(m_frameCount - 1);
        for (size_t i = 1; i < m_frameCount; ++i)
        {
            // The clone shares the base frame's part data; only the moved plane is computed in it.
            std::unique_ptr<XQFrame> clone(pBaseFrame->Clone());
            XQCutPlaneParameters moved(*pBaseParams);
            const double factor = static_cast<double>(i);
            moved.SetPos(XQVector(base.x + factor * step.x, base.y + factor * step.y, base.z + factor * step.z));
            // With the base's version, the frame's next update from the unmoved manager entry keeps it; the frame
            // keeps the moved plane as its own, so that a cut that ran out of memory is computed again at this
            // frame's place, not at the unmoved one.
            moved.SetVersion(pBaseParams->GetVersion());
            clone->SetOwnCutPlane(moved);
            XQCutPlaneParametersPtrArray list;
            if (list.Add(&moved) < 0) throw std::bad_alloc();
            clone->UpdateCutPlanes(list, true, nullptr);
            frames.push_back(std::move(clone));
        }
        // Growing the frame set's array changes nothing where it runs out; what follows takes no memory.
        frameSet->SetNumFrames(static_cast<int>(m_frameCount));
    }
    catch (std::bad_alloc const&)
    {
        frames.clear();
        try
        {
            charge->Set(budget, charged);
        }
        catch (std::bad_alloc const&)
        {
            // The charge of the frames the model keeps could not be put back: the account holds less than them.
        }
        XQOutOfMemoryLog::Error(model->logger(), ANIMATION_OUT_OF_MEMORY);
        return;
    }
    for (size_t i = 1; i < m_frameCount; ++i) frameSet->SetFrame(static_cast<int>(i), frames[i - 1].release());
    // A shown frame beyond the new count would name a frame that is gone: frame 0 is shown instead.
    const size_t shown = model->currentFrameIndex();
    if (shown != UNDEFINED_SIZE_T && shown >= m_frameCount) model->setCurrentFrameIndex(0);
}

} // namespace ug
} // namespace orv
