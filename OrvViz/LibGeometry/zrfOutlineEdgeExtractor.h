#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfVector3.h"
#include "LibGeometry/zrfEdgeOccurrences.h"

#include <cstddef>
#include <vector>

namespace zrf {

// Finds the edges that outline a surface: border edges (one face), creases (two faces meeting at an
// angle between the crease angle and the maximum angle) and edges shared by three or more faces.
// Edges are output in the order they were first met. Linear in the number of indices; the edges are
// sorted out when the lines are asked for.
class OutlineEdgeExtractor
{
public:
    // creaseAngle in radians. The vertex array is held by reference; the caller keeps it alive and
    // unchanged for the extractor's lifetime.
    OutlineEdgeExtractor(double creaseAngle, const ValueArray<Vec3f>& vertexArray);

    // Two faces folded beyond maxAngle (radians) no longer make an outline edge. Default: no limit.
    void setMaxAngleForOutlineEdge(double maxAngle);

    // Adds primitives of verticesPerPrimitive corners each, with the given face normals (one per
    // primitive, in order) or, when faceNormals is null, normals computed from the vertex positions.
    // Asserts verticesPerPrimitive > 0, indices and indexCount > 0. A primitive with a corner beyond
    // the vertex array asserts and is skipped; with fewer face normals than primitives the assertion
    // fails and the primitives without a normal are not added.
    void addPrimitives(unsigned int verticesPerPrimitive, const unsigned int* indices, size_t indexCount,
                       const std::vector<Vec3f>* faceNormals = nullptr);
    // As above, for an array that holds at least one whole primitive.
    void addPrimitives(unsigned int verticesPerPrimitive, const Array<unsigned int>& indices,
                       const std::vector<Vec3f>* faceNormals = nullptr);
    // Face list: corner count of face 0, its indices, corner count of face 1, ...; each face gets a
    // computed normal. An empty face asserts and adds nothing; a face running past the end asserts and
    // ends the list.
    void addFaceList(const Array<unsigned int>& faceList);

    // New array with two indices per outline edge (smaller first), in the order edges were first met.
    ref<Array<unsigned int>> lineIndices() const;

    // One normal per face added, in order.
    const std::vector<Vec3f>& faceNormals() const { return m_faceNormals; }
    // Unit normal of a face from its corner positions: triangle cross product, quad diagonals, Newell's
    // method beyond four corners; zero below three corners, for a degenerate face or (asserted) a corner
    // beyond the vertex array.
    Vec3f computeFaceNormal(const unsigned int* indices, unsigned int count) const;

    // Records edge (i1, i2) of face faceIndex (an index into faceNormals()); equal indices are ignored.
    void addEdge(unsigned int i1, unsigned int i2, unsigned int faceIndex);

private:
    bool cornersInRange(const unsigned int* corners, unsigned int numCorners, size_t numVertices) const;
    void addFace(const unsigned int* corners, unsigned int numCorners, const Vec3f& normal);
    void reserveFor(size_t numEdges, size_t numFaces);

    double m_cosCreaseAngle;
    double m_cosMaxAngle;
    const ValueArray<Vec3f>& m_vertexArray;
    EdgeOccurrences m_edges;        // Each edge of each face, with the face index.
    std::vector<Vec3f> m_faceNormals;
};

} // namespace zrf
