/*
 * Welds a stream of points using a hash grid. After initialize() has set the cell size and emptied
 * the buckets, weldVertex() turns the box around a point into a few grid cells, hashes each to a
 * bucket and walks that bucket's chain for a stored point that is near enough. If none is found,
 * the point is appended and linked into the bucket of its own cell. The chains are indices into
 * one vertex vector, from which nothing is removed, so an index once returned stays valid.
 */
#include "LibGeometry/zrfVertexWelder.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfMath.h"

#include <algorithm>
#include <cstdint>

namespace zrf {

VertexWelder::VertexWelder() : m_weldingDistance(0.0), m_cellSize(0.0), m_numBuckets(0) {}

void VertexWelder::initialize(double weldingDistance, double cellSize, unsigned int numBuckets)
{
    ZRF_ASSERT(weldingDistance >= 0);
    ZRF_ASSERT(cellSize > 2*weldingDistance);
    ZRF_ASSERT(numBuckets > 0);

    m_weldingDistance = weldingDistance;
    // The box searched around a point is two welding distances wide. A wider cell lets it touch at
    // most two cells per axis, eight in all, which is the size of the searched list in
    // weldVertex(). With a distance of 0.1, a cell size of 0.205 passes the assertion and is
    // raised to 0.21.
    m_cellSize = std::max(cellSize, 2.1*weldingDistance);
    m_numBuckets = numBuckets;
    m_bucketHeads.assign(numBuckets, UNDEFINED_UINT);
}

void VertexWelder::reserveVertices(unsigned int vertexCount)
{
    m_vertices.reserve(vertexCount);
}

int VertexWelder::cellIndex(double coordinate) const
{
    // Truncation toward zero; values beyond the int range (or NaN) are clamped.
    const double cell = coordinate/m_cellSize;
    // The negated comparison is also true for NaN, so no value outside the int range reaches the
    // cast below, where it would be undefined behaviour.
    if (!(cell > -2147483648.0)) return cell != cell ? 0 : INT32_MIN;
    if (!(cell < 2147483647.0)) return INT32_MAX;
    return static_cast<int>(cell);
}

unsigned int VertexWelder::getGridCellBucket(int i, int j, int k) const
{
    if (m_numBuckets == 0) return 0;
    // Two's-complement wrap-around products, done unsigned.
    const uint32_t hash = static_cast<uint32_t>(i)*static_cast<uint32_t>(-1918454973) +
                          static_cast<uint32_t>(j)*static_cast<uint32_t>(-669632447) +
                          static_cast<uint32_t>(k)*static_cast<uint32_t>(-887442657);
    return hash % m_numBuckets;
}

unsigned int VertexWelder::locateVertexInBucket(const Vec3f& vertex, unsigned int bucket) const
{
    if (bucket >= m_bucketHeads.size()) {
        ZRF_FAIL_MSG("VertexWelder::locateVertexInBucket(): bucket out of range");
        return UNDEFINED_UINT;
    }
    const double limit = m_weldingDistance*m_weldingDistance;
    unsigned int current = m_bucketHeads[bucket];
    while (current != UNDEFINED_UINT) {
        const Node& node = m_vertices[current];
        const Vec3f& v = node.position;
        const float dx = v.x() - vertex.x();
        const float dy = v.y() - vertex.y();
        const float dz = v.z() - vertex.z();
        const float distanceSquared = dz*dz + (dy*dy + dx*dx);
        // The comparison is strict: a point exactly at the welding distance is no match, and a
        // distance of 0 merges nothing, equal points included.
        if (static_cast<double>(distanceSquared) < limit) return current;
        current = node.next;
    }
    return UNDEFINED_UINT;
}

unsigned int VertexWelder::addVertexToBucket(const Vec3f& vertex, unsigned int bucket)
{
    if (bucket >= m_bucketHeads.size()) {
        ZRF_FAIL_MSG("VertexWelder::addVertexToBucket(): bucket out of range");
        return UNDEFINED_UINT;
    }
    const unsigned int index = static_cast<unsigned int>(m_vertices.size());
    // The old head becomes the next link: after vertices 0 and 3 are added to a bucket, its head
    // is 3, 3 leads to 0, and 0 holds UNDEFINED_UINT, which ends the chain.
    m_vertices.push_back(Node{vertex, m_bucketHeads[bucket]});
    m_bucketHeads[bucket] = index;
    return index;
}

unsigned int VertexWelder::weldVertex(const Vec3f& vertex, bool* welded)
{
    ZRF_ASSERT(m_cellSize > 0 && m_numBuckets > 0);
    if (!(m_cellSize > 0) || m_numBuckets == 0) {
        if (welded) *welded = false;
        return UNDEFINED_UINT;
    }

    const double d = m_weldingDistance;
    int low[3];
    int high[3];
    for (int axis = 0; axis < 3; ++axis) {
        const double c = vertex[axis];
        low[axis] = cellIndex(c - d);
        high[axis] = cellIndex(c + d);
    }

    unsigned int searched[8];
    unsigned int numPrevBuckets = 0;
    // 64-bit counters: a range may end at the largest int.
    for (int64_t i = low[0]; i <= high[0]; ++i) {
        for (int64_t j = low[1]; j <= high[1]; ++j) {
            for (int64_t k = low[2]; k <= high[2]; ++k) {
                const unsigned int bucket =
                    getGridCellBucket(static_cast<int>(i), static_cast<int>(j), static_cast<int>(k));
                bool alreadySearched = false;
                for (unsigned int b = 0; b < numPrevBuckets; ++b) {
                    if (searched[b] == bucket) {
                        alreadySearched = true;
                        break;
                    }
                }
                // Two cells can hash to the same bucket, and walking its chain again could not
                // find anything new.
                if (alreadySearched) continue;

                const unsigned int found = locateVertexInBucket(vertex, bucket);
                if (found != UNDEFINED_UINT) {
                    if (welded) *welded = true;
                    // The stored position is left as it is, so welded points do not drift: with a
                    // distance of 0.1 and x values 0, 0.08 and 0.16, the second joins the first
                    // and the third becomes a new vertex.
                    return found;
                }
                ZRF_ASSERT(numPrevBuckets < 8);
                if (numPrevBuckets < 8) searched[numPrevBuckets++] = bucket;
            }
        }
    }

    // One bucket is enough for storing, because later searches look into the neighbouring cells
    // themselves.
    const unsigned int bucket =
        getGridCellBucket(cellIndex(vertex.x()), cellIndex(vertex.y()), cellIndex(vertex.z()));
    if (welded) *welded = false;
    return addVertexToBucket(vertex, bucket);
}

unsigned int VertexWelder::vertexCount() const
{
    return static_cast<unsigned int>(m_vertices.size());
}

Vec3f VertexWelder::vertex(unsigned int index) const
{
    ZRF_ASSERT(index < m_vertices.size());
    if (index >= m_vertices.size()) return Vec3f::UNDEFINED;
    return m_vertices[index].position;
}

ref<Array<Vec3f>> VertexWelder::createVertexArray() const
{
    ref<Array<Vec3f>> vertices = new Array<Vec3f>;
    if (m_vertices.empty()) return vertices;
    vertices->resize(m_vertices.size());
    Vec3f* dst = vertices->ptr();
    for (const Node& node : m_vertices) *dst++ = node.position;
    return vertices;
}

} // namespace zrf
