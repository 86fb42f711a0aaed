// Element surface, edge, triangle and measure queries of XQDataFEMElements.

#include "LibUnstructGrid/Fem/XQDataFEMElements.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Base/XQAssertText.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

#include <algorithm>

namespace
{

// Room for the triangle indices of the largest face: 3 * (255 - 2).
constexpr int MAX_FACE_TRIANGLE_INDICES = 3 * 253;

} // namespace

// Writes the face's global node indices to out and returns how many there are, with 0 meaning that
// there is no such face. No capacity is checked, so out must have room for the largest face; the
// callers here pass MAX_FACE_NODES entries. For polyhedrons firstOrder has no effect, because a
// single node list is read per face.
int XQDataFEMElements::GetFaceNodes(int e, XQFEMElementType type, int surface, bool firstOrder, int* out) const
{
    if (surface < 0)
        return 0;
    int const* nodes = GetElementNodes(e);
    if (type == XQFEM_POLYHEDRONS)
    {
        // This test has to come before the narrowing cast below: 256 would become 0 and return the
        // nodes of the first face.
        if (surface >= 255)
            return 0;
        unsigned char count = 0;
        unsigned char const* local = GetPolyhedronFaceLocalNodes(e, static_cast<unsigned char>(surface), &count);
        for (int i = 0; i < count; ++i)
            out[i] = nodes[local[i]];
        return count;
    }
    XQFEMElementDescription const& desc = Desc(type);
    if (surface >= desc.m_numFaces)
        return 0;
    XQFEMElementFace const& face = firstOrder ? desc.m_firstOrderFaces[surface] : desc.m_faces[surface];
    for (int i = 0; i < face.m_numNodes; ++i)
        out[i] = nodes[face.m_nodes[i]];
    return face.m_numNodes;
}

int XQDataFEMElements::GetNumElementSurfaces(int e, XQFEMElementType type) const
{
    if (type == XQFEM_POLYHEDRONS)
    {
        // Polyhedron counts sit in tables indexed by polyhedron number, not element number, and
        // are read only while m_polyValid is set. Otherwise the element reports no faces, and
        // loops over its faces do nothing.
        const int p = m_polyValid ? GetPolyhedronIndexFromElementIndex(e) : -1;
        return p >= 0 ? m_polyFaceCounts[static_cast<size_t>(p)] : 0;
    }
    return Desc(type).m_numFaces;
}

// A negative e asks for the total over all elements instead of the count of one.
// ComputeElementSurfaceNodeStartArray uses this to size its output.
int XQDataFEMElements::GetNumElementSurfaces(int e) const
{
    if (e >= 0)
        return GetNumElementSurfaces(e, GetElementType(e));
    const int n = GetNumElements();
    // Without m_types every element shares m_singleType, so one multiplication is enough: 10
    // elements with 6 faces each give 60. Polyhedrons can differ in face count from one to the
    // next and have to be summed.
    if (!m_types && m_singleType != XQFEM_POLYHEDRONS)
        return n * Desc(m_singleType).m_numFaces;
    int total = 0;
    for (int k = 0; k < n; ++k)
        total += GetNumElementSurfaces(k, GetElementType(k));
    return total;
}

int XQDataFEMElements::GetNumElementEdges(int e, XQFEMElementType type) const
{
    if (type == XQFEM_POLYHEDRONS)
    {
        const int p = m_polyValid ? GetPolyhedronIndexFromElementIndex(e) : -1;
        return p >= 0 ? m_polyEdgeCounts[static_cast<size_t>(p)] : 0;
    }
    return Desc(type).m_numEdges;
}

int XQDataFEMElements::GetNumElementEdges(int e) const
{
    // As with the surface count, a negative e falls through to the total over all elements.
    if (e >= 0)
        return GetNumElementEdges(e, GetElementType(e));
    const int n = GetNumElements();
    if (!m_types && m_singleType != XQFEM_POLYHEDRONS)
        return n * Desc(m_singleType).m_numEdges;
    int total = 0;
    for (int k = 0; k < n; ++k)
        total += GetNumElementEdges(k, GetElementType(k));
    return total;
}

// The nodes are gathered in a local buffer first because their number is known only afterwards. On
// failure out is left as it was.
bool XQDataFEMElements::GetElementSurface(int e, unsigned char surface, XQIntArray* out) const
{
    if (surface == XQFEM_NO_FACE)
        return false;
    int buffer[MAX_FACE_NODES];
    const int count = GetFaceNodes(e, GetElementType(e), surface, false, buffer);
    if (count == 0)
        return false;
    out->Alloc(count, -1, true);
    std::copy(buffer, buffer + count, out->GetData());
    return true;
}

bool XQDataFEMElements::GetElementSurface(int e, unsigned char surface, int* out, int capacity, int* count,
                                          bool firstOrder) const
{
    *count = 0;
    if (surface == XQFEM_NO_FACE)
        return false;
    int buffer[MAX_FACE_NODES];
    const int n = GetFaceNodes(e, GetElementType(e), surface, firstOrder, buffer);
    *count = n;
    // The required size is already in count here, so a caller whose array is too small can tell
    // that from a missing face: a 4-node face with capacity 3 gives false and count 4, while a
    // missing face gives false and count 0.
    if (n == 0 || n > capacity)
        return false;
    std::copy(buffer, buffer + n, out);
    return true;
}

// Writes three global node indices per triangle. count receives the number of indices needed, even
// when that exceeds capacity, and in that case nothing is written to out.
bool XQDataFEMElements::GetElementSurfaceTriangles(int e, unsigned char surface, int* out, int capacity,
                                                   int* count) const
{
    // Must stay ahead of the first write through count.
    XQ_ASSERT_TEXT_RETURN_VALUE(out && count, "surfaceTriangleIndices && numIndices", false);
    *count = 0;
    const XQFEMElementType type = GetElementType(e);
    int const* nodes = GetElementNodes(e);
    if (type == XQFEM_POLYHEDRONS)
    {
        unsigned char corners = 0;
        unsigned char const* local = GetPolyhedronFaceLocalNodes(e, surface, &corners);
        // A face with n corners splits into n - 2 triangles that share corner 0. Five corners give
        // (0,1,2), (0,2,3) and (0,3,4), so 9 indices. Fewer than three corners give none.
        const int needed = corners >= 3 ? 3 * (corners - 2) : 0;
        *count = needed;
        if (needed == 0 || needed > capacity)
            return false;
        for (int i = 1; i + 1 < corners; ++i)
        {
            *out++ = nodes[local[0]];
            *out++ = nodes[local[i]];
            *out++ = nodes[local[i + 1]];
        }
        return true;
    }
    XQFEMElementDescription const& desc = Desc(type);
    int needed = 0;
    // The size is added up in a pass of its own, so that capacity is checked before anything is
    // written. The writing loop below must apply the same face and vertex-count tests, or count
    // would no longer match the output.
    for (int p = 0; p < desc.m_numPolygons; ++p)
    {
        if (desc.m_polygons[p].m_face == surface && desc.m_polygons[p].m_numVertices == 3)
            needed += 3;
    }
    *count = needed;
    if (needed == 0 || needed > capacity)
        return false;
    for (int p = 0; p < desc.m_numPolygons; ++p)
    {
        XQFEMElementPolygon const& polygon = desc.m_polygons[p];
        if (polygon.m_face != surface || polygon.m_numVertices != 3)
            continue;
        *out++ = nodes[polygon.m_nodes[0]];
        *out++ = nodes[polygon.m_nodes[1]];
        *out++ = nodes[polygon.m_nodes[2]];
    }
    return true;
}

// Returns a new array that the caller has to delete. If the face has no triangles the array is
// empty, not null.
XQIntArray* XQDataFEMElements::GetElementSurfaceTriangles(int e, unsigned char surface) const
{
    int buffer[MAX_FACE_TRIANGLE_INDICES];
    int count = 0;
    auto* triangles = new XQIntArray;
    if (GetElementSurfaceTriangles(e, surface, buffer, MAX_FACE_TRIANGLE_INDICES, &count))
    {
        triangles->Alloc(count, -1, true);
        std::copy(buffer, buffer + count, triangles->GetData());
    }
    return triangles;
}

// Appends to out without clearing it and returns the number of triangles, not of indices: a
// 5-corner face adds 9 entries and returns 3. elementNodes must be the node list of element e,
// since the face stores positions within that list.
int XQDataFEMElements::AddTrianglesFromPolyhedronSurface(std::vector<unsigned int>* out, int const* elementNodes,
                                                         int e, int face) const
{
    if (face < 0 || face >= 255)
        return 0;
    unsigned char corners = 0;
    unsigned char const* local = GetPolyhedronFaceLocalNodes(e, static_cast<unsigned char>(face), &corners);
    int added = 0;
    for (int i = 1; i + 1 < corners; ++i)
    {
        out->push_back(static_cast<unsigned int>(elementNodes[local[0]]));
        out->push_back(static_cast<unsigned int>(elementNodes[local[i]]));
        out->push_back(static_cast<unsigned int>(elementNodes[local[i + 1]]));
        ++added;
    }
    return added;
}

// The two results are positions within the element's own node list, not global node indices;
// GetElementEdges does that translation.
bool XQDataFEMElements::GetElementEdge(int e, unsigned char edge, unsigned char* first, unsigned char* second) const
{
    const XQFEMElementType type = GetElementType(e);
    if (type == XQFEM_POLYHEDRONS)
    {
        const int p = m_polyValid ? GetPolyhedronIndexFromElementIndex(e) : -1;
        if (p < 0 || edge >= m_polyEdgeCounts[static_cast<size_t>(p)])
            return false;
        // Edges are stored as consecutive pairs, hence the factor of two. With a start of 12, edge
        // 3 is found in entries 18 and 19.
        const size_t k = static_cast<size_t>(m_polyEdgeLocalNodesStart[static_cast<size_t>(p)]) + 2u * edge;
        *first = m_polyEdgeLocalNodes[k];
        *second = m_polyEdgeLocalNodes[k + 1];
        return true;
    }
    XQFEMElementDescription const& desc = Desc(type);
    if (edge >= desc.m_numEdges || !desc.m_edges)
        return false;
    *first = desc.m_edges[edge].m_nodes[0];
    *second = desc.m_edges[edge].m_nodes[1];
    return true;
}

// Returns a new array owned by the caller, holding two global node indices per edge in edge order.
// It is empty if the element has no edges.
XQIntArray* XQDataFEMElements::GetElementEdges(int e) const
{
    auto* edges = new XQIntArray;
    const int numEdges = GetNumElementEdges(e);
    if (numEdges <= 0)
        return edges;
    edges->Alloc(2 * numEdges, -1, true);
    int const* nodes = GetElementNodes(e);
    for (int k = 0; k < numEdges; ++k)
    {
        unsigned char a = 0;
        unsigned char b = 0;
        GetElementEdge(e, static_cast<unsigned char>(k), &a, &b);
        (*edges)[2 * k] = nodes[a];
        (*edges)[2 * k + 1] = nodes[b];
    }
    return edges;
}

// This is the plain mean of the element's listed nodes, not a volume-weighted centre, so crowded
// nodes pull it towards them. An element without nodes yields the zero vector.
void XQDataFEMElements::GetElementCentroid(int e, XQNodes const* nodes, XQVector* centroid) const
{
    const int count = GetNumElementNodes(e);
    int const* elementNodes = GetElementNodes(e);
    XQVector const* coordinates = nodes->GetNodePtr();
    XQVector sum(0.0, 0.0, 0.0);
    for (int k = 0; k < count; ++k)
        sum += coordinates[elementNodes[k]];
    *centroid = count > 0 ? sum / static_cast<double>(count) : sum;
}

// Falls back to the element centroid for XQFEM_NO_FACE and for a face without nodes, which also
// keeps the final division away from a zero count.
void XQDataFEMElements::GetElementSurfaceCentroid(int e, unsigned char surface, XQNodes const* nodes,
                                                  XQVector* centroid, double const* shrink) const
{
    XQVector elementCentroid;
    GetElementCentroid(e, nodes, &elementCentroid);
    if (surface == XQFEM_NO_FACE)
    {
        *centroid = elementCentroid;
        return;
    }
    int buffer[MAX_FACE_NODES];
    const int count = GetFaceNodes(e, GetElementType(e), surface, false, buffer);
    if (count == 0)
    {
        *centroid = elementCentroid;
        return;
    }
    XQVector const* coordinates = nodes->GetNodePtr();
    XQVector sum(0.0, 0.0, 0.0);
    for (int k = 0; k < count; ++k)
    {
        XQVector p = coordinates[buffer[k]];
        // Moves the node towards the element centroid by the given fraction; 0 leaves it in place
        // and 1 puts it on the centroid. On one axis, a node at 10 with the centroid at 4 and a
        // shrink of 0.25 lands at 8.5.
        if (shrink)
            p += (elementCentroid - p) * *shrink;
        sum += p;
    }
    *centroid = sum / static_cast<double>(count);
}

// Uses the divergence theorem: the volume is a third of the sum, over the surface triangles, of
// centre dot area vector. The triangles must enclose the element and be wound consistently;
// outward winding gives a positive result and inward winding a negative one. Types without volume
// return 0.
double XQDataFEMElements::GetElementVolume(int e, XQNodes const* nodes) const
{
    const XQFEMElementType type = GetElementType(e);
    if (!Desc(type).m_volume)
        return 0.0;
    XQVector const* coordinates = nodes->GetNodePtr();
    int triangles[MAX_FACE_TRIANGLE_INDICES];
    double sum = 0.0;
    const int numSurfaces = GetNumElementSurfaces(e, type);
    for (int s = 0; s < numSurfaces; ++s)
    {
        int count = 0;
        if (!GetElementSurfaceTriangles(e, static_cast<unsigned char>(s), triangles, MAX_FACE_TRIANGLE_INDICES, &count))
            continue;
        for (int t = 0; t + 2 < count; t += 3)
        {
            XQVector const& p0 = coordinates[triangles[t]];
            XQVector const& p1 = coordinates[triangles[t + 1]];
            XQVector const& p2 = coordinates[triangles[t + 2]];
            const XQVector normal = (p1 - p0).Cross(p2 - p0) * 0.5;
            const XQVector centre = (p0 + p1 + p2) / 3.0;
            // For the tetrahedron with corners at the origin and the three unit points, the faces
            // through the origin add 0. The slanted face adds (1/3,1/3,1/3) dot (0.5,0.5,0.5) =
            // 0.5, and the final division gives 1/6.
            sum += centre.Dot(normal);
        }
    }
    return sum / 3.0;
}

// Extends the box without resetting it, so one box can gather several elements; the caller
// prepares its initial state.
void XQDataFEMElements::GetBoundingBox(int e, XQNodes const* nodes, XQBox* box) const
{
    const int count = GetNumElementNodes(e);
    if (count > 0)
        box->Add(nodes->GetNodePtr(), GetElementNodes(e), count);
}

// Sums the node counts of the faces, so a node counts once for each face that uses it: four
// triangular faces give 12, although they share 4 nodes. A negative e gives the total over all
// elements.
int XQDataFEMElements::GetNumElementSurfaceNodes(int e) const
{
    if (e < 0)
    {
        const int n = GetNumElements();
        if (!m_types && m_singleType != XQFEM_POLYHEDRONS)
            return n * Desc(m_singleType).m_numFaceNodes;
        int total = 0;
        for (int k = 0; k < n; ++k)
            total += GetNumElementSurfaceNodes(k);
        return total;
    }
    const XQFEMElementType type = GetElementType(e);
    if (type != XQFEM_POLYHEDRONS)
        return Desc(type).m_numFaceNodes;
    const int numFaces = GetNumElementSurfaces(e, type);
    // Also guards the lookup below: a nonzero face count for a polyhedron implies that m_polyValid
    // is set and that its index is not negative.
    if (numFaces == 0)
        return 0;
    const int p = GetPolyhedronIndexFromElementIndex(e);
    const size_t first = static_cast<size_t>(m_polyFaceNodeCountsStart[static_cast<size_t>(p)]);
    int total = 0;
    for (int f = 0; f < numFaces; ++f)
        total += m_polyFaceNodeCounts[first + static_cast<size_t>(f)];
    return total;
}

// Gives the offset of a face's first node in a list that strings together the nodes of all faces,
// element by element. For mixed types or polyhedrons it walks all earlier elements, so
// ComputeElementSurfaceNodeStartArray is the cheaper choice when every offset is needed.
int XQDataFEMElements::GetElementSurfaceNodeStart(int e, unsigned char surface) const
{
    int start = 0;
    if (!m_types && m_singleType != XQFEM_POLYHEDRONS)
        start = e * Desc(m_singleType).m_numFaceNodes;
    else
    {
        for (int k = 0; k < e; ++k)
            start += GetNumElementSurfaceNodes(k);
    }
    int buffer[MAX_FACE_NODES];
    const XQFEMElementType type = GetElementType(e);
    // Full faces, not first-order ones, are counted here, to agree with the per-element totals
    // used above. A surface past the last one stops at the end of the element's nodes.
    for (int s = 0; s < surface && s < GetNumElementSurfaces(e, type); ++s)
        start += GetFaceNodes(e, type, s, false, buffer);
    return start;
}

// Fills one entry per face, numbered consecutively across the elements, in a single pass. Faces
// with 3, 3, 4 and 3 nodes give 0, 3, 6 and 10; the grand total is not stored. With no elements
// out is left unchanged.
void XQDataFEMElements::ComputeElementSurfaceNodeStartArray(XQIntArray* out) const
{
    const int n = GetNumElements();
    if (n == 0)
        return;
    const int total = GetNumElementSurfaces(-1);
    out->Alloc(total, -1, true);
    int buffer[MAX_FACE_NODES];
    int running = 0;
    int index = 0;
    for (int e = 0; e < n; ++e)
    {
        const XQFEMElementType type = GetElementType(e);
        const int numSurfaces = GetNumElementSurfaces(e, type);
        for (int s = 0; s < numSurfaces; ++s)
        {
            (*out)[index++] = running;
            running += GetFaceNodes(e, type, s, false, buffer);
        }
    }
}
