/*
 * Stores the index and vertex arrays from which a part's triangles, lines, points and meshes are
 * drawn, and collects the finished render parts with a type for each. Index lists come first: they
 * get a 16-bit copy when their largest vertex index allows it, and they also drive the normal
 * computation. Vertex data is set next, then its normals, and undisplaced positions are fetched
 * from the nodes through the source node maps in the index data. The reuse methods share arrays
 * between objects instead of copying them. The bundle keeps two parallel vectors, parts and types,
 * that must change together.
 */
#include "LibUnstructDisplay/XQOVizPartBundle.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfString.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"

#include <algorithm>

namespace {

// Null counts as empty, so the counting methods work before any indices have been set.
size_t vizBundleArraySize(const zrf::Array<unsigned int>* array)
{
    return array ? array->size() : 0;
}

// Largest value of a mesh index array, 0 when empty.
unsigned long vizBundleMaxIndex(const zrf::Array<unsigned int>& indices)
{
    unsigned long max = 0;
    for (size_t i = 0; i < indices.size(); ++i) {
        // The template argument is spelled out because the operands are unsigned long and unsigned
        // int, and std::max deduces one common type.
        max = std::max<unsigned long>(max, indices[i]);
    }
    return max;
}

// The caller must make sure that the values fit in 16 bits. The cast would wrap larger ones: 70000
// would become 4464 and point at another vertex.
zrf::ref<zrf::Array<unsigned short>> vizBundleShortCopy(const zrf::Array<unsigned int>& indices)
{
    zrf::ref<zrf::Array<unsigned short>> copy = new zrf::Array<unsigned short>;
    copy->resize(indices.size());
    for (size_t i = 0; i < indices.size(); ++i) {
        (*copy)[i] = static_cast<unsigned short>(indices[i]);
    }
    return copy;
}

// Mean of the unit normals of the triangles round every vertex (not normalised again).
zrf::ref<zrf::Array<zrf::Vector3<float>>> vizBundleVertexNormals(const zrf::Array<zrf::Vector3<float>>* vertices,
                                                                  const zrf::Array<unsigned int>* indices)
{
    zrf::ref<zrf::Array<zrf::Vector3<float>>> normals = new zrf::Array<zrf::Vector3<float>>;
    const size_t count = vertices ? vertices->size() : 0;
    normals->resize(count);
    std::vector<unsigned int> counters(count, 0);
    // The normals serve as running sums below, so they must start at zero.
    for (size_t i = 0; i < count; ++i) {
        (*normals)[i] = zrf::Vector3<float>(0.0f, 0.0f, 0.0f);
    }
    // An incomplete triangle at the end is dropped: 8 indices give 2 triangles. If there are any
    // triangles, the vertices must be non-null and cover each index, as nothing checks this in the
    // loop.
    const size_t triangles = indices ? indices->size() / 3 : 0;
    for (size_t t = 0; t < triangles; ++t) {
        const unsigned int a = (*indices)[3 * t];
        const unsigned int b = (*indices)[3 * t + 1];
        const unsigned int c = (*indices)[3 * t + 2];
        // The order of the corners sets the direction. For (0,0,0), (2,0,0), (0,2,0) the cross
        // product is (0,0,4), and dividing by its length 4 gives (0,0,1).
        zrf::Vector3<float> n = ((*vertices)[b] - (*vertices)[a]).cross((*vertices)[c] - (*vertices)[a]);
        const float length = n.length();
        // Scaling to unit length gives large and small triangles equal weight. A triangle without
        // area has length 0 and must not be divided by it, so it adds a zero vector.
        if (length > 0.0f) {
            n /= length;
        } else {
            n = zrf::Vector3<float>(0.0f, 0.0f, 0.0f);
        }
        for (unsigned int v : {a, b, c}) {
            (*normals)[v] += n;
            // Degenerate triangles are counted too and shorten the mean: (0,0,1) together with a
            // zero vector gives (0,0,0.5).
            ++counters[v];
        }
    }
    for (size_t i = 0; i < count; ++i) {
        // A vertex that no triangle uses keeps the zero normal, and the division by zero is
        // avoided.
        if (counters[i] > 0) {
            (*normals)[i] /= static_cast<float>(counters[i]);
        }
    }
    return normals;
}

// The positions of the source nodes of count vertices; null, logged, when the vertex-to-node map does not cover
// every vertex or names a node past the nodes given.
zrf::ref<zrf::Array<zrf::Vector3<float>>> vizBundleNodePositions(const XQNodes& nodes,
                                                                  const zrf::Array<unsigned int>* sourceNodes,
                                                                  size_t count, const char* kind)
{
    // A negative node count is raised to 0 before the cast, which would otherwise turn it into a
    // huge unsigned limit that lets bad indices through.
    const size_t nodeCount = static_cast<size_t>(std::max(0, nodes.GetNumNodes()));
    // The whole map is checked before anything is allocated, so the result is either complete or
    // null. A map longer than count is fine; the surplus is not read.
    bool backed = sourceNodes && sourceNodes->size() >= count;
    for (size_t i = 0; backed && i < count; ++i) {
        backed = (*sourceNodes)[i] < nodeCount;
    }
    if (!backed) {
        ZRF_LOG_ERROR(zrf::LogManager::instance()->logger("orv.zrf.unstruct"),
                      zrf::String("XQVizDataVertices::updateUndisplacedVertexData(): the %1 vertices name nodes past the %2 "
                                  "nodes given; they get no undisplaced positions")
                          .arg(kind)
                          .arg(static_cast<int>(nodeCount)));
        return nullptr;
    }
    zrf::ref<zrf::Array<zrf::Vector3<float>>> positions = new zrf::Array<zrf::Vector3<float>>;
    positions->resize(count);
    for (size_t i = 0; i < count; ++i) {
        const XQVector& p = nodes.GetNodeCoordinates(static_cast<int>((*sourceNodes)[i]));
        (*positions)[i] = zrf::Vector3<float>(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
    }
    return positions;
}

// Stores mesh indices with their largest vertex index and, when that fits, a 16-bit copy.
void vizBundleSetMeshIndices(zrf::Array<unsigned int>* indices, zrf::ref<zrf::Array<unsigned int>>* stored,
                             zrf::ref<zrf::Array<unsigned short>>* storedUShort, unsigned long* maxVertexIndex)
{
    // Null is asserted against but still handled: it clears the list, its 16-bit copy and the
    // largest index.
    ZRF_ASSERT(indices);
    *stored = indices;
    *storedUShort = nullptr;
    *maxVertexIndex = indices ? vizBundleMaxIndex(*indices) : 0;
    // The 16-bit copy was reset above, so a list too large for one cannot keep the copy of its
    // predecessor. A largest index of 65534 still gets a copy, 65535 does not.
    if (indices && indices->size() > 0 && *maxVertexIndex <= 0xFFFE) {
        *storedUShort = vizBundleShortCopy(*indices);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// XQVizDataIFS

XQVizDataIFS::XQVizDataIFS() = default;

XQVizDataIFS::~XQVizDataIFS() = default;

// The largest index is taken from the caller and not measured, unlike for the meshes. It must be
// no smaller than the true maximum: given 10 for a list containing 70000, the 16-bit copy would be
// made and hold wrapped values.
void XQVizDataIFS::setTriangleIndices(zrf::Array<unsigned int>* indices, unsigned long maxVertexIndex)
{
    m_trianglesIndices = indices;
    m_trianglesIndicesUShort = nullptr;
    m_triangleMaxVertexIndex = maxVertexIndex;
    // No triangles is a list too: the splitter leaves none of a part whose triangles all name nodes the
    // node list lacks.
    if (maxVertexIndex <= 0xFFFE && indices && indices->size() > 0) {
        m_trianglesIndicesUShort = vizBundleShortCopy(*indices);
    }
}

// The largest index is found by scanning the list, so the caller need not know it. Changing the
// array's contents afterwards leaves that maximum and the 16-bit copy out of date.
void XQVizDataIFS::setElementMeshIndices(zrf::Array<unsigned int>* indices)
{
    vizBundleSetMeshIndices(indices, &m_elementMeshIndices, &m_elementMeshIndicesUShort, &m_elementMeshMaxVertexIndex);
}

void XQVizDataIFS::setOutlineMeshIndices(zrf::Array<unsigned int>* indices)
{
    vizBundleSetMeshIndices(indices, &m_outlineMeshIndices, &m_outlineMeshIndicesUShort, &m_outlineMeshMaxVertexIndex);
}

bool XQVizDataIFS::hasTriangles() const { return vizBundleArraySize(m_trianglesIndices.p()) > 0; }
bool XQVizDataIFS::hasLines() const { return vizBundleArraySize(linesIndices.p()) > 0; }
bool XQVizDataIFS::hasPoints() const { return vizBundleArraySize(pointsIndices.p()) > 0; }
// Three indices make a triangle and two make a line; integer division ignores an incomplete rest.
size_t XQVizDataIFS::triangleCount() const { return vizBundleArraySize(m_trianglesIndices.p()) / 3; }
size_t XQVizDataIFS::lineCount() const { return vizBundleArraySize(linesIndices.p()) / 2; }
size_t XQVizDataIFS::pointCount() const { return vizBundleArraySize(pointsIndices.p()); }

// Element and outline mesh indices are not included. Two triangles, three lines and four points
// give 6 + 6 + 4 = 16.
size_t XQVizDataIFS::totalIndexCount() const
{
    return vizBundleArraySize(m_trianglesIndices.p()) + vizBundleArraySize(linesIndices.p()) +
           vizBundleArraySize(pointsIndices.p());
}

// The index list, its 16-bit copy and its largest index describe each other and must move
// together, along with the source maps that belong to the same triangles. Lines, points and meshes
// stay as they are. The other object must not be null.
void XQVizDataIFS::reuseTriangleDataFrom(XQVizDataIFS* other)
{
    m_trianglesIndices = other->m_trianglesIndices;
    m_trianglesIndicesUShort = other->m_trianglesIndicesUShort;
    m_triangleMaxVertexIndex = other->m_triangleMaxVertexIndex;
    trianglesSourceElementIndices = other->trianglesSourceElementIndices;
    trianglesSourceElementSurfaceLocalIndices = other->trianglesSourceElementSurfaceLocalIndices;
    trianglesNormalSourceVertexIndices = other->trianglesNormalSourceVertexIndices;
    trianglesSourceNodeIndices = other->trianglesSourceNodeIndices;
}

// Both objects refer to the same arrays afterwards, so editing one in place shows in the other,
// while setting a new list on one leaves the other alone.
void XQVizDataIFS::reuseElementMeshDataFrom(XQVizDataIFS* other)
{
    m_elementMeshIndices = other->m_elementMeshIndices;
    m_elementMeshIndicesUShort = other->m_elementMeshIndicesUShort;
    m_elementMeshMaxVertexIndex = other->m_elementMeshMaxVertexIndex;
}

void XQVizDataIFS::reuseOutlineMeshDataFrom(XQVizDataIFS* other)
{
    m_outlineMeshIndices = other->m_outlineMeshIndices;
    m_outlineMeshIndicesUShort = other->m_outlineMeshIndicesUShort;
    m_outlineMeshMaxVertexIndex = other->m_outlineMeshMaxVertexIndex;
}

// ---------------------------------------------------------------------------------------------------------
// XQVizDataVertices

XQVizDataVertices::XQVizDataVertices() = default;

XQVizDataVertices::~XQVizDataVertices() = default;

// The bounding box is rebuilt from the triangle vertices alone and is left reset for null. Normals
// are not touched, so computeTriangleNormals has to follow when the positions change.
void XQVizDataVertices::setTrianglesVertexArray(zrf::Array<zrf::Vector3<float>>* vertices)
{
    m_trianglesVertexArray = vertices;
    m_boundingBox.reset();
    if (vertices) {
        m_boundingBox.add(*vertices);
    }
}

// Counts the current positions; the undisplaced arrays are left out.
size_t XQVizDataVertices::totalVertexCount() const
{
    size_t count = 0;
    for (const zrf::Array<zrf::Vector3<float>>* a :
         {m_trianglesVertexArray.p(), linesVertexArray.p(), pointsVertexArray.p()}) {
        count += a ? a->size() : 0;
    }
    return count;
}

// The bounding box is copied with the vertices it was built from, so it need not be computed
// again. Line and point arrays are not taken over.
void XQVizDataVertices::reuseTriangleDataFrom(XQVizDataVertices* other)
{
    m_trianglesVertexArray = other->m_trianglesVertexArray;
    trianglesNormalArray = other->trianglesNormalArray;
    m_boundingBox = other->m_boundingBox;
    undisplacedTrianglesVertexArray = other->undisplacedTrianglesVertexArray;
    undisplacedTrianglesNormalArray = other->undisplacedTrianglesNormalArray;
}

// Uses the vertices set at this moment, so call it after setTrianglesVertexArray and with the
// indices that refer to that array.
void XQVizDataVertices::computeTriangleNormals(const zrf::Array<unsigned int>* triangleIndices)
{
    trianglesNormalArray = vizBundleVertexNormals(m_trianglesVertexArray.p(), triangleIndices);
}

// Run updateUndisplacedVertexData first. Without undisplaced positions the normals are set to
// null, so old ones do not outlive the positions they came from.
void XQVizDataVertices::computeUndisplacedTriangleNormals(const zrf::Array<unsigned int>* triangleIndices)
{
    undisplacedTrianglesNormalArray = undisplacedTrianglesVertexArray.notNull()
                                          ? vizBundleVertexNormals(undisplacedTrianglesVertexArray.p(), triangleIndices)
                                          : nullptr;
}

// Each kind is handled on its own: a kind without current vertices keeps its undisplaced array as
// it was, and one whose node map fails gets null while the others go on. Taking the count from the
// current array keeps both arrays parallel, vertex by vertex. The undisplaced normals are not
// renewed here.
void XQVizDataVertices::updateUndisplacedVertexData(const XQNodes& nodes, const XQVizDataIFS& ifs)
{
    if (m_trianglesVertexArray.notNull()) {
        undisplacedTrianglesVertexArray = vizBundleNodePositions(nodes, ifs.trianglesSourceNodeIndices.p(),
                                                                 m_trianglesVertexArray->size(), "triangle");
    }
    if (linesVertexArray.notNull()) {
        undisplacedLinesVertexArray =
            vizBundleNodePositions(nodes, ifs.linesSourceNodeIndices.p(), linesVertexArray->size(), "line");
    }
    if (pointsVertexArray.notNull()) {
        undisplacedPointsVertexArray =
            vizBundleNodePositions(nodes, ifs.pointsSourceNodeIndices.p(), pointsVertexArray->size(), "point");
    }
}

// ---------------------------------------------------------------------------------------------------------
// XQVizPartBundle

XQVizPartBundle::XQVizPartBundle() = default;

XQVizPartBundle::~XQVizPartBundle() = default;

void XQVizPartBundle::addPart(zrf::Part* part, PartType type)
{
    ZRF_ASSERT(part);
    // A null part is turned away because the setters below call into each stored part without
    // testing it.
    if (!part) {
        return;
    }
    // Part and type are appended as a pair, so the same index addresses both vectors.
    m_parts.emplace_back(part);
    m_partTypes.push_back(type);
}

void XQVizPartBundle::removeAllParts()
{
    m_parts.clear();
    m_partTypes.clear();
}

// Exchanges both vectors, which keeps each part with its type on either side; no part is copied.
void XQVizPartBundle::swap(XQVizPartBundle& other) noexcept
{
    m_parts.swap(other.m_parts);
    m_partTypes.swap(other.m_partTypes);
}

size_t XQVizPartBundle::partCount() const
{
    ZRF_ASSERT(m_parts.size() == m_partTypes.size());
    return m_parts.size();
}

// The index must be below partCount(), as the vector access itself does no range check. The
// pointer is borrowed: a caller that needs the part beyond removeAllParts must hold its own
// reference.
zrf::Part* XQVizPartBundle::part(size_t index)
{
    ZRF_ASSERT(m_parts.size() == m_partTypes.size());
    ZRF_ASSERT(index < partCount());
    return m_parts[index].p();
}

const zrf::Part* XQVizPartBundle::part(size_t index) const
{
    ZRF_ASSERT(m_parts.size() == m_partTypes.size());
    ZRF_ASSERT(index < partCount());
    return m_parts[index].p();
}

XQVizPartBundle::PartType XQVizPartBundle::partType(size_t index) const
{
    ZRF_ASSERT(m_parts.size() == m_partTypes.size());
    ZRF_ASSERT(index < partCount());
    return m_partTypes[index];
}

bool XQVizPartBundle::hasPartType(PartType type) const
{
    return std::find(m_partTypes.begin(), m_partTypes.end(), type) != m_partTypes.end();
}

// Parts of the type share the one effect object, so a later change to it affects them all. Parts
// added afterwards do not receive it.
void XQVizPartBundle::setEffectOnParts(PartType type, zrf::Effect* effect)
{
    for (size_t i = 0; i < m_parts.size(); ++i) {
        if (m_partTypes[i] == type) {
            m_parts[i]->setEffect(effect);
        }
    }
}

void XQVizPartBundle::setPriorityOnParts(PartType type, int priority)
{
    for (size_t i = 0; i < m_parts.size(); ++i) {
        if (m_partTypes[i] == type) {
            m_parts[i]->setPriority(priority);
        }
    }
}

// The state is stored on the effect, not on the part, so parts without an effect are skipped and
// anything sharing an effect sees the change. Set the effects first: one assigned later does not
// get this state.
void XQVizPartBundle::setRenderStateOnParts(zrf::RenderState* state)
{
    for (zrf::ref<zrf::Part>& part : m_parts) {
        if (zrf::Effect* effect = part->effect()) {
            effect->setRenderState(state);
        }
    }
}

// Passes on the parts in the order they were added, whatever their type; no visibility test is
// made here. The model must not be null.
void XQVizPartBundle::appendVisiblePartsToModel(zrf::ModelBasicList* model) const
{
    for (const zrf::ref<zrf::Part>& part : m_parts) {
        model->addPart(part.p());
    }
}
