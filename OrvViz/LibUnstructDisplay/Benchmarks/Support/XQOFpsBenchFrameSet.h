#pragma once

// The frame set of the frame-rate benchmarks: one frame with one part over nx x ny x nz unit hexahedra
// (FemTestModels::CreateHexahedronBlockPart) scaled by 1 / max(nx, ny, nz), with the per-node scalar
// f = sin(2 pi x) cos(2 pi y) + z shown as smooth fringes over [-1, 2], optionally with element mesh lines, built
// in memory by the per-part update and the render parts.

#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Base/XQResultID.h"

class XQFrameSet;

namespace zrf {
class OpenGLCapabilities;
}

// The result ID of the scalar.
extern const XQResultID FPS_BENCH_SCALAR;

// The frame set for a context's capabilities.
zrf::ref<XQFrameSet> FpsBenchFrameSet(const zrf::OpenGLCapabilities& caps, int nx, int ny, int nz, bool mesh);
