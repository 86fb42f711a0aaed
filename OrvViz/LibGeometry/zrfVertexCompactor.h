#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfVector3.h"

namespace zrf {

// Drops the vertices that no triangle uses and renumbers the triangles, keeping the order of the
// kept vertices. Computes on the first result asked for.
class VertexCompactor
{
public:
    // Both arrays are held by reference; the caller keeps them alive until the results are taken.
    VertexCompactor(const ValueArray<unsigned int>& triangleIndices, const ValueArray<Vec3f>& vertices);

    // The renumbered triangle indices (same order); the same array on every call. A triangle with an
    // index beyond the vertex array, and a trailing partial triangle, assert and are left out.
    ref<Array<unsigned int>> indices();
    // For each kept vertex, its index in the input vertex array, increasing; the same array on every call.
    ref<Array<unsigned int>> perVertexOriginalIndices();
    // A new array with the kept vertices in the order of perVertexOriginalIndices().
    ref<Array<Vec3f>> vertexArray();

    // Computes both arrays anew.
    void computeCompactedIndices();

private:
    const ValueArray<unsigned int>& m_triangleIndices;
    const ValueArray<Vec3f>& m_vertices;
    ref<Array<unsigned int>> m_newIndices;
    ref<Array<unsigned int>> m_newToOldVertexIndexMapping;
};

} // namespace zrf
