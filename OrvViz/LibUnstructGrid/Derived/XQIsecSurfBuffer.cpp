/*
 * Collects the polygons cut from one batch of elements and appends them to growing output arrays,
 * either as they are or with coincident corners merged. Merging asks a table, chained by nearest
 * node, for an output vertex close enough to the corner; a miss places a new vertex and lists it,
 * so later corners and batches find it. The table must therefore stay paired with the same outputs
 * for a whole extraction. Optional value arrays are created before capacity is raised, and the
 * buffer is emptied between batches while the table is not. Table memory passes from one table to
 * the next through a store per thread.
 */
#include "LibUnstructGrid/Derived/XQIsecSurfBuffer.h"

#include "LibUnstructGrid/Derived/XQArrayRoom.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <mutex>

namespace {

// Finds between the steps of the hints for a find ahead.
constexpr int MERGE_PREFETCH_STEP = 16;
// The merge table's first heads and reserved entries in fresh memory, at most (it doubles them as it fills).
constexpr int MAX_FIRST_HEAD_BITS = 14;
constexpr int MAX_FIRST_ENTRIES = 4096;

// Asks for room for one item at least, even when n is 0 or negative. Contents do not survive a
// raise, so this belongs before a batch is filled, not in the middle of one.
template <class Array>
void raiseCapacity(Array& array, int n)
{
    n = std::max(1, n);
    if (array.GetNumAllocated() < n) {
        array.Alloc(n, -1, false);
    }
}

// Per-element values: one per polygon, the value of its first corner's vertex.
template <class Array>
void appendPerPolygon(Array const& values, XQIntArray const& connectivity, XQUbyteArray const& sizes, Array* out)
{
    const int numPolygons = sizes.GetNumItems();
    // k is the place of the polygon's first corner in the connectivity. Sizes 3, 4, 3 read the
    // connectivity at 0, 3 and 7, so the sizes must be in the connectivity's own polygon order and
    // add up to its length.
    int k = 0;
    for (int p = 0; p < numPolygons; ++p) {
        out->AddGrow(values[connectivity[k]]);
        k += sizes[p];
    }
}

// Per-element-node values: one per connectivity entry, the value of the vertex it names.
template <class Array>
void appendPerCorner(Array const& values, XQIntArray const& connectivity, Array* out)
{
    const int n = connectivity.GetNumItems();
    for (int k = 0; k < n; ++k) {
        out->AddGrow(values[connectivity[k]]);
    }
}

} // namespace

XQIsecSurfBuffer::XQIsecSurfBuffer() = default;

XQIsecSurfBuffer::~XQIsecSurfBuffer()
{
    delete m_mappedScalars;
    delete m_mappedVectors;
    delete m_contourValues;
}

// An array made by an earlier call stays when a later call passes false. While it exists it needs
// a value for each vertex, because the extraction reads it at the vertex's index whenever the
// caller passes an output for it.
void XQIsecSurfBuffer::Configure(bool withMappedScalars, bool withMappedVectors, bool withContourValues)
{
    if (withMappedScalars && !m_mappedScalars) {
        m_mappedScalars = new XQRealArray;
    }
    if (withMappedVectors && !m_mappedVectors) {
        m_mappedVectors = new XQVectorArray;
    }
    if (withContourValues && !m_contourValues) {
        m_contourValues = new XQRealArray;
    }
}

void XQIsecSurfBuffer::Alloc(int numPolygons, int numVertices)
{
    raiseCapacity(m_vertices, numVertices);
    raiseCapacity(m_nearestNodes, numVertices);
    // The connectivity is sized by vertices, not polygons: before merging, every corner has a
    // vertex of its own.
    raiseCapacity(m_connectivity, numVertices);
    if (m_mappedScalars) {
        raiseCapacity(*m_mappedScalars, numVertices);
    }
    if (m_mappedVectors) {
        raiseCapacity(*m_mappedVectors, numVertices);
    }
    if (m_contourValues) {
        raiseCapacity(*m_contourValues, numVertices);
    }
    raiseCapacity(m_polygonSizes, numPolygons);
    raiseCapacity(m_sourceElements, numPolygons);
}

void XQIsecSurfBuffer::SetNumItemsZero()
{
    m_vertices.SetNumItems(0);
    m_nearestNodes.SetNumItems(0);
    m_connectivity.SetNumItems(0);
    m_polygonSizes.SetNumItems(0);
    m_sourceElements.SetNumItems(0);
    if (m_mappedScalars) {
        m_mappedScalars->SetNumItems(0);
    }
    if (m_mappedVectors) {
        m_mappedVectors->SetNumItems(0);
    }
    if (m_contourValues) {
        m_contourValues->SetNumItems(0);
    }
}

class XQNodeVertexTable::SpareArrays final : public XQKeptMemoryStore
{
public:
    SpareArrays() { Enlist(); }
    // Withdraws in the destructor body, while the mutex and the arrays still exist; members are
    // destroyed only after it.
    ~SpareArrays() { Withdraw(); }
    // The arrays kept, or null.
    std::unique_ptr<Arrays> Take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bytes = 0;
        return std::move(m_arrays);
    }
    // Keeps arrays of the given bytes when none are kept and they are not too large; else they are freed.
    void Keep(std::unique_ptr<Arrays> arrays, size_t bytes)
    {
        // The arrays come by value, so returning without moving them on frees them. If two tables
        // live at once in a thread, the first destroyed leaves its arrays and the second one's are
        // freed.
        if (bytes > MAX_SPARE_BYTES || !KeepingWanted()) {
            return;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_arrays) {
            m_arrays = std::move(arrays);
            m_bytes = bytes;
        }
    }
    void ReturnKept() override
    {
        // Declared before the lock so that it is destroyed after it: the memory is freed once the
        // mutex is released, and a thread waiting in Take or Keep does not wait for that.
        std::unique_ptr<Arrays> dropped;
        std::lock_guard<std::mutex> lock(m_mutex);
        dropped = std::move(m_arrays);
        m_bytes = 0;
    }
    size_t KeptBytes() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bytes;
    }

private:
    // Taken by the thread's tables and by whichever thread returns the memory kept.
    mutable std::mutex m_mutex;
    std::unique_ptr<Arrays> m_arrays;
    size_t m_bytes = 0;
};

// Arrays taken over may still hold an earlier table's entries. With m_numSlots at 0, Find does not
// look at them, and Init clears them before the first entry is written.
XQNodeVertexTable::XQNodeVertexTable()
{
    m_arrays = Spare().Take();
    if (!m_arrays) {
        m_arrays = std::make_unique<Arrays>();
    }
}

XQNodeVertexTable::~XQNodeVertexTable()
{
    // Counts capacities, not items, since capacity is what stays allocated. It must be summed
    // before the move, which leaves m_arrays null.
    const size_t bytes = m_arrays->heads.capacity() * sizeof(int) + m_arrays->entries.capacity() * sizeof(Entry) +
                         m_arrays->positions.capacity() * sizeof(XQVector);
    Spare().Keep(std::move(m_arrays), bytes);
}

XQNodeVertexTable::SpareArrays& XQNodeVertexTable::Spare()
{
    // The store belongs to the thread that runs this call, so a table leaves its arrays to the
    // thread that destroys it, whichever thread created it.
    thread_local SpareArrays spare;
    return spare;
}

size_t XQNodeVertexTable::SpareBytesOfThread()
{
    return Spare().KeptBytes();
}

void XQNodeVertexTable::Init(int expectedVertices, int numNodes, int reservedVertices)
{
    // Two heads per expected vertex at least, and at most about one per node; fresh memory only for a few
    // thousand (the heads double as the vertices come), arrays left by an earlier table for all of them.
    Arrays& a = *m_arrays;
    int bits = 4;
    // With 1000 expected vertices and a million nodes the target is 2000 heads, and bits stops at
    // 11 (2048). With only 100 nodes it stops at 7 (128). The product is taken in 64 bits, and the
    // limit of 30 keeps the head count within an int.
    while (bits < 30 && (int64_t(1) << bits) < 2 * static_cast<int64_t>(expectedVertices) &&
           (int64_t(1) << bits) < numNodes) {
        ++bits;
    }
    // For 100000 expected vertices bits is 18 here. Arrays left with 262144 heads are used at that
    // size; smaller ones start with 16384 and rely on Grow.
    if ((size_t(1) << bits) > a.heads.capacity()) {
        bits = std::min(bits, MAX_FIRST_HEAD_BITS);
    }
    // The smallest power of two that reaches numNodes, from 16 up to 2^30; 100 nodes give 128.
    // Once each node has a head of its own, more heads would not shorten a chain.
    m_maxSlots = 16;
    while (m_maxSlots < numNodes && m_maxSlots < (1 << 30)) {
        m_maxSlots *= 2;
    }
    m_numSlots = 1 << bits;
    a.heads.resize(static_cast<size_t>(m_numSlots));
    // Reused heads still point at the entries cleared below, so every head in use must go back to
    // -1.
    std::fill(a.heads.data(), a.heads.data() + m_numSlots, -1);
    a.entries.clear();
    a.positions.clear();
    m_firstVertex = 0;
    const size_t first = static_cast<size_t>(std::max(0, std::min(reservedVertices, MAX_FIRST_ENTRIES)));
    a.entries.reserve(first);
    a.positions.reserve(first);
}

// Walks the one chain that the node's low bits select. With 16 heads, nodes 5 and 21 share chain
// 5, hence the check of the node in each entry. The first entry within the distance wins, which is
// the newest and not always the closest. Distances are compared squared, and equality counts, so a
// threshold of 0 still merges identical positions.
int XQNodeVertexTable::Find(int node, XQVector const& v, double squaredThreshold) const
{
    if (m_numSlots == 0 || node < 0) {
        return -1;
    }
    Entry const* entries = m_arrays->entries.data();
    XQVector const* positions = m_arrays->positions.data();
    for (int i = m_arrays->heads[static_cast<size_t>(Slot(node))]; i >= 0; i = entries[i].next) {
        if (entries[i].node != node) {
            continue;
        }
        XQVector const& u = positions[i];
        const double dx = u.x - v.x;
        const double dy = u.y - v.y;
        const double dz = u.z - v.z;
        if (dx * dx + dy * dy + dz * dz <= squaredThreshold) {
            return m_firstVertex + i;
        }
    }
    return -1;
}

void XQNodeVertexTable::Insert(int node, int vertex, XQVector const& position)
{
    // Without Init the table starts with 16 heads, and the largest int as node count lets them
    // grow up to 2^30.
    if (m_numSlots == 0) {
        Init(0, std::numeric_limits<int>::max());
    }
    Arrays& a = *m_arrays;
    const size_t i = a.entries.size();
    // Entry i stands for vertex m_firstVertex + i. If the first vertex is 500, the fourth must be
    // 503. After a gap, later vertices are refused as well until the missing number comes, because
    // the entry count has not moved.
    if (i == 0) {
        m_firstVertex = vertex;
    } else if (static_cast<int64_t>(vertex) != static_cast<int64_t>(m_firstVertex) + static_cast<int64_t>(i)) {
        return;
    }
    // The arrays double when full, so that they are copied a logarithmic number of times.
    if (i == a.entries.capacity()) {
        a.entries.reserve(std::max<size_t>(1024, 2 * i));
    }
    if (i == a.positions.capacity()) {
        a.positions.reserve(std::max<size_t>(1024, 2 * i));
    }
    a.entries.resize(i + 1);
    a.positions.resize(i + 1);
    a.positions[i] = position;
    // A vertex without a node keeps its place but is found by no node.
    if (node < 0) {
        a.entries[i] = Entry{-1, -1};
        return;
    }
    int& head = a.heads[static_cast<size_t>(Slot(node))];
    // The old head becomes the new entry's next before the head is overwritten; the other way
    // round the rest of the chain would be lost.
    a.entries[i] = Entry{node, head};
    head = static_cast<int>(i);
    // With 16 heads the 17th entry triggers the doubling. Grow resizes the heads, so the reference
    // head must not be used after it.
    if (m_numSlots < m_maxSlots && a.entries.size() > static_cast<size_t>(m_numSlots)) {
        Grow();
    }
}

void XQNodeVertexTable::Grow()
{
    // Doubled first, because Slot masks with m_numSlots. Going from 16 to 32 heads, nodes 5 and 21
    // leave their shared chain 5 for chains 5 and 21.
    m_numSlots *= 2;
    Arrays& a = *m_arrays;
    a.heads.resize(static_cast<size_t>(m_numSlots));
    std::fill(a.heads.data(), a.heads.data() + m_numSlots, -1);
    // Entries in insertion order: each goes to the head of its chain, so chains stay newest first.
    Entry* entries = a.entries.data();
    const int n = static_cast<int>(a.entries.size());
    for (int i = 0; i < n; ++i) {
        if (entries[i].node < 0) {
            continue;
        }
        int& head = a.heads[static_cast<size_t>(Slot(entries[i].node))];
        entries[i].next = head;
        head = i;
    }
}

void XQIsecSurfBuffer::ExtractPolygonsNoDups(XQNodeVertexTable* table, double squaredThreshold, XQVectorArray* outVertices,
                                             XQIntArray* outConnectivity, XQUbyteArray* outSizes,
                                             XQIntArray* outSourceElements, XQFEMResultMappingType scalarMapping,
                                             XQRealArray* outScalars, XQFEMResultMappingType vectorMapping,
                                             XQVectorArray* outVectors, XQFEMResultMappingType contourMapping,
                                             XQRealArray* outContour) const
{
    // A value is handled only if the caller wants it and the buffer has it; a null pointer from
    // here on means skip.
    XQRealArray* scalars = outScalars && m_mappedScalars ? outScalars : nullptr;
    XQVectorArray* vectors = outVectors && m_mappedVectors ? outVectors : nullptr;
    XQRealArray* contour = outContour && m_contourValues ? outContour : nullptr;
    const bool scalarsPerNode = scalars && scalarMapping == XQFEM_RESMAPPING_NODES;
    const bool vectorsPerNode = vectors && vectorMapping == XQFEM_RESMAPPING_NODES;
    const bool contourPerNode = contour && contourMapping == XQFEM_RESMAPPING_NODES;

    const int numEntries = m_connectivity.GetNumItems();
    // Room for every entry up front; the loop then writes straight into the outputs.
    XQEnsureRoom(outVertices, numEntries);
    XQEnsureRoom(outConnectivity, numEntries);
    if (scalarsPerNode) {
        XQEnsureRoom(scalars, numEntries);
    }
    if (contourPerNode) {
        XQEnsureRoom(contour, numEntries);
    }
    if (vectorsPerNode) {
        XQEnsureRoom(vectors, numEntries);
    }
    // Raw pointers are taken only after all room is made, since making room can move the data. The
    // item counts stay at their old values until the loop is done.
    XQVector* placed = outVertices->GetData();
    int numPlaced = outVertices->GetNumItems();
    int* corners = outConnectivity->GetData() + outConnectivity->GetNumItems();
    double* placedScalars = scalarsPerNode ? scalars->GetData() : nullptr;
    double* placedContour = contourPerNode ? contour->GetData() : nullptr;
    XQVector* placedVectors = vectorsPerNode ? vectors->GetData() : nullptr;
    // The per-node value arrays run in step with the output vertices.
    const int scalarOffset = scalarsPerNode ? scalars->GetNumItems() - numPlaced : 0;
    // If the contour array holds 120 values and the outputs 100 vertices, the offset is 20 and
    // vertex 100 gets its value at 120.
    const int contourOffset = contourPerNode ? contour->GetNumItems() - numPlaced : 0;
    const int vectorOffset = vectorsPerNode ? vectors->GetNumItems() - numPlaced : 0;
    XQVector const* bufferVertices = m_vertices.GetData();
    int const* bufferConnectivity = m_connectivity.GetData();
    int const* bufferNearest = m_nearestNodes.GetData();
    // The table is read at nodes in no spatial order; each read is asked for ahead, the heads of the first
    // finds before the loop (a batch of a plane cut often has fewer corners than the steps ahead).
    for (int k = 0; k < std::min(numEntries, 3 * MERGE_PREFETCH_STEP); ++k) {
        table->PrefetchHead(bufferNearest[bufferConnectivity[k]]);
    }
    for (int k = 0; k < numEntries; ++k) {
        // At k = 0 this asks for the head of corner 48, the newest entry of corner 32 and the
        // following entry of corner 16. Each step reads what the step before it brought in. These
        // are hints only: an insert in between may make one stale without changing the result.
        if (k + 3 * MERGE_PREFETCH_STEP < numEntries) {
            table->PrefetchHead(bufferNearest[bufferConnectivity[k + 3 * MERGE_PREFETCH_STEP]]);
        }
        if (k + 2 * MERGE_PREFETCH_STEP < numEntries) {
            table->PrefetchEntry(bufferNearest[bufferConnectivity[k + 2 * MERGE_PREFETCH_STEP]]);
        }
        if (k + MERGE_PREFETCH_STEP < numEntries) {
            table->PrefetchNextEntry(bufferNearest[bufferConnectivity[k + MERGE_PREFETCH_STEP]]);
        }
        const int e = bufferConnectivity[k];
        XQVector const& v = bufferVertices[e];
        const int node = bufferNearest[e];
        int found = table->Find(node, v, squaredThreshold);
        // A corner that matches takes the number of the earlier vertex, and its own position and
        // values are dropped. A corner with a negative node never matches and gets a vertex of its
        // own.
        if (found < 0) {
            found = numPlaced++;
            if (placedScalars) {
                placedScalars[scalarOffset + found] = (*m_mappedScalars)[e];
            }
            if (placedContour) {
                placedContour[contourOffset + found] = (*m_contourValues)[e];
            }
            if (placedVectors) {
                placedVectors[vectorOffset + found] = (*m_mappedVectors)[e];
            }
            placed[found] = v;
            // Every new vertex is listed, in rising order and under its output number, as Insert
            // demands; skipping one would shut out those after it.
            table->Insert(node, found, v);
        }
        corners[k] = found;
    }
    // Taken before SetNumItems changes the count it is measured against.
    const int added = numPlaced - outVertices->GetNumItems();
    outVertices->SetNumItems(numPlaced);
    outConnectivity->SetNumItems(outConnectivity->GetNumItems() + numEntries);
    if (placedScalars) {
        scalars->SetNumItems(scalars->GetNumItems() + added);
    }
    if (placedContour) {
        contour->SetNumItems(contour->GetNumItems() + added);
    }
    if (placedVectors) {
        vectors->SetNumItems(vectors->GetNumItems() + added);
    }

    if (scalars && !scalarsPerNode) {
        if (scalarMapping == XQFEM_RESMAPPING_ELEMENT) {
            // Uses the buffer's own connectivity, not the merged one, because the values are
            // indexed by buffer vertex.
            appendPerPolygon(*m_mappedScalars, m_connectivity, m_polygonSizes, scalars);
        } else {
            appendPerCorner(*m_mappedScalars, m_connectivity, scalars);
        }
    }
    if (vectors && !vectorsPerNode) {
        if (vectorMapping == XQFEM_RESMAPPING_ELEMENT) {
            appendPerPolygon(*m_mappedVectors, m_connectivity, m_polygonSizes, vectors);
        } else {
            appendPerCorner(*m_mappedVectors, m_connectivity, vectors);
        }
    }
    // A contour mapping other than nodes or element nodes appends nothing.
    if (contour && contourMapping == XQFEM_RESMAPPING_ELEMENT_NODES) {
        appendPerCorner(*m_contourValues, m_connectivity, contour);
    }
    // Sizes are not reduced by merging: a triangle whose corners became 7, 7, 8 still counts
    // three, which keeps sizes and connectivity in step.
    outSizes->AddGrow(m_polygonSizes);
    outSourceElements->AddGrow(m_sourceElements);
}

// Takes no mapping types: the values go out one per buffer vertex, in step with the vertices.
// Connectivity is not shifted, so index 0 means the first vertex of the output array.
void XQIsecSurfBuffer::ExtractPolygons(XQVectorArray* outVertices, XQIntArray* outConnectivity, XQUbyteArray* outSizes,
                                       XQIntArray* outSourceElements, XQRealArray* outScalars,
                                       XQVectorArray* outVectors, XQRealArray* outContour) const
{
    outVertices->AddGrow(m_vertices);
    outConnectivity->AddGrow(m_connectivity);
    if (outScalars && m_mappedScalars) {
        outScalars->AddGrow(*m_mappedScalars);
    }
    if (outVectors && m_mappedVectors) {
        outVectors->AddGrow(*m_mappedVectors);
    }
    if (outContour && m_contourValues) {
        outContour->AddGrow(*m_contourValues);
    }
    outSizes->AddGrow(m_polygonSizes);
    outSourceElements->AddGrow(m_sourceElements);
}
