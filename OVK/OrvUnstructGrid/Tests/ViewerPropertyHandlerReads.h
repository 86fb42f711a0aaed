#pragma once

// Every getter of a viewer set read once, as the view-handler tests and the property-set fuzzer do to check that
// no value of a file reaches an assertion or a crash through them.

#include "OrvUnstructGrid/ViewerPropertyHandler.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/Str.h"

inline void ugTestReadEveryViewerValue(const orv::ug::ViewerPropertyHandler& handler)
{
    handler.defaultFramesPerSecond();
    handler.firstFrameDelay();
    handler.lastFrameDelay();
    handler.numberOfParticleTraceAnimationSteps();
    handler.hasStartAnimation();
    handler.haloColor();
    handler.animatedCuttingPlaneIndex();
    handler.animatedCuttingPlaneNumberOfFrames();
    handler.animatedCuttingPlaneDistancePerFrame();
    handler.viewTitle();
}
