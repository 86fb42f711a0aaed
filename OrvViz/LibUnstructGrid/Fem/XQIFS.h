#pragma once

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQRefCountClass.h"
#include "LibUnstructGrid/Fem/XQFEMElementDescription.h"

#include <vector>

class XQBox;
class XQIFS;
class XQNodes;
class XQPolygon;
class XQUbyteArray;
struct XQHashElement;

// Corner count shared by every polygon of a face set.
enum XQPolygonType : int
{
    XQ_POLYGON_UNDEFINED = 0,  // not yet determined
    XQ_POLYGON_POINTS = 1,
    XQ_POLYGON_LINES = 2,
    XQ_POLYGON_TRIANGLES = 3,
    XQ_POLYGON_QUADS = 4,
    XQ_POLYGON_MIXED = 255     // mixed corner counts, or more than 4 corners
};

// Face sets handed to XQIFS::MergeMultiple; entries may be null.
using XQIFSConstPtrArray = std::vector<XQIFS const*>;

// Indexed face set: polygons as runs of corner indices into a node array, each optionally with the
// element it came from (source index) and that element's local face (source sub-index). Holds part
// surfaces, surface-only parts and cut surfaces. Reference-counted.
//
// Polygon i starts at start entry i when the start array exists, else at i times the polygon type
// (1..4). Its corner count is count entry i when the count array exists. When the per-polygon arrays
// (starts, counts, source indices, sub-indices) exist they hold one entry per polygon: every operation
// keeps them in step, so per-element and per-face results stay on the right polygons. Indices are not
// validated; the capacity-bound add functions refuse (return false) a polygon that does not fit the
// room reserved with Allocate.
class XQIFS : public XQRefCountClass
{
public:
    // No polygons, type 0, empty connects, no optional arrays.
    XQIFS();
    // Deep copy (see Copy).
    XQIFS(XQIFS const& other);
    // Deletes the optional arrays.
    ~XQIFS() override;
    XQIFS& operator=(XQIFS const&) = delete;

    // Deep copy: connects; start array and with it the count array; source indices and with them the
    // sub-indices; flags; type and polygon count. Returns true.
    bool Copy(XQIFS const& other);
    // Prepares for filling by the capacity-bound add functions: reserves room for numPolygons polygons and
    // numConnects corners; creates or deletes the source-index array (and with both flags a new
    // sub-index array); numSourceFlags > 0 creates that many zero flag bytes; singleType deletes the start
    // and count arrays, else creates them. The polygon count becomes numPolygons with setPolygonCount,
    // else 0. Returns true.
    bool Allocate(int numPolygons, int numConnects, bool withSourceIndices, int numSourceFlags, bool withSubIndices,
                  bool singleType, bool setPolygonCount);
    // Frees the connects and every optional array; polygon count 0 (the type stays).
    void Free();

    // Number of polygons.
    int GetNumPolygons() const { return m_numPolygons; }
    // Sets the polygon count only.
    void SetNumPolygons(int numPolygons) { m_numPolygons = numPolygons; }
    // Number of corner indices.
    int GetNumConnects() const { return m_connects.GetNumItems(); }
    // The corner indices of all polygons.
    XQIntArray& GetConnects() { return m_connects; }
    // The corner indices of all polygons.
    XQIntArray const& GetConnects() const { return m_connects; }
    // Copies the corner indices.
    void SetConnects(XQIntArray const& connects);
    // Pointer to polygon i's first corner.
    int const* GetConnects(int i) const;

    // The start array, or null.
    XQIntArray* GetPolygonStart() { return m_polygonStart; }
    // The start array, or null.
    XQIntArray const* GetPolygonStart() const { return m_polygonStart; }
    // Polygon i's first corner position in the connects.
    int GetPolygonStart(int i) const;
    // Takes ownership of a start array (the old one is deleted); the polygon count becomes its count.
    void SetPolygonStart(XQIntArray* starts);
    // Creates the start array when missing and fills it with the running sum of the corner counts.
    bool ComputePolygonStart();
    // Replaces the count array by one derived from the start array. Needs the start array.
    bool ComputeNumPolygonVertices();
    // The count array, or null.
    XQUbyteArray const* GetNumPolygonVerticesArray() const { return m_numVertices; }
    // Polygon i's corner count.
    int GetNumPolygonVertices(int i) const;

    // The polygon type.
    XQPolygonType GetPolygonType() const { return m_polygonType; }
    // Sets the polygon type.
    void SetPolygonType(XQPolygonType type) { m_polygonType = type; }
    // Derives the type from the start array; false only when there are polygons and no start array.
    bool ComputePolygonType();
    // ComputePolygonType when the type is not yet set; true when it was set already.
    bool Prepare();

    // The source-index array, or null.
    XQIntArray const* GetSourceIndices() const { return m_sourceIndices; }
    // Polygon i's source index, -1 without the array.
    int GetSourceIndex(int i) const;
    // Replaces the source-index array (takes ownership; may be null). Without source indices the
    // sub-indices are dropped too.
    void SetSourceIndices(XQIntArray* sourceIndices);
    // The sub-index data, or null.
    unsigned char const* GetSourceSubIndices() const;
    // Polygon i's sub-index, -1 without the array.
    int GetSourceSubIndex(int i) const;
    // Replaces the sub-index array (takes ownership; may be null).
    void SetSourceSubIndices(XQUbyteArray* subIndices);
    // Number of source flag bytes (0 when none).
    int GetNumSourceFlags() const;
    // The source flag bytes, or null.
    unsigned char const* GetSourceFlags() const;
    // The source flag bytes, or null.
    unsigned char* GetSourceFlags();
    // Hands a buffer allocated with new[] to the flag array (created when missing), which owns it.
    void SetSourceFlags(unsigned char* flags, int count);

    // Histogram of corner counts: entry k = number of polygons with k corners; at least one entry.
    void GetPolygonCounts(XQIntArray* counts) const;
    // Resets the box, widens it over every corner's node and marks it fresh. Returns true.
    bool ComputeBoundingBox(XQNodes const* nodes, XQBox* box) const;
    // Widens the box by polygon i's corner nodes; true when it changed.
    bool GetBoundingBox(int i, XQNodes const* nodes, XQBox* box) const;

    // Capacity-bound: appends a polygon. False, nothing added, when the reserved room is too small.
    bool AddPolygon(int const* corners, unsigned char count, int sourceIndex);
    // Capacity-bound: appends the element nodes that localNodes selects, with the sub-index.
    bool AddElementPolygon(int const* elementNodes, unsigned char const* localNodes, unsigned char count,
                           int sourceIndex, unsigned char subIndex);
    // Capacity-bound: appends the polygon cleaned of repeated corners (removeRepeats) unless it collapses
    // to fewer than 2 corners, or from more than 2 to a line while allowLines is false. True when added.
    bool AddPolygonFilterCollapsed(bool removeRepeats, bool allowLines, int const* corners, unsigned char count,
                                   int sourceIndex);
    // Growing: appends a polygon. Returns true.
    bool AddGrowPolygon(int const* corners, unsigned char count, int sourceIndex);
    // Growing: appends a polygon that holds node indices; a count other than the type sets the type to
    // 255. False when the polygon holds no node indices.
    bool AddPolygon(XQPolygon const& polygon);
    // Growing: appends n polygons as AddPolygon does.
    bool AddPolygons(XQPolygon const* polygons, int n);
    // Sets the polygon object to polygon i's corners and source index.
    void GetPolygon(int i, XQPolygon* polygon) const;
    // Replaces polygon i's corners, count and source index. False when the polygon holds no indices.
    bool SetPolygon(int i, XQPolygon const& polygon);
    // Removes polygon i.
    bool DeletePolygon(int i);
    // Removes n polygons from first on, with all their per-polygon entries.
    bool DeletePolygons(int first, int n);

    // Cleans every polygon of repeated corners; drops polygons that collapse below 2 corners (and all
    // points). Returns true.
    bool CleanCollapsedPolygons(bool removeRepeats);
    // Drops every polygon whose corner set occurs more than once (faces shared by two volume elements)
    // with all its copies. False, unchanged, when nothing would be left.
    bool RemoveInteriorPolygons();
    // Renumbers the corners to the nodes in use (0..k-1 in ascending old order) and fills to with those
    // nodes (to may be from). False for empty connects or a corner outside from's nodes.
    bool RemoveUnusedNodes(XQNodes const& from, XQNodes* to);
    // Appends the polygons of another face set, its corners raised by nodeOffset. Returns true.
    bool Merge(XQIFS const& other, int nodeOffset);
    // Merges several face sets (null entries skipped), each with its node offset. False when sets is
    // empty or the counts differ.
    bool MergeMultiple(XQIFSConstPtrArray const& sets, XQIntArray const& nodeOffsets);
    // Reserves per-polygon room for n polygons (creating start and count arrays when there are none).
    bool ReallocGrow(int n);
    // New polygon i = old polygon order[i]; false when the order's count differs from the polygon count
    // or it names a polygon that does not exist.
    bool ReorderPolygons(XQIntArray const& order);
    // Orders the polygons by corner count (1, 2, 3, 4, then the rest), keeping the order within a group.
    bool ReorderPolygonsByType();

    // Bucket of polygon i among tableSize buckets: the unsigned 32-bit sum of its corners modulo tableSize.
    int HashPolygon(int i, int tableSize) const;
    // True when both have the same corner count and every corner of i occurs among the corners of j.
    bool PolygonsEqual(int i, int j) const;
    // Flags the polygons of one hash bucket: 1 alone, 0 for each polygon equal to another, else 255.
    void ProcessBucket(XQUbyteArray* flags, XQHashElement const* bucket) const;

private:
    void DeleteOptionalArrays();
    // Creates start and count arrays covering the existing polygons (face sets located by type).
    void EnsureStartArrays();
    // True when the capacity-bound arrays have room for one more polygon of count corners.
    bool HasRoom(int count) const;
    // Appends the per-polygon entries of a polygon that starts at start.
    void AppendPolygonEntries(int start, int count, int sourceIndex, unsigned char subIndex);
    // Rebuilds the start array from the count array.
    void RebuildStartsFromCounts();

    int m_numPolygons = 0;
    XQIntArray m_connects;
    XQPolygonType m_polygonType = XQ_POLYGON_UNDEFINED;
    XQIntArray* m_polygonStart = nullptr;
    XQUbyteArray* m_numVertices = nullptr;
    XQIntArray* m_sourceIndices = nullptr;
    XQUbyteArray* m_sourceSubIndices = nullptr;
    XQUbyteArray* m_sourceFlags = nullptr;
};

// Appends the polygons of one element (elementNodes: its global node indices in local order) to the face
// set: with firstOrder one polygon (first-order face `surface`, or for surface < 0 the whole element as
// its first polygon entry, a Beam_3 as its end-to-end segment); otherwise the polygon entries of face
// `surface` (-1: all), each with its face index as sub-index. False when the face set refuses a polygon.
bool XQCreateIFSFromElement(XQFEMElementType type, int const* elementNodes, XQIFS* ifs, int sourceIndex, int surface,
                            bool firstOrder);
