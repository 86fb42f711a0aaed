#pragma once

#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"

#include <cstdint>

class XQCutPlaneAttributes;
class XQFrame;
class XQFrameSet;

/// What the cutting planes of a frame are cut over and what their render parts are built with, gathered once for
/// an update of the frame's planes. A plane whose parameters kept their version and whose cut digest is the one
/// it was cut with keeps its cut; while its build digest is also the same it keeps its render parts. So a display
/// update that changes nothing a plane depends on (a click on the case, a pick, another frame shown and left)
/// costs nothing per plane, and a new state, new parts or nodes cut it once.
class XQFrameCutPlaneInputs
{
public:
    /// Gathers the frame's side: its state, type, mode-shape factor and index in its frame set (frameIndex), every
    /// part slot's part, data part, elements, nodes (undisplaced, displaced, the ones drawn; block and version),
    /// transformation, visibility and element flags, the state's per-part results that the planes map, and the
    /// frame set's settings a cut reads (undeformed model, mirror copies drawn, element-visibility mask, mode-shape
    /// settings); and, for the render parts, the frame set's factories, buffer use and which planes clip. Throws
    /// std::bad_alloc when memory runs out.
    XQFrameCutPlaneInputs(XQFrame& frame, const XQCutPlaneParametersPtrArray& parameters, int frameIndex);

    /// The plane's cut digest: the frame's side, with what the plane's own display attributes and vector settings
    /// change in its cut (a line or outline draw style maps per node; vectors in local coordinates or used as
    /// displacements).
    uint64_t Cut(const XQCutPlaneParameters& parameters, const XQCutPlaneAttributes* attributes) const;
    /// The plane's build digest: the frame set's side, with the plane's display attributes, the legends and
    /// scalar settings of the results it maps and draws contour lines of, and the settings of its vectors.
    uint64_t Build(const XQCutPlaneParameters& parameters, const XQCutPlaneAttributes* attributes) const;

private:
    XQFrameSet* m_frameSet = nullptr;
    uint64_t m_cut = 0;
    uint64_t m_build = 0;
};
