#pragma once

// A frame set of one frame whose parts tile a cube in a swirling flow, shared by the trace tests and benchmarks:
// partsPerEdge^3 parts side by side, each a block of cellsPerPart^3 unit hexahedra on a node block of its own, over
// [0, n]^3 with n = partsPerEdge * cellsPerPart (part p, 0-based and x fastest, has ID p + 1). The node vector
// result TRACE_VELOCITY swirls about the cube's vertical axis and rises: (-(y - n/2), x - n/2, 0.25). 10 and 1 give a
// thousand parts of one hexahedron; 1 and 10 one part of the same thousand hexahedra. Nothing here uses GoogleTest.

#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Base/XQResultID.h"

#include <vector>

class XQDataInterface;
class XQDatabase;
class XQFrame;
class XQFrameSet;
class XQParticleTraceGroup;
class XQVector;

namespace many_parts_trace {

const XQResultID TRACE_VELOCITY(3, -1);

struct Model
{
    Model(int partsPerEdge, int cellsPerPart);
    ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    /// Adds a group of the seeds following TRACE_VELOCITY, up to maxPoints points each way.
    XQParticleTraceGroup* AddGroup(const std::vector<XQVector>& seeds, int maxPoints);
    XQFrame* Frame() const;

    int edge;
    zrf::ref<XQDatabase> database;
    zrf::ref<XQFrameSet> frameSet;
};

/// A reader that reads nothing, for a database whose frames the test or benchmark builds itself.
XQDataInterface* NewEmptyReader();

/// count seeds spread over [0.5, n - 0.5]^3 by a fixed sequence.
std::vector<XQVector> Seeds(int count, double n);

} // namespace many_parts_trace
