/*
 * Duplicates vertices of a triangle mesh where the surface bends more sharply than the crease
 * angle, so that each copy can have its own smooth normal. The first getter called runs
 * splitVertices, and the others reuse its result. Each input vertex heads a linked chain of output
 * copies: m_firstOutputVertex holds the first and m_nextSplitVertex the following ones, with
 * UNDEFINED_UINT as the end. Output positions, normal sums and chain links share one index.
 */
#include "LibGeometry/zrfTriangleVertexSplitter.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfMath.h"
#include "LibGeometry/zrfValueArrayReader.h"

namespace zrf {

namespace {

inline Vec3f unitOrZero(const Vec3f& v)
{
    const float length = v.length();
    return length > 0.0f ? v/length : Vec3f::ZERO;
}

} // namespace

TriangleVertexSplitter::TriangleVertexSplitter(double creaseAngle, const ValueArray<unsigned int>& triangleIndices,
                                               const ValueArray<Vec3f>& vertices)
    : m_cosCreaseAngle(Math::cos(creaseAngle)),
      m_triangleIndices(triangleIndices),
      m_vertices(vertices),
      m_isComputed(false)
{
}

ref<Array<unsigned int>> TriangleVertexSplitter::triangleIndices()
{
    if (!m_isComputed) splitVertices();
    // Hands out the stored array itself, so callers share it; vertexArray builds a new array on
    // each call.
    return m_outputTriangleIndices;
}

ref<Array<Vec3f>> TriangleVertexSplitter::vertexArray()
{
    if (!m_isComputed) splitVertices();
    return new Array<Vec3f>(m_outputPositions);
}

ref<Array<unsigned int>> TriangleVertexSplitter::perVertexOriginalIndices()
{
    if (!m_isComputed) splitVertices();

    const size_t numOutput = m_outputPositions.size();
    std::vector<unsigned int> original(numOutput, UNDEFINED_UINT);
    const size_t numInput = m_firstOutputVertex.size();
    for (size_t i = 0; i < numInput; ++i) {
        // Each output vertex is on exactly one chain, so walking all chains fills every entry.
        // Input vertices that no triangle uses have an empty chain.
        for (unsigned int v = m_firstOutputVertex[i]; v != UNDEFINED_UINT; v = m_nextSplitVertex[v]) {
            original[v] = static_cast<unsigned int>(i);
        }
    }
    return new Array<unsigned int>(original);
}

ref<Array<Vec3f>> TriangleVertexSplitter::vertexNormals()
{
    if (!m_isComputed) splitVertices();

    ref<Array<Vec3f>> normals = new Array<Vec3f>;
    const size_t count = m_normalSums.size();
    if (count == 0) return normals;
    normals->resize(count);
    Vec3f* dst = normals->ptr();
    for (size_t i = 0; i < count; ++i) dst[i] = unitOrZero(m_normalSums[i]);
    return normals;
}

void TriangleVertexSplitter::splitVertices()
{
    ZRF_ASSERT(!m_isComputed);
    if (m_isComputed) return;
    // Set before the early return below, so that empty input also counts as computed and the
    // getters return empty arrays.
    m_isComputed = true;

    const ValueArrayReader<unsigned int> indices(m_triangleIndices);
    const size_t numIndices = indices.size();
    m_outputTriangleIndices = new Array<unsigned int>;
    if (numIndices == 0) return;

    const ValueArrayReader<Vec3f> positions(m_vertices);
    const size_t numVertices = positions.size();
    m_firstOutputVertex.assign(numVertices, UNDEFINED_UINT);
    m_nextSplitVertex.reserve(numVertices);
    m_outputPositions.reserve(numVertices);
    m_normalSums.reserve(numVertices);

    // Triangles with a corner beyond the vertex array and a trailing partial triangle are left out,
    // so the output holds whole, usable triangles only.
    const size_t numTriangles = numIndices/3;
    if (numTriangles > 0) m_outputTriangleIndices->resize(3*numTriangles);
    // Taken after the resize, which may move the storage; the array is not resized again until the
    // loop has finished writing.
    unsigned int* out = m_outputTriangleIndices->ptr();
    size_t numOut = 0;
    size_t numSkipped = 0;
    for (size_t t = 0; t < numTriangles; ++t) {
        const unsigned int i0 = indices[3*t];
        const unsigned int i1 = indices[3*t + 1];
        const unsigned int i2 = indices[3*t + 2];
        if (i0 >= numVertices || i1 >= numVertices || i2 >= numVertices) {
            ++numSkipped;
            continue;
        }

        const Vec3f p0 = positions[i0];
        // Unit length gives each triangle the same weight in the vertex normals, whatever its
        // area. A triangle without area contributes a zero normal.
        const Vec3f normal = unitOrZero((positions[i1] - p0).cross(positions[i2] - p0));
        out[numOut++] = processVertex(i0, normal);
        out[numOut++] = processVertex(i1, normal);
        out[numOut++] = processVertex(i2, normal);
    }
    // Cuts off the unused tail that skipped triangles leave behind.
    if (numOut < 3*numTriangles) m_outputTriangleIndices->resize(numOut);
    ZRF_ASSERT_MSG(numSkipped == 0, "TriangleVertexSplitter: vertex index out of range");
    ZRF_ASSERT_MSG(numIndices % 3 == 0, "TriangleVertexSplitter: index count not a multiple of 3");
}

// Returns the output vertex for one triangle corner, reusing a copy or adding one to the chain.
// The result depends on triangle order, because each corner that joins a copy shifts its average
// normal. At a crease angle of 30 degrees, normals at 0 and 20 degrees average to 10, so one at 35
// degrees still joins although it is 35 degrees from the first.
unsigned int TriangleVertexSplitter::processVertex(unsigned int inputIndex, const Vec3f& faceNormal)
{
    unsigned int current = m_firstOutputVertex[inputIndex];
    if (current == UNDEFINED_UINT) {
        const unsigned int k = newOutputVertex(m_vertices.val(inputIndex), faceNormal);
        m_firstOutputVertex[inputIndex] = k;
        return k;
    }

    // The first copy whose averaged normal is within the crease angle takes the corner.
    unsigned int last = current;
    while (current != UNDEFINED_UINT) {
        const Vec3f m = unitOrZero(m_normalSums[current]);
        const float dot = (m.x()*faceNormal.x() + m.y()*faceNormal.y()) + m.z()*faceNormal.z();
        if (static_cast<double>(dot) > m_cosCreaseAngle) {
            m_normalSums[current] += faceNormal;
            return current;
        }
        // Remembers the end of the chain, where a new copy has to be linked.
        last = current;
        current = m_nextSplitVertex[current];
    }

    const unsigned int k = newOutputVertex(m_outputPositions[m_firstOutputVertex[inputIndex]], faceNormal);
    // Without this link, later corners could not find the copy and perVertexOriginalIndices would
    // leave it undefined.
    m_nextSplitVertex[last] = k;
    return k;
}

// Appends to all three vectors in step, which keeps their indices equal. The position may refer to
// an element of m_outputPositions itself; push_back copes with that, but the reference must not be
// used afterwards, as the storage may have moved.
unsigned int TriangleVertexSplitter::newOutputVertex(const Vec3f& position, const Vec3f& faceNormal)
{
    const unsigned int k = static_cast<unsigned int>(m_outputPositions.size());
    m_outputPositions.push_back(position);
    m_normalSums.push_back(faceNormal);
    m_nextSplitVertex.push_back(UNDEFINED_UINT);
    return k;
}

} // namespace zrf
