/*
 * Serves its results from one lazily made pair of arrays: the renumbered triangle indices and the
 * map from new to old vertex index. computeCompactedIndices() sets both together, so finding
 * either one null is enough to start it. The positions are not kept; vertexArray() gathers them
 * through the map on each call, so the input vertices must still be alive then.
 */
#include "LibGeometry/zrfVertexCompactor.h"

#include "LibCore/zrfAssert.h"
#include "LibGeometry/zrfGeometryUtils.h"
#include "LibGeometry/zrfValueArrayReader.h"

namespace zrf {

VertexCompactor::VertexCompactor(const ValueArray<unsigned int>& triangleIndices, const ValueArray<Vec3f>& vertices)
    : m_triangleIndices(triangleIndices), m_vertices(vertices)
{
}

ref<Array<unsigned int>> VertexCompactor::indices()
{
    if (m_newIndices.isNull()) computeCompactedIndices();
    ZRF_ASSERT(m_newIndices.notNull());
    return m_newIndices;
}

ref<Array<unsigned int>> VertexCompactor::perVertexOriginalIndices()
{
    if (m_newToOldVertexIndexMapping.isNull()) computeCompactedIndices();
    ZRF_ASSERT(m_newToOldVertexIndexMapping.notNull());
    return m_newToOldVertexIndexMapping;
}

ref<Array<Vec3f>> VertexCompactor::vertexArray()
{
    if (m_newIndices.isNull()) computeCompactedIndices();
    ZRF_ASSERT(m_newToOldVertexIndexMapping.notNull());

    ref<Array<Vec3f>> vertices = new Array<Vec3f>;
    if (m_newToOldVertexIndexMapping.isNull()) return vertices;
    const size_t count = m_newToOldVertexIndexMapping->size();
    if (count == 0) return vertices;

    // The mapping only holds indices below the vertex count (removeUnusedVertices drops the others).
    const ValueArrayReader<Vec3f> source(m_vertices);
    const unsigned int* mapping = m_newToOldVertexIndexMapping->ptr();
    vertices->resize(count);
    Vec3f* dst = vertices->ptr();
    // With a map of {0, 2, 5}, output vertex 1 is read from input vertex 2.
    for (size_t i = 0; i < count; ++i) dst[i] = source[mapping[i]];
    return vertices;
}

void VertexCompactor::computeCompactedIndices()
{
    // New arrays replace the old ones instead of refilling them, so results handed out earlier
    // stay as they were.
    m_newIndices = new Array<unsigned int>;
    m_newToOldVertexIndexMapping = new Array<unsigned int>;
    GeometryUtils::removeUnusedVertices(m_triangleIndices, m_newIndices.p(), m_newToOldVertexIndexMapping.p(),
                                        static_cast<unsigned int>(m_vertices.size()));
}

} // namespace zrf
