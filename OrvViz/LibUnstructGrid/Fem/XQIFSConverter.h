#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfRef.h"

class XQIFS;

// Turns an indexed face set into the index arrays the rendering framework draws: triangles (polygons of
// 3 or more corners, fanned round their first corner), line segments and points, each optionally with
// the source of every primitive. Indices are node indices of the face set's node array.
class XQIFSConverter
{
public:
    // Remembers the face set (no reference taken: it must outlive the converter).
    explicit XQIFSConverter(XQIFS const& ifs) : m_ifs(&ifs) {}

    // Triangle corner indices, three per triangle, or null when there is none. triangleSources, when
    // given, receives one entry per triangle (the polygon's source index, or its polygon index without
    // source indices); triangleConnects three per triangle (the corners' positions in the connects).
    // Output arrays are overwritten only when triangles were produced.
    zrf::ref<zrf::Array<unsigned int>> generateTriangles(zrf::Array<unsigned int>* triangleSources,
                                                         zrf::Array<unsigned int>* triangleConnects) const;
    // Segment indices (two per segment) of the 2-corner polygons, or null; lineSources receives the
    // polygon's source index per segment (4294967295 without source indices).
    zrf::ref<zrf::Array<unsigned int>> generateLines(zrf::Array<unsigned int>* lineSources) const;
    // Point indices of the 1-corner polygons, or null; sources as for lines.
    zrf::ref<zrf::Array<unsigned int>> generatePoints(zrf::Array<unsigned int>* pointSources) const;

private:
    zrf::ref<zrf::Array<unsigned int>> generatePrimitives(int corners, zrf::Array<unsigned int>* sources) const;

    XQIFS const* m_ifs;
};
