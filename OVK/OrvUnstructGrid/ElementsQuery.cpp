/*
 * Answers geometric and topological questions about one block of elements over one node array:
 * positions, centroids, volumes, neighbours, the elements around a node or at a point, and scalar
 * values at a point. The constructors bind the block and the nodes; setDisplacements() swaps the
 * nodes only. Two helpers are built on first use and kept: a node-to-elements index and a search
 * tree. Where the query comes from a mode shape frame, positions and centroids are interpolated
 * between base and current nodes, while the tree, the volumes and the scalar mapping use the
 * current nodes.
 */
#include "OrvUnstructGrid/ElementsQuery.h"

#include "OrvUnstructGrid/DataElements.h"
#include "OrvUnstructGrid/DataElements_p.h"
#include "OrvUnstructGrid/DataNodes.h"
#include "OrvUnstructGrid/DataNodes_p.h"
#include "OrvUnstructGrid/DataPartDisplacement.h"
#include "OrvUnstructGrid/DataPartDisplacement_p.h"
#include "OrvUnstructGrid/DataPartScalar.h"
#include "OrvUnstructGrid/Element.h"
#include "OrvUnstructGrid/ElementTypeMapping.h"
#include "OrvUnstructGrid/ElementsQuery_p.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "OrvCore/Constants.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfString.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Base/XQPartInstanceID.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>

// Checks a condition; a failure reports the condition text and the message, then returns the value.
#define ELEMENTS_QUERY_REQUIRE(expr, msg, value) \
    do { \
        if (!(expr)) { \
            ::zrf::Assert::handleFailedAssert(__FILE__, __LINE__, #expr, (msg)); \
            return value; \
        } \
    } while (false)

// Relies on a parameter named elementIndex and on m_pimpl in the calling method. The argument is
// what the method returns on failure.
#define ELEMENTS_QUERY_REQUIRE_ELEMENT(value) \
    ELEMENTS_QUERY_REQUIRE(elementIndex < (size_t)m_pimpl->xqElements()->GetNumElements(), \
                           "Element index out of range", value)

// Reads the surface count of elementIndex, so the element check has to run before this one;
// otherwise the count would be asked for an element that is not there.
#define ELEMENTS_QUERY_REQUIRE_SURFACE(value) \
    ELEMENTS_QUERY_REQUIRE(localSurfaceIndex < (size_t)m_pimpl->xqElements()->GetNumElementSurfaces((int)elementIndex), \
                           "Element surface index out of range", value)

namespace orv {
namespace ug {

namespace {

const double ELEMENTS_QUERY_TOLERANCE = 1e-12;
// Inverse-distance interpolation takes at most this many nodes of an element.
const int ELEMENTS_QUERY_MAX_INTERPOLATION_NODES = 16;

Vec3d elementsQueryVec(const XQVector& v)
{
    return Vec3d(v.x, v.y, v.z);
}

// The negated comparison is deliberate in effect: NaN fails every comparison and so counts as
// undefined, together with anything above 1e308. Writing it as value > 1e308 would let NaN
// through.
bool elementsQueryUndefined(double value)
{
    return !(value <= 1e308);
}

// The node count of an element for the node-to-elements index: the public type's count, never beyond the
// element's stored nodes; 0 for polyhedra and types without a public type.
int elementsQueryIndexedNodeCount(const XQDataFEMElements& elements, int e)
{
    const XQFEMElementType xqType = elements.GetElementType(e);
    if (xqType == XQFEM_POLYHEDRONS) return 0;
    const size_t perType = Element::nodesPerElement(ElementTypeMapping::toElementType(xqType));
    if (perType == UNDEFINED_SIZE_T) return 0;
    return std::min(static_cast<int>(perType), elements.GetNumElementNodes(e));
}

// Whether the node already occurs among the element's first `local` nodes (a degenerate element lists an
// element once per node, not once per occurrence).
bool elementsQueryRepeats(const int* nodes, int local)
{
    for (int k = 0; k < local; ++k)
    {
        if (nodes[k] == nodes[local]) return true;
    }
    return false;
}

// The same coincidence test as the inverse-distance interpolation: the first node the point lies on, or -1.
int elementsQueryCoincidentNode(const XQVector* points, int count, const XQVector& p)
{
    for (int i = 0; i < count; ++i)
    {
        // Works on squared distance, so the limit of 1e-18 means a distance of 1e-9. A point 1e-10
        // away along one axis gives 1e-20 and is a hit; one 1e-8 away gives 1e-16 and is not.
        double d2 = 0.0;
        for (int k = 0; k < 3; ++k)
        {
            const double diff = p[k] - points[i][k];
            if (std::fabs(diff) >= 1e-18) d2 += diff * diff;
        }
        if (d2 < 1e-18 || d2 * d2 < 1e-60) return i;
    }
    return -1;
}

std::vector<unsigned int> elementsQueryNodeList(const int* nodes, int count)
{
    std::vector<unsigned int> list;
    // A negative count would turn into a huge size_t and make reserve throw, so it is raised to 0;
    // the loop then adds nothing.
    list.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) list.push_back(static_cast<unsigned int>(nodes[i]));
    return list;
}

} // namespace

// ---- ElementsQueryPrivate ----

ElementsQueryPrivate::ElementsQueryPrivate() : m_xqElements(new XQDataFEMElements), m_xqNodes(new XQNodes) {}

size_t ElementsQueryPrivate::nodeCount() const
{
    return static_cast<size_t>(std::max(m_xqNodes->GetNumNodes(), 0));
}

XQVector ElementsQueryPrivate::currentNode(size_t nodeIndex) const
{
    if (nodeIndex >= nodeCount()) return XQ_UNDEFINED_VECTOR;
    return m_xqNodes->GetNodeCoordinates(static_cast<int>(nodeIndex));
}

// Gives the position on base + (current - base) * factor: with base 2, current 4 and factor 0.5 a
// coordinate becomes 3. Without a mode shape or base nodes the current position is returned as it
// is. In the mode shape case the node must exist in both arrays, or the result is
// UNDEFINED_VECTOR.
Vec3d ElementsQueryPrivate::shownNode(size_t nodeIndex) const
{
    const XQVector current = currentNode(nodeIndex);
    if (!m_modeShape || !m_xqBaseNodes.p()) return elementsQueryVec(current);
    if (nodeIndex >= static_cast<size_t>(std::max(m_xqBaseNodes->GetNumNodes(), 0)) ||
        nodeIndex >= nodeCount())
    {
        return UNDEFINED_VECTOR;
    }
    const Vec3d base = elementsQueryVec(m_xqBaseNodes->GetNodeCoordinates(static_cast<int>(nodeIndex)));
    return base + (elementsQueryVec(current) - base) * static_cast<double>(m_modeShapeFactor);
}

// Averages the current and the base positions separately and interpolates the two means once. As
// the interpolation is linear, this equals the mean of the shownNode() positions. A single node
// outside an array that is needed makes the whole mean UNDEFINED_VECTOR, rather than a mean over
// fewer nodes.
Vec3d ElementsQueryPrivate::shownMean(const int* nodes, int count) const
{
    if (count < 1) return Vec3d();
    const bool interpolate = m_modeShape && m_xqBaseNodes.p();
    const size_t baseCount = interpolate ? static_cast<size_t>(std::max(m_xqBaseNodes->GetNumNodes(), 0)) : 0;
    Vec3d current;
    Vec3d base;
    for (int i = 0; i < count; ++i)
    {
        const size_t n = static_cast<size_t>(nodes[i]);
        if (nodes[i] < 0 || n >= nodeCount() || (interpolate && n >= baseCount)) return UNDEFINED_VECTOR;
        current += elementsQueryVec(m_xqNodes->GetNodeCoordinates(nodes[i]));
        if (interpolate) base += elementsQueryVec(m_xqBaseNodes->GetNodeCoordinates(nodes[i]));
    }
    current /= static_cast<double>(count);
    if (!interpolate) return current;
    base /= static_cast<double>(count);
    return base + (current - base) * static_cast<double>(m_modeShapeFactor);
}

// Builds the lists lazily and keeps them while the node count stays the same. Only the count
// matters: the lists come from the connectivity, and the nodes play a part just in deciding which
// entries are in range. New positions in an array of equal length therefore need no rebuild.
void ElementsQueryPrivate::ensureNodeIndex()
{
    const size_t n = nodeCount();
    if (m_nodeIndexBuilt && m_nodeIndexNodeCount == n) return;

    // Counting sort over the connectivity: count the entries of every node, turn the counts into starts,
    // then place the element indexes. Elements are visited in order, so every node's list is ascending.
    // Entries beyond the node array (an element block over a shorter node array) are skipped.
    const XQDataFEMElements& elements = *m_xqElements;
    const int elementCount = elements.GetNumElements();
    m_nodeElementStarts.assign(n + 1, 0);
    for (int e = 0; e < elementCount; ++e)
    {
        const int k = elementsQueryIndexedNodeCount(elements, e);
        const int* nodes = elements.GetElementNodes(e);
        for (int i = 0; i < k; ++i)
        {
            if (nodes[i] < 0 || static_cast<size_t>(nodes[i]) >= n || elementsQueryRepeats(nodes, i)) continue;
            // Counts go one slot further on, so that the running sum yields starts. With two
            // elements of nodes (0,1) and (1,2), the slots hold 0,1,2,1 and become 0,1,3,4. Node 1
            // then owns entries 1 and 2 of the element list 0,0,1,1.
            ++m_nodeElementStarts[static_cast<size_t>(nodes[i]) + 1];
        }
    }
    for (size_t i = 0; i < n; ++i) m_nodeElementStarts[i + 1] += m_nodeElementStarts[i];
    m_nodeElements.assign(m_nodeElementStarts[n], 0);
    // The cursor is a copy because placing an element advances it, while the starts must stay
    // intact for later lookups. The last start is left out: it is the end of the final list and
    // belongs to no node.
    std::vector<size_t> cursor(m_nodeElementStarts.begin(), m_nodeElementStarts.end() - 1);
    for (int e = 0; e < elementCount; ++e)
    {
        const int k = elementsQueryIndexedNodeCount(elements, e);
        const int* nodes = elements.GetElementNodes(e);
        for (int i = 0; i < k; ++i)
        {
            // The skip test has to match the one in the counting pass exactly. An entry placed but
            // not counted would run into the next node's list.
            if (nodes[i] < 0 || static_cast<size_t>(nodes[i]) >= n || elementsQueryRepeats(nodes, i)) continue;
            m_nodeElements[cursor[static_cast<size_t>(nodes[i])]++] = static_cast<unsigned int>(e);
        }
    }
    m_nodeIndexNodeCount = n;
    m_nodeIndexBuilt = true;
}

// Must return true before findElement() is called. The connectivity is checked once for each node
// array and the outcome kept in m_connectivityCovered: -1 not checked, 0 some entry out of range,
// 1 all in range. So the error is logged once per array, and the tree is never built over elements
// that refer to nodes outside it.
bool ElementsQueryPrivate::ensureSearchTree()
{
    if (m_connectivityCovered < 0)
    {
        const XQIntArray& connectivity = m_xqElements->GetElementNodeArray();
        const int* entries = connectivity.GetData();
        const int count = m_xqElements->GetNumElementNodes();
        const int n = m_xqNodes->GetNumNodes();
        bool covered = true;
        for (int i = 0; i < count && covered; ++i) covered = entries[i] >= 0 && entries[i] < n;
        m_connectivityCovered = covered ? 1 : 0;
        if (!covered)
        {
            ZRF_LOG_ERROR(ZRF_LOGGER("orv.comp.UnstructGrid"),
                          zrf::String("ElementsQuery: the elements use nodes beyond the %1 positions; no point "
                                      "lies in an element")
                              .arg(n));
        }
    }
    if (m_connectivityCovered == 0) return false;
    if (!m_searchTree)
    {
        // Taken on only once whole: where memory runs out on the way, the query stays without a tree.
        auto tree = std::make_unique<XQAABBFEMElementsTree>(m_xqElements.p(), m_xqNodes.p());
        tree->BuildTree();
        m_searchTree = std::move(tree);
    }
    return true;
}

// Uses the tree without checking that it exists, so ensureSearchTree() must have succeeded since
// the nodes were last set. Gives -1 when the point lies in no element.
int ElementsQueryPrivate::findElement(const Vec3d& p) const
{
    int e = -1;
    if (!m_searchTree->FindElement(XQVector(p.x(), p.y(), p.z()), &e, ELEMENTS_QUERY_TOLERANCE)) return -1;
    return e;
}

// The single place where the node array changes, because two cached results depend on it. The tree
// goes first, as it was built on a plain pointer to the old array. A null argument is replaced by
// a new node array, so m_xqNodes can be used without null checks. The node-to-elements index
// checks itself by node count.
void ElementsQueryPrivate::setCurrentNodes(const XQNodes* nodes)
{
    m_searchTree.reset();
    m_xqNodes = nodes ? nodes : new XQNodes;
    m_connectivityCovered = -1;
}

// PER_ELEMENT reads the element's value and ignores the point. The two nodal mappings collect the
// values at the element's nodes and weight them by distance to the point. The caller must have
// checked the element index; an element without nodes gives 0, and one with a node outside the
// array gives the undefined value.
double ElementsQueryPrivate::mapValue(size_t e, const Vec3d& p, const DataPartScalar* part, int mapping) const
{
    if (mapping == PER_ELEMENT) return part->value(e);
    if (mapping != PER_NODE && mapping != PER_ELEMENT_NODE) return XQ_UNDEFINED_REAL;

    const int element = static_cast<int>(e);
    // The cap keeps the loop inside the fixed arrays below: a 20-node element contributes its
    // first 16 nodes only.
    const int count = std::min(m_xqElements->GetNumElementNodes(element), ELEMENTS_QUERY_MAX_INTERPOLATION_NODES);
    if (count < 1) return 0.0;
    const int* nodes = m_xqElements->GetElementNodes(element);
    const size_t start = static_cast<size_t>(m_xqElements->GetElementStart(element));
    XQVector points[ELEMENTS_QUERY_MAX_INTERPOLATION_NODES];
    double values[ELEMENTS_QUERY_MAX_INTERPOLATION_NODES];
    int indices[ELEMENTS_QUERY_MAX_INTERPOLATION_NODES];
    bool anyUndefined = false;
    for (int i = 0; i < count; ++i)
    {
        if (nodes[i] < 0 || static_cast<size_t>(nodes[i]) >= nodeCount()) return XQ_UNDEFINED_REAL;
        points[i] = m_xqNodes->GetNodeCoordinates(nodes[i]);
        // PER_NODE values are indexed by node, PER_ELEMENT_NODE values by position in the
        // connectivity of the whole block. For an element starting at 8, its third node (i = 2)
        // reads value 10.
        values[i] = part->value(mapping == PER_NODE ? static_cast<size_t>(nodes[i]) : start + static_cast<size_t>(i));
        indices[i] = i;
        anyUndefined = anyUndefined || elementsQueryUndefined(values[i]);
    }
    const XQVector point(p.x(), p.y(), p.z());
    if (anyUndefined)
    {
        // An undefined value would swamp the weighted mean; only a point on a node has a value then.
        const int hit = elementsQueryCoincidentNode(points, count, point);
        return hit >= 0 ? values[hit] : XQ_UNDEFINED_REAL;
    }
    double value = 0.0;
    XQShepard3D(points, indices, count, values, nullptr, 2, &point, &value, nullptr);
    return value;
}

// ---- ElementsQuery ----

ElementsQuery::ElementsQuery(const DataElements* elements, const DataNodes* nodes)
    : m_pimpl(new ElementsQueryPrivate)
{
    ZRF_ASSERT_MSG(elements, "elements cannot be NULL");
    ZRF_ASSERT_MSG(nodes, "nodes cannot be NULL");
    // The asserts above do not leave the constructor by themselves, so this return does. The query
    // then keeps the default element block and node array created with the private part, and its
    // methods still have objects to ask.
    if (!elements || !nodes) return;
    m_pimpl->m_xqElements = DataElementsPrivate::get(const_cast<DataElements*>(elements))->xqElements();
    m_pimpl->setCurrentNodes(DataNodesPrivate::get(const_cast<DataNodes*>(nodes))->xqNodes());
}

ElementsQuery::ElementsQuery(const DataElements* elements, const DataPartDisplacement* displacements)
    : m_pimpl(new ElementsQueryPrivate)
{
    ZRF_ASSERT_MSG(elements, "elements cannot be NULL");
    ZRF_ASSERT_MSG(displacements, "displacements cannot be NULL");
    if (!elements || !displacements) return;
    m_pimpl->m_xqElements = DataElementsPrivate::get(const_cast<DataElements*>(elements))->xqElements();
    // Shares the path that later swaps of displacements take, so the nodes and the cached state
    // are set up in the same way.
    setDisplacements(displacements);
}

ElementsQuery::ElementsQuery(const UnstructGridModel* model, size_t frameIndex, size_t geometryIndex, int partId)
    : m_pimpl(new ElementsQueryPrivate)
{
    // The empty last argument expands to a plain return, as a constructor has no value to give
    // back.
    ELEMENTS_QUERY_REQUIRE(model, "model cannot be NULL", );
    ELEMENTS_QUERY_REQUIRE(frameIndex < model->frameCount(), "frameIndex out of range", );
    ELEMENTS_QUERY_REQUIRE(partId >= 0, "partId cannot be < 0", );
    const XQFrameSet* frameSet = model->internal_xqFrameSet();
    const XQFrame* m_xqFrame = frameSet && frameIndex < static_cast<size_t>(frameSet->GetNumFrames())
                                   ? frameSet->GetFrame(static_cast<int>(frameIndex))
                                   : nullptr;
    ELEMENTS_QUERY_REQUIRE(m_xqFrame, nullptr, );
    const XQPart* part = m_xqFrame->GetPartByID(XQPartInstanceID(-1, static_cast<int>(geometryIndex), -1, partId));
    ELEMENTS_QUERY_REQUIRE(part, nullptr, );
    const XQDataFEMPart* dataPart = part->GetDataPart();
    ELEMENTS_QUERY_REQUIRE(dataPart && dataPart->GetElements(), nullptr, );

    m_pimpl->m_xqElements = dataPart->GetElements();
    // The current nodes are what the query works on; the part's own nodes serve as the base for
    // mode shape interpolation. The frame's type and factor are read once here, so a query does
    // not follow a factor set on the frame afterwards.
    m_pimpl->setCurrentNodes(part->GetCurrentNodes());
    m_pimpl->m_xqBaseNodes = part->GetNodes();
    m_pimpl->m_modeShape = m_xqFrame->GetFrameType() == XQ_FRAME_MODE_SHAPE;
    m_pimpl->m_modeShapeFactor = m_xqFrame->GetModeShapeInterpolationFactor();
}

ElementsQuery::~ElementsQuery() {}

Vec3d ElementsQuery::nodeCoordinate(size_t nodeIndex)
{
    ELEMENTS_QUERY_REQUIRE(nodeIndex < (size_t)m_pimpl->m_xqNodes->GetNumNodes(), "Node index out of range",
                           UNDEFINED_VECTOR);
    return m_pimpl->shownNode(nodeIndex);
}

Vec3d ElementsQuery::elementCentroid(size_t elementIndex) const
{
    ELEMENTS_QUERY_REQUIRE_ELEMENT(UNDEFINED_VECTOR);
    const int e = static_cast<int>(elementIndex);
    return m_pimpl->shownMean(m_pimpl->xqElements()->GetElementNodes(e), m_pimpl->xqElements()->GetNumElementNodes(e));
}

// Writes x, y and z of each element in a row: element 2 fills entries 6, 7 and 8. All entries are
// overwritten, so earlier contents of the vector do not matter. An element with a node out of
// range gets the components of UNDEFINED_VECTOR.
void ElementsQuery::allElementCentroids(std::vector<double>* values) const
{
    ELEMENTS_QUERY_REQUIRE(values, nullptr, );
    const XQDataFEMElements* elements = m_pimpl->xqElements();
    const int count = elements->GetNumElements();
    values->resize(3 * static_cast<size_t>(count), 0.0);
    double* out = values->data();
    for (int e = 0; e < count; ++e)
    {
        const Vec3d c = m_pimpl->shownMean(elements->GetElementNodes(e), elements->GetNumElementNodes(e));
        out[3 * e] = c.x();
        out[3 * e + 1] = c.y();
        out[3 * e + 2] = c.z();
    }
}

Vec3d ElementsQuery::elementSurfaceCentroid(size_t elementIndex, size_t localSurfaceIndex) const
{
    ELEMENTS_QUERY_REQUIRE_ELEMENT(UNDEFINED_VECTOR);
    const size_t elementSurfaceIndex = localSurfaceIndex;
    ELEMENTS_QUERY_REQUIRE(elementSurfaceIndex < (size_t)m_pimpl->xqElements()->GetNumElementSurfaces((int)elementIndex),
                           "Element surface index out of range", UNDEFINED_VECTOR);
    XQIntArray surface;
    m_pimpl->xqElements()->GetElementSurface(static_cast<int>(elementIndex), static_cast<unsigned char>(localSurfaceIndex),
                                             &surface);
    // The surface's node indices refer to the node array directly, so the same mean serves whole
    // elements and single surfaces.
    return m_pimpl->shownMean(surface.GetData(), surface.GetNumItems());
}

// Reports a bad index by the undefined value alone, without an assertion. All nodes are checked
// first because the library computes the volume from their coordinates. The current nodes are
// used, without the mode shape factor.
double ElementsQuery::elementVolume(size_t elementIndex) const
{
    const XQDataFEMElements* elements = m_pimpl->xqElements();
    if (elementIndex >= static_cast<size_t>(elements->GetNumElements())) return XQ_UNDEFINED_REAL;
    const int e = static_cast<int>(elementIndex);
    const int* nodes = elements->GetElementNodes(e);
    const int count = elements->GetNumElementNodes(e);
    for (int i = 0; i < count; ++i)
    {
        if (nodes[i] < 0 || static_cast<size_t>(nodes[i]) >= m_pimpl->nodeCount()) return XQ_UNDEFINED_REAL;
    }
    return elements->GetElementVolume(e, m_pimpl->m_xqNodes.p());
}

std::vector<double> ElementsQuery::elementVolumes() const
{
    const size_t count = static_cast<size_t>(m_pimpl->xqElements()->GetNumElements());
    std::vector<double> volumes(count);
    // An element whose volume cannot be computed keeps its place with the undefined value, so
    // index and element stay in step.
    for (size_t e = 0; e < count; ++e) volumes[e] = elementVolume(e);
    return volumes;
}

std::vector<Vec3d> ElementsQuery::elementCoordinates(size_t elementIndex) const
{
    ELEMENTS_QUERY_REQUIRE_ELEMENT(std::vector<Vec3d>());
    const int e = static_cast<int>(elementIndex);
    const int* nodes = m_pimpl->xqElements()->GetElementNodes(e);
    const int count = m_pimpl->xqElements()->GetNumElementNodes(e);
    std::vector<Vec3d> positions;
    positions.reserve(static_cast<size_t>(std::max(count, 0)));
    // A negative node index becomes a very large size_t here, which shownNode() treats as out of
    // range. The list therefore keeps one position per node, with an undefined vector in the place
    // of a bad one.
    for (int i = 0; i < count; ++i) positions.push_back(m_pimpl->shownNode(static_cast<size_t>(nodes[i])));
    return positions;
}

std::vector<Vec3d> ElementsQuery::elementSurfaceCoordinates(size_t elementIndex, size_t localSurfaceIndex) const
{
    ELEMENTS_QUERY_REQUIRE_ELEMENT(std::vector<Vec3d>());
    ELEMENTS_QUERY_REQUIRE_SURFACE(std::vector<Vec3d>());
    XQIntArray surface;
    m_pimpl->xqElements()->GetElementSurface(static_cast<int>(elementIndex), static_cast<unsigned char>(localSurfaceIndex),
                                             &surface);
    std::vector<Vec3d> positions;
    positions.reserve(static_cast<size_t>(surface.GetNumItems()));
    for (int i = 0; i < surface.GetNumItems(); ++i) positions.push_back(m_pimpl->shownNode(static_cast<size_t>(surface[i])));
    return positions;
}

std::vector<Vec3d> ElementsQuery::elementSurfaceTriangles(size_t elementIndex, size_t localSurfaceIndex) const
{
    ELEMENTS_QUERY_REQUIRE_ELEMENT(std::vector<Vec3d>());
    ELEMENTS_QUERY_REQUIRE_SURFACE(std::vector<Vec3d>());
    // The library hands over a newly owned array, which the unique_ptr deletes on every way out. A
    // null result means no triangles and gives an empty list.
    const std::unique_ptr<XQIntArray> triangles(m_pimpl->xqElements()->GetElementSurfaceTriangles(
        static_cast<int>(elementIndex), static_cast<unsigned char>(localSurfaceIndex)));
    std::vector<Vec3d> positions;
    if (!triangles) return positions;
    positions.reserve(static_cast<size_t>(triangles->GetNumItems()));
    for (int i = 0; i < triangles->GetNumItems(); ++i)
    {
        positions.push_back(m_pimpl->shownNode(static_cast<size_t>((*triangles)[i])));
    }
    return positions;
}

std::vector<unsigned int> ElementsQuery::elementVertices(size_t elementIndex) const
{
    ELEMENTS_QUERY_REQUIRE_ELEMENT(std::vector<unsigned int>());
    const int e = static_cast<int>(elementIndex);
    return elementsQueryNodeList(m_pimpl->xqElements()->GetElementNodes(e), m_pimpl->xqElements()->GetNumElementNodes(e));
}

// Returns node indices of the node array, not local ones. Local indices come from the block for
// polyhedrons and from the type table for the rest, and are then looked up in the element's own
// node list.
std::vector<unsigned int> ElementsQuery::elementSurfaceVertices(size_t elementIndex, size_t localSurfaceIndex) const
{
    ELEMENTS_QUERY_REQUIRE_ELEMENT(std::vector<unsigned int>());
    const XQDataFEMElements* elements = m_pimpl->xqElements();
    const int e = static_cast<int>(elementIndex);
    const int* nodes = elements->GetElementNodes(e);
    const int nodeCount = elements->GetNumElementNodes(e);
    // An element without surfaces can be asked for as a whole with XQFEM_NO_FACE. This must
    // precede the surface check, which would reject any index when the count is 0.
    if (localSurfaceIndex == XQFEM_NO_FACE && elements->GetNumElementSurfaces(e) == 0)
    {
        return elementsQueryNodeList(nodes, nodeCount);
    }
    ELEMENTS_QUERY_REQUIRE_SURFACE(std::vector<unsigned int>());

    std::vector<unsigned int> vertices;
    const XQFEMElementType xqType = elements->GetElementType(e);
    // Polyhedron faces differ from element to element, so they are read from the block;
    // Element::elementSurface() would fail its assertion for this type.
    if (xqType == XQFEM_POLYHEDRONS)
    {
        unsigned char count = 0;
        const unsigned char* local =
            elements->GetPolyhedronFaceLocalNodes(e, static_cast<unsigned char>(localSurfaceIndex), &count);
        for (unsigned char i = 0; local && i < count; ++i)
        {
            if (local[i] < nodeCount) vertices.push_back(static_cast<unsigned int>(nodes[local[i]]));
        }
        return vertices;
    }
    for (unsigned int local : Element::elementSurface(ElementTypeMapping::toElementType(xqType), localSurfaceIndex))
    {
        // The type table may name more local nodes than the element has stored; those are dropped
        // instead of being read past the end of its list.
        if (static_cast<int>(local) < nodeCount) vertices.push_back(static_cast<unsigned int>(nodes[local]));
    }
    return vertices;
}

std::vector<unsigned int> ElementsQuery::elementEdges(size_t elementIndex)
{
    ELEMENTS_QUERY_REQUIRE_ELEMENT(std::vector<unsigned int>());
    const std::unique_ptr<XQIntArray> edges(m_pimpl->xqElements()->GetElementEdges(static_cast<int>(elementIndex)));
    if (!edges) return std::vector<unsigned int>();
    return elementsQueryNodeList(edges->GetData(), edges->GetNumItems());
}

// An element node index counts through the connectivity of all elements in a row. If the first two
// elements have 4 nodes each, index 5 is the second node of element 1.
size_t ElementsQuery::nodeIndexFromElementNodeIndex(size_t elementNodeIdx) const
{
    ELEMENTS_QUERY_REQUIRE(elementNodeIdx < (size_t)m_pimpl->xqElements()->GetNumElementNodes(),
                           "Element node index out of range", UNDEFINED_SIZE_T);
    const int node = m_pimpl->xqElements()->GetElementNodeArray()[static_cast<int>(elementNodeIdx)];
    return node >= 0 ? static_cast<size_t>(node) : UNDEFINED_SIZE_T;
}

size_t ElementsQuery::elementNodeFromElementAndNodeIndex(size_t elementIndex, size_t nodeIndex) const
{
    // No assertion here: an element or node the block does not have simply has no position.
    const XQDataFEMElements* elements = m_pimpl->xqElements();
    // The int limit is tested before the casts below, since a larger node index would change its
    // value on conversion and could match a different node.
    if (elementIndex >= static_cast<size_t>(elements->GetNumElements()) ||
        nodeIndex > static_cast<size_t>(std::numeric_limits<int>::max()))
    {
        return UNDEFINED_SIZE_T;
    }
    const int position =
        elements->GetElementNodeFromElementAndNodeIndex(static_cast<int>(elementIndex), static_cast<int>(nodeIndex));
    return position >= 0 ? static_cast<size_t>(position) : UNDEFINED_SIZE_T;
}

size_t ElementsQuery::elementLocalNodeIndexFromElementAndNodeIndex(size_t elementIndex, size_t nodeIndex) const
{
    const size_t position = elementNodeFromElementAndNodeIndex(elementIndex, nodeIndex);
    if (position == UNDEFINED_SIZE_T) return UNDEFINED_SIZE_T;
    // The position found counts through the whole block, so the element's start is taken off:
    // position 10 in an element that starts at 8 is local node 2.
    return position - static_cast<size_t>(m_pimpl->xqElements()->GetElementStart(static_cast<int>(elementIndex)));
}

size_t ElementsQuery::elementStartIndex(size_t elementIndex) const
{
    ELEMENTS_QUERY_REQUIRE_ELEMENT(UNDEFINED_SIZE_T);
    return static_cast<size_t>(m_pimpl->xqElements()->GetElementStart(static_cast<int>(elementIndex)));
}

// Numbers the surfaces of all elements in a row. With 6 surfaces on each of elements 0 and 1,
// local surface 3 of element 2 has index 12 + 3 = 15.
size_t ElementsQuery::elementSurfaceIndex(size_t elementIndex, size_t localSurfaceIndex) const
{
    ELEMENTS_QUERY_REQUIRE_ELEMENT(UNDEFINED_SIZE_T);
    ELEMENTS_QUERY_REQUIRE_SURFACE(UNDEFINED_SIZE_T);
    const XQDataFEMElements* elements = m_pimpl->xqElements();
    const int e = static_cast<int>(elementIndex);
    int start = elements->GetElementSurfaceStart(e);
    // A negative start means that the block has none to offer, so the surfaces of all earlier
    // elements are added up. The cost then grows with the element index.
    if (start < 0)
    {
        start = 0;
        for (int k = 0; k < e; ++k) start += elements->GetNumElementSurfaces(k);
    }
    return static_cast<size_t>(start) + localSurfaceIndex;
}

void ElementsQuery::elementAndSurfaceIndexFromElementSurfaceIndex(size_t elementSurfaceIndex, size_t* elementIndex,
                                                                  size_t* localSurfaceIndex) const
{
    ELEMENTS_QUERY_REQUIRE(elementSurfaceIndex < (size_t)m_pimpl->xqElements()->GetNumElementSurfaces(),
                           "Element surface index out of range", );
    ELEMENTS_QUERY_REQUIRE(elementIndex && localSurfaceIndex, nullptr, );
    // Preset to "not found", so that both outputs become UNDEFINED_SIZE_T unless the lookup fills
    // in an element.
    int e = -1;
    unsigned char surface = XQFEM_NO_FACE;
    m_pimpl->xqElements()->GetElementAndSurfaceFromElementSurfaceIndex(static_cast<int>(elementSurfaceIndex), &e, &surface);
    *elementIndex = e >= 0 ? static_cast<size_t>(e) : UNDEFINED_SIZE_T;
    *localSurfaceIndex = e >= 0 ? static_cast<size_t>(surface) : UNDEFINED_SIZE_T;
}

bool ElementsQuery::elementNeighbor(size_t elementIndex, size_t localSurfaceIndex, size_t* neighborElementIndex,
                                    size_t* neighborLocalSurfaceIndex) const
{
    // Both outputs are optional and are set before any check, so the caller finds UNDEFINED_SIZE_T
    // in them after a failed assertion as well as when there is no neighbour.
    if (neighborElementIndex) *neighborElementIndex = UNDEFINED_SIZE_T;
    if (neighborLocalSurfaceIndex) *neighborLocalSurfaceIndex = UNDEFINED_SIZE_T;
    ELEMENTS_QUERY_REQUIRE_ELEMENT(false);
    ELEMENTS_QUERY_REQUIRE_SURFACE(false);
    int neighbour = -1;
    int neighbourSurface = -1;
    if (!m_pimpl->xqElements()->GetNeighbour(static_cast<int>(elementIndex), static_cast<int>(localSurfaceIndex),
                                             &neighbour, &neighbourSurface) ||
        neighbour < 0)
    {
        return false;
    }
    if (neighborElementIndex) *neighborElementIndex = static_cast<size_t>(neighbour);
    // The neighbour can be known without its surface. The method then still returns true and
    // leaves the surface output undefined.
    if (neighborLocalSurfaceIndex && neighbourSurface >= 0)
    {
        *neighborLocalSurfaceIndex = static_cast<size_t>(neighbourSurface);
    }
    return true;
}

bool ElementsQuery::elementsContainingNode(size_t nodeIndex, std::vector<size_t>* elementIndices)
{
    ELEMENTS_QUERY_REQUIRE(elementIndices, nullptr, false);
    elementIndices->clear();
    // A node the array does not have uses no element (no exception leaves the component).
    if (nodeIndex >= m_pimpl->nodeCount()) return false;
    m_pimpl->ensureNodeIndex();
    const std::vector<unsigned int>& all = m_pimpl->m_nodeElements;
    // The starts have one entry more than there are nodes, so nodeIndex + 1 is valid for the last
    // node too. Equal start and end give an empty list and the result false.
    elementIndices->assign(all.begin() + static_cast<std::ptrdiff_t>(m_pimpl->m_nodeElementStarts[nodeIndex]),
                           all.begin() + static_cast<std::ptrdiff_t>(m_pimpl->m_nodeElementStarts[nodeIndex + 1]));
    return !elementIndices->empty();
}

// Finds the elements that list both nodes, by intersecting the two nodes' element lists; whether
// the type joins them by an edge is not looked at. With node 1 in elements 0 and 1 and node 2 in
// element 1, the result is element 1. Passing the same node twice gives all elements of that node.
bool ElementsQuery::elementsContainingEdge(size_t nodeIndex1, size_t nodeIndex2, std::vector<size_t>* elementIndices)
{
    ELEMENTS_QUERY_REQUIRE(elementIndices, nullptr, false);
    elementIndices->clear();
    if (nodeIndex1 >= m_pimpl->nodeCount() || nodeIndex2 >= m_pimpl->nodeCount()) return false;
    m_pimpl->ensureNodeIndex();
    // Both lists are ascending already (elements are indexed in order).
    const unsigned int* all = m_pimpl->m_nodeElements.data();
    // set_intersection needs both ranges sorted, which holds only because ensureNodeIndex() visits
    // the elements in ascending order.
    const std::vector<size_t>& starts = m_pimpl->m_nodeElementStarts;
    std::set_intersection(all + starts[nodeIndex1], all + starts[nodeIndex1 + 1], all + starts[nodeIndex2],
                          all + starts[nodeIndex2 + 1], std::back_inserter(*elementIndices));
    return !elementIndices->empty();
}

// Not const, as the first call may build the search tree. The output is optional; a caller that
// only wants to know whether the point lies in some element can pass null.
bool ElementsQuery::elementContainingCoordinate(const Vec3d& coordinate, size_t* elementIndex)
{
    if (elementIndex) *elementIndex = UNDEFINED_SIZE_T;
    if (!m_pimpl->ensureSearchTree()) return false;
    const int e = m_pimpl->findElement(coordinate);
    if (e < 0) return false;
    if (elementIndex) *elementIndex = static_cast<size_t>(e);
    return true;
}

// Takes the element from the caller and does not test whether the coordinate lies in it. This
// needs no search tree and so can stay const, unlike mapScalarResults(), which finds the element
// for each point itself.
double ElementsQuery::mapScalarResult(size_t elementIndex, const Vec3d& coordinate, const DataPartScalar* scalarPart,
                                      ResultMapping mapping) const
{
    ELEMENTS_QUERY_REQUIRE(scalarPart, nullptr, XQ_UNDEFINED_REAL);
    ELEMENTS_QUERY_REQUIRE_ELEMENT(XQ_UNDEFINED_REAL);
    if (mapping == PER_NODE)
    {
        const XQVector* pEltNodesVec = m_pimpl->m_xqNodes->GetNodePtr();
        ELEMENTS_QUERY_REQUIRE(pEltNodesVec, nullptr, XQ_UNDEFINED_REAL);
    }
    return m_pimpl->mapValue(elementIndex, coordinate, scalarPart, mapping);
}

void ElementsQuery::mapScalarResults(const std::vector<Vec3d>& coordinates, const DataPartScalar* scalarPart,
                                     ResultMapping mapping, std::vector<double>* mappedResultValues)
{
    ELEMENTS_QUERY_REQUIRE(scalarPart && mappedResultValues, nullptr, );
    const bool searchable = m_pimpl->ensureSearchTree();
    // Sized before the remaining exits, so the output has one entry per coordinate even when the
    // nodes are missing or no search is possible.
    mappedResultValues->resize(coordinates.size(), 0.0);
    const XQVector* pEltNodesVec = m_pimpl->m_xqNodes->GetNodePtr();
    ELEMENTS_QUERY_REQUIRE(pEltNodesVec, nullptr, );
    if (!searchable) return;
    double* values = mappedResultValues->data();
    for (size_t i = 0; i < coordinates.size(); ++i)
    {
        const int e = m_pimpl->findElement(coordinates[i]);
        // Only points found in an element are written, and each result stays at the index of its
        // coordinate.
        if (e >= 0) values[i] = m_pimpl->mapValue(static_cast<size_t>(e), coordinates[i], scalarPart, mapping);
    }
}

// Replaces the positions but keeps the element block, so the new nodes must suit the same
// connectivity; ensureSearchTree() checks that again on its next call. Without a data part behind
// the displacements, the query gets a default node array.
void ElementsQuery::setDisplacements(const DataPartDisplacement* displacements)
{
    ELEMENTS_QUERY_REQUIRE(displacements, "displacements cannot be NULL", );
    const XQDataPartDisplacements* part =
        DataPartDisplacementPrivate::get(const_cast<DataPartDisplacement*>(displacements))->xqPart();
    // The tree refers to the node array it was built over: it is dropped and built again on its next use.
    m_pimpl->setCurrentNodes(part ? part->GetNodes() : nullptr);
}

} // namespace ug
} // namespace orv

#undef ELEMENTS_QUERY_REQUIRE_SURFACE
#undef ELEMENTS_QUERY_REQUIRE_ELEMENT
#undef ELEMENTS_QUERY_REQUIRE
