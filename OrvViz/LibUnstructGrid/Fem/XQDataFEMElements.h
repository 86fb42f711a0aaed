#pragma once

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQRefCountClass.h"
#include "LibUnstructGrid/Fem/XQFEMElementDescription.h"

#include <vector>

class XQBox;
class XQElement;
class XQElementExpansionManager;
class XQIFS;
class XQMatrix4;
class XQNodes;
class XQVector;
class XQVectorArray;

// The element block of one FEM part: connectivity (node indices into the part's XQNodes) of every element,
// element types (one shared type, or one per element), optional user IDs, global indices and up to three
// integer user-property columns, the face descriptions of polyhedron elements, optional beam expansions,
// the neighbour information of the element surfaces and a version counter. Reference-counted.
//
// Elements are stored contiguously: element e's nodes start at its start entry, and its node count is the
// difference to the next start (for the last element: to the connectivity's count). All per-element arrays
// share one capacity, the element capacity (the start array's capacity). Topology (surfaces, edges,
// triangles) comes from the element-type table XQFEM_ELEMENT_DESCRIPTIONS for the table types and from the
// block's own polyhedron records for XQFEM_POLYHEDRONS.
//
// Surfaces are numbered per element from 0, and block-wide element after element (the surfaces of element
// 0, then those of element 1, ...). XQFEM_NO_FACE (255) stands for "no surface".
//
// Indices are not validated: callers pass element indices below GetNumElements(), existing property columns
// and existing optional arrays where an operation writes into them. The neighbour information is a cache
// derived from the connectivity; it is computed on demand by const users and deleted by every change of
// the elements.
class XQDataFEMElements : public XQRefCountClass
{
public:
    // ---- Construction and bulk filling -----------------------------------------------------------------

    // An empty block: no optional arrays, single type XQFEM_NULL, version 0.
    XQDataFEMElements();
    // As above, plus an empty per-element type array (every added element then records its type), an
    // empty element ID array, an empty global index array and min(numProperties, 3) empty property
    // columns, as requested.
    XQDataFEMElements(bool withTypes, bool withIDs, bool withGlobalIndices, int numProperties);
    // Releases every owned array, the expansion manager and the polyhedron data.
    ~XQDataFEMElements() override;
    XQDataFEMElements(XQDataFEMElements const&) = delete;
    XQDataFEMElements& operator=(XQDataFEMElements const&) = delete;

    // Releases all members (FreeMembers) and increments the version once more. The expansion manager stays.
    virtual void Deallocate();
    // A new block holding a copy of this one (see CopyMembers), or null when copying fails.
    virtual XQDataFEMElements* Clone() const;

    // Releases all members; unless numElements is 0, gives the connectivity the capacity numConnects (when
    // positive), the start array the capacity numElements, a per-element type array of numElements
    // entries (contents unset until written) with withTypes, ID and global index arrays of numElements
    // entries when asked, and min(numProperties, 3) property columns. With setSize every array's count is
    // its capacity. Increments the version. Returns true.
    bool Allocate(int numElements, int numConnects, bool withTypes, bool withIDs, bool withGlobalIndices,
                  int numProperties, bool setSize);
    // Grows the element capacity to numElements and the connectivity capacity to numConnects when they are
    // smaller; no contents change.
    void Reserve(int numElements, int numConnects);
    // Sets the element count: n < 1 releases all members; otherwise the element capacity becomes n (new
    // elements start empty at the connectivity's end, with ID, global index and properties -1 and type
    // XQFEM_NULL in a per-element type array). Always increments the version.
    void SetNumElements(int n);
    // Sets the connectivity's count (growing its capacity when needed). Increments the version.
    void SetNumElementNodes(int n);
    // Sets the start of element e (no version change).
    void SetElementStart(int e, int start) { m_starts[e] = start; }
    // Copies count node indices into the connectivity from the start of e on, growing it when needed.
    // Nothing for count 0; otherwise increments the version.
    void SetElementNodes(int e, int count, int const* nodes);
    // Sets one node of e. Increments the version.
    void SetElementNode(int e, int local, int node);
    // The connectivity uses the caller's buffer without copying or ever freeing it; the buffer must outlive
    // the block's use of it. Increments the version.
    void SetSharedElementNodes(int* data, int count);
    // Takes ownership of a per-element type array allocated with new[], holding at least GetNumElements()
    // entries; the old one is released. Increments the version.
    void SetElementTypes(XQFEMElementType* types);
    // Sets one entry of the per-element type array (which must exist). Increments the version.
    void SetElementType(int e, XQFEMElementType type);
    // Sets the shared type of all elements (used while there is no per-element type array). Increments
    // the version.
    void SetSingleElementType(XQFEMElementType type);
    // Sets one entry of the global index array (which must exist). Increments the version.
    void SetGlobalIndex(int e, int globalIndex);

    // ---- Adding, reading, replacing and deleting elements ---------------------------------------------

    // Appends one element; an id or globalIndex of -1 creates no array of its own. Returns true.
    bool AddElement(XQFEMElementType type, int const* nodes, int numNodes, int id = -1, int globalIndex = -1);
    // Appends count elements with their types, node indices, IDs, global indices and user properties.
    // Returns true.
    bool AddElements(XQElement const* elements, int count);
    // AddElements(&element, 1).
    bool AddElement(XQElement const& element);
    // Fills out with e's type, its stored node indices, ID (-1 without array), global index (-1 without
    // array) and the three user properties (0 where a column is missing).
    void GetElement(int e, XQElement* out) const;
    // Replaces element e by the element's type and node indices; a user ID or global index >= 0 is stored
    // (creating its array), a negative one leaves the stored value; existing property columns take the
    // element's values. False, nothing changed, for an element without node indices, a type outside the
    // table or XQFEM_POLYHEDRONS (an XQElement carries no faces). A replaced polyhedron loses its record.
    bool SetElement(int e, XQElement const& element);
    // Removes element e with its stored nodes (polyhedra with their record) and all its per-element
    // entries. Returns true.
    bool DeleteElement(int e);
    // Deletes elements first+count-1 down to first; false at the first failure. True for count < 1.
    bool DeleteElements(int first, int count);

    // ---- Per-element queries ----------------------------------------------------------------------------

    // The element count.
    int GetNumElements() const { return m_starts.GetNumItems(); }
    // The element capacity that all per-element arrays follow.
    int GetElementCapacity() const { return m_starts.GetNumAllocated(); }
    // Node count of e (from the starts); for -1 the connectivity's count.
    int GetNumElementNodes(int e = -1) const;
    // Connectivity entries from the start of max(first, 0) to the end of element last; to the
    // connectivity's end when last < 0 or last is the final element.
    int GetNumElementNodesRange(int first, int last) const;
    // Corner node count of e's type from the table; for a polyhedron its node count.
    int GetNumElementPrimaryNodes(int e) const;
    // Pointer into the connectivity at the start of e.
    int* GetElementNodes(int e) { return m_connects.GetData() + m_starts[e]; }
    // Pointer into the connectivity at the start of e.
    int const* GetElementNodes(int e) const { return m_connects.GetData() + m_starts[e]; }
    // Position of e's first node in the connectivity.
    int GetElementStart(int e) const { return m_starts[e]; }
    // Connectivity position of the first occurrence of node among e's nodes, or -1.
    int GetElementNodeFromElementAndNodeIndex(int e, int node) const;
    // Index of the first element with the user ID, or -1 (also without an ID array).
    int Find(int id) const;
    // The type of element e.
    XQFEMElementType GetElementType(int e) const { return m_types ? m_types[e] : m_singleType; }
    // The per-element type array, or null when all elements share the single type.
    XQFEMElementType* GetElementTypes() { return m_types; }
    // The per-element type array, or null when all elements share the single type.
    XQFEMElementType const* GetElementTypes() const { return m_types; }
    // The single element type (XQFEM_NULL when mixed or empty).
    XQFEMElementType GetSingleElementType() const { return m_singleType; }
    // Whether any element has the type (single type: whether it equals the type).
    bool HasElementType(XQFEMElementType type) const;
    // Whether any element's type has the table's volume flag (single type: that type's flag).
    bool HasVolumeElements() const;
    // User ID of e, -1 without an ID array.
    int GetElementID(int e) const { return m_ids ? (*m_ids)[e] : -1; }
    // Global index of e, -1 without a global index array.
    int GetGlobalIndex(int e) const { return m_globalIndices ? (*m_globalIndices)[e] : -1; }

    // ---- Arrays (written directly by readers) -----------------------------------------------------------

    // The connectivity: node indices of all elements, element after element.
    XQIntArray& GetElementNodeArray() { return m_connects; }
    // The connectivity: node indices of all elements, element after element.
    XQIntArray const& GetElementNodeArray() const { return m_connects; }
    // The start array: one entry per element, its first node's connectivity position.
    XQIntArray& GetElementStartArray() { return m_starts; }
    // The start array: one entry per element, its first node's connectivity position.
    XQIntArray const& GetElementStartArray() const { return m_starts; }
    // The element ID array, or null.
    XQIntArray* GetElementIDArray() { return m_ids; }
    // The element ID array, or null.
    XQIntArray const* GetElementIDArray() const { return m_ids; }
    // The global index array, or null.
    XQIntArray* GetGlobalIndexArray() { return m_globalIndices; }
    // The global index array, or null.
    XQIntArray const* GetGlobalIndexArray() const { return m_globalIndices; }

    // ---- Version ---------------------------------------------------------------------------------------

    // Change counter of connectivity, element count, types and polyhedron data.
    int GetVersion() const { return m_version; }
    // Records a change made directly through the arrays.
    void IncreaseVersion() { ++m_version; }

    // ---- User-property columns (at most three) ---------------------------------------------------------

    // Appends a copy of values as the next column. False, nothing changed, when its count differs from the
    // element count or three columns exist. Increments the version.
    bool AddUserProperty(XQIntArray const& values);
    // Columns below n are created when missing and set to one 0 per element; columns from n on are
    // released. No version change.
    void SetNumUserProperties(int n);
    // Number of existing columns.
    int GetNumUserProperties() const;
    // The column's array, or null.
    XQIntArray* GetUserPropertiesArray(int column) const;
    // The column's values, or null.
    int* GetUserPropertiesPtr(int column) const;
    // One value of an existing column.
    int GetUserProperty(int column, int e) const { return (*m_properties[column])[e]; }
    // Writes one value of an existing column (no version change).
    void SetUserProperty(int column, int e, int value) { (*m_properties[column])[e] = value; }
    // The value of the element with the user ID; false without an ID array, column or such element.
    bool GetUserPropertyByID(int column, int id, int* value) const;
    // Writes the value of the element with the user ID; false without an ID array, column or such element.
    bool SetUserPropertyByID(int column, int id, int value);

    // ---- Expansion manager (beam cross sections) -------------------------------------------------------

    // The expansion manager, or null.
    XQElementExpansionManager* GetExpansionManager() { return m_expansionManager; }
    // The expansion manager, or null.
    XQElementExpansionManager const* GetExpansionManager() const { return m_expansionManager; }
    // Destroys the current manager and takes ownership of the new one (may be null).
    void SetExpansionManager(XQElementExpansionManager* manager);
    // Returns the manager and clears the member; the caller owns it.
    XQElementExpansionManager* StealExpansionManager();

    // ---- Polyhedra -------------------------------------------------------------------------------------
    // Loading order: SetNumPolyhedrons(P), SetPolyhedronFaceCounts, SetElementPolyhedronIndex for every
    // polyhedron element, SetPolyhedronFaceLocalNodes, SetPolyhedronFaceNodeCounts,
    // ComputeDerivedPolyhedronData. Until the last one succeeds the polyhedron elements have no faces.

    // Sizes the element polyhedron indices to the element count, all -1, and the per-record vectors to P.
    // Increments the version.
    void SetNumPolyhedrons(int numPolyhedrons);
    // Sets the record of element e (the indices must have been sized). Increments the version.
    void SetElementPolyhedronIndex(int e, int record);
    // Copies the element polyhedron indices. Increments the version.
    void SetElementPolyhedronIndices(std::vector<int> const& indices);
    // Copies the face count of every record. Increments the version.
    void SetPolyhedronFaceCounts(std::vector<unsigned char> const& counts);
    // Copies the local node numbers of all faces. Increments the version.
    void SetPolyhedronFaceLocalNodes(std::vector<unsigned char> const& localNodes);
    // Copies the corner count of every face. Increments the version.
    void SetPolyhedronFaceNodeCounts(std::vector<unsigned char> const& counts);
    // Derives the per-record starts and the edges. True when there is nothing to derive. False when the
    // data are inconsistent (a record used twice or out of range, face arrays too short, a local node
    // beyond its element's nodes, a polyhedron with more than 255 edges): the polyhedron data are then
    // released and the polyhedron elements have no faces.
    bool ComputeDerivedPolyhedronData();
    // Number of records.
    int GetNumPolyhedrons() const { return static_cast<int>(m_polyFaceCounts.size()); }
    // The record of element e, or -1.
    int GetPolyhedronIndexFromElementIndex(int e) const;
    // Face count per record.
    std::vector<unsigned char> const& GetPolyhedronFaceCounts() const { return m_polyFaceCounts; }
    // Local node numbers of all faces.
    std::vector<unsigned char> const& GetPolyhedronFaceLocalNodes() const { return m_polyFaceLocalNodes; }
    // Per record: position of its first face's first local node.
    std::vector<int> const& GetPolyhedronFaceLocalNodesStart() const { return m_polyFaceLocalNodesStart; }
    // Corner count per face.
    std::vector<unsigned char> const& GetPolyhedronFaceNodeCounts() const { return m_polyFaceNodeCounts; }
    // Per record: position of its first face in the face node counts.
    std::vector<int> const& GetPolyhedronFaceNodeCountsStart() const { return m_polyFaceNodeCountsStart; }
    // Edge count per record.
    std::vector<unsigned char> const& GetPolyhedronEdgeCounts() const { return m_polyEdgeCounts; }
    // Per record and edge: its two local node numbers.
    std::vector<unsigned char> const& GetPolyhedronEdgeLocalNodes() const { return m_polyEdgeLocalNodes; }
    // Per record: position of its first edge's first entry in the edge local nodes.
    std::vector<int> const& GetPolyhedronEdgeLocalNodesStart() const { return m_polyEdgeLocalNodesStart; }
    // The local node numbers of one face of polyhedron element e and their count; null (count 0) when the
    // element has no such face.
    unsigned char const* GetPolyhedronFaceLocalNodes(int e, unsigned char face, unsigned char* count) const;

    // ---- Copy and release ------------------------------------------------------------------------------

    // Empties connectivity and starts; releases IDs, global indices, per-element types (single type back
    // to XQFEM_NULL), neighbour information, property columns and polyhedron data. Increments the
    // version. The expansion manager stays.
    void FreeMembers();
    // Makes this a copy of source (everything but the expansion manager; the version becomes the
    // source's). Returns true.
    bool CopyMembers(XQDataFEMElements const& source);

    // ---- Element surface, edge and measure queries -----------------------------------------------------

    // Surface count of e (table face count, polyhedron face count); -1: the sum over the block.
    int GetNumElementSurfaces(int e = -1) const;
    // Surface count of e for a known type.
    int GetNumElementSurfaces(int e, XQFEMElementType type) const;
    // Edge count of e (table edge count, polyhedron edge count); -1: the sum over the block.
    int GetNumElementEdges(int e) const;
    // Edge count of e for a known type.
    int GetNumElementEdges(int e, XQFEMElementType type) const;
    // Node indices of the surface's full face (all face nodes, polyhedron face corners) into out; false
    // for XQFEM_NO_FACE or a surface the element does not have.
    bool GetElementSurface(int e, unsigned char surface, XQIntArray* out) const;
    // Node indices of the surface into out (the first-order face with firstOrder, else the full face) and
    // their number into count. False for XQFEM_NO_FACE or a missing surface, and when capacity is below
    // the face's node count (count then tells the room needed; nothing written).
    bool GetElementSurface(int e, unsigned char surface, int* out, int capacity, int* count, bool firstOrder) const;
    // The surface's triangles as node index triples into out and their index count into count. False,
    // nothing written, when capacity is too small (count tells the room needed) or the surface is missing.
    bool GetElementSurfaceTriangles(int e, unsigned char surface, int* out, int capacity, int* count) const;
    // The surface's triangles as a new array (the caller deletes it).
    XQIntArray* GetElementSurfaceTriangles(int e, unsigned char surface) const;
    // Appends the fan triangles of one polyhedron face (node indices through elementNodes, e's node list)
    // and returns their number.
    int AddTrianglesFromPolyhedronSurface(std::vector<unsigned int>* out, int const* elementNodes, int e,
                                          int face) const;
    // The two local node numbers of one edge; false when the element has no such edge.
    bool GetElementEdge(int e, unsigned char edge, unsigned char* first, unsigned char* second) const;
    // A new array (the caller deletes it) of the two node indices of every edge, in edge order.
    XQIntArray* GetElementEdges(int e) const;
    // Mean position of all nodes of e.
    void GetElementCentroid(int e, XQNodes const* nodes, XQVector* centroid) const;
    // Mean position of the surface's full-face nodes, each first moved towards the element centroid c to
    // p + (c - p) * shrink when shrink is given; XQFEM_NO_FACE gives the element centroid.
    void GetElementSurfaceCentroid(int e, unsigned char surface, XQNodes const* nodes, XQVector* centroid,
                                   double const* shrink) const;
    // Volume of a volume element from its outward-oriented surface triangles (negative when inverted); 0
    // for types without the volume flag.
    double GetElementVolume(int e, XQNodes const* nodes) const;
    // Widens box by the positions of all nodes of e (the box is not reset).
    void GetBoundingBox(int e, XQNodes const* nodes, XQBox* box) const;
    // Surface-node entries of e (the table's face-node count, or a polyhedron's face local nodes); -1: the
    // sum over the block.
    int GetNumElementSurfaceNodes(int e) const;
    // Position of the first node of (e, surface) in the block-wide list of all surface nodes.
    int GetElementSurfaceNodeStart(int e, unsigned char surface) const;
    // Fills out with the surface-node start of every block surface, in block-wide surface order; out is
    // untouched for a block without elements.
    void ComputeElementSurfaceNodeStartArray(XQIntArray* out) const;

    // ---- Neighbours and surface polygons ---------------------------------------------------------------

    // Computes which element lies across every surface of every volume element, unless already computed.
    // Throws std::bad_alloc when memory runs out, leaving the block without neighbour information.
    // Surfaces are matched by their node sets, sorted by a hash within groups of nearby smallest nodes: linear in
    // the number of surfaces, however nodes and elements are numbered.
    void ComputeNeighbourInformation() const;
    // Whether the information was computed (both arrays exist or the no-neighbours flag is set).
    bool IsNeighbourInformationComputed() const { return (m_neighbours && m_surfaceStarts) || m_noNeighbours; }
    // Releases the neighbour information.
    void DeleteNeighbourInformation() const;
    // Whether the computation found no volume element (every surface then counts as outer).
    bool HasNoNeighbours() const { return m_noNeighbours; }
    // The neighbour array (one entry per block surface), or null.
    XQIntArray const* GetNeighbourArray() const { return m_neighbours; }
    // Neighbour element across (e, surface) and, when neighbourSurface is given, the neighbour's surface
    // facing e; both -1 when there is none. False only when the information was never computed.
    bool GetNeighbour(int e, int surface, int* neighbour, int* neighbourSurface) const;
    // Whether (e, surface) is drawn: with the no-neighbours flag always; else when it has no neighbour or,
    // with flags, when the neighbour fails the filter (flags[n] & mask) == value. Requires computed
    // information.
    bool IsSurfaceVisible(int e, int surface, unsigned char const* flags, unsigned char mask,
                          unsigned char value) const;
    // Block-wide index of e's surface 0 in constant time; -1 when nothing was computed (or, with volume
    // elements, for an element without surfaces).
    int GetElementSurfaceStart(int e) const;
    // The element and local surface of a block-wide surface index; (-1, 255) beyond the block's surfaces.
    void GetElementAndSurfaceFromElementSurfaceIndex(int index, int* e, unsigned char* surface) const;
    // The bucket of a surface: the sum of its full face's node indices modulo numBuckets; 0 for
    // XQFEM_NO_FACE or a face without nodes.
    int HashSurface(int e, unsigned char surface, int numBuckets) const;
    // Fills ifs with the polygons of the elements that pass the filter: every surface of volume and shell
    // elements (without the surfaces shared with another passing element when removeInnerSurfaces), and
    // the lines and points of the other elements; first-order faces with firstOrder. Computes the
    // neighbour information. False (ifs freed) when a polygon cannot be added or memory runs out (logged).
    bool CreateIFS(XQIFS* ifs, unsigned char const* flags, unsigned char mask, unsigned char value,
                   bool removeInnerSurfaces, bool firstOrder) const;
    // Adds the polygons of one surface (-1: the whole element) of e to ifs; false when adding fails.
    bool CreateIFSFromElement(int e, XQFEMElementType type, int const* elementNodes, XQIFS* ifs, int surface,
                              bool firstOrder) const;
    // Polygon and corner counts that CreateIFSFromElement would add for one surface.
    void GetPolygonInfoFromElement(int e, XQFEMElementType type, int surface, int* numPolygons, int* numConnects,
                                   bool firstOrder) const;

    // ---- Point location and adjacency ------------------------------------------------------------------

    // Whether point lies in volume element e within tolerance; face receives the face the point lies
    // farthest beyond, or -1 when it is behind every face.
    bool PointInElement(int e, XQVector const& point, XQNodes const* nodes, int* face, double const& tolerance) const;
    // The face-plane test of one element (false for fewer than 3 nodes): coordinates is the node array,
    // elementNodes e's node list. distance (optional) receives the distance that decided.
    bool CheckPointInsideElementBox(XQVector const& point, XQVector const* coordinates, int const* elementNodes,
                                    int numNodes, XQFEMElementType type, int e, int* face, double const& tolerance,
                                    double* distance) const;
    // The volume element containing point, or else the candidate element (point in its box within
    // tolerance) with a face plane nearest within tolerance. True when an element and face were found.
    bool FindElementFromPoint(XQVector const& point, XQNodes const* nodes, int* element, int* face, double tolerance,
                              double* distance) const;
    // For every point (transformed by matrix when given) the first volume element in element order that
    // contains it within XQ_REAL_TOLERANCE, -1 when none, -999 when it lies outside the nodes' box.
    // Linear in elements plus points (the points are binned in a grid).
    void FindElementsFromPoints(XQVectorArray const* points, XQMatrix4 const* matrix, XQNodes const* nodes,
                                XQIntArray* elements) const;
    // Appends, in element order, every element whose node list holds node (once per occurrence).
    bool GetElementsFromNode(int node, XQIntArray* elements) const;
    // Appends, in element order and once per element, every element with a first-order face (polyhedron
    // face) in which node1 and node2 are corners next to each other.
    bool GetElementsFromEdge(int node1, int node2, XQIntArray* elements) const;

private:
    // Resizes all per-element arrays to the element capacity c.
    void ReallocNumElementSizeArrays(int c);
    // Grows the element capacity for `more` further elements by the growth rule.
    void GrowElementCapacity(int more);
    // Makes room for `more` further connectivity entries (geometric growth).
    void ReserveConnects(int more);
    // Creates the per-element type array, every existing element getting the single type.
    void CreateTypeArray();
    // Creates an int array with the element capacity, count = element count, all -1.
    XQIntArray* CreatePerElementArray() const;
    // Removes the polyhedron record of element e from the face arrays and renumbers the later records;
    // false when e has none. The derived data must be recomputed afterwards.
    bool DetachPolyhedronRecord(int e);
    // Recomputes the derived polyhedron data after records were removed.
    void RecomputePolyhedronDataAfterEdit();
    // Releases the polyhedron data.
    void ClearPolyhedronData();
    // The table row of a type (the XQFEM_NULL row for an invalid type).
    static XQFEMElementDescription const& Desc(XQFEMElementType type);
    // Largest node count of one face (polyhedron faces have at most 255 corners).
    static constexpr int MAX_FACE_NODES = 256;
    // Node indices of e's face `surface` into out (room for MAX_FACE_NODES): the first-order face with
    // firstOrder, else the full face; polyhedra: the face's corners. Returns the count, 0 for a surface
    // the element does not have.
    int GetFaceNodes(int e, XQFEMElementType type, int surface, bool firstOrder, int* out) const;
    // Builds the surface starts of the no-neighbours case when an element has other than one surface.
    void BuildNoNeighbourSurfaceStarts() const;
    // CreateIFS, throwing std::bad_alloc when memory runs out.
    bool FillIFS(XQIFS* ifs, unsigned char const* flags, unsigned char mask, unsigned char value,
                 bool removeInnerSurfaces, bool firstOrder) const;

    XQIntArray m_connects;
    XQIntArray m_starts;
    XQIntArray* m_ids = nullptr;
    XQIntArray* m_globalIndices = nullptr;
    XQFEMElementType* m_types = nullptr;
    int m_typesCapacity = 0;
    XQFEMElementType m_singleType = XQFEM_NULL;
    mutable XQIntArray* m_neighbours = nullptr;
    mutable XQIntArray* m_surfaceStarts = nullptr;
    mutable bool m_noNeighbours = false;
    XQIntArray* m_properties[3] = {nullptr, nullptr, nullptr};
    int m_version = 0;
    XQElementExpansionManager* m_expansionManager = nullptr;

    std::vector<int> m_polyIndices;
    std::vector<unsigned char> m_polyFaceCounts;
    std::vector<unsigned char> m_polyFaceLocalNodes;
    std::vector<int> m_polyFaceLocalNodesStart;
    std::vector<unsigned char> m_polyFaceNodeCounts;
    std::vector<int> m_polyFaceNodeCountsStart;
    std::vector<unsigned char> m_polyEdgeCounts;
    std::vector<unsigned char> m_polyEdgeLocalNodes;
    std::vector<int> m_polyEdgeLocalNodesStart;
    // Derived: per face (indexed like the face node counts), its first local node position.
    std::vector<int> m_polyFaceStart;
    // True while the derived polyhedron data match the records.
    bool m_polyValid = false;
};
