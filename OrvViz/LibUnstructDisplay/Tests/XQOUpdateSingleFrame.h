#pragma once

#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPart.h"

#include "LibCore/zrfAtomicCounter.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Tests/FemTestModels.h"

#include <limits>
#include <memory>
#include <vector>

// Builds the visual parts of a frame's one part on the calling thread, with the crease and outline angles a
// frame-set update uses by default, then lets the part make its rendering parts.
inline void XQOUpdateSingleFrame(XQFrameSet* frameSet, XQFrame* frame, XQPart* part, XQFrameSetPartAttributes* attributes)
{
    std::vector<std::unique_ptr<zrf::AtomicCounter>> store;
    zrf::AtomicCounter* counters[10];
    for (int c = 0; c < 10; ++c) {
        store.emplace_back(new zrf::AtomicCounter(0));
        counters[c] = store.back().get();
    }
    XQUpdateFrameVizPartsFunctor update;
    update.generator = frameSet->GetGenerator();
    update.frame = frame;
    update.frameSet = frameSet;
    update.counters = counters;
    update.normalEdgeThreshold = 60.0 * 3.14159265358979 / 180.0;
    update.outlineCreaseAngle = update.normalEdgeThreshold;
    update.maxOutlineCreaseAngle = std::numeric_limits<double>::max();
    update(0, 1);
    part->UpdateZrfParts(frameSet, attributes, nullptr, 0);
}

// A frame set of one frame whose one visible part, without displacements, is a block of nx x ny x nz hexahedra
// of edge `edge` from the origin. `configure` sets the part's attributes first; the part's visual parts are not
// built yet (XQOUpdateSingleFrame builds them).
template <typename Configure>
zrf::ref<XQFrameSet> XQOBlockFrameSet(const zrf::OpenGLCapabilities& capabilities, int nx, int ny, int nz, double edge,
                                      Configure&& configure)
{
    zrf::ref<XQFrameSet> frameSet = new XQFrameSet;
    frameSet->ConfigureRenderingCapabilities(capabilities);
    frameSet->SetNumParts(1);
    XQFrameSetPartAttributes* attributes = frameSet->GetPartAttributes(0);
    attributes->GetPartAttributes().SetVisible(true);
    attributes->GetPartAttributes().SetDisplacements(false);
    configure(attributes);
    frameSet->SetNumFrames(1);
    frameSet->SetFrame(0, new XQFrame);
    XQFrame* frame = frameSet->GetFrame(0);
    frame->SetNumParts(1);
    zrf::ref<XQDataFEMPart> dataPart = FemTestModels::CreateHexahedronBlockPart(nx, ny, nz, 1, edge);
    auto* part = new XQPart;
    part->SetID(XQPartInstanceID(-1, 0, 0, 1));
    frame->SetPart(0, part);
    part->SetDataPart(dataPart.p());
    part->SetNodes(dataPart->GetNodes());
    return frameSet;
}
