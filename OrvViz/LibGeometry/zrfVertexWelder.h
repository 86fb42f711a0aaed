#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfVector3.h"

#include <vector>

namespace zrf {

// Merges vertices that lie within a welding distance of each other as they are fed one by one.
// Space is divided into cubic cells hashed into a fixed number of buckets; a vertex searches at most
// eight buckets, so welding is linear in the number of vertices when the bucket count suits them.
class VertexWelder
{
public:
    // Uninitialised: call initialize() before the first vertex.
    VertexWelder();

    // Asserts weldingDistance >= 0, cellSize > 2*weldingDistance and numBuckets > 0. The cell size used
    // is at least 2.1 times the welding distance. Call once, before the first vertex.
    void initialize(double weldingDistance, double cellSize, unsigned int numBuckets);
    // Reserves room for that many vertices.
    void reserveVertices(unsigned int vertexCount);

    // Index of a stored vertex closer than the welding distance (the first found, not necessarily the
    // nearest), or of the vertex newly added. welded (may be null) tells which.
    unsigned int weldVertex(const Vec3f& vertex, bool* welded);

    // Number of vertices, a vertex (UNDEFINED vector for a bad index, asserted), and a new array of all.
    unsigned int vertexCount() const;
    Vec3f vertex(unsigned int index) const;
    ref<Array<Vec3f>> createVertexArray() const;

    // Bucket of grid cell (i, j, k).
    unsigned int getGridCellBucket(int i, int j, int k) const;
    // First vertex of the bucket's chain closer than the welding distance, or UNDEFINED_UINT.
    unsigned int locateVertexInBucket(const Vec3f& vertex, unsigned int bucket) const;
    // Appends the vertex as the newest of the bucket; returns its index (UNDEFINED_UINT, asserted,
    // for a bucket out of range).
    unsigned int addVertexToBucket(const Vec3f& vertex, unsigned int bucket);

private:
    int cellIndex(double coordinate) const;

    double m_weldingDistance;
    double m_cellSize;
    unsigned int m_numBuckets;
    // A vertex and the vertex added to the same bucket before it, side by side for one memory access.
    struct Node
    {
        Vec3f position;
        unsigned int next;
    };

    std::vector<unsigned int> m_bucketHeads; // Newest vertex of each bucket, UNDEFINED_UINT when empty.
    std::vector<Node> m_vertices;            // In the order added; a vertex's index is its position.
};

} // namespace zrf
