#include "LibUnstructDisplay/XQOWorkBudget.h"

#include "LibRender/zrfDrawable.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOMirrorHandler.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOVizPartBundle.h"
#include "LibUnstructDisplay/XQOZrfPartOptimizer.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"

#include <algorithm>

XQFrameWork XQWorkBudget::FrameWork(const XQFrame& frame)
{
    XQFrameWork work;
    // The render parts as the frame's render model takes them: each visible part's own, and the batches of the
    // part optimiser when the frame set batches the parts.
    zrf::ref<zrf::ModelBasicList> drawn = new zrf::ModelBasicList;
    for (int i = 0; i < frame.GetNumParts(); ++i) {
        const XQPart* part = frame.GetPart(i);
        if (!part) {
            continue;
        }
        ++work.parts;
        work.elements += std::max(0, part->GetNumElements());
        if (const XQVizDataVertices* vertices = part->GetVizDataVertices()) {
            work.vertices += static_cast<int64_t>(vertices->totalVertexCount());
        }
        const XQFrameSetPartAttributes* attributes = part->GetPartAttributes();
        if (attributes && attributes->GetPartAttributes().GetVisible()) {
            part->AppendVisiblePartsToModel(drawn.p());
        }
    }
    if (frame.GetParent() && frame.GetParent()->GetOptimizeZrfParts()) {
        frame.GetPartOptimizer()->AppendPartsToModel(drawn.p());
    }
    for (size_t k = 0; k < drawn->partCount(); ++k) {
        const zrf::Part* renderPart = drawn->part(k);
        const zrf::Drawable* drawable = renderPart ? renderPart->drawable() : nullptr;
        ++work.renderParts;
        if (drawable) {
            work.triangles += static_cast<int64_t>(drawable->faceCount());
        }
    }
    return work;
}

int64_t XQWorkBudget::MirrorCopies(const XQMirrorHandler& handler)
{
    if (!handler.GetMirrorDrawing()) {
        return 0;
    }
    XQMatrix4 master;
    const int64_t passes = std::max(0, handler.GetNumRepeats());
    return handler.GetMasterPlaneMatrix(&master) ? 2 * (passes + 1) - 1 : passes;
}

int64_t XQWorkBudget::CopyUnits(const XQFrameWork& work)
{
    return std::max<int64_t>(1, work.renderParts) * RENDER_PART_UNITS + work.triangles +
           work.elements / ELEMENTS_PER_UNIT;
}

bool XQWorkBudget::MirrorCopiesFit(int64_t copies, const XQFrameWork& work)
{
    return copies <= MIRROR_COPY_UNITS / CopyUnits(work);
}

int64_t XQWorkBudget::FrameBytes(const XQFrameWork& work, bool ownVertices)
{
    return FrameBytes(work.parts, ownVertices ? work.vertices : 0);
}

int64_t XQWorkBudget::FrameBytes(int64_t parts, int64_t vertices)
{
    return std::max(FRAME_BYTES_MINIMUM, std::max<int64_t>(0, parts) * PART_FRAME_BYTES +
                                             std::max<int64_t>(0, vertices) * VERTEX_FRAME_BYTES);
}

int64_t XQWorkBudget::SectionFrameBytes(const XQFrameWork& work)
{
    return FrameBytes(work, true) + work.elements * SECTION_ELEMENT_BYTES;
}

int64_t XQWorkBudget::MaxFrames(int64_t frameBytes)
{
    return std::max<int64_t>(1, ANIMATION_BYTES / std::max<int64_t>(1, frameBytes));
}
