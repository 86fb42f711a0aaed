// Element (position) result step of XQFxExport.
#include "LibUnstructXQFx/XqfxExport/XQFxExport.h"
#include "LibUnstructXQFx/XqfxExport/XQFxExportNarrow.h"
#include "LibUnstructXQFx/XqfxExport/XQFxExportResultHelpers.h"

#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructGrid/Base/XQProgress.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Base/XQVectorFloat.h"
#include "LibUnstructGrid/Data/XQDataElementResult1D.h"
#include "LibUnstructGrid/Data/XQDataElementResult3D.h"
#include "LibUnstructGrid/Data/XQDataPartElementResult.h"
#include "LibUnstructGrid/Data/XQDataResultInfo.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxGeometryBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPositionResultValuesBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultBlock.h"

namespace xqfx_element_results_detail {

// Positions (and results) are global unless a list says otherwise.
template <typename List>
void GlobalFlags(XQDataPartElementResult const* data, int lists, List const* (XQDataPartElementResult::*get)(int) const,
                 bool* globalPositions, bool* globalResults, bool threeD)
{
    *globalPositions = true;
    *globalResults = true;
    // One list is enough to clear a flag for the whole block: with three lists of which only the
    // second is local, the positions count as not global. Null lists have no say, and with no
    // lists at all both flags stay true.
    for (int i = 0; i < lists; ++i)
    {
        List const* list = (data->*get)(i);
        if (!list) continue;
        if (list->GetLocalCoordinates()) *globalPositions = false;
        // The compile-time test keeps GetLocalResult out of the 1D instantiation, so the scalar
        // list type need not offer it.
        if constexpr (std::is_same_v<List, XQDataElementResult3D>)
        {
            if (threeD && list->GetLocalResult()) *globalResults = false;
        }
    }
}

} // namespace xqfx_element_results_detail

// Goes through the element results selected in the frame generator and, for each one, fills a
// result block with a state per frame and a values block per part. WriteElementResults writes the
// values blocks; the result block that lists their IDs follows once all its states are complete. A
// frame set without a generator has nothing to export.
bool XQFxExport::ExportElementResults(XQFxDatabase* database, XQFxGeometryBlock const* geometryBlock, XQFrameSet const* frameSet,
                                      int* valuesId, XQProgress* progress)
{
    namespace d = xqfx_element_results_detail;
    XQFrameGenerator const* generator = frameSet->GetGenerator();
    if (!generator) return true;
    XQResultIDArray const& ids = generator->GetElementResultIDs();
    XQDatabaseMetaData const* metaData = frameSet->GetDatabase()->GetMetaData();
    int const n = GetNumFrames(frameSet);
    for (int k = 0; k < ids.GetNumItems(); ++k)
    {
        XQResultID const id = ids.Get(k);
        // Unset entries are skipped, but k still counts them, because the parts' element results
        // are looked up with the same k.
        if (id.GetResultID() < 0) continue;
        XQDataResultInfo const* info = xqfx_export_detail::FindResultInfo(metaData->m_elementResultInfos, id.GetResultID());
        if (!info)
        {
            ZRF_LOG_ERROR(m_logger, "No meta data found for element result");
            return false;
        }
        bool readFailed = false;
        // A read failure is kept apart from a block that does not exist: the first ends the
        // export, the second leads to a new block below.
        zrf::ref<XQFxResultBlock> block = FindResultBlock(database, XQ_RESTYPE_ELEMENT, XQResultID(id.GetResultID(), -1), &readFailed);
        if (readFailed)
        {
            ZRF_LOG_ERROR(m_logger, "Error reading element result block");
            return false;
        }
        // An existing block is extended and keeps its ID and name; only a new one uses up a result
        // block ID.
        if (block.isNull())
        {
            block = new XQFxResultBlock(database, m_nextResultBlockId++);
            block->SetResultType(XQ_RESTYPE_ELEMENT);
            block->SetResultMapping(info->m_resultMapping);
            block->SetResultID(id);
            block->SetName(info->m_name);
        }
        bool const statesWritten = xqfx_export_detail::WriteResultStates(
            frameSet, n, block.p(), m_settings.visiblePartsOnly,
            [&](int f) { return FindGeometryState(geometryBlock, frameSet, f); },
            [&](XQFrame const* frame, XQFxGeometryState const* geometryState, XQPart const* part, XQFxResultState* state) {
                // A part may hold fewer results than the generator lists. It is passed over
                // without failing the export.
                if (part->GetNumElementResults() <= k) return true;
                XQPartElementResult const* result = part->GetElementResult(k);
                if (!result) return true;
                // A part without element values is left out rather than listed without a block.
                XQDataPartElementResult const* data = result->GetDataElementResultPart();
                if (data && data->GetNum1DResults() == 0 && data->GetNum3DResults() == 0) return true;
                // The ID is listed before its block is written. That is acceptable because a
                // failed write aborts the step, and the counter moves on only after success.
                state->m_valueBlockIDs.AddGrow(*valuesId);
                if (!WriteElementResults(database, result, *valuesId, xqfx_export_detail::GeometryPartOf(geometryState, frame, part).m_blockID, part)) return false;
                ++*valuesId;
                return true;
            },
            progress, 0);
        if (!statesWritten || !WriteValuesBlock(block.p())) return false;
        KeepWrittenBlock(block.p(), XQFX_BLOCK_RESULTS, block->GetID());
    }
    return true;
}

// Flattens the per-element lists of one part into a single block of positions and values. Missing
// data is an error here, so a result without a data part, which the caller lets through, makes the
// export fail.
bool XQFxExport::WriteElementResults(XQFxDatabase* database, XQPartElementResult const* elementResult, int valuesBlockId,
                                     int mapToBlockId, XQPart const* part)
{
    namespace d = xqfx_element_results_detail;
    XQDataPartElementResult const* data = elementResult ? elementResult->GetDataElementResultPart() : nullptr;
    if (!data)
    {
        ZRF_LOG_ERROR(m_logger, "Inconsistent data");
        return false;
    }
    // A part without any lists has no element values: the ID stays listed, no block is written.
    if (data->GetNum1DResults() == 0 && data->GetNum3DResults() == 0) return true;
    // Vectors take precedence: if a part holds both kinds, only the 3D lists are written.
    bool const threeD = data->GetNum3DResults() >= 1;
    int const lists = threeD ? data->GetNum3DResults() : data->GetNum1DResults();
    int const points = threeD ? data->GetNum3DResultPoints() : data->GetNum1DResultPoints();
    // List i belongs to element i, since the list index is stored with each value. A different
    // number of lists would tie values to the wrong elements.
    if (part->GetNumElements() != lists)
    {
        ZRF_LOG_ERROR(m_logger, "Mismatch between number of elements in the part and in the element result.");
        return false;
    }
    bool globalPositions = true;
    bool globalResults = true;
    if (threeD)
        d::GlobalFlags<XQDataElementResult3D>(data, lists, &XQDataPartElementResult::Get3DResult, &globalPositions, &globalResults, true);
    else
        d::GlobalFlags<XQDataElementResult1D>(data, lists, &XQDataPartElementResult::Get1DResult, &globalPositions, &globalResults, false);

    zrf::ref<XQFxPositionResultValuesBlock> block(new XQFxPositionResultValuesBlock(database, valuesBlockId));
    block->SetDimension(threeD ? 3 : 1);
    block->SetGlobalPositions(globalPositions);
    block->SetGlobalResults(globalResults);
    block->SetMapToBlockID(mapToBlockId);
    block->Allocate(points);
    // r counts points across all lists, while i stays the element index. Lists with 2, 0 and 3
    // results fill points 0 and 1 for element 0 and points 2 to 4 for element 2.
    int r = 0;
    if (threeD)
    {
        block->SetVectorColor(data->GetVectorColor());
        block->SetScalingFactor(XQFxNarrowToFloat(elementResult->GetScaleFactor()));
        for (int i = 0; i < lists; ++i)
        {
            XQDataElementResult3D const* list = data->Get3DResult(i);
            if (!list) continue;
            // The check against points keeps the writes within the allocated size if the lists
            // hold more results than the total reports.
            for (int j = 0; j < list->GetNumResults() && r < points; ++j, ++r)
            {
                block->SetPosition(r, XQFxExportNarrowVector(list->GetPosition(j)), i);
                block->Set3DResult(r, XQFxExportNarrowVector(list->GetResult(j)), i);
                block->SetVectorType(r, list->GetVectorType(j), i);
            }
        }
    }
    else
    {
        // Same walk as for vectors, but scalars have no vector color, scaling factor or vector
        // type to store.
        for (int i = 0; i < lists; ++i)
        {
            XQDataElementResult1D const* list = data->Get1DResult(i);
            if (!list) continue;
            for (int j = 0; j < list->GetNumResults() && r < points; ++j, ++r)
            {
                block->SetPosition(r, XQFxExportNarrowVector(list->GetPosition(j)), i);
                block->Set1DResult(r, XQFxNarrowToFloat(list->GetResult(j)), i);
            }
        }
    }
    return WriteValuesBlock(block.p());
}
