#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfVector3.h"

#include <vector>

namespace zrf {

// Prepares an indexed triangle mesh for smooth shading with sharp creases: a vertex shared by faces
// that meet at more than the crease angle is duplicated, one copy per group of faces that meet
// smoothly, each with its own averaged normal. The split is made once, on the first result asked for.
class TriangleVertexSplitter
{
public:
    // creaseAngle in radians. Both arrays are held by reference; the caller keeps them alive until
    // the first result has been asked for.
    TriangleVertexSplitter(double creaseAngle, const ValueArray<unsigned int>& triangleIndices,
                           const ValueArray<Vec3f>& vertices);

    // The triangle indices renumbered to the output vertices, in input order. The same array on every
    // call. A triangle with a corner beyond the vertex array, and a trailing partial triangle, assert
    // and are left out of the output.
    ref<Array<unsigned int>> triangleIndices();
    // A new array with the positions of the output vertices.
    ref<Array<Vec3f>> vertexArray();
    // A new array with, for each output vertex, the index of the input vertex it was made from.
    ref<Array<unsigned int>> perVertexOriginalIndices();
    // A new array with one unit normal per output vertex (zero where the faces cancel out).
    ref<Array<Vec3f>> vertexNormals();

private:
    void splitVertices();
    unsigned int processVertex(unsigned int inputIndex, const Vec3f& faceNormal);
    unsigned int newOutputVertex(const Vec3f& position, const Vec3f& faceNormal);

    double m_cosCreaseAngle;
    const ValueArray<unsigned int>& m_triangleIndices;
    const ValueArray<Vec3f>& m_vertices;
    bool m_isComputed;
    ref<Array<unsigned int>> m_outputTriangleIndices;
    std::vector<unsigned int> m_firstOutputVertex; // Per input vertex; UNDEFINED_UINT until met.
    std::vector<unsigned int> m_nextSplitVertex;   // Per output vertex: next copy of the same input vertex.
    std::vector<Vec3f> m_outputPositions;
    std::vector<Vec3f> m_normalSums;              // Sum of the unit face normals using the vertex.
};

} // namespace zrf
