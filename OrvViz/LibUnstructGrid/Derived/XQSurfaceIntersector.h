#pragma once

#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Data/XQDataTypes.h"
#include "LibUnstructGrid/Derived/XQArrayRoom.h"
#include "LibUnstructGrid/Fem/XQFEMElementDescription.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

class XQDataFEMElements;
class XQUbyteArray;

// The side bytes of the nodes an intersector classified (see XQSurfaceIntersector::GetNodeSides): room for a
// power of two of bytes, those past the nodes 2. Room the thread keeps for its next side array (see
// XQSpareRoom), its pages faulted in at once when fresh: the bytes are written whole at once.
class XQNodeSides
{
public:
    // Bytes of a side array for count nodes: the power of two at least count (at least 1).
    static size_t Room(int count)
    {
        size_t room = 1;
        while (room < static_cast<size_t>(count > 0 ? count : 0)) {
            room *= 2;
        }
        return room;
    }
    // Room for count nodes, their bytes unset and the bytes after them 2.
    void Resize(int count)
    {
        const size_t room = Room(count);
        if (room > m_bytes.capacity()) {
            XQPrefault(m_bytes.Reserve(room), room);
        }
        m_size = static_cast<size_t>(std::max(0, count));
        std::fill(m_bytes.data() + m_size, m_bytes.data() + room, static_cast<unsigned char>(2));
    }
    // Number of nodes classified (0 until Resize).
    size_t size() const { return m_size; }
    void clear() { m_size = 0; }
    unsigned char* data() { return m_bytes.data(); }
    unsigned char const* data() const { return m_bytes.data(); }
    unsigned char& operator[](size_t i) { return m_bytes.data()[i]; }

private:
    XQSpareRoom<unsigned char> m_bytes;
    size_t m_size = 0;
};

// How one element is cut by a surface (a plane, or the level of a scalar result): which corner nodes lie
// above it, which element edges are therefore cut, and where on a cut edge the surface passes, with the
// mapped values interpolated there. Built for one extraction from the extraction parameters and the part's
// arrays, which it refers to and never owns. Abstract.
class XQSurfaceIntersector
{
public:
    // Stores the arrays and mappings; the node box is copied when given, else left empty (then computed
    // from the coordinates on demand). Duplicate-vertex distance threshold 1e-10.
    XQSurfaceIntersector(XQResultID const& mappedScalarID, XQRealArray const* mappedScalars,
                         XQFEMResultMappingType mappedScalarMapping, XQResultID const& mappedVectorID,
                         XQVectorArray const* mappedVectors, XQFEMResultMappingType mappedVectorMapping,
                         XQResultID const& contourID, XQRealArray const* contourValues,
                         XQFEMResultMappingType contourMapping, XQVectorArray const* nodeCoordinates,
                         XQBox const* nodeBox);
    // Releases nothing.
    virtual ~XQSurfaceIntersector();
    XQSurfaceIntersector(XQSurfaceIntersector const&) = delete;
    XQSurfaceIntersector& operator=(XQSurfaceIntersector const&) = delete;

    // The direction every cut polygon should face; the zero vector here.
    virtual XQVector GetNormalContribution() const;
    // Whether cut polygons are oriented (by the edge normals IntersectEdge returns); false here.
    virtual bool ReturnsNormalContribution() const;
    // Number of cut edges of element e; their indices go to cutEdges (emptied first) and, when cutEdgeMask
    // is given and the element is no polyhedron, the bit mask of cut edges to *cutEdgeMask.
    virtual int EvaluateElement(XQDataFEMElements const& elements, int e, int* cutEdgeMask,
                                XQUbyteArray* cutEdges) const = 0;
    // Places the surface vertex on the edge node0-node1 of element e (connectivity positions elementNode0
    // and elementNode1): position, interpolated values, edge normal and edge parameter, each only when
    // its pointer is given. Values that cannot be looked up are undefined.
    virtual void IntersectEdge(int node0, int node1, int e, int elementNode0, int elementNode1, XQVector* position,
                               double* mappedScalar, XQVector* mappedVector, double* contourValue, XQVector* normal,
                               double* edgeParameter) const = 0;
    // Whether a vertex's node, scalar and contour indices lie within the arrays held.
    virtual bool ValidateVertex(int nodeIndex, int scalarIndex, int contourIndex) const;
    // When the side of a corner depends on its node alone: one byte per node (0 below, 1 above, 2 never
    // cut) and their number in *count, so that the element pass can pass over elements whose corners all
    // lie on one side without evaluating them. The bytes run on to NodeSidesRoom(*count), those past the
    // nodes 2, so that a pass may mask a node index into them (AND NodeSidesRoom - 1) rather than check it.
    // Null here (every element is evaluated).
    virtual unsigned char const* GetNodeSides(int* count) const;
    // Bytes of a side array for count nodes: the power of two at least count (at least 1).
    static size_t NodeSidesRoom(int count) { return XQNodeSides::Room(count); }
    // The corner positions *a and *b of edge `edge` of element e: from the edge table of the element's type
    // when given, else from the element itself (a polyhedron). False when the element has no such edge.
    static bool EdgeCorners(XQDataFEMElements const& elements, int e, XQFEMElementEdge const* table, int edge,
                            unsigned char* a, unsigned char* b)
    {
        if (table) {
            *a = table[edge].m_nodes[0];
            *b = table[edge].m_nodes[1];
            return true;
        }
        return ElementEdgeCorners(elements, e, edge, a, b);
    }

    // A copy for IntersectEdge on count of the nodes: its node i is node nodes[i] here (each below
    // GetNumNodes()), its per-node arrays hold those nodes' items in that order, and its other arrays, the
    // surface, tolerances and mappings are this intersector's. A cut of elements whose nodes lie scattered
    // over large arrays then reads them side by side. The nodes are read during the call only. Null here (no
    // copy is made); a subclass that places vertices otherwise makes its own copy.
    virtual std::unique_ptr<XQSurfaceIntersector> OnNodes(int const* nodes, int count) const;

    // Asks the cache for what IntersectEdge reads of a node: its coordinates and its per-node values. A hint
    // only, for a node of an element about to be cut: with the nodes numbered in no spatial order, each
    // read is a miss, and misses asked for ahead overlap.
    void PrefetchNode(int node) const
    {
        for (int i = 0; i < m_numPrefetchArrays; ++i) {
            PrefetchArray const& a = m_prefetchArrays[i];
            if (static_cast<unsigned int>(node) < a.count) {
                char const* item = a.data + static_cast<size_t>(node) * a.stride;
                XQPrefetch(item);
                // An item across a line boundary needs the next line too.
                if (((reinterpret_cast<uintptr_t>(item) ^ reinterpret_cast<uintptr_t>(item + a.stride - 1)) >> 6) != 0) {
                    XQPrefetch(item + a.stride - 1);
                }
            }
        }
    }

    // The stored node box when valid, else the box of all node coordinates (empty without coordinates).
    void GetNodesBoundingBox(XQBox* box) const;
    // Number of node coordinates, 0 without them.
    int GetNumNodes() const;
    // Relative distance under which two cut vertices are merged.
    double GetRemoveDuplicateNodeDistThreshold() const { return m_duplicateThreshold; }

    // The node coordinates (possibly deformed) used for this extraction.
    XQVectorArray const* GetNodeCoordinates() const { return m_nodeCoordinates; }
    // The mapped scalar values, or null; their mapping and result ID.
    XQRealArray const* GetMappedScalars() const { return m_mappedScalars; }
    XQFEMResultMappingType GetMappedScalarMapping() const { return m_mappedScalarMapping; }
    XQResultID const& GetMappedScalarID() const { return m_mappedScalarID; }
    // The mapped vectors, or null; their mapping and result ID.
    XQVectorArray const* GetMappedVectors() const { return m_mappedVectors; }
    XQFEMResultMappingType GetMappedVectorMapping() const { return m_mappedVectorMapping; }
    XQResultID const& GetMappedVectorID() const { return m_mappedVectorID; }
    // The contour values, or null; their mapping and result ID.
    XQRealArray const* GetContourValues() const { return m_contourValues; }
    XQFEMResultMappingType GetContourMapping() const { return m_contourMapping; }
    XQResultID const& GetContourID() const { return m_contourID; }

protected:
    // The copy of from that OnNodes describes, its per-node arrays gathered into arrays it owns.
    XQSurfaceIntersector(XQSurfaceIntersector const& from, int const* nodes, int count);
    // In a copy made by OnNodes: the gathered items of values when they are per node, else values itself.
    // One array is gathered once, so that arrays the same here are the same in the copy. Without fill, the
    // items are set with those of the arrays gathered next, in one pass.
    XQRealArray const* Gathered(XQRealArray const* values, XQFEMResultMappingType mapping, bool fill = true);
    XQVectorArray const* Gathered(XQVectorArray const* values, XQFEMResultMappingType mapping, bool fill = true);

    // Collects the cut edges of element e from the side flags of its numCorners corners (1 above, 0 below).
    int CollectCutEdges(XQDataFEMElements const& elements, int e, unsigned char const* above, int numCorners,
                        int* cutEdgeMask, XQUbyteArray* cutEdges) const;
    // (1 - t) a + t b of the values at indices i0 and i1, undefined when either lies outside the array or
    // is undefined.
    static double InterpolateValue(XQRealArray const* values, int i0, int i1, double t)
    {
        if (!values || i0 < 0 || i1 < 0) {
            return XQ_UNDEFINED_REAL;
        }
        const int n = values->GetNumItems();
        if (i0 >= n || i1 >= n) {
            return XQ_UNDEFINED_REAL;
        }
        return Interpolate((*values)[i0], (*values)[i1], t);
    }
    // (1 - t) a + t b, undefined when a or b is: an undefined end makes the interpolated value undefined, not
    // a large finite number.
    static double Interpolate(double a, double b, double t)
    {
        if (a > 1e308 || b > 1e308) {
            return XQ_UNDEFINED_REAL;
        }
        return (1.0 - t) * a + t * b;
    }
    // Per component, as InterpolateValue.
    static XQVector InterpolateVector(XQVectorArray const* values, int i0, int i1, double t)
    {
        if (!values || i0 < 0 || i1 < 0) {
            return XQ_UNDEFINED_VECTOR;
        }
        const int n = values->GetNumItems();
        if (i0 >= n || i1 >= n) {
            return XQ_UNDEFINED_VECTOR;
        }
        const XQVector& a = (*values)[i0];
        const XQVector& b = (*values)[i1];
        if (a.IsUndefined() || b.IsUndefined()) {
            return XQ_UNDEFINED_VECTOR;
        }
        return (1.0 - t) * a + t * b;
    }
    // The two value indices of an edge under a mapping: the nodes, the element twice, or the connectivity
    // positions.
    static void PickIndices(XQFEMResultMappingType mapping, int node0, int node1, int e, int elementNode0,
                            int elementNode1, int* i0, int* i1)
    {
        if (mapping == XQFEM_RESMAPPING_NODES) {
            *i0 = node0;
            *i1 = node1;
        } else if (mapping == XQFEM_RESMAPPING_ELEMENT) {
            *i0 = e;
            *i1 = e;
        } else {
            *i0 = elementNode0;
            *i1 = elementNode1;
        }
    }
    // Lists a per-node array for PrefetchNode (an array listed already, or one of another mapping, is not).
    void AddPrefetchArray(void const* data, size_t stride, int count, XQFEMResultMappingType mapping);

    // A node's coordinates and one of its per-node values side by side: 32 bytes, half a cache line.
    struct NodeRecord
    {
        XQVector position;
        double value;
    };
    // In a copy made by OnNodes: puts its coordinates and values (per-node values it gathered, or none) side
    // by side in records, which an edge cut reads in place of both arrays (one line a node rather than one or
    // two from each, when the nodes come in no order), and which PrefetchNode asks for in their place.
    // Nothing elsewhere, or without coordinates.
    void GatherNodeRecords(XQRealArray const* values);
    // The records of node0 and node1 when there are records and both nodes have one.
    bool NodeRecords(int node0, int node1, NodeRecord const** r0, NodeRecord const** r1) const
    {
        if (!m_nodeRecords || static_cast<unsigned int>(node0) >= m_numNodeRecords ||
            static_cast<unsigned int>(node1) >= m_numNodeRecords) {
            return false;
        }
        *r0 = m_nodeRecords + node0;
        *r1 = m_nodeRecords + node1;
        return true;
    }
    // The records (null without them), their number, and the array whose values they hold (null for none).
    NodeRecord const* m_nodeRecords = nullptr;
    unsigned int m_numNodeRecords = 0;
    XQRealArray const* m_nodeRecordValues = nullptr;
    // Corner count of element e (at most 255), read from the element-type table.
    static int NumCorners(XQDataFEMElements const& elements, int e);

    XQRealArray const* m_mappedScalars;
    XQRealArray const* m_contourValues;
    XQVectorArray const* m_mappedVectors;
    XQResultID m_mappedScalarID;
    XQResultID m_contourID;
    XQResultID m_mappedVectorID;
    XQFEMResultMappingType m_mappedScalarMapping;
    XQFEMResultMappingType m_contourMapping;
    XQFEMResultMappingType m_mappedVectorMapping;
    XQVectorArray const* m_nodeCoordinates;
    XQBox m_nodeBox;
    double m_duplicateThreshold = 1e-10;

private:
    // EdgeCorners without a table.
    static bool ElementEdgeCorners(XQDataFEMElements const& elements, int e, int edge, unsigned char* a,
                                   unsigned char* b);
    // The nodes a copy gathers and the arrays it owns.
    struct LocalArrays;

    std::unique_ptr<LocalArrays> m_local;
    struct PrefetchArray
    {
        char const* data;
        size_t stride;
        unsigned int count;
    };
    PrefetchArray m_prefetchArrays[5];
    int m_numPrefetchArrays = 0;
};
