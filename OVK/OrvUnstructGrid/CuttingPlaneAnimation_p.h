#pragma once

#include "OrvUnstructGrid/UnstructGridModel.h"

#include "OrvCore/PtrRef.h"

#include <cstddef>

namespace orv {
namespace ug {

// Private part of CuttingPlaneAnimation: the model (held), the animated plane's index, the frame count
// and the distance the plane moves per frame.
class CuttingPlaneAnimationPrivate
{
public:
    // Asserts that the model holds a plane at the index; 30 frames, the distance from the model's
    // bounding box (0 for an empty box).
    CuttingPlaneAnimationPrivate(UnstructGridModel* model, size_t cuttingPlaneIndex);

    // The frames of the animation; an error logged and no frame changed when the plane is missing or its
    // normal has no length.
    void generateAnimation();

    PtrRef<UnstructGridModel> m_model;
    size_t m_cuttingPlaneIndex;
    size_t m_frameCount = 30;
    double m_perFrameDistance = 0.0;
};

} // namespace ug
} // namespace orv
