#pragma once

#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructGrid/Derived/XQCutSurfaceParameters.h"
#include "LibUnstructGrid/Derived/XQIsoSurfaceParameters.h"
#include "LibUnstructGrid/Derived/XQIsoVolumeParameters.h"

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

class XQCutPlaneAttributes;
class XQCutSurfaceAttributes;
class XQFrame;
class XQFrameSet;
class XQIsoSurfaceAttributes;
class XQIsoVolumeAttributes;

/// What the derived objects of one kind of a frame (cutting planes, isosurfaces, isovolumes, cut surfaces) are
/// computed over and what their render parts are built with, gathered once for an update of the frame's objects
/// of that kind. An object whose parameters kept their version and whose compute digest is the one it was
/// computed with keeps its computation; while its build digest is also the same it keeps its render parts. So a
/// display update that changes nothing an object depends on (a click on the case, a pick, another frame shown and
/// left) costs nothing per object, and a new state, new parts or nodes compute it once.
class XQFrameDerivedInputs
{
public:
    /// Gathers the frame's side: its state, type, mode-shape factor and index in its frame set (frameIndex), every
    /// part slot's part, data part, elements, nodes (undisplaced, displaced, the ones drawn; block and version),
    /// transformation, visibility and element flags, the state's per-part results of every result the objects
    /// extract, map or draw contour lines of, and the frame set's settings a computation reads (undeformed model,
    /// mirror copies drawn, element-visibility mask, mode-shape settings); and, for the render parts, the frame
    /// set's factories, buffer use and which planes clip. Throws std::bad_alloc when memory runs out.
    XQFrameDerivedInputs(XQFrame& frame, const XQCutPlaneParametersPtrArray& parameters, int frameIndex);
    XQFrameDerivedInputs(XQFrame& frame, const XQIsoSurfaceParametersPtrArray& parameters, int frameIndex);
    XQFrameDerivedInputs(XQFrame& frame, const XQIsoVolumeParametersPtrArray& parameters, int frameIndex);
    XQFrameDerivedInputs(XQFrame& frame, const XQCutSurfaceParametersPtrArray& parameters, int frameIndex);

    /// The plane's cut digest: the frame's side with the results the plane reads, and what the plane's own
    /// display attributes and vector settings change in its cut (a line or outline draw style maps per node;
    /// vectors in local coordinates or used as displacements).
    uint64_t Cut(const XQCutPlaneParameters& parameters, const XQCutPlaneAttributes* attributes) const;
    /// The compute digest of an isosurface, isovolume or cut surface: the frame's side with the results it reads
    /// (its look changes nothing in what it computes); a cut surface adds the version of its own nodes.
    uint64_t Compute(const XQIsoSurfaceParameters& parameters) const;
    uint64_t Compute(const XQIsoVolumeParameters& parameters) const;
    uint64_t Compute(const XQCutSurfaceParameters& parameters) const;

    /// The build digest: the frame set's side, with the object's display attributes, the legends and scalar
    /// settings of the results it maps and draws contour lines of, and the settings of its vectors.
    uint64_t Build(const XQCutPlaneParameters& parameters, const XQCutPlaneAttributes* attributes) const;
    uint64_t Build(const XQIsoSurfaceParameters& parameters, const XQIsoSurfaceAttributes* attributes) const;
    uint64_t Build(const XQIsoVolumeParameters& parameters, const XQIsoVolumeAttributes* attributes) const;
    uint64_t Build(const XQCutSurfaceParameters& parameters, const XQCutSurfaceAttributes* attributes) const;

private:
    using ResultDigests = std::vector<std::pair<XQResultID, uint64_t>>;

    /// Gathers both sides; scalars and vectors name the results the objects read, each once.
    void Gather(XQFrame& frame, const std::vector<XQResultID>& scalars, const std::vector<XQResultID>& vectors,
                int frameIndex);
    /// The frame's side with the per-part results of the given ones (invalid IDs stand for no result).
    uint64_t FrameSide(std::initializer_list<XQResultID> scalars, std::initializer_list<XQResultID> vectors) const;
    /// The frame set's side with the legends and scalar settings of scalars and the settings of vectors.
    uint64_t BuildSide(uint64_t attributes, std::initializer_list<XQResultID> scalars, const XQResultID& vectors) const;

    XQFrameSet* m_frameSet = nullptr;
    uint64_t m_cut = 0;
    uint64_t m_build = 0;
    ResultDigests m_scalars;
    ResultDigests m_vectors;
};
