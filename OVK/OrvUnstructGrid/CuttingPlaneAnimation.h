#pragma once

#include "OrvCore/PimplPointerHolder.h"

#include <cstddef>

namespace orv {
namespace ug {

class CuttingPlaneAnimationPrivate;
class UnstructGridModel;

// Turns a grid model's frames into an animation in which one cutting plane moves along its normal by a
// fixed distance per frame: frame 0 shows the plane as set, frame i the plane moved by i distances. All
// frames show the state of the model's first frame. The generated frames stay in the model's frame set
// (the next update of the visualization replaces them).
//
// Holds a reference to the model while it exists.
class CuttingPlaneAnimation
{
public:
    // model must not be null and cuttingPlaneIndex must be below model->cuttingPlaneCount() (assertions).
    // 30 frames; the per-frame distance is the length of the extent of the model's bounding box now,
    // divided by 30.
    CuttingPlaneAnimation(UnstructGridModel* model, size_t cuttingPlaneIndex);
    ~CuttingPlaneAnimation();
    CuttingPlaneAnimation(const CuttingPlaneAnimation&) = delete;
    CuttingPlaneAnimation& operator=(const CuttingPlaneAnimation&) = delete;

    size_t frameCount() const;
    // Must be above 0 (assertion; the count then stays). The distance is not recomputed.
    void setFrameCount(size_t frameCount);
    double perFrameDistance() const;
    // Stored as given.
    void setPerFrameDistance(double distance);

    // Rebuilds the model's frames: frameCount() frames, each a copy of the first frame showing the plane
    // moved along its normalised normal. A plane missing at the index or a normal of zero length logs an
    // error and changes no frame.
    void generateAnimation();

private:
    internal::PimplPointerHolder<CuttingPlaneAnimationPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
