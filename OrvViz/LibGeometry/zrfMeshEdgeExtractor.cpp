/*
 * Collects the edges of polygons and other primitives and returns each undirected edge once, as
 * pairs of vertex indices. The add methods walk every primitive as a closed loop and append one
 * 64-bit key per side, smaller index in the upper half, to a growing buffer without looking for
 * duplicates. Sorting and de-duplication wait until lineIndices() asks for the result, and work in
 * place on that same buffer. Primitives can be added again afterwards; the next request then sorts
 * the merged keys anew.
 */
#include "LibGeometry/zrfMeshEdgeExtractor.h"

#include "LibCore/zrfAssert.h"
#include "LibGeometry/zrfEdgeKey.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace zrf {

namespace {

const unsigned int DIGIT_BITS = 11;
const size_t DIGIT_VALUES = size_t(1) << DIGIT_BITS;

// Least-significant-digit radix sort of keys below 2^keyBits, 11 bits per pass. Passes whose digit is
// the same in every key are skipped.
void radixSort(uint64_t* keys, size_t count, unsigned int keyBits)
{
    if (count < 2) return;
    // Below this size, clearing and summing 2048 counters per pass would outweigh the sorting
    // itself.
    if (count < 1024) {
        std::sort(keys, keys + count);
        return;
    }

    // Rounds up so that the top bits get a pass of their own: 40-bit keys need (40 + 10)/11 = 4
    // passes.
    const unsigned int numPasses = (keyBits + DIGIT_BITS - 1)/DIGIT_BITS;
    // One read of the keys fills the histograms of all passes, since reordering keys never changes
    // how often a digit occurs.
    std::vector<size_t> histograms(size_t(numPasses)*DIGIT_VALUES, 0);
    for (size_t i = 0; i < count; ++i) {
        const uint64_t key = keys[i];
        for (unsigned int pass = 0; pass < numPasses; ++pass) {
            ++histograms[pass*DIGIT_VALUES + ((key >> (DIGIT_BITS*pass)) & (DIGIT_VALUES - 1))];
        }
    }

    std::unique_ptr<uint64_t[]> buffer(new uint64_t[count]);
    uint64_t* src = keys;
    uint64_t* dst = buffer.get();
    for (unsigned int pass = 0; pass < numPasses; ++pass) {
        size_t* histogram = &histograms[pass*DIGIT_VALUES];
        const unsigned int shift = DIGIT_BITS*pass;
        if (histogram[(src[0] >> shift) & (DIGIT_VALUES - 1)] == count) continue;

        // Turns counts into start positions, so counts 2, 0, 3 become 0, 2, 2.
        size_t offset = 0;
        for (size_t b = 0; b < DIGIT_VALUES; ++b) {
            const size_t n = histogram[b];
            histogram[b] = offset;
            offset += n;
        }
        // Keys must be taken in ascending order here: equal digits then keep the order of the
        // earlier passes, on which the whole sort depends.
        for (size_t i = 0; i < count; ++i) {
            const uint64_t key = src[i];
            dst[histogram[(key >> shift) & (DIGIT_VALUES - 1)]++] = key;
        }
        std::swap(src, dst);
    }
    // After an odd number of executed passes the sorted keys lie in the temporary buffer and must
    // be copied back.
    if (src != keys) std::memcpy(keys, src, count*sizeof(uint64_t));
}

// Sorts and de-duplicates edge keys by grouping them per smaller vertex (a counting sort over the
// vertices, which keeps the memory access local for meshes numbered with locality) and sorting each
// vertex's short list of larger indices. Returns the number of unique keys, written back in order.
size_t uniqueByVertex(uint64_t* keys, size_t count, size_t vertexCount)
{
    // begin[v + 1] first counts the edges of vertex v, then becomes the end of its range while filling.
    std::vector<size_t> begin(vertexCount + 1, 0);
    for (size_t i = 0; i < count; ++i) ++begin[(keys[i] >> 32) + 1];
    // Smaller vertices 0, 0, 2 with vertexCount 3 give begin = 0, 2, 2, 3 here; after the fill
    // below, begin[0..2] = 2, 2, 3 are the range ends.
    for (size_t v = 1; v <= vertexCount; ++v) begin[v] += begin[v - 1];

    std::unique_ptr<unsigned int[]> others(new unsigned int[count]);
    for (size_t i = 0; i < count; ++i) {
        others[begin[keys[i] >> 32]++] = static_cast<unsigned int>(keys[i] & 0xFFFFFFFFu);
    }

    // From here on only the copied larger indices are read, so keys can be overwritten with the
    // result.
    size_t numUnique = 0;
    size_t rangeBegin = 0;
    for (size_t v = 0; v < vertexCount; ++v) {
        const size_t rangeEnd = begin[v];
        if (rangeEnd == rangeBegin) continue;
        unsigned int* first = others.get() + rangeBegin;
        unsigned int* last = others.get() + rangeEnd;
        // Insertion sort handles the short lists that vertices usually have; longer ones go to
        // std::sort.
        if (last - first <= 16) {
            for (unsigned int* p = first + 1; p < last; ++p) {
                const unsigned int value = *p;
                unsigned int* q = p;
                while (q > first && *(q - 1) > value) {
                    *q = *(q - 1);
                    --q;
                }
                *q = value;
            }
        } else {
            std::sort(first, last);
        }
        const uint64_t high = uint64_t(v) << 32;
        unsigned int previous = *first;
        keys[numUnique++] = high | previous;
        for (unsigned int* p = first + 1; p < last; ++p) {
            if (*p != previous) {
                previous = *p;
                keys[numUnique++] = high | previous;
            }
        }
        rangeBegin = rangeEnd;
    }
    return numUnique;
}

// Number of bits needed to hold value, at least 1: 0 gives 1 and 5 gives 3. The bound of 32 keeps
// the shift below the width of the type.
unsigned int bitWidth(unsigned int value)
{
    unsigned int bits = 1;
    while (bits < 32 && (value >> bits) != 0) ++bits;
    return bits;
}

} // namespace

// With both key counts at 0, makeUnique() returns at once, so an extractor without edges never
// touches its unallocated buffer.
MeshEdgeExtractor::MeshEdgeExtractor() : m_numKeys(0), m_capacity(0), m_numSortedKeys(0), m_largestIndex(0) {}

void MeshEdgeExtractor::addPrimitives(unsigned int verticesPerPrimitive, const unsigned int* indices,
                                      size_t indexCount)
{
    ZRF_ASSERT(verticesPerPrimitive > 0);
    ZRF_ASSERT(indices);
    ZRF_ASSERT(indexCount > 0);
    if (verticesPerPrimitive == 0 || !indices || indexCount == 0) return;
    // A single point has no edge; this is valid input and passes without an assert.
    if (verticesPerPrimitive < 2) return;

    // Integer division drops an incomplete last primitive: 10 indices at 4 per primitive give 2
    // primitives, and the last 2 indices are ignored.
    const size_t numPrimitives = indexCount/verticesPerPrimitive;
    reserveKeys(numPrimitives*verticesPerPrimitive);

    for (size_t p = 0; p < numPrimitives; ++p) {
        addPrimitive(indices + p*verticesPerPrimitive, verticesPerPrimitive);
    }
}

// An array too short for one primitive, including an empty one, is skipped quietly, whereas the
// pointer overload asserts on a zero count.
void MeshEdgeExtractor::addPrimitives(unsigned int verticesPerPrimitive, const Array<unsigned int>& indices)
{
    ZRF_ASSERT(verticesPerPrimitive > 0);
    if (verticesPerPrimitive == 0) return;
    if (indices.size() >= verticesPerPrimitive) {
        addPrimitives(verticesPerPrimitive, indices.ptr(), indices.size());
    }
}

// The list holds a corner count followed by that many indices, face after face: 3, 0, 1, 2, 4, 2,
// 1, 5, 6 is a triangle and a quad.
void MeshEdgeExtractor::addFaceList(const Array<unsigned int>& faceList)
{
    const size_t numFaceListEntries = faceList.size();
    const unsigned int* entries = faceList.ptr();
    size_t i = 0;
    while (i < numFaceListEntries) {
        const size_t numVerticesInFace = entries[i++];
        ZRF_ASSERT(numVerticesInFace > 0);
        if (numVerticesInFace == 0) continue;
        ZRF_ASSERT(i + numVerticesInFace <= numFaceListEntries);
        // A count running past the end stops the reading, but the faces before it stay added.
        if (i + numVerticesInFace > numFaceListEntries) break;

        reserveKeys(numVerticesInFace);
        addPrimitive(entries + i, static_cast<unsigned int>(numVerticesInFace));
        i += numVerticesInFace;
    }
}

void MeshEdgeExtractor::addPrimitive(const unsigned int* corners, unsigned int numCorners)
{
    if (numCorners < 2) return;
    // Room for numCorners keys has been reserved.
    uint64_t* dst = m_edgeKeys.get() + m_numKeys;
    unsigned int largest = m_largestIndex;
    // Starting from the last corner makes the closing side the first key. A two-corner line
    // therefore yields its edge twice, which makeUnique() reduces to one.
    unsigned int previous = corners[numCorners - 1];
    for (unsigned int k = 0; k < numCorners; ++k) {
        const unsigned int current = corners[k];
        // Repeated neighbouring corners would give an edge of zero length and are passed over, so
        // fewer than numCorners keys may be written.
        if (current != previous) {
            const EdgeKey edge(previous, current);
            *dst++ = edge.toUnsignedKeyVal();
            if (edge.index2() > largest) largest = edge.index2();
        }
        previous = current;
    }
    m_numKeys = static_cast<size_t>(dst - m_edgeKeys.get());
    m_largestIndex = largest;
}

// Ensures space for additional more keys. Growing may replace the buffer, so pointers into it must
// be fetched afterwards; at least doubling the capacity keeps many small additions cheap.
void MeshEdgeExtractor::reserveKeys(size_t additional)
{
    const size_t needed = m_numKeys + additional;
    if (needed <= m_capacity) return;
    const size_t capacity = std::max(needed, 2*m_capacity);
    std::unique_ptr<uint64_t[]> keys(new uint64_t[capacity]);
    if (m_numKeys > 0) std::memcpy(keys.get(), m_edgeKeys.get(), m_numKeys*sizeof(uint64_t));
    m_edgeKeys = std::move(keys);
    m_capacity = capacity;
}

// Despite being const it reorders the buffer and lowers m_numKeys, so calls on one extractor must
// not overlap between threads.
void MeshEdgeExtractor::makeUnique() const
{
    // Keys are only ever appended between calls, so equal counts mean that nothing was added since
    // the last sort.
    if (m_numSortedKeys == m_numKeys) return;

    uint64_t* keys = m_edgeKeys.get();
    const size_t vertexCount = size_t(m_largestIndex) + 1;
    // The per-vertex table costs memory and time for every index up to the largest, so it is used
    // only when that range is moderate: 1000 keys allow up to 5024 vertices.
    if (vertexCount <= 4*m_numKeys + 1024) {
        m_numKeys = uniqueByVertex(keys, m_numKeys, vertexCount);
    } else {
        // Few edges between far-apart indices: sort the keys themselves. Packing (smaller, larger)
        // into 2·b bits, b the width of the largest index, saves radix passes and keeps the order.
        const unsigned int bits = bitWidth(m_largestIndex);
        // With largest index 1000000, b is 20 and edge (3, 1000000) becomes 3·1048576 + 1000000 =
        // 4145728; 40 bits take 4 passes instead of the 6 for 64 bits.
        for (size_t i = 0; i < m_numKeys; ++i) keys[i] = ((keys[i] >> 32) << bits) | (keys[i] & 0xFFFFFFFFu);
        radixSort(keys, m_numKeys, 2*bits);
        m_numKeys = static_cast<size_t>(std::unique(keys, keys + m_numKeys) - keys);
        const uint64_t lowMask = (uint64_t(1) << bits) - 1;
        // Restores the 32/32 layout, which lineIndices() and later additions rely on.
        for (size_t i = 0; i < m_numKeys; ++i) keys[i] = ((keys[i] >> bits) << 32) | (keys[i] & lowMask);
    }
    m_numSortedKeys = m_numKeys;
}

// Edge e occupies entries 2·e and 2·e + 1, smaller index first, and edges ascend by smaller and
// then larger index. Without edges the returned array is empty, not null.
ref<Array<unsigned int>> MeshEdgeExtractor::lineIndices() const
{
    makeUnique();

    ref<Array<unsigned int>> lines = new Array<unsigned int>;
    const size_t numEdges = m_numKeys;
    const uint64_t* keys = m_edgeKeys.get();
    if (numEdges == 0) return lines;

    lines->resize(2*numEdges);
    unsigned int* dst = lines->ptr();
    for (size_t e = 0; e < numEdges; ++e) {
        const uint64_t key = keys[e];
        dst[2*e] = static_cast<unsigned int>(key >> 32);
        dst[2*e + 1] = static_cast<unsigned int>(key & 0xFFFFFFFFu);
    }
    return lines;
}

} // namespace zrf
