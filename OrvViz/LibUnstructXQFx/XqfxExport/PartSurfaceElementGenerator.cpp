/*
 * Turns the displayed surface of a part into element lists for export: the triangles of an element
 * face are joined back into one polygon, and lines and points follow as elements of two nodes and
 * one node. processPart does this once and fills parallel arrays; the methods that count or copy
 * out call it first. Node indices count display vertices in one sequence, triangles, then lines,
 * then points, and addNodeBlock writes its nodes in that sequence. Where shading or results call
 * for split vertices, the triangles are generated here instead of taken from the part.
 */
#include "LibUnstructXQFx/XqfxExport/PartSurfaceElementGenerator.h"
#include "LibUnstructXQFx/XqfxExport/XQFxExportNarrow.h"

#include "LibCore/zrfArray.h"
#include "LibCore/zrfAssert.h"
#include "LibGeometry/zrfTriangleVertexSplitter.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructGrid/Fem/XQDataFEMSurfaceExtractor.h"
#include "LibUnstructGrid/Fem/XQNodesValueArray.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOVizPartBundle.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQVectorFloat.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructXQFx/Xqfx/XQFxElementBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxNodeBlock.h"

#include <cmath>
#include <map>

namespace {

constexpr int kPsegSlotCount = 256;

constexpr int kPsegMaxFaceNodes = 255;

// Gives the first match, so a node listed twice in a face maps to its earlier position and the
// later one stays unfilled.
int psegFind(int const* values, int count, int value)
{
    for (int i = 0; i < count; ++i)
        if (values[i] == value) return i;
    return -1;
}

XQFEMElementType psegType(XQDataFEMElements const* elements, int e)
{
    return elements ? elements->GetElementType(e) : XQFEM_UNKNOWN;
}

// Per element type of the polygon model, the collected elements.
struct PsegGroup
{
    int count = 0;
    std::vector<int> connects;
    std::vector<int> ids;
    std::vector<int> indices;
    std::vector<int> polyNodeCounts;
    std::vector<int> polyFaceCounts;
    std::vector<int> polyFaceLocalNodes;
    std::vector<int> polyFaceNodeCounts;
};

} // namespace

PartSurfaceElementGenerator::PartSurfaceElementGenerator(XQPart const* part) : m_part(part) {}

XQVizDataIFS const* PartSurfaceElementGenerator::triangleIndexData() const
{
    return m_ownIndexData.p() ? m_ownIndexData.p() : m_part->GetVizDataIFS();
}

XQVizDataVertices const* PartSurfaceElementGenerator::triangleVertexData() const
{
    return m_ownVertexData.p() ? m_ownVertexData.p() : m_part->GetVizDataVertices();
}

void PartSurfaceElementGenerator::generateSharpEdgeVerticesIfNeeded()
{
    // Cleared first, so that the early returns below leave the part's own triangles in use.
    m_ownIndexData = nullptr;
    m_ownVertexData = nullptr;
    XQFrameSetPartAttributes const* attributes = m_part->GetPartAttributes();
    XQDataFEMPart const* femPart = m_part->GetDataPart();
    XQDataFEMElements const* elements = femPart ? femPart->GetElements() : nullptr;
    XQNodes const* nodes = femPart ? femPart->GetNodes() : nullptr;
    if (!attributes || !elements || !nodes) return;
    // Fringes of a result that is not mapped to nodes force the split even on a smooth part; with
    // nodal mapping, or without fringes, a smooth part keeps its display triangles.
    bool const splitFringes = m_part->GetScalarResult() && attributes->GetScalarAttributes().GetFringes() &&
                              m_part->GetFringesResultMapping() != XQFEM_RESMAPPING_NODES;
    if (!splitFringes && attributes->GetPartAttributes().GetSmooth()) return;

    zrf::ref<XQVizDataIFS> ifs(new XQVizDataIFS);
    zrf::ref<XQVizDataVertices> vertices(new XQVizDataVertices);
    ifs->trianglesSourceElementIndices = new zrf::Array<unsigned int>;
    ifs->trianglesSourceElementSurfaceLocalIndices = new zrf::Array<unsigned char>;

    XQFrameSet const* frameSet = m_part->GetParentFrameSet();
    XQFrameGenerator const* generator = frameSet ? frameSet->GetGenerator() : nullptr;
    XQDataFEMSurfaceExtractor extractor(*elements);
    std::vector<unsigned char> flags;
    if (generator)
    {
        // The extraction repeats the frame set generator's settings and visibility filters;
        // without them the new triangles would include faces that those filters leave out.
        extractor.setRemoveInnerSurfaces(generator->m_removeInnerSurfaces);
        extractor.setUseFirstOrderSurfaces(generator->m_useFirstOrderSurfaces);
        if (generator->GetVisibleSetIDs().GetNumItems() > 0 || generator->IsScalarFilteringEnabledForPart(attributes->GetFrameSetPartIdent()) ||
            generator->m_visibilityResultID >= 0)
        {
            flags.assign(static_cast<size_t>(elements->GetNumElements()), 0);
            generator->ComputeElementFlags(m_part->GetParentFrame(), m_part, flags.data());
            extractor.setElementFlagsFilter(flags.data(), generator->GetElementVisibleMask(), generator->GetElementVisibleCriterion());
        }
    }
    if (m_part->GetElementSurfaceVisibilityMasks().GetNumItems() > 0)
        extractor.setElementSurfaceVisibilityMasks(m_part->GetElementSurfaceVisibilityMasks());
    // Fills the source element and local face arrays along with the triangles; processPart uses
    // both to tell which face a triangle belongs to.
    zrf::ref<zrf::Array<unsigned int>> triangles =
        extractor.generateTriangles(ifs->trianglesSourceElementIndices.p(), nullptr, ifs->trianglesSourceElementSurfaceLocalIndices.p());
    if (triangles.notNull() && triangles->size() >= 3)
    {
        double const crease = frameSet ? frameSet->GetAttributes().GetNormalEdgeThresholdDegrees() : 60.0;
        XQNodesValueArray positions(*nodes);
        zrf::TriangleVertexSplitter splitter(crease * M_PI / 180.0, *triangles, positions);
        zrf::ref<zrf::Array<unsigned int>> split = splitter.triangleIndices();
        zrf::ref<zrf::Array<zrf::Vec3f>> splitVertices = splitter.vertexArray();
        // The second argument is the last vertex index; an empty array gives 0, since 0 - 1 would
        // wrap in unsigned arithmetic.
        ifs->setTriangleIndices(split.p(), splitVertices->size() > 0 ? splitVertices->size() - 1 : 0);
        // Leads each split vertex back to its node. processPart and setNodeIndices need it,
        // because several split vertices can stand for one node.
        ifs->trianglesSourceNodeIndices = splitter.perVertexOriginalIndices();
        vertices->setTrianglesVertexArray(splitVertices.p());
    }
    // Stored even when no triangle came out: the empty data then hides the part's own triangles,
    // which would otherwise be exported despite the filters.
    m_ownIndexData = ifs;
    m_ownVertexData = vertices;
}

size_t PartSurfaceElementGenerator::triangleVertexCount() const
{
    XQVizDataVertices const* vertices = triangleVertexData();
    return vertices && vertices->trianglesVertexArray() ? vertices->trianglesVertexArray()->size() : 0;
}

void PartSurfaceElementGenerator::processPart()
{
    if (m_processed) return;
    // Set before the work and kept after an early return: the arrays are only appended to, so a
    // second run would list the elements twice.
    m_processed = true;
    generateSharpEdgeVerticesIfNeeded();
    XQVizDataIFS const* source = triangleIndexData();
    XQVizDataIFS const* ifs = m_part->GetVizDataIFS();
    XQVizDataVertices const* vertices = m_part->GetVizDataVertices();
    XQDataFEMPart const* femPart = m_part->GetDataPart();
    XQDataFEMElements const* elements = femPart ? femPart->GetElements() : nullptr;
    // This also covers source, which is either generated data or ifs itself.
    if (!ifs || !vertices) return;

    // Triangles to element faces: the triangles of one face are consecutive; collect them in a slot table.
    zrf::Array<unsigned int> const* triangles = source->trianglesIndices();
    zrf::Array<unsigned int> const* triElements = source->trianglesSourceElementIndices.p();
    zrf::Array<unsigned char> const* triFaces = source->trianglesSourceElementSurfaceLocalIndices.p();
    zrf::Array<unsigned int> const* triNodes = source->trianglesSourceNodeIndices.p();
    if (elements && triangles && triElements && triFaces && triNodes)
    {
        // Fixed tables, reset after each face: nothing is allocated per face.
        int slots[kPsegSlotCount];
        // slots[i] holds the display vertex found for node i of the current face, or -1 while none
        // is known.
        for (int& slot : slots) slot = -1;
        int surface[kPsegSlotCount];
        int surfaceCount = 0;
        int currentElement = -1;
        int currentFace = -1;
        auto flush = [&]() {
            elements->GetElementSurface(currentElement, static_cast<unsigned char>(currentFace), surface, kPsegSlotCount, &surfaceCount,
                                        false);
            addSurface(slots, surface, surfaceCount, currentElement, currentFace);
            for (int& slot : slots) slot = -1;
        };
        size_t const count = triangles->size() / 3;
        for (size_t t = 0; t < count && t < triElements->size() && t < triFaces->size(); ++t)
        {
            int const e = static_cast<int>((*triElements)[t]);
            int const f = (*triFaces)[t];
            unsigned int const v[3] = {(*triangles)[3 * t], (*triangles)[3 * t + 1], (*triangles)[3 * t + 2]};
            int const n[3] = {static_cast<int>((*triNodes)[v[0]]), static_cast<int>((*triNodes)[v[1]]),
                              static_cast<int>((*triNodes)[v[2]])};
            // A triangle whose last two nodes coincide has no area. A face with nodes 5, 6, 7, 7,
            // cut into (5, 6, 7) and (5, 7, 7), loses the second one here, and its fourth slot
            // stays -1 for addSurface to fill.
            if (n[1] == n[2]) continue;
            // Has to come before the new face is read, as flush overwrites surface and
            // surfaceCount. For triangles of element and face 4/0, 4/0, 4/1 it runs at the third,
            // and 4/1 is left to the call after the loop.
            if (currentElement >= 0 && (currentElement != e || currentFace != f)) flush();
            // A face with more nodes than the table holds gives no positions; its element is left out.
            if (!elements->GetElementSurface(e, static_cast<unsigned char>(f), surface, kPsegSlotCount, &surfaceCount, false))
                surfaceCount = 0;
            int const localSurfConn0 = psegFind(surface, surfaceCount, n[0]);
            int const localSurfConn1 = psegFind(surface, surfaceCount, n[1]);
            int const localSurfConn2 = psegFind(surface, surfaceCount, n[2]);
            // XQFEM_QUADS_9 is exempt: a vertex whose node is not in the face's list gets -1 and
            // is passed over below.
            if (psegType(elements, e) != XQFEM_QUADS_9)
                ZRF_ASSERT((localSurfConn0 >= 0) && (localSurfConn1 >= 0) && (localSurfConn2 >= 0));
            currentElement = e;
            currentFace = f;
            int const positions[3] = {localSurfConn0, localSurfConn1, localSurfConn2};
            // For a face with nodes 10, 11, 12, 13, the triangle on nodes 10, 11, 12 fills slots
            // 0, 1, 2 and the one on 10, 12, 13 adds slot 3; shared corners are written again, the
            // last vertex winning.
            for (int k = 0; k < 3; ++k)
                if (positions[k] >= 0) slots[positions[k]] = static_cast<int>(v[k]);
        }
        if (currentElement >= 0) flush();
    }

    // Lines, then points, of the display data.
    size_t c = triangleVertexCount();
    zrf::Array<unsigned int> const* lines = ifs->linesIndices.p();
    zrf::Array<unsigned int> const* lineElements = ifs->linesSourceElementIndices.p();
    zrf::Array<unsigned int> const* lineNodes = ifs->linesSourceNodeIndices.p();
    if (lines && lineElements && lineNodes)
    {
        for (size_t j = 0; j < lines->size() / 2 && j < lineElements->size(); ++j)
        {
            int const e = static_cast<int>((*lineElements)[j]);
            unsigned int const la = (*lines)[2 * j];
            unsigned int const lb = (*lines)[2 * j + 1];
            m_elementStarts.push_back(m_nodeIndices.size());
            m_nodeCounts.push_back(2);
            m_elementIndices.push_back(e);
            m_surfaceIndices.push_back(0);
            m_nodeIndices.push_back(static_cast<unsigned int>(c + la));
            m_nodeIndices.push_back(static_cast<unsigned int>(c + lb));
            // lineNodes is indexed by the line's own vertex, without the shift by c; without
            // elements the position in the element is unknown and stored as -1.
            m_elementNodeIndices.push_back(elements ? elements->GetElementNodeFromElementAndNodeIndex(e, static_cast<int>((*lineNodes)[la])) : -1);
            m_elementNodeIndices.push_back(elements ? elements->GetElementNodeFromElementAndNodeIndex(e, static_cast<int>((*lineNodes)[lb])) : -1);
        }
    }
    // Counted even if no line was listed, because setNodeIndices places the nodes of the line
    // vertices before those of the points. With 100 triangle and 40 line vertices, line vertex 5
    // becomes 105 and point vertex 2 becomes 142. The vertex arrays must be as long as their
    // source node lists, or later indices would miss their nodes.
    if (vertices->linesVertexArray.p()) c += vertices->linesVertexArray->size();
    zrf::Array<unsigned int> const* points = ifs->pointsIndices.p();
    zrf::Array<unsigned int> const* pointElements = ifs->pointsSourceElementIndices.p();
    zrf::Array<unsigned int> const* pointNodes = ifs->pointsSourceNodeIndices.p();
    if (points && pointElements && pointNodes)
    {
        for (size_t j = 0; j < points->size() && j < pointElements->size(); ++j)
        {
            int const e = static_cast<int>((*pointElements)[j]);
            unsigned int const p = (*points)[j];
            m_elementStarts.push_back(m_nodeIndices.size());
            m_nodeCounts.push_back(1);
            m_elementIndices.push_back(e);
            m_surfaceIndices.push_back(0);
            m_nodeIndices.push_back(static_cast<unsigned int>(c + p));
            m_elementNodeIndices.push_back(elements ? elements->GetElementNodeFromElementAndNodeIndex(e, static_cast<int>((*pointNodes)[p])) : -1);
        }
    }
}

void PartSurfaceElementGenerator::addSurface(int const* slots, int const* surfaceNodes, int numSurfaceConnects, int element, int surface)
{
    ZRF_ASSERT_RETURN(numSurfaceConnects >= 3);
    // Element node counts are kept in one byte.
    if (numSurfaceConnects > kPsegMaxFaceNodes) return;
    int const n = numSurfaceConnects;
    int local[kPsegSlotCount];
    for (int i = 0; i < n; ++i) local[i] = slots[i];
    // A quadrilateral face whose fourth node repeats its third.
    if (n == 4 && local[3] < 0) local[3] = local[2];
    // One node without a vertex drops the whole face, before anything is appended, so the parallel
    // arrays stay in step.
    for (int i = 0; i < n; ++i)
        if (local[i] < 0) return;

    // Corners first, then the mid-side nodes; null keeps the listed order.
    static constexpr int kTriangle6[6] = {0, 2, 4, 1, 3, 5};
    // These faces start one corner later: listed positions 2, 4, 6, 0 are the corners, then 3, 5,
    // 7, 1 the mid-side nodes between them.
    static constexpr int kHexahedron20EndFace[8] = {2, 4, 6, 0, 3, 5, 7, 1};
    static constexpr int kQuad8[8] = {0, 2, 4, 6, 1, 3, 5, 7};
    XQDataFEMElements const* elements = m_part->GetDataPart()->GetElements();
    XQFEMElementType const type = psegType(elements, element);
    int const* order = nullptr;
    int count = n;
    if (n > 4 && type != XQFEM_POLYHEDRONS)
    {
        if (n == 6)
        {
            // A face listed as a, ab, b, bc, c, ca becomes a, b, c, ab, bc, ca.
            order = kTriangle6;
        }
        else if (n == 8 || n == 9)
        {
            order = type == XQFEM_HEXAHEDRONS_20 && (surface == 0 || surface == 5) ? kHexahedron20EndFace : kQuad8;
            // The ninth node is in neither table: a nine-node face goes out with eight.
            count = 8;
        }
    }
    // Start offset of this element's nodes, taken before they are appended: a triangle followed by
    // a quad gives 0 and 3.
    m_elementStarts.push_back(m_nodeIndices.size());
    m_nodeCounts.push_back(static_cast<uint8_t>(count));
    m_elementIndices.push_back(element);
    m_surfaceIndices.push_back(static_cast<uint8_t>(surface));
    for (int i = 0; i < count; ++i)
    {
        int const position = order ? order[i] : i;
        m_nodeIndices.push_back(static_cast<unsigned int>(local[position]));
        m_elementNodeIndices.push_back(elements->GetElementNodeFromElementAndNodeIndex(element, surfaceNodes[position]));
    }
}

size_t PartSurfaceElementGenerator::elementCount()
{
    processPart();
    return m_elementIndices.size();
}

size_t PartSurfaceElementGenerator::elementNodeCount()
{
    processPart();
    return m_nodeIndices.size();
}

bool PartSurfaceElementGenerator::addElementBlocks(XQFxElementBlock* block)
{
    processPart();
    XQDataFEMElements const* elements = m_part->GetDataPart() ? m_part->GetDataPart()->GetElements() : nullptr;
    ZRF_ASSERT_RETURN_VALUE(elements, false);
    bool const withIds = elements->GetElementIDArray() != nullptr;
    std::map<int, PsegGroup> groups;
    for (size_t i = 0; i < m_elementIndices.size(); ++i)
    {
        int const k = m_nodeCounts[i];
        int const e = m_elementIndices[i];
        // The node count decides first, so polyhedron faces of three or four nodes go out as plain
        // triangles and quads. Larger ones are tested before the counts 6 and 8, or a six-sided
        // face would pass for a triangle with mid-side nodes.
        XQFEMElementType type = XQFEM_UNKNOWN;
        if (k == 1) type = XQFEM_POINT;
        else if (k == 2) type = XQFEM_BEAMS;
        else if (k == 3) type = XQFEM_TRIANGLES;
        else if (k == 4) type = XQFEM_QUADS;
        else if (psegType(elements, e) == XQFEM_POLYHEDRONS) type = XQFEM_POLYHEDRONS;
        else if (k == 6) type = XQFEM_TRIANGLES_6;
        else if (k == 8 || k == 9) type = XQFEM_QUADS_8;
        else ZRF_FAIL_MSG("Unhandled element type!");
        PsegGroup& group = groups[type];
        ++group.count;
        group.indices.push_back(static_cast<int>(i));
        if (withIds) group.ids.push_back(elements->GetElementID(e));
        for (int j = 0; j < k; ++j) group.connects.push_back(static_cast<int>(m_nodeIndices[m_elementStarts[i] + static_cast<size_t>(j)]));
        if (type == XQFEM_POLYHEDRONS)
        {
            // A larger face is written as a polyhedron with a single face: five nodes give a node
            // count of 5, a face count of 1, local nodes 0 to 4 and a face node count of 5.
            group.polyNodeCounts.push_back(k);
            group.polyFaceCounts.push_back(1);
            for (int j = 0; j < k; ++j) group.polyFaceLocalNodes.push_back(j);
            group.polyFaceNodeCounts.push_back(k);
        }
    }
    // The map yields the groups by ascending type value, not in the order of the element list;
    // m_elementIndices leads back to that list.
    for (auto const& entry : groups)
    {
        auto* group = new XQFxElementBlockGroup();
        group->m_elementType = static_cast<XQFEMElementType>(entry.first);
        group->m_numElements = entry.second.count;
        copyData(&group->m_connects, entry.second.connects);
        copyData(&group->m_ids, entry.second.ids);
        copyData(&group->m_elementIndices, entry.second.indices);
        copyData(&group->m_polyhedronElementNodeCounts, entry.second.polyNodeCounts);
        copyData(&group->m_polyhedronFaceCounts, entry.second.polyFaceCounts);
        copyData(&group->m_polyhedronFaceLocalNodes, entry.second.polyFaceLocalNodes);
        copyData(&group->m_polyhedronFaceNodeCounts, entry.second.polyFaceNodeCounts);
        if (!block->AddElementGroup(group)) return false;
    }
    return true;
}

void PartSurfaceElementGenerator::addNodeBlock(XQFxNodeBlock* block, XQIntArray const* nodeIds, XQMatrix4* matrix)
{
    processPart();
    XQIntArray femNodes;
    setNodeIndices(&femNodes);
    XQNodes const* nodes = m_part->GetDataPart() ? m_part->GetDataPart()->GetNodes() : m_part->GetNodes();
    if (!nodes || femNodes.GetNumItems() == 0) return;
    block->Allocate(femNodes.GetNumItems(), nodeIds != nullptr);
    // One block node per display vertex, so a node behind several split vertices is repeated with
    // the same ID.
    for (int v = 0; v < femNodes.GetNumItems(); ++v)
    {
        int const k = femNodes[v];
        // An index out of range gives a node at the origin, before the matrix is applied, with ID
        // -1. Leaving it out would shift the vertices after it and break the elements' indices.
        XQVector p = k >= 0 && k < nodes->GetNumNodes() ? nodes->GetNodeCoordinates(k) : XQVector(0.0, 0.0, 0.0);
        if (matrix) p.TransformPoint(*matrix);
        int const id = nodeIds && k >= 0 && k < nodeIds->GetNumItems() ? (*nodeIds)[k] : -1;
        block->AddNode(XQFxExportNarrowVector(p), id);
    }
}

void PartSurfaceElementGenerator::setNodeIndices(XQIntArray* out)
{
    processPart();
    XQVizDataIFS const* ifs = m_part->GetVizDataIFS();
    XQVizDataIFS const* source = triangleIndexData();
    std::vector<int> values;
    if (ifs && source)
    {
        // The order has to match the offsets in processPart: entry i is the node behind display
        // vertex i. Triangles come from source, which may be generated, the others from the part.
        for (zrf::Array<unsigned int> const* list :
             {source->trianglesSourceNodeIndices.p(), ifs->linesSourceNodeIndices.p(), ifs->pointsSourceNodeIndices.p()})
        {
            if (!list) continue;
            for (size_t i = 0; i < list->size(); ++i) values.push_back(static_cast<int>((*list)[i]));
        }
    }
    out->Alloc(static_cast<int>(values.size()), -1, true);
    for (size_t i = 0; i < values.size(); ++i) (*out)[static_cast<int>(i)] = values[i];
}

void PartSurfaceElementGenerator::setElementIndices(XQIntArray* out)
{
    processPart();
    out->Alloc(static_cast<int>(m_elementIndices.size()), -1, true);
    for (size_t i = 0; i < m_elementIndices.size(); ++i) (*out)[static_cast<int>(i)] = m_elementIndices[i];
}

void PartSurfaceElementGenerator::setElementNodeIndices(XQIntArray* out)
{
    processPart();
    out->Alloc(static_cast<int>(m_elementNodeIndices.size()), -1, true);
    for (size_t i = 0; i < m_elementNodeIndices.size(); ++i) (*out)[static_cast<int>(i)] = m_elementNodeIndices[i];
}

void PartSurfaceElementGenerator::setElementSurfaceIndices(XQIntArray* out, XQDataFEMElements const* elements)
{
    processPart();
    out->Alloc(static_cast<int>(m_elementIndices.size()), -1, true);
    // Adds the local face to the element's surface start: an element whose faces start at 12 gives
    // 15 for local face 3. Lines and points, stored with face 0, give the start itself.
    for (size_t i = 0; i < m_elementIndices.size(); ++i)
        (*out)[static_cast<int>(i)] = elements->GetElementSurfaceStart(m_elementIndices[i]) + m_surfaceIndices[i];
}

void PartSurfaceElementGenerator::copyData(XQIntArray* out, std::vector<int> const& values)
{
    // An empty list leaves the array as it was, so fields that do not apply to a group's type stay
    // untouched.
    if (values.empty()) return;
    out->Alloc(static_cast<int>(values.size()), -1, true);
    for (size_t i = 0; i < values.size(); ++i) (*out)[static_cast<int>(i)] = values[i];
}
