#pragma once

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQUbyteArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataTypes.h"
#include "LibUnstructGrid/Derived/XQArrayRoom.h"

#include <memory>


// The output vertices of one extraction by their nearest node: for each node, the vertices placed near it,
// newest first. Flat arrays in working memory: chain heads addressed by the low bits of the node index
// (nodes a surface passes in turn keep their heads near each other), and one entry per vertex. The arrays
// start small and double as the vertices come, so that the table's memory follows the surface, not the
// model: a plane cut through a large model lists a few thousand vertices. A table takes the arrays the last
// table of its thread left (a plane moved through a model is cut again and again), so that a cut after the
// first writes to pages already in place. The arrays left are given back when a model is closed
// (XQReturnFreedMemory).
class XQNodeVertexTable
{
public:
    // The largest arrays a table leaves to the next one of its thread: about what the allocator keeps for reuse
    // itself, so that a thread that cut a large model once does not hold its table for good.
    static constexpr size_t MAX_SPARE_BYTES = size_t(32) << 20;

    // Empty, not ready for finds until Init.
    XQNodeVertexTable();
    // Leaves the arrays to the thread's next table, unless it holds some already or they are very large.
    ~XQNodeVertexTable();
    XQNodeVertexTable(XQNodeVertexTable const&) = delete;
    XQNodeVertexTable& operator=(XQNodeVertexTable const&) = delete;

    // Empty, with two heads per expected vertex (never more than about one per node, and a few thousand at
    // most to start with) and room for the entries of reservedVertices, a few thousand at most.
    void Init(int expectedVertices, int numNodes, int reservedVertices = 0);
    // The newest vertex listed under node within sqrt(squaredThreshold) of v, or -1.
    int Find(int node, XQVector const& v, double squaredThreshold) const;
    // Hints for a Find of node a few finds ahead, in steps a few finds apart: the chain head, then the newest
    // entry.
    void PrefetchHead(int node) const
    {
        if (m_numSlots > 0 && node >= 0) {
            XQPrefetch(m_arrays->heads.data() + Slot(node));
        }
    }
    void PrefetchEntry(int node) const
    {
        const int i = m_numSlots > 0 && node >= 0 ? m_arrays->heads[static_cast<size_t>(Slot(node))] : -1;
        if (i >= 0) {
            XQPrefetch(m_arrays->entries.data() + i);
            XQPrefetch(m_arrays->positions.data() + i);
        }
    }
    // A third step: the entry after the newest (a node's vertices share a chain, newest first).
    void PrefetchNextEntry(int node) const
    {
        const int i = m_numSlots > 0 && node >= 0 ? m_arrays->heads[static_cast<size_t>(Slot(node))] : -1;
        const int next = i >= 0 ? m_arrays->entries[static_cast<size_t>(i)].next : -1;
        if (next >= 0) {
            XQPrefetch(m_arrays->entries.data() + next);
            XQPrefetch(m_arrays->positions.data() + next);
        }
    }
    // Lists vertex, at position, under node. Vertices are listed in turn, each one more than the one before
    // (the first sets where they start); a vertex out of turn is not listed.
    void Insert(int node, int vertex, XQVector const& position);
    // Number of vertices listed.
    int GetNumVertices() const { return static_cast<int>(m_arrays->entries.size()); }

private:
    // An entry links the vertices of a chain; the vertex is the entry's place counted from the first vertex,
    // and its position lies at the same place in an array of its own: a chain is walked on 8 bytes an entry,
    // which stay in the cache when the nodes come in no spatial order, and a position is read only for a
    // vertex of the node looked for.
    struct Entry
    {
        int node;
        int next;
    };
    // Doubles the heads (once they are fewer than the entries) and relinks every entry, keeping chains newest
    // first.
    void Grow();
    int Slot(int node) const { return node & (m_numSlots - 1); }

    struct Arrays
    {
        XQWorkBuffer<int> heads;
        XQWorkBuffer<Entry> entries;
        XQWorkBuffer<XQVector> positions;
    };
    // The arrays the last table of a thread left for its next one.
    class SpareArrays;
    // The calling thread's.
    static SpareArrays& Spare();

public:
    // Bytes of the arrays the calling thread's last table left.
    static size_t SpareBytesOfThread();

private:

    std::unique_ptr<Arrays> m_arrays;
    int m_numSlots = 0;
    int m_maxSlots = 0;
    int m_firstVertex = 0;
};

// Working store of a surface extraction: the polygons cut from one batch of elements, one vertex per
// polygon corner, with each vertex's nearest node and interpolated values, the polygon sizes and source
// elements. After each batch the polygons are appended to the output arrays, merging coincident vertices.
// Owns everything it holds.
class XQIsecSurfBuffer
{
public:
    // All arrays empty, no optional value arrays.
    XQIsecSurfBuffer();
    // Frees the arrays, the optional ones included.
    ~XQIsecSurfBuffer();
    XQIsecSurfBuffer(XQIsecSurfBuffer const&) = delete;
    XQIsecSurfBuffer& operator=(XQIsecSurfBuffer const&) = delete;

    // Creates each optional value array that is asked for and missing; never removes one.
    void Configure(bool withMappedScalars, bool withMappedVectors, bool withContourValues);
    // Raises the capacity of the per-vertex arrays to max(1, numVertices) and of the per-polygon arrays
    // to max(1, numPolygons) where smaller; a raised array loses its contents.
    void Alloc(int numPolygons, int numVertices);
    // Empties every array, keeping capacities.
    void SetNumItemsZero();

    // Appends the polygons to the outputs, reusing an output vertex that has the same nearest node and
    // lies within sqrt(squaredThreshold) (the table holds, per node, the output vertices near it and spans
    // all batches of one extraction). Per-node values follow the merged vertices, per-element values the
    // polygons (one per polygon) and element-node values the corners (one per connectivity entry).
    void ExtractPolygonsNoDups(XQNodeVertexTable* table, double squaredThreshold, XQVectorArray* outVertices,
                               XQIntArray* outConnectivity, XQUbyteArray* outSizes, XQIntArray* outSourceElements,
                               XQFEMResultMappingType scalarMapping, XQRealArray* outScalars,
                               XQFEMResultMappingType vectorMapping, XQVectorArray* outVectors,
                               XQFEMResultMappingType contourMapping, XQRealArray* outContour) const;
    // Appends the polygons as they are (the connectivity indexes the buffer's vertices, so the output
    // vertex array must start empty).
    void ExtractPolygons(XQVectorArray* outVertices, XQIntArray* outConnectivity, XQUbyteArray* outSizes,
                         XQIntArray* outSourceElements, XQRealArray* outScalars, XQVectorArray* outVectors,
                         XQRealArray* outContour) const;

    // Per vertex: its position.
    XQVectorArray* GetVertices() { return &m_vertices; }
    // Per vertex: the node of its cut edge nearer to it.
    XQIntArray* GetNearestNodes() { return &m_nearestNodes; }
    // Per polygon corner, in polygon order: its vertex index.
    XQIntArray* GetConnectivity() { return &m_connectivity; }
    // Per polygon: its corner count.
    XQUbyteArray* GetPolygonSizes() { return &m_polygonSizes; }
    // Per polygon: the element it was cut from.
    XQIntArray* GetSourceElements() { return &m_sourceElements; }
    // Per vertex: the interpolated mapped scalar, or null when not configured.
    XQRealArray* GetMappedScalars() { return m_mappedScalars; }
    // Per vertex: the interpolated mapped vector, or null when not configured.
    XQVectorArray* GetMappedVectors() { return m_mappedVectors; }
    // Per vertex: the interpolated contour value, or null when not configured.
    XQRealArray* GetContourValues() { return m_contourValues; }

private:
    XQVectorArray m_vertices;
    XQIntArray m_nearestNodes;
    XQIntArray m_connectivity;
    XQUbyteArray m_polygonSizes;
    XQIntArray m_sourceElements;
    XQRealArray* m_mappedScalars = nullptr;
    XQVectorArray* m_mappedVectors = nullptr;
    XQRealArray* m_contourValues = nullptr;
};
