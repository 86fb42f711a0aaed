/*
 * Answers questions about one part's drawable index data: which element a polygon came from, which
 * nodes and edges it has, and where it lies in space. Polygons share a single running index,
 * triangles first, then lines, then points, and the methods subtract the earlier counts to reach
 * an entry in one kind's array. SetFromIFS installs that data; node lookups then go through the
 * index arrays and the optional source-node arrays, and the geometry methods look the resulting
 * nodes up in the part's node blocks. Further methods map IDs, find the element at a point and
 * apply the scalar filter.
 */
#include "LibUnstructDisplay/XQOPart.h"

#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructDisplay/XQScalarSettings.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQIntersectFunctions.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQRealRange.h"
#include "LibUnstructGrid/Base/XQSort.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Fem/XQAABBFEMPartElementsTree.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Fem/XQIFSConverter.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

#include <initializer_list>

namespace {

// Counts of the polygon index space: triangles, lines, points.
struct PartQueryCounts
{
    int t = 0;
    int l = 0;
    int p = 0;
};

// A null ifs leaves the three counts at zero, so range tests built on them reject any index.
PartQueryCounts partQueryCounts(const XQVizDataIFS* ifs)
{
    PartQueryCounts c;
    if (ifs) {
        c.t = static_cast<int>(ifs->triangleCount());
        c.l = static_cast<int>(ifs->lineCount());
        c.p = static_cast<int>(ifs->pointCount());
    }
    return c;
}

// A null array and an index outside it both give -1, so callers can chain lookups without checking
// each array first.
int partQueryAt(const zrf::Array<unsigned int>* array, int index)
{
    return array && index >= 0 && static_cast<size_t>(index) < array->size()
               ? static_cast<int>((*array)[static_cast<size_t>(index)])
               : -1;
}

// The source node of a vertex: through the source-node array, else the vertex index itself.
int partQuerySourceNode(const zrf::Array<unsigned int>* sourceNodes, int vertex)
{
    // A vertex of -1 from a failed index lookup stays -1 on both paths: it is returned as is here,
    // and partQueryAt rejects it below.
    if (!sourceNodes) {
        return vertex;
    }
    return partQueryAt(sourceNodes, vertex);
}

// Whether every index of connects names a node of each given block (null blocks are passed over): render data
// built over other nodes, or a face set read from a file, can name nodes the part's blocks do not have.
bool partQueryNodesExist(const XQIntArray& connects, std::initializer_list<const XQNodes*> blocks)
{
    // An empty index list gives true, as does a list of blocks that are all null, so callers test
    // for an empty polygon or missing nodes themselves.
    for (const XQNodes* block : blocks) {
        if (!block) {
            continue;
        }
        for (int i = 0; i < connects.GetNumItems(); ++i) {
            // The negative test also catches the -1 that GetPolygonConnects stores for a corner it
            // could not map.
            if (connects[i] < 0 || connects[i] >= block->GetNumNodes()) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Face set to index data

void XQPart::SetFromIFS(const XQIFS& ifs, zrf::Array<unsigned int>* triangleSources)
{
    // The local reference keeps the new object alive while its raw pointer is handed to
    // SetVizDataIFS.
    const zrf::ref<XQVizDataIFS> data = CreateVizDataFromIFS(ifs, triangleSources);
    SetVizDataIFS(data.p());
}

// triangleSources is an optional output: its old contents are dropped and the converter gets it to
// fill, even when the face set has no source indices.
zrf::ref<XQVizDataIFS> XQPart::CreateVizDataFromIFS(const XQIFS& ifs, zrf::Array<unsigned int>* triangleSources)
{
    zrf::ref<XQVizDataIFS> data = new XQVizDataIFS;
    const bool hasSources = ifs.GetSourceIndices() != nullptr;
    // The source arrays are created just for face sets that carry source indices. Where such an
    // array is null, GetSourceIndex answers -1 for polygons of that kind.
    if (hasSources) {
        data->trianglesSourceElementIndices = new zrf::Array<unsigned int>;
        data->linesSourceElementIndices = new zrf::Array<unsigned int>;
        data->pointsSourceElementIndices = new zrf::Array<unsigned int>;
    }
    zrf::ref<zrf::Array<unsigned int>> sources = triangleSources ? triangleSources : new zrf::Array<unsigned int>;
    // Emptied first so that the size tested after the conversion reflects this face set and not an
    // earlier one.
    sources->resize(0);
    const XQIFSConverter converter(ifs);
    // The converter receives the source list in the same call that makes the triangles, so this
    // must run before the list is copied below.
    data->setTriangleIndices(converter.generateTriangles(sources.p(), nullptr).p(), 0xFFFFFFFFUL);
    data->linesIndices = converter.generateLines(data->linesSourceElementIndices.p());
    data->pointsIndices = converter.generatePoints(data->pointsSourceElementIndices.p());
    // The entries are copied rather than shared, so a caller that later changes its own
    // triangleSources does not alter the part's polygon-to-element mapping.
    if (data->trianglesSourceElementIndices.notNull() && sources->size() > 0) {
        data->trianglesSourceElementIndices->assign(sources->ptr(), sources->size());
    }
    return data;
}

// ---------------------------------------------------------------------------------------------------------
// Counts

int XQPart::GetNumPolygons() const
{
    const PartQueryCounts c = partQueryCounts(m_pVizDataIFS.p());
    return c.t + c.l + c.p;
}

// Counts index entries, not polygons; GetConnectsOrigIndices reserves its output from the same
// total.
int XQPart::GetNumConnects() const
{
    return m_pVizDataIFS.notNull() ? static_cast<int>(m_pVizDataIFS->totalIndexCount()) : 0;
}

// Decides by position alone: with 2 triangles and 1 line, polygon 1 gives 3, polygon 2 gives 2 and
// polygon 3 gives 1. The index is not compared with the total polygon count, so passing one in
// range is up to the caller.
int XQPart::GetNumPolygonVertices(int polygon) const
{
    if (m_pVizDataIFS.isNull()) {
        return -1;
    }
    const PartQueryCounts c = partQueryCounts(m_pVizDataIFS.p());
    if (polygon < c.t) {
        return 3;
    }
    return polygon < c.t + c.l ? 2 : 1;
}

// ---------------------------------------------------------------------------------------------------------
// Polygon to element

int XQPart::GetElementFromPolygon(int polygon) const
{
    return GetSourceIndex(polygon);
}

// Finds the kind by comparing with the running counts, then reads that kind's array. With 4
// triangles, 2 lines and 3 points, polygon 5 reads line entry 1, polygon 7 reads point entry 1,
// and polygon 9 is past the end and gives -1.
int XQPart::GetSourceIndex(int polygon) const
{
    const XQVizDataIFS* ifs = m_pVizDataIFS.p();
    const PartQueryCounts c = partQueryCounts(ifs);
    if (!ifs || polygon < 0) {
        return -1;
    }
    if (polygon < c.t) {
        return partQueryAt(ifs->trianglesSourceElementIndices.p(), polygon);
    }
    if (polygon < c.t + c.l) {
        return partQueryAt(ifs->linesSourceElementIndices.p(), polygon - c.t);
    }
    if (polygon < c.t + c.l + c.p) {
        return partQueryAt(ifs->pointsSourceElementIndices.p(), polygon - c.t - c.l);
    }
    return -1;
}

// Two different failures are told apart: -1 means no source element or not a triangle, while 255
// means the triangle has an element but no local surface index stored for it.
int XQPart::GetSourceSubIndex(int polygon) const
{
    if (!m_dataPart || !m_dataPart->GetElements() || GetSourceIndex(polygon) < 0) {
        return -1;
    }
    const XQVizDataIFS* ifs = m_pVizDataIFS.p();
    // ifs cannot be null here, because GetSourceIndex would have returned -1 and ended the call
    // above.
    if (polygon >= static_cast<int>(ifs->triangleCount())) {
        return -1;
    }
    const zrf::Array<unsigned char>* faces = ifs->trianglesSourceElementSurfaceLocalIndices.p();
    return faces && static_cast<size_t>(polygon) < faces->size() ? (*faces)[static_cast<size_t>(polygon)] : 255;
}

// Scans the whole polygon range, so the cost grows with the part and not with the element. Matches
// are appended without clearing out, and the returned count includes whatever the list held
// before.
int XQPart::GetPolygonsFromElement(int element, XQIntArray* out) const
{
    const int count = GetNumPolygons();
    for (int i = 0; i < count; ++i) {
        if (GetSourceIndex(i) == element) {
            out->AddGrow(i);
        }
    }
    return out->GetNumItems();
}

// ---------------------------------------------------------------------------------------------------------
// Polygon to nodes

XQIntArray XQPart::GetPolygonConnects(int polygon) const
{
    XQIntArray connects;
    const XQVizDataIFS* ifs = m_pVizDataIFS.p();
    const PartQueryCounts c = partQueryCounts(ifs);
    // An index out of range gives an empty list, which callers use as their failure test. A valid
    // polygon gives 3, 2 or 1 entries, though single entries can be -1 where the mapping has none.
    if (!ifs || polygon < 0 || polygon >= c.t + c.l + c.p) {
        return connects;
    }
    if (polygon < c.t) {
        for (int k = 0; k < 3; ++k) {
            // Three entries per triangle, so polygon 4 reads index entries 12, 13 and 14.
            const int vertex = partQueryAt(ifs->trianglesIndices(), 3 * polygon + k);
            connects.AddGrow(partQuerySourceNode(ifs->trianglesSourceNodeIndices.p(), vertex));
        }
    } else if (polygon < c.t + c.l) {
        for (int k = 0; k < 2; ++k) {
            const int vertex = partQueryAt(ifs->linesIndices.p(), 2 * (polygon - c.t) + k);
            connects.AddGrow(partQuerySourceNode(ifs->linesSourceNodeIndices.p(), vertex));
        }
    } else {
        const int vertex = partQueryAt(ifs->pointsIndices.p(), polygon - c.t - c.l);
        connects.AddGrow(partQuerySourceNode(ifs->pointsSourceNodeIndices.p(), vertex));
    }
    return connects;
}

void XQPart::GetConnectsOrigIndices(XQIntArray* out) const
{
    out->SetNumItems(0);
    const XQVizDataIFS* ifs = m_pVizDataIFS.p();
    if (!ifs) {
        return;
    }
    // Room is reserved up front because the loop below appends one entry at a time.
    out->Realloc(static_cast<int>(ifs->totalIndexCount()));
    // The order of this table sets the order of the output: triangle corners, then line ends, then
    // points, as in the polygon index.
    const struct
    {
        const zrf::Array<unsigned int>* indices;
        const zrf::Array<unsigned int>* sourceNodes;
    } kinds[3] = {{ifs->trianglesIndices(), ifs->trianglesSourceNodeIndices.p()},
                  {ifs->linesIndices.p(), ifs->linesSourceNodeIndices.p()},
                  {ifs->pointsIndices.p(), ifs->pointsSourceNodeIndices.p()}};
    for (const auto& kind : kinds) {
        const size_t count = kind.indices ? kind.indices->size() : 0;
        for (size_t i = 0; i < count; ++i) {
            out->AddGrow(partQuerySourceNode(kind.sourceNodes, static_cast<int>((*kind.indices)[i])));
        }
    }
}

// Turns a polygon corner into a position in the part-wide list of element nodes. If the element
// starts at 16 and the corner's node is found at position 2 within it, the result is 18.
int XQPart::GetElementNodeFromPolygonNode(int polygon, int corner) const
{
    const int e = GetElementFromPolygon(polygon);
    const XQDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
    // The source index is stored data and is checked against the element count before it is used
    // to fetch the element's nodes.
    if (e < 0 || !elements || e >= elements->GetNumElements()) {
        return -1;
    }
    const XQIntArray connects = GetPolygonConnects(polygon);
    if (corner < 0 || corner >= connects.GetNumItems()) {
        return -1;
    }
    const int position =
        XQFindInt(elements->GetElementNodes(e), elements->GetNumElementNodes(e), connects[corner], 1);
    return position < 0 ? -1 : elements->GetElementStart(e) + position;
}

// ---------------------------------------------------------------------------------------------------------
// Edges: one edge index per index entry (triangle t: 3t..3t+2, line j: 3T+2j and 3T+2j+1, point m: 3T+2L+m)

int XQPart::GetPolygonStartEdgeIndex(int polygon) const
{
    // With 2 triangles, 2 lines and 1 point, polygon 3 is the second line and starts at 6 + 2 = 8,
    // and the point, polygon 4, starts at 6 + 4 = 10.
    const PartQueryCounts c = partQueryCounts(m_pVizDataIFS.p());
    if (polygon < 0 || polygon >= c.t + c.l + c.p) {
        return -1;
    }
    if (polygon < c.t) {
        return 3 * polygon;
    }
    if (polygon < c.t + c.l) {
        return 3 * c.t + 2 * (polygon - c.t);
    }
    return 3 * c.t + 2 * c.l + (polygon - c.t - c.l);
}

// The inverse of GetPolygonStartEdgeIndex, with integer division folding a polygon's edges
// together. For 2 triangles, 2 lines and 1 point, edges 8 and 9 both give polygon 3, edge 10 gives
// polygon 4 and edge 11 gives -1.
int XQPart::GetPolygonFromEdgeIndex(int edge) const
{
    const PartQueryCounts c = partQueryCounts(m_pVizDataIFS.p());
    if (edge < 0) {
        return -1;
    }
    if (edge < 3 * c.t) {
        return edge / 3;
    }
    if (edge < 3 * c.t + 2 * c.l) {
        return c.t + (edge - 3 * c.t) / 2;
    }
    if (edge < 3 * c.t + 2 * c.l + c.p) {
        return c.t + c.l + (edge - 3 * c.t - 2 * c.l);
    }
    return -1;
}

// For an invalid edge the outputs are left untouched, so a caller should set them beforehand to
// detect that. Edge 5 is corner 2 of triangle 1 and wraps round to run from corner 2 to corner 0;
// a point returns its one node twice.
void XQPart::GetNodesFromEdgeIndex(int edge, int* node0, int* node1) const
{
    const int polygon = GetPolygonFromEdgeIndex(edge);
    if (polygon < 0) {
        return;
    }
    const XQIntArray connects = GetPolygonConnects(polygon);
    const int count = connects.GetNumItems();
    if (count < 1) {
        return;
    }
    // A triangle edge runs from its corner to the next; both edges of a line are its segment.
    const int corner = count == 3 ? edge - GetPolygonStartEdgeIndex(polygon) : 0;
    *node0 = connects[corner];
    *node1 = connects[(corner + 1) % count];
}

// ---------------------------------------------------------------------------------------------------------
// Geometry

XQVector XQPart::GetPolygonNormal(int polygon) const
{
    const XQNodes* nodes = GetCurrentNodes();
    // Lines and points have no normal, so an index past the triangles gives the zero vector, as do
    // missing nodes.
    if (!nodes || polygon < 0 || polygon >= static_cast<int>(m_pVizDataIFS.notNull() ? m_pVizDataIFS->triangleCount() : 0)) {
        return XQ_ZERO_VEC;
    }
    const XQIntArray c = GetPolygonConnects(polygon);
    if (c.GetNumItems() < 3 || !partQueryNodesExist(c, {nodes})) {
        return XQ_ZERO_VEC;
    }
    const XQVector& p0 = nodes->GetNodeCoordinates(c[0]);
    // The corner order decides which way the normal points: swapping two corners flips it.
    XQVector n = (nodes->GetNodeCoordinates(c[1]) - p0).Cross(nodes->GetNodeCoordinates(c[2]) - p0);
    n.Normalize();
    return n;
}

XQVector XQPart::GetPolygonCentroid(int polygon, bool asDrawn) const
{
    const XQIntArray c = GetPolygonConnects(polygon);
    // Both node blocks are checked before GetCurrentNode is asked for coordinates. The test for an
    // empty list also keeps the division below from dividing by zero.
    if (c.GetNumItems() < 1 || !partQueryNodesExist(c, {m_pNodes, GetDisplacedNodes()})) {
        return XQ_ZERO_VEC;
    }
    XQVector sum(0, 0, 0);
    for (int i = 0; i < c.GetNumItems(); ++i) {
        sum = sum + GetCurrentNode(c[i], asDrawn);
    }
    return sum / c.GetNumItems();
}

// Either output may be null, and outputs are left as they were when the polygon or its nodes
// cannot be used. The edge is reported in the part-wide edge numbering, and a point sets no edge.
void XQPart::FindClosestNodeAndEdge(int polygon, const XQVector& point, int* node, int* edge) const
{
    const XQIntArray c = GetPolygonConnects(polygon);
    const int count = c.GetNumItems();
    const XQNodes* displaced = GetDisplacedNodes();
    if (count < 1 || !partQueryNodesExist(c, {m_pNodes, displaced, GetCurrentNodes()})) {
        return;
    }
    // In a mode shape frame the nodes sit between the original and displaced positions, so the
    // corners are computed here instead of read from a block. A coordinate of 0 displaced to 10
    // with a factor of 0.25 is tested at 2.5.
    if (m_parentFrame && m_parentFrame->GetFrameType() == XQ_FRAME_MODE_SHAPE && displaced && m_pNodes) {
        const double f = static_cast<double>(m_parentFrame->GetModeShapeInterpolationFactor());
        XQVector local[3];
        for (int i = 0; i < count && i < 3; ++i) {
            const XQVector& p = m_pNodes->GetNodeCoordinates(c[i]);
            local[i] = p + (displaced->GetNodeCoordinates(c[i]) - p) * f;
        }
        const int closest = XQFindClosestNode(local, count, point);
        if (node && closest >= 0) {
            *node = c[closest];
        }
        if (edge && count > 1) {
            // The local array is ordered by corner, not by node index, so the edge search gets
            // corner numbers 0 to 2 in place of the polygon's node indices.
            const int order[3] = {0, 1, 2};
            *edge = XQFindClosestEdge(order, count, local, point) + GetPolygonStartEdgeIndex(polygon);
        }
        return;
    }
    const XQNodes* nodes = GetCurrentNodes();
    if (!nodes) {
        return;
    }
    // Here the search gets node indices and the full coordinate block, so its result is stored
    // directly, without the mapping through c that the mode shape branch needs.
    if (node) {
        *node = XQFindClosestNode(c.GetData(), count, nodes->GetNodePtr(), point);
    }
    if (edge && count > 1) {
        *edge = XQFindClosestEdge(c.GetData(), count, nodes->GetNodePtr(), point) + GetPolygonStartEdgeIndex(polygon);
    }
}

bool XQPart::ComputeShrunkenNodes(int element, XQVector* vertices, int count, float factor) const
{
    const XQDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
    const XQNodes* nodes = GetCurrentNodes();
    if (!elements || !nodes || element < 0 || element >= elements->GetNumElements()) {
        return false;
    }
    XQVector centroid;
    elements->GetElementCentroid(element, nodes, &centroid);
    for (int i = 0; i < count; ++i) {
        vertices[i] = vertices[i] + (centroid - vertices[i]) * static_cast<double>(factor);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Elements and nodes by ID

int XQPart::GetElementFromID(int id) const
{
    const XQDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
    const XQIntArray* ids = elements ? elements->GetElementIDArray() : nullptr;
    // Without an ID array the answer is -1; the one-based numbering that GetElementID can fall
    // back on is not searched here.
    return ids ? ids->Find(id, 0, true) : -1;
}

int XQPart::GetElementID(int element, bool oneBasedDefault) const
{
    const XQDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
    if (!elements) {
        return -1;
    }
    const XQIntArray* ids = elements->GetElementIDArray();
    // The fallback numbers element 0 as 1 and does not check the index against the element count,
    // whereas a lookup in a real ID array does check its range.
    if (!ids) {
        return oneBasedDefault ? element + 1 : -1;
    }
    return element >= 0 && element < ids->GetNumItems() ? (*ids)[element] : -1;
}

int XQPart::GetNodeFromID(int id) const
{
    const XQNodes* nodes = GetCurrentNodes();
    if (!nodes) {
        return -1;
    }
    const int index = nodes->Find(id);
    // The current nodes may be a displaced block that does not know the ID, so the part's own
    // nodes are tried next. The pointer comparison avoids searching the same block twice.
    if (index < 0 && m_pNodes && m_pNodes != nodes) {
        return m_pNodes->Find(id);
    }
    return index;
}

int XQPart::GetNodeID(int node, bool oneBasedDefault) const
{
    bool displaced = false;
    const XQNodes* nodes = GetCurrentNodes(&displaced);
    if (!nodes) {
        return -1;
    }
    const XQIntArray* ids = nodes->GetIDArray();
    // Displaced nodes without IDs borrow those of the original nodes, which relies on both blocks
    // using the same node order.
    if (!ids && displaced && m_pNodes) {
        ids = m_pNodes->GetIDArray();
    }
    if (!ids) {
        return oneBasedDefault ? node + 1 : -1;
    }
    return node >= 0 && node < ids->GetNumItems() ? (*ids)[node] : -1;
}

bool XQPart::FindElementFromPoint(const XQVector& point, int* element, int* face, double tolerance, double* distance,
                                  bool useSearchTree) const
{
    const XQDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
    const XQNodes* nodes = GetCurrentNodes();
    if (!elements || !nodes) {
        return false;
    }
    XQVector q = point;
    XQMatrix4 m;
    // The point is moved into the part's untransformed coordinates, where the nodes are stored.
    // The tolerance is not converted, so it applies in those coordinates too.
    if (GetCurrentTransformationMatrix(&m)) {
        XQMatrix4 inverse;
        if (!XQMatrixInverse(m, &inverse)) {
            return false; // a collapsed part contains no point
        }
        q.TransformPoint(inverse);
    }
    const XQAABBFEMPartElementsTree* tree = m_dataPart->GetSearchTree();
    // With no search tree, or when the caller declines it, the elements are searched directly. The
    // locals replace null output pointers, so the search is handed valid addresses.
    if (!tree || !useSearchTree) {
        int localElement = -1;
        int localFace = -1;
        double localDistance = 0.0;
        const bool found = elements->FindElementFromPoint(q, nodes, element ? element : &localElement,
                                                          face ? face : &localFace, tolerance,
                                                          distance ? distance : &localDistance);
        return found;
    }
    int found = -1;
    // A miss in the tree returns with the caller's outputs untouched.
    if (!tree->FindElement(q, &found, tolerance)) {
        return false;
    }
    if (element) {
        *element = found;
        int localFace = -1;
        double localDistance = 0.0;
        // The tree yields just the element, so this call is made to fill in the face and distance.
        // Its return value is not used: the tree's hit already decides the result.
        elements->CheckPointInsideElementBox(q, nodes->GetNodePtr(), elements->GetElementNodes(found),
                                             elements->GetNumElementNodes(found), elements->GetElementType(found),
                                             found, face ? face : &localFace, tolerance,
                                             distance ? distance : &localDistance);
        return true;
    }
    // Reached when the caller did not ask for the element; the face and distance are then not
    // computed and get fixed values.
    if (distance) {
        *distance = 0.0;
    }
    if (face) {
        *face = -1;
    }
    return true;
}

// False means there is no scalar result or no elements to filter; true with an empty list means
// that filtering ran and nothing passed.
bool XQPart::GetVisibleElementsBasedOnFiltering(XQIntArray* out) const
{
    const XQDataPartScalarResult* data = m_scalarResult ? m_scalarResult->GetDataScalarPart() : nullptr;
    const XQDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
    if (!data || !elements) {
        return false;
    }
    const XQRealArray* values = data->GetResults();
    const int numElements = elements->GetNumElements();
    // This returns before out is cleared, so the list keeps what it held.
    if (numElements < 1 || !values || values->GetNumItems() < 1) {
        return true;
    }
    const XQFrameSet* frameSet = GetParentFrameSet();
    const XQScalarSettings* settings = frameSet ? frameSet->GetScalarSettings(m_scalarResult->GetID()) : nullptr;
    XQRealRange range;
    range.SetInvalid();
    bool inverted = false;
    bool filterNoResult = false;
    if (settings) {
        range = settings->GetVisibleRange();
        inverted = settings->GetInvertedFiltering();
        filterNoResult = settings->GetFilterPartsWithNoResult();
    }
    out->SetNumItems(0);
    out->Realloc(numElements);
    const int count = values->GetNumItems();
    auto counts = [&](int index) {
        // Guards against a result array shorter than the mapping expects; a missing entry counts
        // as not passing.
        if (index < 0 || index >= count) {
            return false;
        }
        const double v = (*values)[index];
        // Values above 1e308 stand for no result and bypass the range test, so the filterNoResult
        // setting alone decides whether they pass.
        if (v > 1e308) {
            return !filterNoResult;
        }
        return range.ValueInRange(v);
    };
    const XQFEMResultMappingType mapping = data->GetResultMapping();
    // Offset of the current element's first value when results are stored per element node or per
    // face. Elements with 8 and 4 nodes use values 0 to 7 and 8 to 11.
    int position = 0;
    for (int e = 0; e < numElements; ++e) {
        bool passes = false;
        switch (mapping) {
        case XQFEM_RESMAPPING_NODES: {
            const int n = elements->GetNumElementNodes(e);
            const int* nodes = elements->GetElementNodes(e);
            // One passing node is enough for the element, so the loop stops at the first.
            for (int k = 0; k < n && !passes; ++k) {
                passes = counts(nodes[k]);
            }
            break;
        }
        case XQFEM_RESMAPPING_ELEMENT:
            passes = counts(e);
            break;
        case XQFEM_RESMAPPING_ELEMENT_NODES: {
            const int n = elements->GetNumElementNodes(e);
            for (int k = 0; k < n && !passes; ++k) {
                passes = counts(position + k);
            }
            // Advances by the full node count even when the loop stopped early; otherwise later
            // elements would read their neighbours' values.
            position += n;
            break;
        }
        case XQFEM_RESMAPPING_ELEMENT_FACE: {
            const int n = elements->GetNumElementSurfaces(e);
            for (int k = 0; k < n && !passes; ++k) {
                passes = counts(position + k);
            }
            position += n;
            break;
        }
        // Other mappings offer no value to test per element, so the elements pass, and inverted
        // filtering then removes them.
        default:
            passes = true;
            break;
        }
        // Inversion is applied to the element's outcome, not to single values: an element with one
        // value of eight in range is kept normally and dropped when inverted.
        if (passes != inverted) {
            out->AddGrow(e);
        }
    }
    return true;
}
