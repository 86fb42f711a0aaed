/*
 * Builds the triangles, lines, points, edges and normals that visible parts are drawn from. The
 * functor walks a range of parts, and for each one shares the data of an equal part in an earlier
 * frame, converts a face set, extracts surfaces from elements, or clears the data. Index arrays,
 * vertex arrays and the maps back to nodes and elements have to stay matched in length and order,
 * so the generator's split and append methods replace them together. Node choice, splitting,
 * normals and edges depend on each other's results, which fixes the order of the steps. Settings
 * used for an element build are stored with it, so that the next update can tell whether its
 * triangles still hold.
 */
#include "LibUnstructDisplay/XQOFrameGenerator.h"

#include "LibCore/zrfAtomicCounter.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfTimer.h"
#include "LibGeometry/zrfOutlineEdgeExtractor.h"
#include "LibGeometry/zrfTriangleMeshEdgeExtractor.h"
#include "LibGeometry/zrfVertexCompactor.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOOutOfMemoryLog.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructDisplay/XQOVizPartBundle.h"
#include "LibUnstructDisplay/XQOZrfTriangleVertexSplitter.h"
#include "LibUnstructDisplay/XQScalarSettings.h"
#include "LibUnstructGrid/Data/XQDataResultInfo.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSection.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQDataFEMSurfaceExtractor.h"
#include "LibUnstructGrid/Fem/XQElementExpansion.h"
#include "LibUnstructGrid/Fem/XQElementExpansionManager.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <new>
#include <vector>

namespace xqo_viz_update {

using UIntArray = zrf::Array<unsigned int>;
using Vec3fArray = zrf::Array<zrf::Vec3f>;

// Positions in the functor's counters array, which therefore needs an entry for each value. The
// reuse and parts counters count events; the others add up milliseconds.
enum CounterIndex
{
    COUNTER_EXPANSION = 0,
    COUNTER_MESH = 1,
    COUNTER_OUTLINE = 2,
    COUNTER_FACE_SPLIT = 3,
    COUNTER_TRIANGLES = 4,
    COUNTER_FLAT_SPLIT = 5,
    COUNTER_REUSE_TRIANGLES = 6,
    COUNTER_REUSE_MESH = 7,
    COUNTER_REUSE_OUTLINE = 8,
    COUNTER_PARTS = 9
};

zrf::Vec3f ToVec3f(const XQVector& v)
{
    return zrf::Vec3f(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

// Entry i is node i, so node numbers can index the result directly. The edge extraction and
// CompactIndexedNodes rely on that.
zrf::ref<Vec3fArray> NodePositions(const XQNodes& nodes)
{
    const int n = nodes.GetNumNodes();
    zrf::ref<Vec3fArray> positions = new Vec3fArray;
    positions->resize(static_cast<size_t>(n));
    const XQVector* p = nodes.GetNodePtr();
    for (int i = 0; i < n; ++i) {
        (*positions)[static_cast<size_t>(i)] = ToVec3f(p[i]);
    }
    return positions;
}

// The vector is handed over as an rvalue, so callers must take what they still need from it first.
// That is why the split methods work out their highest index before passing the vertices on.
template <class T>
zrf::ref<zrf::Array<T>> MakeArray(std::vector<T>&& values)
{
    zrf::ref<zrf::Array<T>> array = new zrf::Array<T>;
    array->assign(values);
    return array;
}

// The vertices a line or point index list uses, in increasing node order, with the renumbered indices.
void CompactIndexedNodes(const UIntArray& indices, const Vec3fArray& positions, zrf::ref<UIntArray>* outIndices,
                         zrf::ref<UIntArray>* outNodeMap, zrf::ref<Vec3fArray>* outVertices)
{
    // The table goes through three states: the largest unsigned value for an unused node, 0 for a
    // used one, and then the new index. With indices 5, 2, 5 the node map becomes 2, 5 and the
    // renumbered list 1, 0, 1.
    std::vector<unsigned int> newIndex(positions.size(), std::numeric_limits<unsigned int>::max());
    for (size_t i = 0; i < indices.size(); ++i) {
        if (indices[i] < positions.size()) {
            newIndex[indices[i]] = 0;
        }
    }
    std::vector<unsigned int> nodeMap;
    std::vector<zrf::Vec3f> vertices;
    for (size_t n = 0; n < newIndex.size(); ++n) {
        if (newIndex[n] == 0) {
            newIndex[n] = static_cast<unsigned int>(nodeMap.size());
            nodeMap.push_back(static_cast<unsigned int>(n));
            vertices.push_back(positions[n]);
        }
    }
    std::vector<unsigned int> renumbered(indices.size(), 0);
    for (size_t i = 0; i < indices.size(); ++i) {
        // An index past the positions becomes 0 instead of being removed, so the list keeps its
        // length and still lines up with the source element of each line or point.
        renumbered[i] = indices[i] < positions.size() ? newIndex[indices[i]] : 0;
    }
    *outIndices = MakeArray(std::move(renumbered));
    *outNodeMap = MakeArray(std::move(nodeMap));
    *outVertices = MakeArray(std::move(vertices));
}

// Keeps the primitives of `corners` indices each whose every index names one of nodeCount nodes, with their
// entries in the per-primitive arrays (each may be null), and returns how many were left out: a face set read
// from a file can name nodes its part does not have.
size_t KeepPrimitivesWithinNodes(zrf::ref<UIntArray>* indices, size_t corners, size_t nodeCount,
                                 std::initializer_list<zrf::ref<UIntArray>*> perPrimitive)
{
    if (indices->isNull()) {
        return 0;
    }
    const UIntArray& in = **indices;
    const size_t count = in.size() / corners;
    std::vector<char> keep(count, 1);
    // An incomplete primitive at the end counts as one dropped. Seven indices with three corners
    // make two primitives and start this at 1, which forces the rewrite that cuts off the seventh
    // index.
    size_t dropped = in.size() % corners != 0 ? 1 : 0;
    for (size_t p = 0; p < count; ++p) {
        for (size_t c = 0; c < corners; ++c) {
            if (in[p * corners + c] >= nodeCount) {
                keep[p] = 0;
            }
        }
        dropped += keep[p] ? 0 : 1;
    }
    // With nothing to drop the arrays are not replaced, so UpdateFaceSetPart can compare pointers
    // to see whether the triangles changed.
    if (dropped == 0) {
        return 0;
    }
    std::vector<unsigned int> kept;
    kept.reserve(in.size());
    for (size_t p = 0; p < count; ++p) {
        if (keep[p]) {
            kept.insert(kept.end(), in.ptr() + p * corners, in.ptr() + (p + 1) * corners);
        }
    }
    // The companion arrays are filtered by the same flags, so entry p still belongs to primitive p
    // afterwards. An array shorter than the primitive count only gives the entries it has.
    for (zrf::ref<UIntArray>* array : perPrimitive) {
        if (array->isNull()) {
            continue;
        }
        std::vector<unsigned int> items;
        items.reserve(count);
        for (size_t p = 0; p < count && p < (*array)->size(); ++p) {
            if (keep[p]) {
                items.push_back((**array)[p]);
            }
        }
        *array = MakeArray(std::move(items));
    }
    *indices = MakeArray(std::move(kept));
    return dropped;
}

// Every primitive vertex gets its own copy; the indices become 0, 1, 2, ...
void ExpandPerCorner(zrf::ref<UIntArray>* indices, zrf::ref<UIntArray>* nodeMap, zrf::ref<Vec3fArray>* vertices,
                     zrf::ref<Vec3fArray>* normals)
{
    // Indices must be in range of the map and vertices, as they are not checked here. With indices
    // 4, 2, 4 the new vertices are copies of 4, 2 and 4, and the new indices are 0, 1, 2. The
    // inputs are read through these references, so they are replaced only after the loop.
    const UIntArray& idx = **indices;
    const size_t n = idx.size();
    std::vector<unsigned int> newIdx(n);
    std::vector<unsigned int> newMap(n);
    std::vector<zrf::Vec3f> newVertices(n);
    // Normals are optional in two ways, a null pointer or a null array. In both cases this vector
    // stays empty, and the loop uses that as its test.
    std::vector<zrf::Vec3f> newNormals(normals && normals->notNull() ? n : 0);
    for (size_t i = 0; i < n; ++i) {
        const unsigned int v = idx[i];
        newIdx[i] = static_cast<unsigned int>(i);
        newMap[i] = (**nodeMap)[v];
        newVertices[i] = (**vertices)[v];
        if (!newNormals.empty()) {
            newNormals[i] = (**normals)[v];
        }
    }
    *indices = MakeArray(std::move(newIdx));
    *nodeMap = MakeArray(std::move(newMap));
    *vertices = MakeArray(std::move(newVertices));
    if (normals && normals->notNull()) {
        *normals = MakeArray(std::move(newNormals));
    }
}

// Translates node line indices to vertex indices through the node-to-vertex map.
zrf::ref<UIntArray> TranslateLines(const UIntArray& nodeLines, const std::vector<int>& nodeToVertex)
{
    std::vector<unsigned int> out;
    out.reserve(nodeLines.size());
    for (size_t i = 0; i + 1 < nodeLines.size(); i += 2) {
        const unsigned int a = nodeLines[i];
        const unsigned int b = nodeLines[i + 1];
        if (a < nodeToVertex.size() && b < nodeToVertex.size() && nodeToVertex[a] >= 0 && nodeToVertex[b] >= 0) {
            out.push_back(static_cast<unsigned int>(nodeToVertex[a]));
            out.push_back(static_cast<unsigned int>(nodeToVertex[b]));
        }
    }
    return MakeArray(std::move(out));
}

// Laps are truncated to whole milliseconds, so 0.0129 adds 12. A bare lapTime() call elsewhere in
// this code drops the time spent before the step to be measured.
int LapMilliseconds(zrf::Timer& timer)
{
    return static_cast<int>(timer.lapTime() * 1000.0);
}

// In such a block each element face is a single triangle, so splitting per face and splitting per
// triangle come to the same thing, and the simpler per-triangle paths can be used.
bool IsTriangleOrTetBlock(const XQDataFEMElements& elements)
{
    const XQFEMElementType type = elements.GetSingleElementType();
    return type == XQFEM_TRIANGLES || type == XQFEM_TETRAHEDRONS;
}

// The undisplaced twins of a displaced part's vertices, which the mode-shape vertex program blends from.
void AddUndisplacedTwins(XQVizDataVertices* vertices, const XQVizDataIFS& ifs, const XQNodes& undisplaced)
{
    // The vertex data comes first because the normals are computed from it. Both follow the
    // current triangle indices and node map, so a split made later would leave the twins with the
    // wrong length.
    vertices->updateUndisplacedVertexData(undisplaced, ifs);
    vertices->computeUndisplacedTriangleNormals(ifs.trianglesIndices());
}

} // namespace xqo_viz_update

using namespace xqo_viz_update;

// ---------------------------------------------------------------------------------------------------------
// Array helpers

zrf::ref<zrf::Array<unsigned int>> XQFrameGenerator::concatenateArrays(const zrf::Array<unsigned int>* array,
                                                                       const std::vector<unsigned int>& items,
                                                                       unsigned int offset)
{
    // A null array counts as empty. The offset is added to the appended items only: items 0, 1, 2
    // with offset 4 are stored as 4, 5, 6 after the old entries.
    const size_t old = array ? array->size() : 0;
    std::vector<unsigned int> out(old + items.size());
    for (size_t i = 0; i < old; ++i) {
        out[i] = (*array)[i];
    }
    for (size_t i = 0; i < items.size(); ++i) {
        out[old + i] = items[i] + offset;
    }
    return MakeArray(std::move(out));
}

zrf::ref<zrf::Array<unsigned char>> XQFrameGenerator::concatenateArrays(const zrf::Array<unsigned char>* array,
                                                                        const std::vector<unsigned char>& items)
{
    const size_t old = array ? array->size() : 0;
    std::vector<unsigned char> out(old + items.size());
    for (size_t i = 0; i < old; ++i) {
        out[i] = (*array)[i];
    }
    std::copy(items.begin(), items.end(), out.begin() + static_cast<std::ptrdiff_t>(old));
    return MakeArray(std::move(out));
}

// ---------------------------------------------------------------------------------------------------------
// Reuse and splits

bool XQFrameGenerator::canReuseTriangleData(const XQPart* part, const XQNodes* nodes, bool splitPerElementFace,
                                            bool flatShading, bool textureCoordinates, bool removeInnerSurfaces,
                                            bool firstOrderSurfaces, double displacementScaleFactor,
                                            double outlineCreaseAngle, double normalEdgeThreshold) const
{
    // Compares the settings stored in the part's last build with those of the coming one.
    // UpdateElementPart fills the same fields, so a field added, removed or moved there has to
    // change here too.
    const XQVizDataIFS* ifs = part ? part->GetVizDataIFS() : nullptr;
    const XQDataFEMPart* dataPart = part ? part->GetDataPart() : nullptr;
    const XQDataFEMElements* elements = dataPart ? dataPart->GetElements() : nullptr;
    if (!ifs || !elements || !part->GetVizDataVertices()) {
        return false;
    }
    const XQVizDataPartContext& c = ifs->partContext;
    // Pointer and version are both needed: the pointer tells another object, the version a change
    // inside the same one. m_flag1 rules out data built with an element filter, because the
    // filter's outcome is not stored. The doubles are compared exactly, so the smallest change
    // leads to a rebuild.
    return c.m_pointer1 == elements && c.m_int1 == elements->GetVersion() && !c.m_flag1 && c.m_pointer2 == nodes &&
           nodes && c.m_int2 == nodes->GetVersion() && c.m_double1 == displacementScaleFactor &&
           c.m_double2 == outlineCreaseAngle && c.m_double3 == normalEdgeThreshold &&
           c.m_flags[0] == splitPerElementFace && c.m_flags[1] == flatShading && c.m_flags[2] == textureCoordinates &&
           c.m_flags[3] == removeInnerSurfaces && c.m_flags[4] == firstOrderSurfaces;
}

// Gives each element face its own vertices, shared between the triangles of that face but not with
// other faces, so that a value or normal can belong to one face. The triangles of a face must
// follow one another in faceIDs, since a face is recognised as a run of equal IDs.
void XQFrameGenerator::SplitNodesPerElementFace(XQVizDataIFS* ifs, XQVizDataVertices* vertices,
                                                zrf::Array<unsigned int>* faceIDs) const
{
    const UIntArray* tris = ifs ? ifs->trianglesIndices() : nullptr;
    const size_t n = tris ? tris->size() / 3 : 0;
    if (n == 0 || !vertices || !faceIDs || faceIDs->size() < n) {
        return;
    }
    // The vertex array and the source node map must already be set, as both are dereferenced here;
    // normals may be missing and then stay missing.
    const Vec3fArray& srcVertices = *vertices->trianglesVertexArray();
    const Vec3fArray* srcNormals = vertices->trianglesNormalArray.p();
    const UIntArray& srcNodes = *ifs->trianglesSourceNodeIndices;
    std::vector<unsigned int> newIdx;
    std::vector<zrf::Vec3f> newVertices;
    std::vector<zrf::Vec3f> newNormals;
    std::vector<unsigned int> newNodes;
    std::vector<int> normalSource;
    newIdx.reserve(3 * n);
    newVertices.reserve(3 * n);
    newNodes.reserve(3 * n);
    normalSource.reserve(3 * n);
    if (srcNormals) {
        newNormals.reserve(3 * n);
    }
    std::vector<unsigned int> distinct;
    distinct.reserve(768);
    size_t runStart = 0;
    for (size_t t = 0; t < n; ++t) {
        const bool runEnds = t + 1 == n || (*faceIDs)[t + 1] != (*faceIDs)[t];
        if (!runEnds) {
            continue;
        }
        distinct.clear();
        // b is the first new vertex of this face, and each corner is stored as b plus its place in
        // distinct. A quad with triangles 8, 9, 10 and 8, 10, 11 and b = 20 gets the indices 20,
        // 21, 22, 20, 22, 23: four vertices instead of six.
        const unsigned int b = static_cast<unsigned int>(newVertices.size());
        for (size_t c = runStart * 3; c < (t + 1) * 3; ++c) {
            const unsigned int v = (*tris)[c];
            size_t local = 0;
            // A linear search is enough because the list restarts with each face and holds only
            // that face's vertices.
            while (local < distinct.size() && distinct[local] != v) {
                ++local;
            }
            if (local == distinct.size()) {
                distinct.push_back(v);
            }
            newIdx.push_back(b + static_cast<unsigned int>(local));
        }
        for (unsigned int v : distinct) {
            newVertices.push_back(srcVertices[v]);
            if (srcNormals) {
                newNormals.push_back((*srcNormals)[v]);
            }
            newNodes.push_back(srcNodes[v]);
            // Each vertex of the face names the face's first vertex as the source of its normal,
            // the first one naming itself.
            normalSource.push_back(static_cast<int>(b));
        }
        runStart = t + 1;
    }
    // Taken before the vertices are handed over below, since the vector must not be read after
    // that.
    const unsigned long maxIndex = newVertices.empty() ? 0 : static_cast<unsigned long>(newVertices.size() - 1);
    vertices->setTrianglesVertexArray(MakeArray(std::move(newVertices)).p());
    vertices->trianglesNormalArray = srcNormals ? MakeArray(std::move(newNormals)) : nullptr;
    ifs->trianglesSourceNodeIndices = MakeArray(std::move(newNodes));
    ifs->setTriangleIndices(MakeArray(std::move(newIdx)).p(), maxIndex);
    ifs->trianglesNormalSourceVertexIndices = MakeArray(std::move(normalSource));
}

// Gives each triangle a third vertex of its own that carries the flat normal, while the first two
// corners stay shared. OpenGL by default takes a flat-shaded value from a triangle's last vertex,
// so this needs one extra vertex per triangle instead of three.
void XQFrameGenerator::SplitNodesForFlatShading(XQVizDataIFS* ifs, XQVizDataVertices* vertices, bool perTriangle,
                                                zrf::Array<unsigned int>* faceIDs, int faceCount) const
{
    const UIntArray* tris = ifs ? ifs->trianglesIndices() : nullptr;
    const size_t n = tris ? tris->size() / 3 : 0;
    if (n == 0 || !vertices || !vertices->trianglesVertexArray()) {
        return;
    }
    const Vec3fArray& srcVertices = *vertices->trianglesVertexArray();
    const Vec3fArray* srcNormals = vertices->trianglesNormalArray.p();
    const UIntArray* srcNodes = ifs->trianglesSourceNodeIndices.p();
    const size_t v = srcVertices.size();
    const bool perFace = !perTriangle && faceIDs && faceIDs->size() >= n && faceCount > 0;
    std::vector<unsigned int> newIdx(3 * n);
    // The old vertices keep their positions and the new ones follow. With 4 vertices and 2
    // triangles there are 6, and triangle 1 has vertex 5 as its third corner. Edge indices made
    // before the split therefore remain valid.
    std::vector<zrf::Vec3f> newVertices(v + n);
    std::vector<zrf::Vec3f> newNormals(v + n, zrf::Vec3f(0.0f, 0.0f, 0.0f));
    std::vector<unsigned int> newNodes(v + n, 0);
    std::vector<int> normalSource(perTriangle ? 0 : v + n, -1);
    // For each face this holds the latest vertex that carries its normal, with -1 until the face's
    // first triangle has been seen.
    std::vector<int> table(perFace ? static_cast<size_t>(faceCount) : 0, -1);
    for (size_t i = 0; i < v; ++i) {
        newVertices[i] = srcVertices[i];
        if (srcNormals && i < srcNormals->size()) {
            newNormals[i] = (*srcNormals)[i];
        }
        if (srcNodes && i < srcNodes->size()) {
            newNodes[i] = (*srcNodes)[i];
        }
    }
    for (size_t t = 0; t < n; ++t) {
        const unsigned int a = (*tris)[3 * t];
        const unsigned int b = (*tris)[3 * t + 1];
        const unsigned int c = (*tris)[3 * t + 2];
        const size_t nv = v + t;
        newIdx[3 * t] = a;
        newIdx[3 * t + 1] = b;
        newIdx[3 * t + 2] = static_cast<unsigned int>(nv);
        newVertices[nv] = srcVertices[c];
        // Without a node map the vertex number itself is taken as the node number.
        newNodes[nv] = srcNodes && c < srcNodes->size() ? (*srcNodes)[c] : c;
        zrf::Vec3f normal = (srcVertices[b] - srcVertices[a]).cross(srcVertices[c] - srcVertices[a]);
        const float length = normal.length();
        // A triangle without area has no direction, so it gets a zero normal and the division by
        // zero is avoided.
        normal = length > 0.0f ? normal / length : zrf::Vec3f(0.0f, 0.0f, 0.0f);
        if (perFace) {
            const unsigned int f = (*faceIDs)[t];
            // Later triangles of a face take over the normal of the first, so a warped quad is
            // shaded as one plane. Sources form a chain: with 10 old vertices and three triangles
            // of one face, vertex 11 names 10 and vertex 12 names 11. A source always has the
            // lower index, so a single ascending pass can renew the normals, as TakeReferenceData
            // does.
            if (f < table.size() && table[f] >= 0) {
                normal = newNormals[static_cast<size_t>(table[f])];
                normalSource[nv] = table[f];
            }
            if (f < table.size()) {
                table[f] = static_cast<int>(nv);
            }
        }
        newNormals[nv] = normal;
    }
    vertices->setTrianglesVertexArray(MakeArray(std::move(newVertices)).p());
    vertices->trianglesNormalArray = MakeArray(std::move(newNormals));
    ifs->trianglesSourceNodeIndices = MakeArray(std::move(newNodes));
    ifs->setTriangleIndices(MakeArray(std::move(newIdx)).p(), static_cast<unsigned long>(v + n - 1));
    // With one normal per triangle there is nothing to copy between vertices, so no source list is
    // stored.
    ifs->trianglesNormalSourceVertexIndices = perTriangle ? nullptr : MakeArray(std::move(normalSource));
}

// Makes the normals of each face equal by copying that of the first vertex met on the face to its
// other vertices. UpdateElementPart calls it after the face split and the normal computation: it
// needs existing normals and vertices that faces do not share.
void XQFrameGenerator::ComputeFlatShadingNormals(const zrf::Array<unsigned int>* faceIDs, XQVizDataIFS* ifs,
                                                 XQVizDataVertices* vertices) const
{
    const UIntArray* tris = ifs ? ifs->trianglesIndices() : nullptr;
    Vec3fArray* normals = vertices ? vertices->trianglesNormalArray.p() : nullptr;
    if (!tris || tris->size() == 0 || !normals || !faceIDs) {
        return;
    }
    // A source of -1 means that the vertex keeps its own normal.
    std::vector<int> source(normals->size(), -1);
    std::vector<char> seen(normals->size(), 0);
    std::vector<int> registered;
    for (size_t j = 0; j < tris->size(); ++j) {
        const size_t t = j / 3;
        if (t >= faceIDs->size()) {
            break;
        }
        const unsigned int key = (*faceIDs)[t];
        const unsigned int vertex = (*tris)[j];
        // A vertex is handled once, so one shared between faces would follow the first face that
        // reaches it.
        if (vertex >= normals->size() || seen[vertex]) {
            continue;
        }
        seen[vertex] = 1;
        // The table is indexed by face ID and grows on demand, so its size follows the largest ID
        // met and not the number of faces.
        if (key >= registered.size()) {
            registered.resize(static_cast<size_t>(key) + 1, -1);
        }
        if (registered[key] < 0) {
            registered[key] = static_cast<int>(vertex);
        } else {
            (*normals)[vertex] = (*normals)[static_cast<size_t>(registered[key])];
            source[vertex] = registered[key];
        }
    }
    ifs->trianglesNormalSourceVertexIndices = MakeArray(std::move(source));
}

// Appends the tessellated cross-sections of beam elements to the triangles already in the render
// data and extends the source maps to match. Missing inputs or the absence of such beams leave the
// data unchanged.
void XQFrameGenerator::AddExpandedElements(XQVizDataIFS* ifs, XQVizDataVertices* vertices,
                                           const XQDataFEMElements* elements, const XQNodes* nodes, bool flat,
                                           const unsigned char* flags) const
{
    const XQElementExpansionManager* manager = elements ? elements->GetExpansionManager() : nullptr;
    if (!manager || !nodes || !ifs || !vertices) {
        return;
    }
    const unsigned char mask = GetElementVisibleMask();
    const unsigned char criterion = GetElementVisibleCriterion();
    std::vector<unsigned int> triangles;
    std::vector<zrf::Vec3f> newVertices;
    std::vector<unsigned int> newNodes;
    std::vector<unsigned int> triangleElements;
    const int count = elements->GetNumElements();
    for (int e = 0; e < count; ++e) {
        // The same mask and criterion are given to the surface extractor, so a hidden element
        // loses its expansion together with its surface.
        if (flags && (flags[e] & mask) != criterion) {
            continue;
        }
        const XQElementExpansion* expansion = manager->GetElementExpansion(e);
        // The type test is what makes the cast below valid; other kinds of expansion are skipped.
        if (!expansion || expansion->GetExpansionType() != XQ_EXPANSION_BEAM_CROSS_SECTION) {
            continue;
        }
        const auto* section = static_cast<const XQBeamCrossSection*>(expansion);
        const int* n = elements->GetElementNodes(e);
        const size_t before = triangles.size();
        section->AddTessellation(nodes->GetNodeCoordinates(n[0]), nodes->GetNodeCoordinates(n[1]), manager->GetDirection(e),
                                 manager->GetEccentricity(e, 0), manager->GetEccentricity(e, 1), 1.0f, n[0], n[1],
                                 &triangles, &newVertices, &newNodes, flat);
        // A three-node beam is drawn as two pieces, from node 0 to node 1 and from node 1 to node
        // 2, with the eccentricity at node 1 used by both, so the pieces meet there.
        if (elements->GetElementType(e) == XQFEM_BEAMS_3 && elements->GetNumElementNodes(e) >= 3) {
            section->AddTessellation(nodes->GetNodeCoordinates(n[1]), nodes->GetNodeCoordinates(n[2]),
                                     manager->GetDirection(e), manager->GetEccentricity(e, 1),
                                     manager->GetEccentricity(e, 2), 1.0f, n[1], n[2], &triangles, &newVertices,
                                     &newNodes, flat);
        }
        // Each new triangle needs its element number. If the index list grew from 30 to 54
        // entries, the beam added 8 triangles, and its number is stored 8 times.
        triangleElements.insert(triangleElements.end(), (triangles.size() - before) / 3, static_cast<unsigned int>(e));
    }
    if (triangles.empty()) {
        return;
    }
    const Vec3fArray* oldVertices = vertices->trianglesVertexArray();
    const size_t oldCount = oldVertices ? oldVertices->size() : 0;
    std::vector<zrf::Vec3f> allVertices(oldCount + newVertices.size());
    for (size_t i = 0; i < oldCount; ++i) {
        allVertices[i] = (*oldVertices)[i];
    }
    std::copy(newVertices.begin(), newVertices.end(), allVertices.begin() + static_cast<std::ptrdiff_t>(oldCount));
    const unsigned long maxIndex = static_cast<unsigned long>(allVertices.size() - 1);
    vertices->setTrianglesVertexArray(MakeArray(std::move(allVertices)).p());
    // The new indices count from the start of newVertices, so they are moved up by the number of
    // old vertices. The element and node lists below use an offset of 0 because they already hold
    // final numbers.
    ifs->setTriangleIndices(concatenateArrays(ifs->trianglesIndices(), triangles, static_cast<unsigned int>(oldCount)).p(),
                            maxIndex);
    ifs->trianglesSourceElementIndices = concatenateArrays(ifs->trianglesSourceElementIndices.p(), triangleElements, 0);
    // Expansion triangles do not come from a numbered element surface, so each gets 255 as its
    // local surface.
    ifs->trianglesSourceElementSurfaceLocalIndices = concatenateArrays(
        ifs->trianglesSourceElementSurfaceLocalIndices.p(), std::vector<unsigned char>(triangleElements.size(), 255));
    ifs->trianglesSourceNodeIndices = concatenateArrays(ifs->trianglesSourceNodeIndices.p(), newNodes, 0);
    if (ifs->trianglesNormalSourceVertexIndices.notNull()) {
        // Appended vertices get -1, so they keep their own normals when normals are later copied
        // from their sources.
        std::vector<int> sources(ifs->trianglesNormalSourceVertexIndices->size() + newNodes.size(), -1);
        for (size_t i = 0; i < ifs->trianglesNormalSourceVertexIndices->size(); ++i) {
            sources[i] = (*ifs->trianglesNormalSourceVertexIndices)[i];
        }
        ifs->trianglesNormalSourceVertexIndices = MakeArray(std::move(sources));
    }
    vertices->computeTriangleNormals(ifs->trianglesIndices());
}

// ---------------------------------------------------------------------------------------------------------
// The update of a range of parts

void XQUpdateFrameVizPartsFunctor::operator()(int begin, int end) const
{
    if (!frame || !generator || !frameSet) {
        return;
    }
    // The range is half open and also cut at the number of parts, so an end beyond the last part
    // does no harm.
    for (int p = begin; p < end && p < frame->GetNumParts(); ++p) {
        UpdatePart(p);
    }
}

void XQUpdateFrameVizPartsFunctor::UpdatePart(int index) const
{
    XQPart* part = frame->GetPart(index);
    XQFrameSetPartAttributes* attributes = part ? part->GetPartAttributes() : nullptr;
    // An invisible part is left as it is, with whatever render data it already has.
    if (!part || !attributes || !attributes->GetPartAttributes().GetVisible()) {
        return;
    }
    // Every road makes the new render data aside and hands it to the part only when it is whole, so running out
    // of memory halfway leaves the picture the part had; the next update builds it again.
    auto make = [part] {
        return zrf::String("Part %1: out of memory building its render data; the previous render data is kept.")
            .arg(part->GetID().GetPartID());
    };
    zrf::String message;
    try {
        // The text is put together before the build, while there is still memory for it, because
        // the handler below runs when memory has just run out.
        message = make();
        BuildPart(part, attributes);
    } catch (std::bad_alloc const&) {
        // The failure may come after the new render data was handed over (in the box or the contour lines):
        // the part takes back the data its render parts were made from, so that picks read what is drawn and
        // the render-parts pass, which leaves this part alone, leaves a matching pair.
        part->TakeBackDrawnRenderData();
        // The mark tells later frames, through KeptInThisUpdate, not to take this part as their
        // reference. An index outside the list is not recorded.
        if (keptParts && static_cast<size_t>(index) < keptParts->size()) {
            (*keptParts)[static_cast<size_t>(index)] = 1;
        }
        XQOutOfMemoryLog::Error(generator->GetLogger(), message, make);
    }
}

// Chooses one way to build the part, then computes its bounding box and contour lines from the
// outcome.
void XQUpdateFrameVizPartsFunctor::BuildPart(XQPart* part, XQFrameSetPartAttributes* attributes) const
{
    zrf::Timer timer;
    const XQPartAttributes& look = attributes->GetPartAttributes();
    XQDataFEMPart* dataPart = part->GetDataPart();
    const XQDataFEMElements* elements = dataPart ? dataPart->GetElements() : nullptr;
    const bool modeShapeFrame = frame->GetFrameType() == XQ_FRAME_MODE_SHAPE;
    const bool shaderModeShape = modeShapeFrame && frameSet->GetShaderBasedModeShapeAnimationActive();
    const float modeShapeFactor = frame->GetModeShapeInterpolationFactor();
    const XQNodes* displacedNodes = part->GetDisplacements() ? part->GetDisplacements()->GetNodes() : nullptr;
    const bool displaced = generator->m_displacementResultID >= 0 && displacedNodes && look.GetDisplacements();
    const bool displacedWithExpansions = displaced && elements && elements->GetExpansionManager();
    const XQResultID fringeID = generator->GetEffectiveFringesResultID(part->GetFrameSetPartIdent());
    const XQScalarSettings* fringeSettings = frameSet->GetScalarSettings(fringeID);

    XQPart* reference = nullptr;
    // Reference parts come from earlier frames, so the first frame has none and builds its own
    // data.
    if (generator->m_reusePartsAcrossFrames && frameIndex > 0) {
        reference = generator->FindEqualPart(part->GetID(), frameIndex);
        // A part that kept its previous render data in this update holds the previous look: no reference.
        if (reference && KeptInThisUpdate(reference)) {
            reference = nullptr;
        }
    }
    const bool filtering = fringeSettings && fringeSettings->IsFilteringEnabled();
    // Shared index data is right only if both frames show the same elements. Filtering and a
    // visibility result pick elements by values that can differ between frames, so either of them
    // forces a build of its own. Displaced beams with expansions are built anew as well.
    if (reference && reference != part && reference->GetVizDataIFS() && !filtering &&
        generator->m_visibilityResultID < 0 && !displacedWithExpansions) {
        TakeReferenceData(part, reference, attributes);
    } else if (dataPart && dataPart->GetIFS()) {
        UpdateFaceSetPart(part, attributes);
    } else if (elements) {
        UpdateElementPart(part, attributes, timer);
    } else {
        // A part with neither a face set nor elements gives up its old data, or it would go on
        // being drawn.
        part->SetVizDataIFS(nullptr);
        part->SetVizDataVertices(nullptr);
    }

    if (shaderModeShape && displacedNodes && look.GetDisplacements()) {
        part->ComputeShaderBasedModeShapeAnimationBoundingBox(modeShapeFactor);
    } else {
        part->ComputeBoundingBox(true);
    }
    part->UpdateContourLines();
    // Counted last, so a part that ran out of memory on the way is not included.
    ++*counters[COUNTER_PARTS];
}

// Looks the part up by pointer in the frames from firstKeptFrame up to the current one. A part
// that is not found there counts as not kept, so it may serve as a reference.
bool XQUpdateFrameVizPartsFunctor::KeptInThisUpdate(const XQPart* part) const
{
    if (!keptPartsOfEarlierFrames) {
        return false;
    }
    for (int f = firstKeptFrame; f < frameIndex; ++f) {
        // Slot 0 belongs to firstKeptFrame: with a first frame of 3 and a current frame of 5,
        // slots 0 and 1 stand for frames 3 and 4.
        const size_t slot = static_cast<size_t>(f - firstKeptFrame);
        const XQFrame* earlier = slot < keptPartsOfEarlierFrames->size() ? frameSet->GetFrame(f) : nullptr;
        if (!earlier) {
            continue;
        }
        const std::vector<unsigned char>& kept = (*keptPartsOfEarlierFrames)[slot];
        for (int p = 0; p < earlier->GetNumParts() && static_cast<size_t>(p) < kept.size(); ++p) {
            if (earlier->GetPart(p) == part) {
                return kept[static_cast<size_t>(p)] != 0;
            }
        }
    }
    return false;
}

// Shares the reference's index data and, if the geometry is the same, its vertices too. Only
// displaced parts and mode shapes outside the shader get vertex positions of their own.
void XQUpdateFrameVizPartsFunctor::TakeReferenceData(XQPart* part, XQPart* reference,
                                                     XQFrameSetPartAttributes* attributes) const
{
    const XQPartAttributes& look = attributes->GetPartAttributes();
    const XQDataFEMPart* dataPart = part->GetDataPart();
    const XQDataFEMElements* elements = dataPart ? dataPart->GetElements() : nullptr;
    const bool modeShapeFrame = frame->GetFrameType() == XQ_FRAME_MODE_SHAPE;
    const bool shaderModeShape = modeShapeFrame && frameSet->GetShaderBasedModeShapeAnimationActive();
    const float modeShapeFactor = frame->GetModeShapeInterpolationFactor();
    const bool flat = !look.GetSmooth();
    const XQNodes* displacedNodes = part->GetDisplacements() ? part->GetDisplacements()->GetNodes() : nullptr;
    const bool displaced = generator->m_displacementResultID >= 0 && displacedNodes && look.GetDisplacements();

    // The part's own vertices are made on the shared index data in place; out of memory there puts back the
    // pair the part had, so that its indices never meet vertices they were not made for.
    const zrf::ref<XQVizDataIFS> keptIfs = part->GetVizDataIFS();
    const zrf::ref<XQVizDataVertices> keptVertices = part->GetVizDataVertices();
    try {
        part->SetVizDataIFS(reference->GetVizDataIFS());
        bool done = false;
        if (modeShapeFrame && shaderModeShape) {
            // With the shader-based animation the vertex program moves the vertices, so the frames
            // can share one vertex set.
            part->SetVizDataVertices(reference->GetVizDataVertices());
            done = true;
        } else if (modeShapeFrame) {
            part->SetVizDataVertices(reference->GetVizDataVertices());
            // The reference vertices are set first and the displacement call then works on the
            // part. Its return value does not matter: done becomes true either way, so the
            // fallback below is skipped.
            done = part->SetVizDataVerticesFromModeShapeDisplacements(modeShapeFactor) || true;
        } else if (displaced) {
            done = part->SetVizDataVerticesFromDisplacements(reference);
            const XQVizDataIFS* ifs = part->GetVizDataIFS();
            XQVizDataVertices* vertices = part->GetVizDataVertices();
            // Displaced vertices come with new normals, so the single normal of each flat-shaded
            // face has to be restored from the stored sources. Blocks of triangles or tetrahedrons
            // do not need this, as each of their faces is one triangle.
            if (done && flat && elements && !IsTriangleOrTetBlock(*elements) && ifs->hasTriangles() &&
                ifs->trianglesNormalSourceVertexIndices.notNull() && vertices && vertices->trianglesNormalArray.notNull()) {
                const zrf::Array<int>& sources = *ifs->trianglesNormalSourceVertexIndices;
                Vec3fArray& normals = *vertices->trianglesNormalArray;
                // The ascending order matters: a source can itself have a source with a lower
                // index, which must have been renewed already.
                for (size_t v = 0; v < sources.size() && v < normals.size(); ++v) {
                    if (sources[v] >= 0 && static_cast<size_t>(sources[v]) < normals.size()) {
                        normals[v] = normals[static_cast<size_t>(sources[v])];
                    }
                }
            }
        }
        // Reached when the part is not displaced or when making displaced vertices failed; the
        // part then draws the reference's vertices.
        if (!done) {
            part->SetVizDataVertices(reference->GetVizDataVertices());
        }
    } catch (std::bad_alloc const&) {
        part->SetVizDataIFS(keptIfs.p());
        part->SetVizDataVertices(keptVertices.p());
        // Passed on so that UpdatePart can log it and mark the part as kept.
        throw;
    }
}

// Converts a stored face set into render data in a fixed order: drop invalid primitives, split or
// compact the vertices, extract edges, split for flat shading, add undisplaced twins.
void XQUpdateFrameVizPartsFunctor::UpdateFaceSetPart(XQPart* part, XQFrameSetPartAttributes* attributes) const
{
    const XQPartAttributes& look = attributes->GetPartAttributes();
    const XQDataFEMPart* dataPart = part->GetDataPart();
    const bool modeShapeFrame = frame->GetFrameType() == XQ_FRAME_MODE_SHAPE;
    const bool shaderModeShape = modeShapeFrame && frameSet->GetShaderBasedModeShapeAnimationActive();
    const bool flat = !look.GetSmooth();
    const bool shaderFlatNormals = frameSet->GetUseShaderComputedFlatNormals();
    const XQNodes* undisplaced = part->GetNodes();
    const XQNodes* displacedNodes = part->GetDisplacements() ? part->GetDisplacements()->GetNodes() : nullptr;
    const XQNodes* nodes = look.GetDisplacements() && displacedNodes ? displacedNodes : undisplaced;
    if (modeShapeFrame && !shaderModeShape && frame->GetModeShapeInterpolationFactor() == 0.0f) {
        nodes = undisplaced;
    }
    if (!nodes) {
        // Node indices with no vertices to name: nothing to draw.
        part->SetVizDataIFS(nullptr);
        part->SetVizDataVertices(nullptr);
        return;
    }

    // Index and vertex data are made aside, and the part takes them together once both are whole.
    zrf::ref<UIntArray> keys = new UIntArray;
    // keys receives the values that group triangles into faces for the mesh edges, so it has to be
    // filtered together with the triangles below.
    const zrf::ref<XQVizDataIFS> ifs = XQPart::CreateVizDataFromIFS(*dataPart->GetIFS(), keys.p());
    // A negative count is raised to 0 before the cast; as a huge unsigned number it would let any
    // index pass.
    const size_t nodeCount = static_cast<size_t>(std::max(0, nodes->GetNumNodes()));
    zrf::ref<UIntArray> triangles = ifs->trianglesIndices();
    size_t dropped = KeepPrimitivesWithinNodes(&triangles, 3, nodeCount, {&ifs->trianglesSourceElementIndices, &keys});
    if (triangles.p() != ifs->trianglesIndices()) {
        // The real highest index is not known at this point, so the widest limit is given. The
        // exact one replaces it after the vertex split below.
        ifs->setTriangleIndices(triangles.p(), 0xFFFFFFFFUL);
    }
    dropped += KeepPrimitivesWithinNodes(&ifs->linesIndices, 2, nodeCount, {&ifs->linesSourceElementIndices});
    dropped += KeepPrimitivesWithinNodes(&ifs->pointsIndices, 1, nodeCount, {&ifs->pointsSourceElementIndices});
    if (dropped > 0) {
        ZRF_LOG_ERROR(generator->GetLogger(),
                      zrf::String("Part %1: %2 primitives of its face set name nodes past its %3 nodes; they are left out.")
                          .arg(part->GetID().GetPartID())
                          .arg(static_cast<unsigned long>(dropped))
                          .arg(static_cast<unsigned long>(nodeCount)));
    }
    const zrf::ref<XQVizDataVertices> vertices = new XQVizDataVertices;
    const zrf::ref<Vec3fArray> positions = NodePositions(*nodes);
    if (ifs->hasTriangles()) {
        // Runs on the filtered triangles because it uses their indices to look up nodes.
        XQZrfTriangleVertexSplitter splitter(normalEdgeThreshold, *ifs->trianglesIndices(), nodes, nullptr);
        zrf::ref<UIntArray> tris = splitter.triangleIndices();
        zrf::ref<Vec3fArray> verts = splitter.vertexArray();
        ifs->trianglesSourceNodeIndices = splitter.perVertexOriginalIndices();
        vertices->trianglesNormalArray = splitter.vertexNormals();
        ifs->setTriangleIndices(tris.p(), verts->size() > 0 ? static_cast<unsigned long>(verts->size() - 1) : 0);
        vertices->setTrianglesVertexArray(verts.p());
    }
    if (ifs->linesIndices.notNull() && ifs->linesIndices->size() > 0) {
        zrf::ref<UIntArray> idx;
        // Lines and points get compact vertex arrays of their own, independent of the triangle
        // vertices.
        CompactIndexedNodes(*ifs->linesIndices, *positions, &idx, &ifs->linesSourceNodeIndices,
                            &vertices->linesVertexArray);
        ifs->linesIndices = idx;
    }
    if (ifs->pointsIndices.notNull() && ifs->pointsIndices->size() > 0) {
        zrf::ref<UIntArray> idx;
        CompactIndexedNodes(*ifs->pointsIndices, *positions, &idx, &ifs->pointsSourceNodeIndices,
                            &vertices->pointsVertexArray);
        ifs->pointsIndices = idx;
    }
    const bool mesh = look.GetDrawStyle() == XQ_DRAWSTYLE_LINES || look.GetDrawStyle() == XQ_DRAWSTYLE_HIDDEN_LINES ||
                      look.GetMesh();
    // Edges are found by comparing the keys of neighbouring triangles, so the mesh is made only if
    // there is a key for each triangle.
    if (mesh && ifs->hasTriangles() && keys->size() * 3 >= ifs->trianglesIndices()->size()) {
        zrf::TriangleMeshEdgeExtractor extractor;
        extractor.setTriangles(*ifs->trianglesIndices(), *keys);
        ifs->setElementMeshIndices(extractor.lineIndices().p());
    }
    const bool outline = look.GetDrawStyle() == XQ_DRAWSTYLE_OUTLINE || look.GetOutlineMesh();
    if (outline && vertices->trianglesVertexArray() && ifs->hasTriangles()) {
        zrf::OutlineEdgeExtractor extractor(outlineCreaseAngle, *vertices->trianglesVertexArray());
        // A value above 1e308, such as the largest double, stands for no upper limit, and the
        // extractor then keeps its own setting.
        if (maxOutlineCreaseAngle <= 1e308) {
            extractor.setMaxAngleForOutlineEdge(maxOutlineCreaseAngle);
        }
        extractor.addPrimitives(3, *ifs->trianglesIndices());
        ifs->setOutlineMeshIndices(extractor.lineIndices().p());
    }
    // This comes after the edge extraction, which needs neighbouring triangles to share vertex
    // indices; the split gives each triangle a third corner of its own. The edges stay valid
    // because the old vertices keep their numbers.
    if (ifs->hasTriangles() && flat && !shaderFlatNormals) {
        generator->SplitNodesForFlatShading(ifs.p(), vertices.p(), true, nullptr, -1);
    }
    if (shaderModeShape && displacedNodes && look.GetDisplacements() && undisplaced) {
        // Made last, because the twins must match the vertices as they are after all splits.
        AddUndisplacedTwins(vertices.p(), *ifs, *undisplaced);
    }
    part->SetVizDataVertices(vertices.p());
    part->SetVizDataIFS(ifs.p());
}

// Extracts the surface, lines and points of an element part and turns them into render data.
// Triangles can be taken over from the part's previous build, whereas lines and points are
// extracted each time.
void XQUpdateFrameVizPartsFunctor::UpdateElementPart(XQPart* part, XQFrameSetPartAttributes* attributes,
                                                     zrf::Timer& timer) const
{
    const XQPartAttributes& look = attributes->GetPartAttributes();
    const XQDataFEMPart* dataPart = part->GetDataPart();
    const XQDataFEMElements& elements = *dataPart->GetElements();
    const bool modeShapeFrame = frame->GetFrameType() == XQ_FRAME_MODE_SHAPE;
    const bool shaderModeShape = modeShapeFrame && frameSet->GetShaderBasedModeShapeAnimationActive();
    const float modeShapeFactor = frame->GetModeShapeInterpolationFactor();
    const bool flat = !look.GetSmooth();
    const bool shaderFlatNormals = frameSet->GetUseShaderComputedFlatNormals();
    const bool triOrTet = IsTriangleOrTetBlock(elements);
    const XQDatabase* database = frameSet->GetDatabase();

    // 1. Element flags.
    std::vector<unsigned char> flagStore;
    // Null means that no filter applies. Otherwise it points into flagStore, which must live until
    // the extractor and the beam expansion are done with it.
    const unsigned char* flags = nullptr;
    if (generator->GetVisibleSetIDs().GetNumItems() > 0 ||
        generator->IsScalarFilteringEnabledForPart(part->GetFrameSetPartIdent()) ||
        generator->m_visibilityResultID >= 0) {
        flagStore.assign(static_cast<size_t>(elements.GetNumElements()), 0);
        if (!flagStore.empty() && generator->ComputeElementFlags(frame, part, flagStore.data())) {
            flags = flagStore.data();
        }
    }

    // 2. Per-element-face split.
    bool splitPerFace = false;
    // A value that does not belong to nodes can differ between two faces that meet at a node, so
    // those faces cannot share a vertex. If the result is not on the part, the metadata supplies
    // its mapping.
    if (attributes->GetScalarAttributes().GetFringes()) {
        if (const XQPartScalarResult* scalar = part->GetScalarResult()) {
            splitPerFace = scalar->GetResultMappingType() != XQFEM_RESMAPPING_NODES;
        } else if (database) {
            const XQResultID fringeID = generator->GetEffectiveFringesResultID(part->GetFrameSetPartIdent());
            const XQDataResultInfo* info = database->GetMetaData()->m_scalarInfos.GetByID(fringeID.GetResultID());
            splitPerFace = info && info->m_resultMapping != XQFEM_RESMAPPING_NODES;
        }
    }
    // Flat shading also falls back to full splitting if the frame set asks for it or if the
    // graphics driver lacks the shader capability tested here.
    if (flat && (frameSet->GetFlatShadingSplitAllVertices() ||
                 !frameSet->GetOpenGLCapabilities().hasCapability(zrf::OpenGLCapabilities::GPU_SHADER4))) {
        splitPerFace = true;
    }

    // 3. Meshes needed.
    bool meshNeeded = look.GetMesh() || look.GetDrawStyle() == XQ_DRAWSTYLE_LINES ||
                      look.GetDrawStyle() == XQ_DRAWSTYLE_HIDDEN_LINES;
    bool outlineNeeded = look.GetOutlineMesh() || look.GetDrawStyle() == XQ_DRAWSTYLE_OUTLINE;
    const XQNodes* displacedNodes = part->GetDisplacements() ? part->GetDisplacements()->GetNodes() : nullptr;
    // The undeformed model is drawn with its own style, so it can need edges that the part's own
    // style does not.
    if (frameSet->GetAttributes().m_showUndeformedModel && look.GetDisplacements() && displacedNodes) {
        const int style = frameSet->GetAttributes().m_undeformedModelDrawStyle;
        meshNeeded = meshNeeded || style == XQ_DRAWSTYLE_LINES || style == XQ_DRAWSTYLE_HIDDEN_LINES;
        outlineNeeded = outlineNeeded || style == XQ_DRAWSTYLE_OUTLINE;
    }

    // 4. New render data.
    XQVizDataIFS* previousIfs = part->GetVizDataIFS();
    XQVizDataVertices* previousVertices = part->GetVizDataVertices();
    zrf::ref<XQVizDataIFS> ifs = new XQVizDataIFS;
    ifs->trianglesSourceElementIndices = new UIntArray;
    ifs->trianglesSourceElementSurfaceLocalIndices = new zrf::Array<unsigned char>;
    ifs->linesSourceElementIndices = new UIntArray;
    ifs->pointsSourceElementIndices = new UIntArray;
    zrf::ref<XQVizDataVertices> vertices = new XQVizDataVertices;
    // Face IDs are collected only if the mesh, flat shading or the face split will read them;
    // otherwise the extractor is given null.
    zrf::ref<UIntArray> faceIDs = meshNeeded || flat || splitPerFace ? new UIntArray : nullptr;

    // 5. Nodes.
    const XQNodes* undisplaced = part->GetNodes();
    const XQNodes* nodes = look.GetDisplacements() && displacedNodes ? displacedNodes : undisplaced;
    zrf::ref<XQNodes> interpolated;
    // Outside the shader the mode shape has to be in the vertex positions, so nodes are
    // interpolated for the frame's factor. At factor 0, or with one of the two node sets missing,
    // the undisplaced nodes are used. The ref keeps the interpolated nodes alive while nodes
    // points to them.
    if (modeShapeFrame && !shaderModeShape) {
        if (modeShapeFactor == 0.0f || !displacedNodes || !undisplaced) {
            nodes = undisplaced;
        } else {
            interpolated = new XQNodes(false);
            interpolated->CreateInterpolatedNodes(*undisplaced, *displacedNodes, modeShapeFactor, false);
            nodes = interpolated.p();
        }
    }
    if (!nodes) {
        part->SetVizDataIFS(nullptr);
        part->SetVizDataVertices(nullptr);
        return;
    }
    // Without a database the largest double stands in as the scale, so two builds without one
    // still compare as equal.
    const double scaleFactor = database ? database->GetDisplacementScaleFactor(generator->m_displacementResultID)
                                        : std::numeric_limits<double>::max();
    const XQTextureAttributes& texture = attributes->GetTextureAttributes();
    const bool textureCoordinates = texture.IsEnabled() && texture.GetImage() && !texture.GetEnvironmentMapping();

    // 6. Reuse of the part's own previous build.
    const bool reuse = !flags && generator->canReuseTriangleData(part, nodes, splitPerFace, flat, textureCoordinates,
                                                                 generator->m_removeInnerSurfaces,
                                                                 generator->m_useFirstOrderSurfaces, scaleFactor,
                                                                 outlineCreaseAngle, normalEdgeThreshold);
    // Filled in on the reuse path too, because this new object replaces the old one and the next
    // update compares against it.
    XQVizDataPartContext& context = ifs->partContext;
    context.m_pointer1 = const_cast<XQDataFEMElements*>(&elements);
    context.m_int1 = elements.GetVersion();
    context.m_flag1 = flags != nullptr;
    context.m_pointer2 = const_cast<XQNodes*>(nodes);
    context.m_int2 = nodes->GetVersion();
    context.m_double1 = scaleFactor;
    context.m_double2 = outlineCreaseAngle;
    context.m_double3 = normalEdgeThreshold;
    context.m_flags[0] = splitPerFace;
    context.m_flags[1] = flat;
    context.m_flags[2] = textureCoordinates;
    context.m_flags[3] = generator->m_removeInnerSurfaces;
    context.m_flags[4] = generator->m_useFirstOrderSurfaces;

    // 7. Surface extractor.
    XQDataFEMSurfaceExtractor extractor(elements);
    extractor.setRemoveInnerSurfaces(generator->m_removeInnerSurfaces);
    extractor.setUseFirstOrderSurfaces(generator->m_useFirstOrderSurfaces);
    // The options must be set before the first generate call, since triangles, lines and points
    // all come from this one extractor.
    if (flags) {
        extractor.setElementFlagsFilter(flags, generator->GetElementVisibleMask(), generator->GetElementVisibleCriterion());
    }
    if (part->GetElementSurfaceVisibilityMasks().GetNumItems() > 0) {
        extractor.setElementSurfaceVisibilityMasks(part->GetElementSurfaceVisibilityMasks());
    }

    const zrf::ref<Vec3fArray> positions = NodePositions(*nodes);
    zrf::ref<UIntArray> nodeTriangles;
    std::vector<zrf::Vec3f> triangleNormals;
    bool meshDone = false;
    bool outlineDone = false;
    timer.lapTime();

    // 8. Triangles.
    if (reuse) {
        ++*counters[COUNTER_REUSE_TRIANGLES];
        ifs->reuseTriangleDataFrom(previousIfs);
        vertices->reuseTriangleDataFrom(previousVertices);
        // Edges are taken over only if the previous build had them. If the mesh was switched on
        // since then, its triangles are still reused and step 9 makes just the missing edges.
        if (meshNeeded && previousIfs->elementMeshIndices()) {
            ++*counters[COUNTER_REUSE_MESH];
            ifs->reuseElementMeshDataFrom(previousIfs);
            meshDone = true;
        }
        if (outlineNeeded && previousIfs->outlineMeshIndices()) {
            ++*counters[COUNTER_REUSE_OUTLINE];
            ifs->reuseOutlineMeshDataFrom(previousIfs);
            outlineDone = true;
        }
    } else {
        // nodeTriangles holds node numbers, not vertex numbers. It is kept unchanged because step
        // 9 finds edges on it.
        nodeTriangles = extractor.generateTriangles(ifs->trianglesSourceElementIndices.p(), faceIDs.p(),
                                                    ifs->trianglesSourceElementSurfaceLocalIndices.p());
        if (nodeTriangles.notNull() && nodeTriangles->size() >= 3) {
            zrf::ref<UIntArray> tris;
            zrf::ref<UIntArray> nodeMap;
            zrf::ref<Vec3fArray> verts;
            zrf::ref<Vec3fArray> normals;
            // Flat shading without texture coordinates needs no smooth normals, so the nodes are
            // only compacted and normals stays null. One of the flat steps below fills them in,
            // unless the shader computes them.
            if (flat && !textureCoordinates) {
                zrf::VertexCompactor compactor(*nodeTriangles, *positions);
                tris = compactor.indices();
                nodeMap = compactor.perVertexOriginalIndices();
                verts = compactor.vertexArray();
            } else {
                // The triangle normals are requested only if an outline will be made, where they
                // save computing them again.
                XQZrfTriangleVertexSplitter splitter(normalEdgeThreshold, *nodeTriangles, nodes,
                                                     outlineNeeded ? &triangleNormals : nullptr);
                tris = splitter.triangleIndices();
                nodeMap = splitter.perVertexOriginalIndices();
                verts = splitter.vertexArray();
                normals = splitter.vertexNormals();
            }
            counters[COUNTER_TRIANGLES]->add(LapMilliseconds(timer));
            // Here each triangle is a whole face, so giving each corner its own vertex already
            // separates the faces. Other blocks go through SplitNodesPerElementFace, which keeps
            // the vertices inside a face shared.
            if (triOrTet && splitPerFace) {
                ExpandPerCorner(&tris, &nodeMap, &verts, normals.notNull() ? &normals : nullptr);
            }
            ifs->trianglesSourceNodeIndices = nodeMap;
            vertices->setTrianglesVertexArray(verts.p());
            vertices->trianglesNormalArray = normals;
            ifs->setTriangleIndices(tris.p(), verts->size() > 0 ? static_cast<unsigned long>(verts->size() - 1) : 0);
            if (!triOrTet && splitPerFace) {
                generator->SplitNodesPerElementFace(ifs.p(), vertices.p(), faceIDs.p());
                counters[COUNTER_FACE_SPLIT]->add(LapMilliseconds(timer));
            }
            if (splitPerFace) {
                if (flat) {
                    // The order is fixed: split first, then compute normals on the separated
                    // vertices, then make them equal within each face. The last step is not needed
                    // for single-triangle faces.
                    vertices->computeTriangleNormals(ifs->trianglesIndices());
                    if (!triOrTet) {
                        generator->ComputeFlatShadingNormals(faceIDs.p(), ifs.p(), vertices.p());
                    }
                }
            } else if (flat && !shaderFlatNormals) {
                // For triangles and tetrahedrons the per-triangle mode needs no face IDs, so null
                // and -1 are passed. Otherwise the number of element surfaces gives the size of
                // the table of faces.
                generator->SplitNodesForFlatShading(ifs.p(), vertices.p(), triOrTet, triOrTet ? nullptr : faceIDs.p(),
                                                    triOrTet ? -1 : elements.GetNumElementSurfaces(-1));
                counters[COUNTER_FLAT_SPLIT]->add(LapMilliseconds(timer));
            }
        }
    }

    // 9. Edges.
    const bool haveTriangles = ifs->hasTriangles();
    if (haveTriangles && ((meshNeeded && !meshDone) || (outlineNeeded && !outlineDone))) {
        if (reuse) {
            // Reused triangles come without their node list, so it is extracted again here, with
            // the face IDs but without the source arrays, which were already taken over.
            faceIDs = new UIntArray;
            nodeTriangles = extractor.generateTriangles(nullptr, faceIDs.p(), nullptr);
        }
        std::vector<int> nodeToVertex(static_cast<size_t>(nodes->GetNumNodes()), -1);
        const UIntArray* vertexNodes = ifs->trianglesSourceNodeIndices.p();
        for (size_t v = 0; vertexNodes && v < vertexNodes->size(); ++v) {
            if ((*vertexNodes)[v] < nodeToVertex.size()) {
                // If splitting gave a node several vertices, the last one wins: with vertices 3
                // and 12 on node 7, its lines use 12. The split copies lie at the same position,
                // so a line looks the same with either.
                nodeToVertex[(*vertexNodes)[v]] = static_cast<int>(v);
            }
        }
        timer.lapTime();
        if (meshNeeded && !meshDone && nodeTriangles.notNull() && faceIDs.notNull()) {
            zrf::TriangleMeshEdgeExtractor edges;
            // Edges are found on node numbers, where neighbouring faces still share their corners,
            // and translated afterwards. On split vertices each face would look detached from the
            // next.
            edges.setTriangles(*nodeTriangles, *faceIDs);
            ifs->setElementMeshIndices(TranslateLines(*edges.lineIndices(), nodeToVertex).p());
            counters[COUNTER_MESH]->add(LapMilliseconds(timer));
        }
        if (outlineNeeded && !outlineDone && nodeTriangles.notNull() && nodeTriangles->size() >= 3) {
            zrf::OutlineEdgeExtractor outline(outlineCreaseAngle, *positions);
            if (maxOutlineCreaseAngle <= 1e308) {
                outline.setMaxAngleForOutlineEdge(maxOutlineCreaseAngle);
            }
            // The normals are used only if there is exactly one per triangle, so 300 indices need
            // 100 normals. After reuse or compaction the list is empty, and null is passed.
            const bool useNormals = triangleNormals.size() * 3 == nodeTriangles->size();
            outline.addPrimitives(3, *nodeTriangles, useNormals ? &triangleNormals : nullptr);
            ifs->setOutlineMeshIndices(TranslateLines(*outline.lineIndices(), nodeToVertex).p());
            counters[COUNTER_OUTLINE]->add(LapMilliseconds(timer));
        }
    }

    // 10. Lines and 11. points.
    zrf::ref<UIntArray> lineNodes = extractor.generateLines(ifs->linesSourceElementIndices.p());
    if (lineNodes.notNull() && lineNodes->size() > 0) {
        zrf::ref<UIntArray> idx;
        zrf::ref<UIntArray> map;
        zrf::ref<Vec3fArray> verts;
        CompactIndexedNodes(*lineNodes, *positions, &idx, &map, &verts);
        // With values per element, two lines that meet at a node need separate end points there:
        // two connected lines go from three vertices to four.
        if (splitPerFace) {
            ExpandPerCorner(&idx, &map, &verts, nullptr);
        }
        ifs->linesIndices = idx;
        ifs->linesSourceNodeIndices = map;
        vertices->linesVertexArray = verts;
    }
    zrf::ref<UIntArray> pointNodes = extractor.generatePoints(ifs->pointsSourceElementIndices.p());
    if (pointNodes.notNull() && pointNodes->size() > 0) {
        zrf::ref<UIntArray> idx;
        zrf::ref<UIntArray> map;
        zrf::ref<Vec3fArray> verts;
        CompactIndexedNodes(*pointNodes, *positions, &idx, &map, &verts);
        // Points are split for the same reason, so two point elements on one node can carry
        // different values.
        if (splitPerFace) {
            ExpandPerCorner(&idx, &map, &verts, nullptr);
        }
        ifs->pointsIndices = idx;
        ifs->pointsSourceNodeIndices = map;
        vertices->pointsVertexArray = verts;
    }

    // 12. Undisplaced twins for shader-based mode shapes.
    if (shaderModeShape && displacedNodes && look.GetDisplacements() && undisplaced) {
        AddUndisplacedTwins(vertices.p(), *ifs, *undisplaced);
    }

    // 13. Beam cross-sections.
    if (!reuse) {
        // Skipped on reuse because the previous build's triangles already include the beams, and a
        // second pass would add them twice. The edges come from nodeTriangles, which the beams do
        // not enter, so they add no mesh or outline lines.
        timer.lapTime();
        generator->AddExpandedElements(ifs.p(), vertices.p(), &elements, nodes, flat, flags);
        counters[COUNTER_EXPANSION]->add(LapMilliseconds(timer));
    }

    // 14.
    part->SetVizDataVertices(vertices.p());
    part->SetVizDataIFS(ifs.p());
}
