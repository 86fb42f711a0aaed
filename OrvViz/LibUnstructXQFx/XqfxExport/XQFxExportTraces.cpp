// Precomputed particle traces of XQFxExport.
#include "LibUnstructXQFx/XqfxExport/XQFxExport.h"
#include "LibUnstructXQFx/XqfxExport/XQFxExportNarrow.h"

#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOParticleTrace.h"
#include "LibUnstructDisplay/XQOParticleTraceDisplay.h"
#include "LibUnstructGrid/Base/XQFloatRange.h"
#include "LibUnstructGrid/Base/XQProgress.h"
#include "LibUnstructGrid/Derived/XQParticleTraceData.h"
#include "LibUnstructGrid/Derived/XQParticleTraceParameters.h"
#include "LibUnstructXQFx/Xqfx/XQFxNodeBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedParticleTraceGroupBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultValuesBlock.h"

namespace {

// A values block of dimension 1 holding the values as floats.
zrf::ref<XQFxResultValuesBlock> xqfxTraceValues(XQFxDatabase* database, int id, XQRealArray const* values)
{
    // Null or empty values still give a block, with its dimension set and no results, so the
    // caller can write it under the ID it has recorded.
    zrf::ref<XQFxResultValuesBlock> block(new XQFxResultValuesBlock(database, id));
    block->SetDimension(1);
    if (values && values->GetNumItems() > 0)
    {
        block->Allocate(values->GetNumItems(), false, false);
        for (int i = 0; i < values->GetNumItems(); ++i) block->AddResult(XQFxNarrowToFloat((*values)[i]), -1);
    }
    return block;
}

} // namespace

// Writes each shown group as one group block whose trace records hold the IDs of separately
// written blocks: positions, time stamps and, where present, mapped scalars. The group block goes
// last, once its records are filled. A failed write returns false at once, and blocks written
// before it are not undone here.
bool XQFxExport::ExportParticleTraces(XQFxDatabase* database, XQFrameSet* frameSet, int caseId, XQProgress* progress)
{
    XQParticleTraceManager const* manager = frameSet->GetParticleTraceManager();
    // Without groups the export succeeds before the single-frame check below, so a set of several
    // frames fails there only if it has trace groups.
    if (!manager || manager->GetNumGroups() == 0) return true;
    XQProgress::SafeSetMessage(progress, L"Exporting particle traces...");
    // Both counters run in locals and go back to the members after the last group, so a failure
    // leaves the members unadvanced. m_nextPrecomputedItemBlockId is advanced directly.
    int geomBase = m_nextGeometryBlockId;
    int valuesId = m_nextResultValuesBlockId;
    frameSet->UpdateParticleTraces(-1, false, progress);
    if (frameSet->GetNumFrames() != 1)
    {
        ZRF_LOG_ERROR(m_logger, "Particle trace export only supported for single frame configurations");
        return false;
    }
    XQFrame const* frame = frameSet->GetFrame(0);
    // Index in the frame of the current group's first trace, counted over hidden groups too. With
    // a hidden group of 2 traces before a shown one of 3, the shown group reads frame traces 2 to
    // 4.
    int traceBase = 0;
    for (int g = 0; g < manager->GetNumGroups(); ++g)
    {
        XQParticleTraceGroup const* group = manager->GetGroup(g);
        if (!group) continue;
        int const n = group->GetNumTraces();
        if (group->GetAttributes().GetShowTrace())
        {
            zrf::ref<XQFxPrecomputedParticleTraceGroupBlock> block(
                new XQFxPrecomputedParticleTraceGroupBlock(database, m_nextPrecomputedItemBlockId++));
            block->SetCaseID(caseId);
            block->SetGroupID(group->GetID());
            block->SetVectorResultId(group->GetVectorID().GetResultID());
            block->SetMapScalarResultId(group->GetMapScalarID().GetResultID());
            for (int t = 0; t < n; ++t)
            {
                auto* record = new XQFxPrecomputedParticleTraceGroupTrace();
                block->AddTrace(record);
                // A missing frame, trace or data leaves data null. The record is still added, with
                // empty positions and times, which keeps its index equal to the trace index in the
                // group.
                XQDisplayParticleTrace const* trace = frame ? frame->GetParticleTrace(traceBase + t) : nullptr;
                XQParticleTraceData const* data = trace ? trace->GetData() : nullptr;

                // Position blocks are numbered by trace: with geomBase 20 and n 3 they get 20, 21
                // and 22, and the next shown group starts at 23.
                zrf::ref<XQFxNodeBlock> positions(new XQFxNodeBlock(database, geomBase + t));
                record->m_positionsBlockID = geomBase + t;
                if (data && data->GetPositionArray().GetNumItems() > 0) positions->SetNodes(XQFxExportNarrowVectors(data->GetPositionArray()), nullptr);
                if (!WriteValuesBlock(positions.p())) return false;
                positions->FreeBlock();

                zrf::ref<XQFxResultValuesBlock> times = xqfxTraceValues(database, valuesId, data ? data->GetTimeArray() : nullptr);
                record->m_timeStampsBlockID = valuesId;
                if (!WriteValuesBlock(times.p())) return false;

                XQRealArray const* scalars = data ? data->GetMapScalarArray() : nullptr;
                // A trace takes one values ID for its times and a second only if it has scalars.
                // From 10, a trace with scalars uses 10 and 11, a following one without uses 12,
                // and 13 is next.
                if (scalars)
                {
                    zrf::ref<XQFxResultValuesBlock> mapped = xqfxTraceValues(database, valuesId + 1, scalars);
                    record->m_mapScalarsBlockID = valuesId + 1;
                    if (m_settings.exportRelativeValues)
                    {
                        // Non-null scalars imply a non-null trace, so it can be dereferenced here.
                        // Without a legend the values stay absolute.
                        XQColorLegend const* legend =
                            frameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, trace->GetComputedParameters().GetMapScalarID());
                        if (legend)
                            mapped->MakeRelativeScalarResults(XQFloatRange(XQFxNarrowToFloat(legend->GetRange().GetMin()),
                                                                           XQFxNarrowToFloat(legend->GetRange().GetMax())));
                    }
                    if (!WriteValuesBlock(mapped.p())) return false;
                    valuesId += 2;
                }
                else
                {
                    ++valuesId;
                }
            }
            if (!WriteValuesBlock(block.p())) return false;
            geomBase += n;
        }
        traceBase += n;
    }
    m_nextGeometryBlockId = geomBase;
    m_nextResultValuesBlockId = valuesId;
    return true;
}
