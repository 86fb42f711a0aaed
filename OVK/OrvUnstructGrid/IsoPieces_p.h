#pragma once

#include "OrvCore/Vec3d.h"

#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Data/XQDataTypes.h"

#include <cstddef>

class XQDisplayIsoSurface;
class XQDisplayIsoVolume;
class XQFrameSet;

namespace orv {
namespace ug {

struct IsoDataArrays;

// What isosurfaces and isovolumes share on the model side: completing result sections, finding the
// displayed object of a frame, sampling it and collecting its pieces.
class IsoPieces
{
public:
    // The id with the first section the frame set's results database lists for it: unchanged for a
    // negative id, without a frame set or database, or when the result is not listed or lists no section.
    static XQResultID withFirstSection(const XQFrameSet* frameSet, XQFEMResultType type, const XQResultID& id);

    // The displayed object of the first frame showing stateId, for the manager entry with the id; null
    // when the state, the entry or the displayed object is missing. A missing frame fails "pFrame".
    static const XQDisplayIsoSurface* displayedSurface(const XQFrameSet* frameSet, int stateId, int id);
    static const XQDisplayIsoVolume* displayedVolume(const XQFrameSet* frameSet, int stateId, int id);

    // The mapped scalar at the point: the piece holding the triangle (counted over all pieces) first, the
    // others located within a tolerance; SIZE_MAX asks every piece. The largest double when none answers
    // or nothing is mapped.
    static double sampleScalar(const XQDisplayIsoSurface* display, const Vec3d& point, size_t triangleIndex);
    static double sampleScalar(const XQDisplayIsoVolume* display, const Vec3d& point, size_t triangleIndex);
    // The mapped vector likewise; three largest doubles.
    static Vec3d sampleVector(const XQDisplayIsoSurface* display, const Vec3d& point, size_t triangleIndex);
    static Vec3d sampleVector(const XQDisplayIsoVolume* display, const Vec3d& point, size_t triangleIndex);

    // Appends every piece with triangles: indices moved past the vertices already held, the current
    // vertices, and the mapped values. Per-node values of a split piece are read through its split map,
    // one per current vertex. Reserves once for all pieces.
    static void append(const XQDisplayIsoSurface* display, IsoDataArrays* data);
    static void append(const XQDisplayIsoVolume* display, IsoDataArrays* data);

private:
    IsoPieces() = delete;
};

} // namespace ug
} // namespace orv
