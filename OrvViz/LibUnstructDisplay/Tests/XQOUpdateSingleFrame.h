#pragma once

#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPart.h"

#include "LibCore/zrfAtomicCounter.h"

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
