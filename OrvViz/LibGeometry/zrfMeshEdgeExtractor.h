#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfRef.h"

#include <cstdint>
#include <memory>

namespace zrf {

// Collects every distinct edge of indexed primitives once: the full wireframe.
// Edges are gathered as 64-bit keys and sorted and de-duplicated when the lines are asked for,
// which is n log n in time and linear in memory.
class MeshEdgeExtractor
{
public:
    // Empty.
    MeshEdgeExtractor();

    // Adds primitives of verticesPerPrimitive corners each: the edges corner k to k + 1 and the closing
    // edge. Asserts verticesPerPrimitive > 0, indices and indexCount > 0; indices after the last whole
    // primitive are ignored; edges whose two indices are equal are skipped.
    void addPrimitives(unsigned int verticesPerPrimitive, const unsigned int* indices, size_t indexCount);
    // As above, for an array that holds at least one whole primitive.
    void addPrimitives(unsigned int verticesPerPrimitive, const Array<unsigned int>& indices);
    // Face list: corner count of face 0, its indices, corner count of face 1, ... A face with no corners
    // asserts and adds nothing; a face running past the end asserts and ends the list.
    void addFaceList(const Array<unsigned int>& faceList);

    // New array with two indices per edge (smaller first), sorted by smaller and then larger index.
    ref<Array<unsigned int>> lineIndices() const;

private:
    void addPrimitive(const unsigned int* corners, unsigned int numCorners);
    void reserveKeys(size_t additional);
    void makeUnique() const;

    // Edge keys (smaller index << 32 | larger index); unique and sorted when m_numSortedKeys equals
    // m_numKeys. A raw buffer: the keys are written without initialising the memory first.
    mutable std::unique_ptr<uint64_t[]> m_edgeKeys;
    mutable size_t m_numKeys;
    size_t m_capacity;
    mutable size_t m_numSortedKeys;
    unsigned int m_largestIndex;
};

} // namespace zrf
