/*
 * Finds the edges that separate triangles with different keys, plus border edges. setTriangles
 * records three edges per triangle together with its key, and lineIndices later merges the records
 * of each edge and drops those marked hidden.
 */
#include "LibGeometry/zrfTriangleMeshEdgeExtractor.h"

#include "LibCore/zrfAssert.h"

namespace zrf {

TriangleMeshEdgeExtractor::TriangleMeshEdgeExtractor() {}

void TriangleMeshEdgeExtractor::setTriangles(const Array<unsigned int>& triangleIndices,
                                             const Array<unsigned int>& triangleKeys)
{
    size_t numTris = triangleIndices.size()/3;
    ZRF_ASSERT(triangleKeys.size() >= numTris);
    // Limits the loop to triangles that have a key, so that keys[t] stays within its array.
    if (triangleKeys.size() < numTris) numTris = triangleKeys.size();
    if (numTris == 0) return;

    m_edges.reserveAdditional(3*numTris);

    const unsigned int* idx = triangleIndices.ptr();
    const unsigned int* keys = triangleKeys.ptr();
    for (size_t t = 0; t < numTris; ++t) {
        const unsigned int a = idx[3*t];
        const unsigned int b = idx[3*t + 1];
        const unsigned int c = idx[3*t + 2];
        const unsigned int key = keys[t];
        addEdge(a, b, key);
        addEdge(b, c, key);
        addEdge(a, c, key);
    }
}

void TriangleMeshEdgeExtractor::addEdge(unsigned int i1, unsigned int i2, unsigned int triangleKey)
{
    m_edges.add(i1, i2, triangleKey);
}

ref<Array<unsigned int>> TriangleMeshEdgeExtractor::lineIndices() const
{
    // An edge keeps the key of its first triangle; a later triangle with the same key hides it.
    auto combine = [](unsigned int edgeKey, unsigned int triangleKey) {
        // Keys 5 and 5 hide the edge, while 5 and 7 keep it with key 5. A hidden edge stays hidden
        // whatever key follows. UNDEFINED_UINT serves as the hidden mark and so cannot be used as
        // a triangle key.
        return edgeKey == triangleKey ? UNDEFINED_UINT : edgeKey;
    };
    return m_edges.lineIndices(combine, [](unsigned int edgeKey) { return edgeKey != UNDEFINED_UINT; });
}

} // namespace zrf
