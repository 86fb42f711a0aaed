/*
 * Gathers the edges of faces and picks out those that outline the surface. The add methods check a
 * face's corners, take or compute its normal and hand both to addFace, which stores the normal and
 * records each edge with that normal's index. Nothing is classified at that point: lineIndices
 * later compares the normals of the faces that meet at an edge. The recorded edges and
 * m_faceNormals therefore belong together, and a normal must be stored before an edge can refer to
 * it.
 */
#include "LibGeometry/zrfOutlineEdgeExtractor.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfMath.h"
#include "LibGeometry/zrfGeometryUtils.h"
#include "LibGeometry/zrfValueArrayReader.h"

#include <algorithm>

namespace zrf {

// Edge values (m_edgePrimIndex): the index of the only face that met the edge so far (border edge),
// or one of these markers.
namespace {
// The markers lie above MAX_FACE_INDEX, so one unsigned value per edge holds either a face index
// or a final state, and a single comparison tells the two apart.
const unsigned int EDGE_CREASE = 0xFFFFFFFF;      // two faces at an outline angle: output
const unsigned int EDGE_SMOOTH = 0xFFFFFFFE;      // two faces smooth across it or folded too far: hidden
const unsigned int EDGE_MANY_FACES = 0xFFFFFFFD;  // three or more faces: output
const unsigned int MAX_FACE_INDEX = 0xFFFFFFFC;

// Reads the corners unchecked, so callers run cornersInRange first. A triangle without area gives
// the zero vector instead of a division by zero.
Vec3f faceNormalOf(const ValueArrayReader<Vec3f>& positions, const ValueArray<Vec3f>& vertexArray,
                   const unsigned int* corners, unsigned int count)
{
    if (count == 3) {
        const Vec3f p0 = positions[corners[0]];
        const Vec3f n = (positions[corners[1]] - p0).cross(positions[corners[2]] - p0);
        const float length = n.length();
        return length > 0.0f ? n/length : Vec3f::ZERO;
    }
    if (count == 4) {
        return GeometryUtils::quadNormal(positions[corners[0]], positions[corners[1]], positions[corners[2]],
                                         positions[corners[3]]);
    }
    if (count > 4) return GeometryUtils::polygonNormal(vertexArray, corners, count);
    return Vec3f::ZERO;
}
} // namespace

// The initial -2.0 is below any cosine, so the upper angle limit has no effect until
// setMaxAngleForOutlineEdge is called.
OutlineEdgeExtractor::OutlineEdgeExtractor(double creaseAngle, const ValueArray<Vec3f>& vertexArray)
    : m_cosCreaseAngle(Math::cos(creaseAngle)), m_cosMaxAngle(-2.0), m_vertexArray(vertexArray)
{
}

void OutlineEdgeExtractor::setMaxAngleForOutlineEdge(double maxAngle)
{
    // Cosine falls as the angle grows from 0 to pi, so "folded beyond maxAngle" becomes "cosine at
    // or below this value". It is read in lineIndices and so also applies to faces added before
    // this call.
    m_cosMaxAngle = Math::cos(maxAngle);
}

void OutlineEdgeExtractor::addPrimitives(unsigned int verticesPerPrimitive, const unsigned int* indices,
                                         size_t indexCount, const std::vector<Vec3f>* faceNormals)
{
    ZRF_ASSERT(verticesPerPrimitive > 0);
    ZRF_ASSERT(indices);
    ZRF_ASSERT(indexCount > 0);
    if (verticesPerPrimitive == 0 || !indices || indexCount == 0) return;
    // A single corner has no edge, so such primitives are dropped without an assertion.
    if (verticesPerPrimitive < 2) return;

    size_t numPrimitives = indexCount/verticesPerPrimitive;
    if (faceNormals && faceNormals->size() < numPrimitives) {
        ZRF_ASSERT_MSG(faceNormals->size() >= numPrimitives,
                       "OutlineEdgeExtractor::addPrimitives(): fewer face normals than primitives");
        numPrimitives = faceNormals->size();
    }
    // A primitive has as many edges as corners, the closing edge included.
    reserveFor(numPrimitives*verticesPerPrimitive, numPrimitives);

    const ValueArrayReader<Vec3f> positions(m_vertexArray);
    const size_t numVertices = positions.size();
    size_t numSkipped = 0;
    for (size_t p = 0; p < numPrimitives; ++p) {
        const unsigned int* corners = indices + p*verticesPerPrimitive;
        // A skipped primitive gets no entry in m_faceNormals, so later face indices run behind the
        // primitive numbers: if primitive 1 of 3 is skipped, primitive 2 becomes face 1.
        if (!cornersInRange(corners, verticesPerPrimitive, numVertices)) {
            ++numSkipped;
            continue;
        }
        const Vec3f normal =
            faceNormals ? (*faceNormals)[p] : faceNormalOf(positions, m_vertexArray, corners, verticesPerPrimitive);
        addFace(corners, verticesPerPrimitive, normal);
    }
    // Asserted once after the loop, when the usable primitives have already been added.
    ZRF_ASSERT_MSG(numSkipped == 0, "OutlineEdgeExtractor::addPrimitives(): vertex index out of range");
}

void OutlineEdgeExtractor::addPrimitives(unsigned int verticesPerPrimitive, const Array<unsigned int>& indices,
                                         const std::vector<Vec3f>* faceNormals)
{
    ZRF_ASSERT(verticesPerPrimitive > 0);
    if (verticesPerPrimitive == 0) return;
    if (indices.size() >= verticesPerPrimitive) {
        addPrimitives(verticesPerPrimitive, indices.ptr(), indices.size(), faceNormals);
    }
}

void OutlineEdgeExtractor::addFaceList(const Array<unsigned int>& faceList)
{
    const size_t numFaceListEntries = faceList.size();
    if (numFaceListEntries == 0) return;
    const unsigned int* entries = faceList.ptr();
    // Upper bounds: a face of n corners takes n + 1 entries for n edges, and the smallest face
    // that is added takes three entries. The list 3,0,1,2,3,2,1,3 has 8 entries, which reserves 8
    // edges and 2 faces for the 6 edges and 2 faces it holds.
    reserveFor(numFaceListEntries, numFaceListEntries/3);

    const ValueArrayReader<Vec3f> positions(m_vertexArray);
    const size_t numVertices = positions.size();
    size_t numSkipped = 0;
    size_t i = 0;
    while (i < numFaceListEntries) {
        const size_t numVerticesInFace = entries[i++];
        ZRF_ASSERT(numVerticesInFace > 0);
        if (numVerticesInFace == 0) continue;
        ZRF_ASSERT(i + numVerticesInFace <= numFaceListEntries);
        // Without a whole last face there is no next corner count to continue from, so reading
        // stops; faces before it stay added.
        if (i + numVerticesInFace > numFaceListEntries) break;

        const unsigned int* corners = entries + i;
        const unsigned int count = static_cast<unsigned int>(numVerticesInFace);
        // Advances before the checks below, so that a skipped face still leaves i at the next
        // corner count.
        i += numVerticesInFace;
        if (count < 2) continue;
        if (!cornersInRange(corners, count, numVertices)) {
            ++numSkipped;
            continue;
        }
        addFace(corners, count, faceNormalOf(positions, m_vertexArray, corners, count));
    }
    ZRF_ASSERT_MSG(numSkipped == 0, "OutlineEdgeExtractor::addFaceList(): vertex index out of range");
}

bool OutlineEdgeExtractor::cornersInRange(const unsigned int* corners, unsigned int numCorners,
                                          size_t numVertices) const
{
    for (unsigned int k = 0; k < numCorners; ++k) {
        if (corners[k] >= numVertices) return false;
    }
    return true;
}

void OutlineEdgeExtractor::reserveFor(size_t numEdges, size_t numFaces)
{
    m_edges.reserveAdditional(numEdges);
    const size_t neededFaces = m_faceNormals.size() + numFaces;
    // Growing to at least twice the old capacity keeps many small add calls linear overall;
    // reserving the exact size each time could copy all normals on every call.
    if (neededFaces > m_faceNormals.capacity()) {
        m_faceNormals.reserve(std::max(neededFaces, 2*m_faceNormals.capacity()));
    }
}

void OutlineEdgeExtractor::addFace(const unsigned int* corners, unsigned int numCorners, const Vec3f& normal)
{
    // Keeps face indices out of the marker range; a larger index would be taken for a marker in
    // lineIndices.
    if (m_faceNormals.size() > MAX_FACE_INDEX) {
        ZRF_FAIL_MSG("OutlineEdgeExtractor: too many faces");
        return;
    }
    const unsigned int faceIndex = static_cast<unsigned int>(m_faceNormals.size());
    m_faceNormals.push_back(normal);

    // Needs at least two corners, which the callers ensure. Corners 4, 7, 9 give the edges 4-7,
    // 7-9 and 9-4.
    for (unsigned int k = 0; k + 1 < numCorners; ++k) {
        addEdge(corners[k], corners[k + 1], faceIndex);
    }
    addEdge(corners[numCorners - 1], corners[0], faceIndex);
}

void OutlineEdgeExtractor::addEdge(unsigned int i1, unsigned int i2, unsigned int faceIndex)
{
    // lineIndices uses the recorded index to look up a normal without a further check, so an
    // unknown face is refused here.
    ZRF_ASSERT(faceIndex < m_faceNormals.size());
    if (faceIndex >= m_faceNormals.size()) return;
    m_edges.add(i1, i2, faceIndex);
}

Vec3f OutlineEdgeExtractor::computeFaceNormal(const unsigned int* indices, unsigned int count) const
{
    // Comes before the null check, so null indices are accepted when count is below three.
    if (count < 3) return Vec3f::ZERO;
    ZRF_ASSERT(indices);
    if (!indices) return Vec3f::ZERO;

    const ValueArrayReader<Vec3f> positions(m_vertexArray);
    if (!cornersInRange(indices, count, positions.size())) {
        ZRF_FAIL_MSG("OutlineEdgeExtractor::computeFaceNormal(): vertex index out of range");
        return Vec3f::ZERO;
    }
    return faceNormalOf(positions, m_vertexArray, indices, count);
}

ref<Array<unsigned int>> OutlineEdgeExtractor::lineIndices() const
{
    // An edge holds the index of its first face; a second face makes it a crease or hides it, depending
    // on the angle between the two face normals; a third face makes it an outline edge for good.
    auto combine = [this](unsigned int edgePrimIndex, unsigned int faceIndex) {
        // A marker means two faces have already been combined, so this is at least the third. It
        // also brings back an edge that was hidden as smooth.
        if (edgePrimIndex > MAX_FACE_INDEX) return EDGE_MANY_FACES;
        const Vec3f& n1 = m_faceNormals[faceIndex];
        const Vec3f& n2 = m_faceNormals[edgePrimIndex];
        const float dot = n1.x()*n2.x() + n1.y()*n2.y() + n1.z()*n2.z();
        const double cosAngle = dot;
        // With a crease angle of 30 degrees (cosine about 0.866), coplanar faces have cosine 1 and
        // are hidden, while faces at a right angle have cosine 0 and give a crease. A maximum
        // angle of 60 degrees (cosine 0.5) would hide the right angle too.
        return cosAngle >= m_cosCreaseAngle || cosAngle <= m_cosMaxAngle ? EDGE_SMOOTH : EDGE_CREASE;
    };
    return m_edges.lineIndices(combine, [](unsigned int edgePrimIndex) { return edgePrimIndex != EDGE_SMOOTH; });
}

} // namespace zrf
