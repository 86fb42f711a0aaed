#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfRef.h"
#include "LibGeometry/zrfEdgeOccurrences.h"

namespace zrf {

// Finds the edges between triangles with different keys, and border edges. With one key per element
// face it draws the element outlines of a triangulated mesh and hides the diagonals inside each face.
// Linear in the number of triangles.
class TriangleMeshEdgeExtractor
{
public:
    // Empty.
    TriangleMeshEdgeExtractor();

    // Three indices per triangle, one key per triangle. Asserts that there are enough keys; triangles
    // without a key are not added. A second call adds more triangles to the same edges.
    void setTriangles(const Array<unsigned int>& triangleIndices, const Array<unsigned int>& triangleKeys);

    // New array with two indices per output edge (smaller first), in the order edges were first met.
    ref<Array<unsigned int>> lineIndices() const;

    // Records edge (i1, i2) of a triangle with the given key: a new edge keeps the key, an edge met
    // again by a triangle of the same key is hidden. Equal indices are ignored.
    void addEdge(unsigned int i1, unsigned int i2, unsigned int triangleKey);

private:
    EdgeOccurrences m_edges; // Each edge of each triangle, with the triangle's key.
};

} // namespace zrf
