// Polygon-model blocks, result index maps and case properties of XQFxExport.
#include "LibUnstructXQFx/XqfxExport/XQFxExport.h"
#include "LibUnstructXQFx/XqfxExport/XQFxExportNarrow.h"

#include "LibCore/zrfArray.h"
#include "LibCore/zrfAssert.h"
#include "LibCore/zrfPropertySet.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOVizPartBundle.h"
#include "LibUnstructDisplay/XQScalarSettings.h"
#include "LibUnstructDisplay/XQVectorSettings.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQVectorFloat.h"
#include "LibUnstructGrid/Data/XQDataResultInfo.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructXQFx/XqfxExport/PartSurfaceElementGenerator.h"
#include "LibUnstructXQFx/Xqfx/XQFxElementBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxNodeBlock.h"

#include <climits>
#include <memory>
#include <vector>

namespace {

// Which geometry a part is exported as. The node block, the element block and the result index
// maps are built by separate methods that each ask xqfxPolyForm for this value, so they agree only
// while it depends on the part and the outline flag alone. A new form needs a branch in
// WritePolygonModelNodes, WritePolygonModelElements and GetResultToExportMap, all three with the
// same vertex and element order.
enum class XqfxPolyForm
{
    // Beams along the outline mesh, over the vertices it uses, followed by the part's own line
    // elements.
    Outline,
    // Nodes, elements and index maps all come from PartSurfaceElementGenerator.
    Surface,
    // The display primitives as they are: one node per display vertex, in the order triangles,
    // lines, points.
    Display
};

// The outline request wins over any draw style, and a part without attributes counts as drawn in
// surface style. Parts with expanded elements go to Display even in surface style, because only
// that branch of the node writing carries over the shift between a node and its display vertex.
XqfxPolyForm xqfxPolyForm(XQPart const* part, bool outline)
{
    if (outline) return XqfxPolyForm::Outline;
    XQFrameSetPartAttributes const* attributes = part->GetPartAttributes();
    XQDrawStyle const style = attributes ? attributes->GetPartAttributes().GetDrawStyle() : XQ_DRAWSTYLE_SURFACE;
    if (FEATURE_FLAG_SURFACE_EXPORT && (style == XQ_DRAWSTYLE_SURFACE || style == XQ_DRAWSTYLE_HIDDEN_LINES) && !part->HasExpandedElements())
        return XqfxPolyForm::Surface;
    return XqfxPolyForm::Display;
}

// The nodes of the data part are preferred; the part's own nodes serve only when there is no data
// part. The result can be null, and WritePolygonModelNodes then adds no nodes.
XQNodes const* xqfxPolyNodes(XQPart const* part)
{
    return part->GetDataPart() ? part->GetDataPart()->GetNodes() : part->GetNodes();
}

// The outline mesh (pairs of indices into the display triangle vertices) renumbered over the vertices it uses.
class XqfxPolyOutline
{
public:
    // Compacts in three passes: mark the vertices used, number them in increasing order, rewrite
    // the pairs. With 5 vertices and the pairs (4,1) (1,3) (7,0), the last pair is dropped, the
    // sources become {1,3,4} and the indices {2,0,0,1}. Vertex 0 gets no number, since only its
    // dropped pair named it.
    XqfxPolyOutline(zrf::Array<unsigned int> const& pairs, size_t vertexCount)
        : m_indices(new zrf::Array<unsigned int>), m_sources(new zrf::Array<unsigned int>)
    {
        // Pairs naming a vertex beyond the array, and a trailing single index, are left out.
        std::vector<unsigned int> newIndex(vertexCount, UINT_MAX);
        std::vector<unsigned int> kept;
        kept.reserve(pairs.size());
        for (size_t i = 0; i + 1 < pairs.size(); i += 2)
        {
            if (pairs[i] >= vertexCount || pairs[i + 1] >= vertexCount) continue;
            kept.push_back(pairs[i]);
            kept.push_back(pairs[i + 1]);
            // Zero is only a mark for "used" here; the numbering pass below replaces it with the
            // real index. UINT_MAX keeps meaning "unused".
            newIndex[pairs[i]] = 0;
            newIndex[pairs[i + 1]] = 0;
        }
        // Kept vertices in increasing original order.
        std::vector<unsigned int> sources;
        for (size_t v = 0; v < vertexCount; ++v)
        {
            if (newIndex[v] == UINT_MAX) continue;
            newIndex[v] = static_cast<unsigned int>(sources.size());
            sources.push_back(static_cast<unsigned int>(v));
        }
        m_sources->assign(sources);
        // Every kept index was marked above, so the lookup yields a compact index and not
        // UINT_MAX.
        for (unsigned int& index : kept) index = newIndex[index];
        m_indices->assign(kept);
    }

    // Vertex pairs in compact numbering: the length is even and each value is below the size of
    // perVertexOriginalIndices().
    zrf::ref<zrf::Array<unsigned int>> indices() const { return m_indices; }
    // For each compact vertex its index in the display triangle vertex array, strictly increasing
    // and without duplicates.
    zrf::ref<zrf::Array<unsigned int>> perVertexOriginalIndices() const { return m_sources; }

private:
    zrf::ref<zrf::Array<unsigned int>> m_indices;
    zrf::ref<zrf::Array<unsigned int>> m_sources;
};

// The outline mesh compacted against the display triangle vertices; null without an outline mesh.
std::unique_ptr<XqfxPolyOutline> xqfxPolyCompactOutline(XQVizDataIFS const* ifs, XQVizDataVertices const* vertices)
{
    // The compactor needs both the index list and the triangle vertex array, whose size is its
    // bound for valid indices. Callers read null as zero compacted vertices, so the beams of line
    // elements then start at node 0.
    if (!ifs || !vertices || !ifs->outlineMeshIndices() || ifs->outlineMeshIndices()->size() == 0 || !vertices->trianglesVertexArray())
        return nullptr;
    // Nothing is cached: nodes, elements and index maps each compact again. The numberings match
    // because the result depends only on the display data, which must therefore not change between
    // those calls.
    return std::make_unique<XqfxPolyOutline>(*ifs->outlineMeshIndices(), vertices->trianglesVertexArray()->size());
}

// Adds one node for a display vertex. A node index out of range, -1 included, still adds a node,
// at the origin and with ID -1, because skipping it would shift all later nodes against the
// element connectivities.
void xqfxPolyAddNode(XQFxNodeBlock* block, XQNodes const* nodes, int femNode, XQIntArray const* nodeIds, XQMatrix4 const* matrix,
                     XQVector const* offset)
{
    XQVector p = femNode >= 0 && femNode < nodes->GetNumNodes() ? nodes->GetNodeCoordinates(femNode) : XQVector(0.0, 0.0, 0.0);
    // The offset is in the part's own coordinates, so it is added before the matrix; the other
    // order would leave it unrotated and unscaled.
    if (offset) p = XQVector(p.x + offset->x, p.y + offset->y, p.z + offset->z);
    if (matrix) p.TransformPoint(*matrix);
    int const id = nodeIds && femNode >= 0 && femNode < nodeIds->GetNumItems() ? (*nodeIds)[femNode] : -1;
    block->AddNode(XQFxExportNarrowVector(p), id);
}

// Builds one group of equal elements from a flat index list: 12 indices at 3 per element give 4
// triangles. The offset moves indices that count from 0 within their own primitive kind to where
// that kind starts in the node block.
XQFxElementBlockGroup* xqfxPolyGroup(XQFEMElementType type, zrf::Array<unsigned int> const& indices, size_t perElement,
                                     unsigned int offset)
{
    auto* group = new XQFxElementBlockGroup();
    group->m_elementType = type;
    group->m_numElements = static_cast<int>(indices.size() / perElement);
    group->m_connects.Alloc(static_cast<int>(indices.size()), -1, true);
    for (size_t i = 0; i < indices.size(); ++i) group->m_connects[static_cast<int>(i)] = static_cast<int>(indices[i] + offset);
    return group;
}

// The IDs of the FEM elements of the primitives, when the element block has IDs.
void xqfxPolyGroupIds(XQFxElementBlockGroup* group, XQDataFEMElements const* elements, zrf::Array<unsigned int> const* sources)
{
    // Without element IDs or source indices the group's ID array is left as it was constructed.
    if (!elements || !elements->GetElementIDArray() || !sources) return;
    group->m_ids.Alloc(group->m_numElements, -1, true);
    // The ID array has one entry per element; primitives beyond the end of the source list get -1
    // so that the lengths still match.
    for (int i = 0; i < group->m_numElements; ++i)
        group->m_ids[i] = static_cast<size_t>(i) < sources->size() ? elements->GetElementID(static_cast<int>((*sources)[static_cast<size_t>(i)])) : -1;
}

} // namespace

// Writes the node block that WritePolygonModelElements refers to by the same blockId. That method
// reads the display data from the part itself, so the vertices and index data passed here must be
// those of the part, or the connectivities point to wrong nodes. The order of the nodes is also
// the order of the entries in GetResultToExportMap.
bool XQFxExport::WritePolygonModelNodes(XQFxDatabase* database, XQPart const* part, XQVizDataVertices const* vertices,
                                        XQVizDataIFS const* indexData, int blockId, XQIntArray const* nodeIds, XQMatrix4* matrix,
                                        bool outline)
{
    zrf::ref<XQFxNodeBlock> block(new XQFxNodeBlock(database, blockId));
    XQNodes const* nodes = xqfxPolyNodes(part);
    XqfxPolyForm const form = xqfxPolyForm(part, outline);
    if (nodes && form == XqfxPolyForm::Outline)
    {
        std::unique_ptr<XqfxPolyOutline> compactor = xqfxPolyCompactOutline(indexData, vertices);
        zrf::ref<zrf::Array<unsigned int>> sources = compactor ? compactor->perVertexOriginalIndices() : nullptr;
        // Number of compacted outline vertices, and so the node index at which the line vertices
        // start.
        size_t const m = sources.p() ? sources->size() : 0;
        zrf::Array<unsigned int> const* lineNodes = indexData ? indexData->linesSourceNodeIndices.p() : nullptr;
        size_t const lineCount = vertices && vertices->linesVertexArray.p() && lineNodes ? lineNodes->size() : 0;
        // A sum above zero implies that indexData is not null, which the next lines rely on.
        // Otherwise the block stays without nodes.
        if (m + lineCount > 0)
        {
            block->Allocate(static_cast<int>(m + lineCount), nodeIds != nullptr);
            zrf::Array<unsigned int> const* triNodes = indexData->trianglesSourceNodeIndices.p();
            // Goes from compact vertex to display vertex to node: with the sources {1,3,4} the
            // third node added is the one behind display vertex 4.
            for (size_t i = 0; i < m; ++i)
                xqfxPolyAddNode(block.p(), nodes, triNodes ? static_cast<int>((*triNodes)[(*sources)[i]]) : -1, nodeIds, matrix, nullptr);
            for (size_t i = 0; i < lineCount; ++i) xqfxPolyAddNode(block.p(), nodes, static_cast<int>((*lineNodes)[i]), nodeIds, matrix, nullptr);
        }
    }
    else if (nodes && vertices && indexData && vertices->totalVertexCount() > 0)
    {
        if (form == XqfxPolyForm::Surface)
        {
            // The generator is built afresh from the part here, for the elements and for the index
            // maps; the three have to see the part in the same state.
            PartSurfaceElementGenerator generator(part);
            generator.addNodeBlock(block.p(), nodeIds, matrix);
        }
        else
        {
            block->Allocate(static_cast<int>(vertices->totalVertexCount()), nodeIds != nullptr);
            zrf::Array<unsigned int> const* triNodes = indexData->trianglesSourceNodeIndices.p();
            zrf::Array<zrf::Vector3<float>> const* triVertices = vertices->trianglesVertexArray();
            XQNodes const* current = part->GetCurrentNodes();
            bool const expanded = part->HasExpandedElements();
            for (size_t i = 0; triNodes && triVertices && i < triVertices->size(); ++i)
            {
                int const k = static_cast<int>((*triNodes)[i]);
                // Only expanded elements need the display position. Other vertices take the node's
                // coordinates directly, in double precision.
                if (expanded && current && k >= 0 && k < current->GetNumNodes())
                {
                    // The expanded shape at the undisplaced position of its node.
                    XQVector const& c = current->GetNodeCoordinates(k);
                    zrf::Vector3<float> const& v = (*triVertices)[i];
                    // What the expansion alone moved the vertex by. With the current node at x =
                    // 3, the display vertex at 3.5 and the undisplaced node at 1, the offset is
                    // 0.5 and the node is written at 1.5 before the matrix.
                    XQVector const offset(v.x() - c.x, v.y() - c.y, v.z() - c.z);
                    xqfxPolyAddNode(block.p(), nodes, k, nodeIds, matrix, &offset);
                }
                else
                {
                    xqfxPolyAddNode(block.p(), nodes, k, nodeIds, matrix, nullptr);
                }
            }
            // Lines come before points, as in the running offset of WritePolygonModelElements.
            for (zrf::Array<unsigned int> const* list : {indexData->linesSourceNodeIndices.p(), indexData->pointsSourceNodeIndices.p()})
                for (size_t i = 0; list && i < list->size(); ++i) xqfxPolyAddNode(block.p(), nodes, static_cast<int>((*list)[i]), nodeIds, matrix, nullptr);
        }
    }
    // The block is passed on even when no node was added, for instance for a part without nodes.
    return WriteValuesBlock(block.p());
}

// Writes the connectivities over the node block of the same blockId. Each kind of primitive
// becomes its own group, its indices shifted by the number of vertices of the kinds before it.
bool XQFxExport::WritePolygonModelElements(XQFxDatabase* database, XQPart const* part, int blockId, bool outline)
{
    zrf::ref<XQFxElementBlock> block(new XQFxElementBlock(database, blockId));
    block->SetNodeBlockID(blockId);
    // The connectivities are 0-based positions in the node block, not node IDs.
    block->SetElementNodeIDMapping(false);
    XQVizDataIFS const* ifs = part->GetVizDataIFS();
    XQVizDataVertices const* vertices = part->GetVizDataVertices();
    XQDataFEMElements const* elements = part->GetDataPart() ? part->GetDataPart()->GetElements() : nullptr;
    XqfxPolyForm const form = xqfxPolyForm(part, outline);
    // Stays true when there is nothing to add, so an empty part yields an empty block and not an
    // error.
    bool added = true;
    if (form == XqfxPolyForm::Outline)
    {
        std::unique_ptr<XqfxPolyOutline> compactor = xqfxPolyCompactOutline(ifs, vertices);
        size_t m = 0;
        if (compactor)
        {
            zrf::ref<zrf::Array<unsigned int>> indices = compactor->indices();
            added = added && block->AddElementGroup(xqfxPolyGroup(XQFEM_BEAMS, *indices, 2, 0));
            m = compactor->perVertexOriginalIndices()->size();
        }
        // Line indices count from 0 within the line vertices. With 3 compacted outline vertices
        // the pair (0,1) becomes (3,4).
        if (ifs && ifs->linesIndices.p() && ifs->linesIndices->size() > 0)
            added = added && block->AddElementGroup(xqfxPolyGroup(XQFEM_BEAMS, *ifs->linesIndices, 2, static_cast<unsigned int>(m)));
    }
    else if (ifs && vertices && part->GetNumPolygons() > 0)
    {
        if (form == XqfxPolyForm::Surface)
        {
            PartSurfaceElementGenerator generator(part);
            added = generator.addElementBlocks(block.p());
        }
        else
        {
            // Node index at which the next primitive kind starts. With 6 triangle vertices and 4
            // line vertices, line index 0 becomes 6 and point index 0 becomes 10.
            unsigned int c = 0;
            if (ifs->hasTriangles() && ifs->trianglesIndices())
            {
                XQFxElementBlockGroup* group = xqfxPolyGroup(XQFEM_TRIANGLES, *ifs->trianglesIndices(), 3, 0);
                xqfxPolyGroupIds(group, elements, ifs->trianglesSourceElementIndices.p());
                added = added && block->AddElementGroup(group);
                // Counts the vertices and not the indices, since triangles can share vertices.
                c = vertices->trianglesVertexArray() ? static_cast<unsigned int>(vertices->trianglesVertexArray()->size()) : 0;
            }
            if (ifs->hasLines() && ifs->linesIndices.p())
            {
                XQFxElementBlockGroup* group = xqfxPolyGroup(XQFEM_BEAMS, *ifs->linesIndices, 2, c);
                xqfxPolyGroupIds(group, elements, ifs->linesSourceElementIndices.p());
                added = added && block->AddElementGroup(group);
                c += vertices->linesVertexArray.p() ? static_cast<unsigned int>(vertices->linesVertexArray->size()) : 0;
            }
            if (ifs->hasPoints() && ifs->pointsIndices.p())
            {
                XQFxElementBlockGroup* group = xqfxPolyGroup(XQFEM_POINT, *ifs->pointsIndices, 1, c);
                xqfxPolyGroupIds(group, elements, ifs->pointsSourceElementIndices.p());
                added = added && block->AddElementGroup(group);
            }
        }
    }
    // One refused group fails the whole block, which is then not passed to WriteValuesBlock.
    if (!added)
    {
        ZRF_LOG_ERROR(m_logger, "Error writing elements to XQFx file");
        return false;
    }
    return WriteValuesBlock(block.p());
}

// Appends one entry per primitive corner: the block-wide position of the corner's node in the
// element the primitive came from. If that element starts at 8 and has the nodes {20,21,25,24}, a
// corner on node 25 gives 8 + 2 = 10.
void XQFxExport::AddElementNodeMappings(XQIntArray* indexMap, XQDataFEMElements const* elements,
                                        zrf::Array<unsigned int> const& primitiveIndices, unsigned int verticesPerPrimitive,
                                        zrf::Array<unsigned int> const& vertexNodeIndices,
                                        zrf::Array<unsigned int> const& primitiveElementIndices)
{
    size_t const count = primitiveIndices.size() / verticesPerPrimitive;
    for (size_t p = 0; p < count && p < primitiveElementIndices.size(); ++p)
    {
        int const e = static_cast<int>(primitiveElementIndices[p]);
        int const start = elements->GetElementStart(e);
        int const n = elements->GetNumElementNodes(e);
        int const* list = elements->GetElementNodes(e);
        for (unsigned int c = 0; c < verticesPerPrimitive; ++c)
        {
            // From corner to display vertex to node; the element's own list is in node indices
            // too, so the two can be compared.
            int const node = static_cast<int>(vertexNodeIndices[primitiveIndices[p * verticesPerPrimitive + c]]);
            int position = -1;
            // The search ends at the first match, so an element that repeats a node yields the
            // earlier position.
            for (int k = 0; k < n && position < 0; ++k)
                if (list[k] == node) position = k;
            // A node the element does not contain still gets an entry, -1, to keep later corners
            // aligned.
            indexMap->AddGrow(position >= 0 ? start + position : -1);
        }
    }
}

// Fills indexMap so that entry i tells which source value belongs to the i-th exported node,
// element, element node or face, with -1 for none. The entries have to follow the order in which
// the node and element blocks were written, with the same outline flag.
void XQFxExport::GetResultToExportMap(XQPart const* part, XQFEMResultMappingType mapping, XQIntArray* indexMap, bool outline)
{
    // Earlier content is dropped first because everything below appends. A part without display
    // primitives returns with the map empty.
    indexMap->Alloc(0, -1, false);
    XQVizDataIFS const* ifs = part->GetVizDataIFS();
    XQVizDataVertices const* vertices = part->GetVizDataVertices();
    if (!ifs || !vertices || (!ifs->hasTriangles() && !ifs->hasLines() && !ifs->hasPoints())) return;
    XQDataFEMElements const* elements = part->GetDataPart() ? part->GetDataPart()->GetElements() : nullptr;
    // A null list adds nothing. The step picks every entry (1) or the first of each pair (2).
    auto append = [indexMap](zrf::Array<unsigned int> const* list, size_t step) {
        for (size_t i = 0; list && i < list->size(); i += step) indexMap->AddGrow(static_cast<int>((*list)[i]));
    };
    zrf::Array<unsigned int> const* triNodes = ifs->trianglesSourceNodeIndices.p();
    if (outline)
    {
        // The outline beams are the compacted pairs (those the element block holds), over the compacted vertices.
        std::unique_ptr<XqfxPolyOutline> compactor = xqfxPolyCompactOutline(ifs, vertices);
        zrf::ref<zrf::Array<unsigned int>> pairs = compactor ? compactor->indices() : nullptr;
        zrf::ref<zrf::Array<unsigned int>> sources = compactor ? compactor->perVertexOriginalIndices() : nullptr;
        auto triNode = [triNodes](unsigned int vertex) { return triNodes && vertex < triNodes->size() ? static_cast<int>((*triNodes)[vertex]) : -1; };
        // Two lookups lead from a compacted index to a node: with the sources {1,3,4}, index 2 is
        // display vertex 4, whose source node is appended. Both arrays come from the same
        // compactor, so sources is set whenever the compacted list is.
        auto appendOutline = [&](zrf::Array<unsigned int> const* compacted, size_t step) {
            for (size_t i = 0; compacted && i < compacted->size(); i += step) indexMap->AddGrow(triNode((*sources)[(*compacted)[i]]));
        };
        switch (mapping)
        {
        case XQFEM_RESMAPPING_NODES:
        // Outline beams have no faces, so face results take the same entries per node as nodal
        // results.
        case XQFEM_RESMAPPING_ELEMENT_FACE:
            for (size_t i = 0; sources.p() && i < sources->size(); ++i) indexMap->AddGrow(triNode((*sources)[i]));
            append(ifs->linesSourceNodeIndices.p(), 1);
            break;
        // One entry per beam, the node of its first vertex: the compacted pairs (2,0) (0,1) give
        // the nodes of compact vertices 2 and 0. For the outline the entries are node indices in
        // this mapping as well.
        case XQFEM_RESMAPPING_ELEMENT:
            appendOutline(pairs.p(), 2);
            append(ifs->linesSourceNodeIndices.p(), 2);
            break;
        // Two entries per beam, in the order of its connectivity.
        case XQFEM_RESMAPPING_ELEMENT_NODES:
            appendOutline(pairs.p(), 1);
            append(ifs->linesSourceNodeIndices.p(), 1);
            break;
        default:
            break;
        }
        return;
    }
    if (xqfxPolyForm(part, false) == XqfxPolyForm::Surface)
    {
        PartSurfaceElementGenerator generator(part);
        switch (mapping)
        {
        case XQFEM_RESMAPPING_NODES: generator.setNodeIndices(indexMap); break;
        case XQFEM_RESMAPPING_ELEMENT: generator.setElementIndices(indexMap); break;
        case XQFEM_RESMAPPING_ELEMENT_NODES: generator.setElementNodeIndices(indexMap); break;
        case XQFEM_RESMAPPING_ELEMENT_FACE:
            // The generator takes the elements for this mapping, and a part without a data part
            // has none; the map then stays empty.
            if (elements) generator.setElementSurfaceIndices(indexMap, elements);
            break;
        default: ZRF_FAIL_MSG("Unsupported result mapping"); break;
        }
        return;
    }
    switch (mapping)
    {
    case XQFEM_RESMAPPING_NODES:
        append(triNodes, 1);
        append(ifs->linesSourceNodeIndices.p(), 1);
        append(ifs->pointsSourceNodeIndices.p(), 1);
        break;
    case XQFEM_RESMAPPING_ELEMENT:
        append(ifs->trianglesSourceElementIndices.p(), 1);
        append(ifs->linesSourceElementIndices.p(), 1);
        append(ifs->pointsSourceElementIndices.p(), 1);
        break;
    case XQFEM_RESMAPPING_ELEMENT_NODES:
        // Positions within elements cannot be found without the element block, so the map stays
        // empty.
        if (!elements) break;
        if (triNodes && ifs->trianglesIndices() && ifs->trianglesSourceElementIndices.p())
            AddElementNodeMappings(indexMap, elements, *ifs->trianglesIndices(), 3, *triNodes, *ifs->trianglesSourceElementIndices);
        if (ifs->linesSourceNodeIndices.p() && ifs->linesIndices.p() && ifs->linesSourceElementIndices.p())
            AddElementNodeMappings(indexMap, elements, *ifs->linesIndices, 2, *ifs->linesSourceNodeIndices, *ifs->linesSourceElementIndices);
        if (ifs->pointsSourceNodeIndices.p() && ifs->pointsIndices.p() && ifs->pointsSourceElementIndices.p())
            AddElementNodeMappings(indexMap, elements, *ifs->pointsIndices, 1, *ifs->pointsSourceNodeIndices, *ifs->pointsSourceElementIndices);
        break;
    case XQFEM_RESMAPPING_ELEMENT_FACE:
        if (!elements || !ifs->trianglesSourceElementIndices.p() || !ifs->trianglesSourceElementSurfaceLocalIndices.p()) break;
        // The display data keeps each triangle's face: its block-wide index.
        for (size_t t = 0; t < ifs->trianglesSourceElementIndices->size() && t < ifs->trianglesSourceElementSurfaceLocalIndices->size(); ++t)
        {
            int const e = static_cast<int>((*ifs->trianglesSourceElementIndices)[t]);
            int const face = (*ifs->trianglesSourceElementSurfaceLocalIndices)[t];
            // Turns the element's local face into a block-wide one: with the element's faces
            // starting at 30, local face 4 gives 34. A local index at or above the element's face
            // count gives -1.
            indexMap->AddGrow(face < elements->GetNumElementSurfaces(e) ? elements->GetElementSurfaceStart(e) + face : -1);
        }
        break;
    default: ZRF_FAIL_MSG("Unsupported result mapping"); break;
    }
}

// Builds the property sets to be written for the case. Settings that the display computes
// automatically are replaced by the values currently in effect. Neither frameSet nor properties
// may be null, while null entries in the collection are skipped.
zrf::ref<zrf::PropertySetCollection> XQFxExport::CreatePolygonModelProperties(XQFrameSet* frameSet,
                                                                             zrf::PropertySetCollection const* properties)
{
    zrf::ref<zrf::PropertySetCollection> out(new zrf::PropertySetCollection);
    XQDatabase const* results = frameSet->GetDatabase();
    // Without a database or its metadata no result can be looked up, and the settings go out
    // unchanged.
    XQDatabaseMetaData const* metaData = results ? results->GetMetaData() : nullptr;
    // The result a property set names, searched in the given metadata list.
    auto findResult = [](zrf::PropertySet const& set, XQDataResultInfoINPArray const* infos, XQResultID* id) {
        zrf::Variant const value = set.value("context_result_id");
        // A set that names no result counts as not found, and id is left untouched.
        if (!value.isValid() || !infos) return false;
        int const wanted = value.getInt();
        for (int i = 0; i < infos->GetSize(); ++i)
        {
            XQDataResultInfo const* info = (*infos)[i];
            // The ID handed back combines the wanted result with its first section, or -1 when it
            // has no sections.
            if (!info || info->GetID() != wanted) continue;
            *id = XQResultID(wanted, info->m_sectionIDs.GetNumItems() > 0 ? info->m_sectionIDs[0] : -1);
            return true;
        }
        return false;
    };
    for (size_t i = 0; i < properties->count(); ++i)
    {
        zrf::PropertySet const* source = properties->propertySet(i);
        if (!source) continue;
        zrf::String const& type = source->classType();
        // Sets of these types are left out of the result altogether.
        if (type == "cutting_plane" || type == "isosurface" || type == "isovolume" || type == "set_selection") continue;
        // A set is copied only to change a value of it; the others are written as they are (a set may hold arrays
        // of many entries), the collection being only written.
        zrf::ref<zrf::PropertySet> copy;
        auto changed = [&copy, source]() {
            // Copies on the first call only, so that the second setValue of a pair changes the
            // same copy instead of starting over from the source.
            if (copy.isNull()) copy = new zrf::PropertySet(*source);
            return copy.p();
        };
        XQResultID id;
        if (type == "vector_settings" && metaData && findResult(*source, &metaData->m_vectorInfos, &id))
        {
            XQVectorSettings const* settings = frameSet->GetVectorSettings(id);
            // A scale the user fixed is already in the set; only an automatic one has to be
            // replaced by its current factor, together with the mode that makes the factor
            // absolute.
            if (settings && settings->IsAutoscalingEnabled())
            {
                changed()->setValue("scale_mode", zrf::Variant(zrf::String("absolute")));
                changed()->setValue("scale_factor", zrf::Variant(settings->GetCurrentAutoScaleFactor()));
            }
        }
        else if ((type == "color_mapper_filled_contours_uniform" || type == "color_mapper_continuous") && metaData &&
                 findResult(*source, &metaData->m_scalarInfos, &id))
        {
            XQScalarSettings const* settings = frameSet->GetScalarSettings(id);
            XQColorLegend const* legend = frameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, id);
            // The automatic range is taken from the legend, which holds the current limits;
            // without a legend the set keeps its own range.
            if (settings && legend && settings->GetAutoFullRange())
            {
                changed()->setValue("range_min", zrf::Variant(legend->GetRange().GetMin()));
                changed()->setValue("range_max", zrf::Variant(legend->GetRange().GetMax()));
            }
        }
        // An unchanged set goes in as the caller's own object, and the cast only satisfies the
        // parameter type. The returned collection is therefore for reading: changing a set through
        // it could change the source collection.
        out->addPropertySet(copy.notNull() ? copy.p() : const_cast<zrf::PropertySet*>(source));
    }
    return out;
}
