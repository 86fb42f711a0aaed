// Displacements of polygon-model parts whose elements are drawn expanded (beams shown as solids).
#include "LibUnstructXQFx/XqfxExport/XQFxExport.h"
#include "LibUnstructXQFx/XqfxExport/XQFxExportNarrow.h"

#include "LibCore/zrfArray.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOVizPartBundle.h"
#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Base/XQVectorFloat.h"
#include "LibUnstructGrid/Base/XQVectorFloatArray.h"
#include "LibUnstructGrid/Data/XQDataDisplacements.h"
#include "LibUnstructGrid/Data/XQDataPartDisplacements.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultValuesBlock.h"

namespace xqfx_expanded_displacements_detail {

// The largest finite float, stored in all three components of an entry whose source node cannot be
// resolved, so the entry keeps its place in the array.
constexpr float kUndefined = 3.4028234663852886e38f;

XQVectorFloat Undefined()
{
    return XQVectorFloat(kUndefined, kUndefined, kUndefined);
}

} // namespace xqfx_expanded_displacements_detail

// Writes positions, not offsets: each result is where a vertex of the polygon model lies after
// displacement. Triangle vertices of an expanded element lie off their source node, so they are
// moved by that node's shift, while line and point vertices take the displaced node position
// itself. Fails when part data or displaced nodes are missing, when rescaling fails, or when the
// block rejects or cannot write the values.
bool XQFxExport::WritePolygonModeDisplacementResultsForExpandedElementsPart(XQFxDatabase* database, XQPart const* part,
                                                                            XQDataPartDisplacements const* displacements,
                                                                            int valuesBlockId, int mapToBlockId,
                                                                            XQNodes const* undisplacedNodes)
{
    namespace d = xqfx_expanded_displacements_detail;
    XQVizDataIFS const* indexData = part ? part->GetVizDataIFS() : nullptr;
    XQVizDataVertices const* vertices = part ? part->GetVizDataVertices() : nullptr;
    XQNodes const* current = part ? part->GetCurrentNodes() : nullptr;
    if (!indexData || !vertices || !current || !displacements || !displacements->GetNodes())
    {
        ZRF_LOG_ERROR(m_logger, "Inconsistent data");
        return false;
    }
    XQDataPartDisplacements copy;
    XQNodes const* displaced = displacements->GetNodes();
    // Displacements scaled for display are brought back to factor 1 on a copy, because the input
    // is const. The copy is declared outside this branch since the displaced pointer refers into
    // it until the loops are done.
    if (!m_settings.exportScaledDisplacements && !XQFeq(displacements->GetCurrentScaleFactor(), 1.0, 1e-12))
    {
        if (!copy.Copy(*displacements)) return false;
        XQDataDisplacements::ScaleDisplacementPart(&copy, 1.0, undisplacedNodes, nullptr);
        displaced = copy.GetNodes();
        if (!displaced) return false;
    }

    // Same node order as the polygon-model node block: triangle vertices, then line and point vertices.
    zrf::Array<unsigned int> const* triNodes = indexData->trianglesSourceNodeIndices.p();
    zrf::Array<zrf::Vector3<float>> const* triVertices = vertices->trianglesVertexArray();
    zrf::Array<unsigned int> const* lineNodes = indexData->linesSourceNodeIndices.p();
    zrf::Array<unsigned int> const* pointNodes = indexData->pointsSourceNodeIndices.p();
    // The vertex array sets the count, not the source index array. If there are 9 vertices but 6
    // source indices, the last three get index -1 below and are written as undefined.
    size_t const triangles = triNodes && triVertices ? triVertices->size() : 0;
    size_t const lines = lineNodes ? lineNodes->size() : 0;
    size_t const points = pointNodes ? pointNodes->size() : 0;

    XQVectorFloatArray out;
    out.Alloc(static_cast<int>(triangles + lines + points), -1, true);
    int r = 0;
    // The output position r runs on through all three lists and also advances past undefined
    // entries, so entry r stays matched to node r of the block the values map to.
    for (size_t i = 0; i < triangles; ++i, ++r)
    {
        int const k = i < triNodes->size() ? static_cast<int>((*triNodes)[i]) : -1;
        if (!displaced->IsValidNodeIdx(k) || !current->IsValidNodeIdx(k))
        {
            out[r] = d::Undefined();
            continue;
        }
        zrf::Vector3<float> const& v = (*triVertices)[i];
        XQVector const& moved = displaced->GetNodeCoordinates(k);
        XQVector const& shown = current->GetNodeCoordinates(k);
        // The vertex keeps its offset from its node. With a vertex at x 10.5, its node shown at 10
        // and displaced to 12, the result is 10.5 + 12 - 10 = 12.5.
        out[r] = XQFxExportNarrowVector(XQVector(v.x() + moved.x - shown.x, v.y() + moved.y - shown.y, v.z() + moved.z - shown.z));
    }
    for (zrf::Array<unsigned int> const* list : {lineNodes, pointNodes})
    {
        for (size_t i = 0; list && i < list->size(); ++i, ++r)
        {
            int const k = static_cast<int>((*list)[i]);
            // The shown position plays no part for lines and points, so only the displaced nodes
            // need to hold the index.
            if (!displaced->IsValidNodeIdx(k))
            {
                out[r] = d::Undefined();
                continue;
            }
            XQVector const& moved = displaced->GetNodeCoordinates(k);
            out[r] = XQFxExportNarrowVector(moved);
        }
    }

    zrf::ref<XQFxResultValuesBlock> block(new XQFxResultValuesBlock(database, valuesBlockId));
    block->SetDimension(3);
    block->SetMapToBlockID(mapToBlockId);
    if (!block->SetResults(out, nullptr)) return false;
    return WriteValuesBlock(block.p());
}
