// Crinkle-cut cutting-plane results of XQFxExport: the whole faces of every element the plane passes through.
#include "LibUnstructXQFx/XqfxExport/XQFxExport.h"
#include "LibUnstructXQFx/XqfxExport/XQFxExportNarrow.h"
#include "LibUnstructXQFx/Xqfx/XQFxNarrow.h"

#include "LibCore/zrfArray.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQRealRange.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructXQFx/Xqfx/XQFxIndexedFaceSetBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxNodeBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultValuesBlock.h"

#include <vector>

// Writes the crinkle cut of one part as a triangle mesh, and its scalars as a separate values
// block. Both methods get their data from GetCrinkleCutGeometry with the part's elements and
// current nodes, one asking for vertices and the other for values, so the two outputs match only
// if the part and the extraction result are unchanged between the calls. The mesh goes out as a
// node block followed by an indexed face set under the same block ID. A part without elements or
// nodes still gets its blocks, just empty ones.
bool XQFxExport::WriteCrinkleCutFeatureExtractionGeometry(XQFxDatabase* database, XQPart const* part,
                                                          XQFeatureExtractionResult const* result, int blockId)
{
    std::vector<zrf::Vec3f> vertices;
    XQDataFEMElements const* elements = part && part->GetDataPart() ? part->GetDataPart()->GetElements() : nullptr;
    XQNodes const* nodes = part ? part->GetCurrentNodes() : nullptr;
    if (elements && nodes) result->GetCrinkleCutGeometry(elements, nodes, nullptr, &vertices, nullptr, nullptr);

    int const count = static_cast<int>(vertices.size());
    zrf::ref<XQFxNodeBlock> nodeBlock(new XQFxNodeBlock(database, blockId));
    if (count > 0)
    {
        nodeBlock->Allocate(count, false);
        // Vertices are moved by the result's matrix here because the node block receives final
        // positions; an identity matrix skips the work per point.
        bool const transform = !result->m_transformationMatrix.isIdentity();
        XQMatrix4 const matrix = XQZrfConvertApi::toXQMatrix4(result->m_transformationMatrix);
        for (zrf::Vec3f const& v : vertices)
        {
            XQVector p(v.x(), v.y(), v.z());
            if (transform) p.TransformPoint(matrix);
            nodeBlock->AddNode(XQFxExportNarrowVector(p), -1);
        }
    }
    if (!WriteValuesBlock(nodeBlock.p())) return false;

    zrf::ref<XQFxIndexedFaceSetBlock> faces(new XQFxIndexedFaceSetBlock(database, blockId));
    // The faces find their points through this ID, which is the node block written just above.
    faces->SetNodeBlockID(blockId);
    faces->SetPolygonNodeIDMapping(false);
    if (count > 0)
    {
        XQIntArray connects;
        XQIntArray starts;
        connects.Alloc(count, -1, true);
        starts.Alloc(count / 3, -1, true);
        // Triangles share no vertices, so the connectivity simply counts up: six vertices give
        // connects 0 to 5 and polygon starts 0 and 3.
        for (int i = 0; i < count; ++i) connects[i] = i;
        for (int t = 0; t < count / 3; ++t) starts[t] = 3 * t;
        faces->SetConnects(connects);
        faces->SetPolygonStart(starts);
    }
    if (!faces->WriteBlock())
    {
        ZRF_LOG_ERROR(m_logger, "Error writing the IFS block");
        return false;
    }
    return true;
}

// Writes one value per triangle for element-mapped scalars and one per vertex otherwise, in the
// order the extraction delivers them.
bool XQFxExport::WriteCrinkleCutFeatureExtraction1DResults(XQFxDatabase* database, XQPart const* part,
                                                           XQDataPartScalarResult const* scalarResult,
                                                           XQFeatureExtractionResult const* result, int valuesBlockId,
                                                           int mapToBlockId, XQRealRange const& legendRange)
{
    std::vector<double> values;
    XQDataFEMElements const* elements = part && part->GetDataPart() ? part->GetDataPart()->GetElements() : nullptr;
    XQNodes const* nodes = part ? part->GetCurrentNodes() : nullptr;
    if (elements && nodes) result->GetCrinkleCutGeometry(elements, nodes, scalarResult, nullptr, nullptr, &values);

    zrf::ref<XQFxResultValuesBlock> block(new XQFxResultValuesBlock(database, valuesBlockId));
    block->SetDimension(1);
    block->SetMapToBlockID(mapToBlockId);
    // The mapping comes from the result's own mapped scalar, not from scalarResult, so both must
    // use the same mapping.
    bool const perTriangle = result->m_mapScalarResult && result->m_mapScalarResult->GetResultMapping() == XQFEM_RESMAPPING_ELEMENT;
    int const count = static_cast<int>(perTriangle ? values.size() / 3 : values.size());
    if (count > 0)
    {
        block->Allocate(count, false, true);
        for (int i = 0; i < count; ++i)
        {
            // Element values are read at the first corner of each triangle: six values give two
            // results, taken from indices 0 and 3.
            double v = values[static_cast<size_t>(perTriangle ? 3 * i : i)];
            // The conversion to a legend-relative value happens in double, before narrowing to
            // float.
            if (m_settings.exportRelativeValues) v = legendRange.GetRelativeValue(v);
            block->SetResult(i, XQFxNarrowToFloat(v), -1);
        }
    }
    return WriteValuesBlock(block.p());
}
