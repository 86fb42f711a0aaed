#pragma once

// The road's meter for a test program: the memory the process takes, counted through the program's allocation
// and held-bytes hooks (LibCore/Tests/Support/zrfAllocationHook.h), on every thread, and the drawing it asks of
// OpenGL through a counting backend (RoadCountingBackend), when the program draws through one, and the work it does
// on the file's data by the program's own work count (zrf::WorkCounter).

#include "ApplicationRoadSteps.h"

#include "PlatformIntegration/Qt/OpenGLFunctionsBackend_qt5.h"

namespace approad {

// The process's one meter; null when the hooks cannot be installed (the program counts nothing).
RoadCostMeter* roadHeapMeter();

// The OpenGL functions of a test program whose drawing the meter counts: every draw call, and every vertex it
// draws, is a unit of the work of the step that asked for it.
class RoadCountingBackend : public orv::qt::OpenGLFunctionsBackend_qt5
{
public:
    void glDrawArrays(unsigned int mode, int first, int count) override;
    void glDrawElements(unsigned int mode, int count, unsigned int type, const void* indices) override;
    void glDrawRangeElements(unsigned int mode, unsigned int start, unsigned int end, int count, unsigned int type,
                             const void* indices) override;
};

} // namespace approad
