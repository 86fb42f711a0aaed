// Part and meta data look-ups shared by the result steps of XQFxExport.
#pragma once

#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructGrid/Base/XQProgress.h"
#include "LibUnstructGrid/Data/XQDataResultInfo.h"
#include "LibUnstructGrid/Data/XQDataResultInfoINPArray.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructXQFx/Xqfx/XQFxGeometryBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultBlock.h"

namespace xqfx_export_detail {

inline XQDataResultInfo const* FindResultInfo(XQDataResultInfoINPArray const& infos, int id)
{
    for (int i = 0; i < infos.GetSize(); ++i)
        if (infos[i] && infos[i]->GetID() == id) return infos[i];
    return nullptr;
}

// A part with nodes, and visible unless all parts are exported.
inline bool PartExported(XQPart const* part, bool visibleOnly)
{
    if (!part || part->GetNumNodes() <= 0) return false;
    if (!visibleOnly) return true;
    XQFrameSetPartAttributes const* attributes = part->GetPartAttributes();
    return attributes && attributes->GetPartAttributes().GetVisible();
}

// Block ID and type of the part's geometry in the state; -1 and Elements when the state does not list it.
inline XQFxGeometryPart GeometryPartOf(XQFxGeometryState const* state, XQFrame const* frame, XQPart const* part)
{
    XQDataState const* data = frame->GetDataState();
    int const model = data ? data->GetFEMModelIndex(part->GetID().GetFEMModelID()) : -1;
    if (model < 0 || model >= state->GetGeometryCountPerState()) return XQFxGeometryPart(part->GetID().GetPartID(), -1, XQFX_BLOCK_ELEMENTS);
    for (int i = 0; i < state->GetPartCount(model); ++i)
    {
        XQFxGeometryPart const entry = state->GetPart(model, i);
        if (entry.m_partID == part->GetID().GetPartID()) return entry;
    }
    return XQFxGeometryPart(part->GetID().GetPartID(), -1, XQFX_BLOCK_ELEMENTS);
}

// Adds a result state for each of the n frames the block does not list yet and passes every exported part of the
// frame to writePart(frame, geometryState, part, state), which returns false on a write error. geometryStateOf(f)
// is null when frame f has no geometry state; that fails the export.
template <typename Block, typename GeometryStateOf, typename WritePart>
bool WriteResultStates(XQFrameSet const* frameSet, int n, Block* block, bool visibleOnly, GeometryStateOf geometryStateOf,
                       WritePart writePart, XQProgress* progress, int progressOffset)
{
    for (int f = 0; f < n; ++f)
    {
        XQFrame const* frame = frameSet->GetFrame(f);
        XQFxGeometryState const* geometryState = geometryStateOf(f);
        if (!geometryState) return false;
        if (block->GetStateByID(frame->GetDataStateID())) continue;
        auto* state = new XQFxResultState(frame->GetDataStateID() >= 0 ? frame->GetDataStateID() : f + 1);
        block->AddState(state);
        for (int j = 0; j < frame->GetNumParts(); ++j)
        {
            XQPart const* part = frame->GetPart(j);
            if (PartExported(part, visibleOnly) && !writePart(frame, geometryState, part, state)) return false;
        }
        XQProgress::SafeUpdate(progress, progressOffset + f, 3 * n);
    }
    return true;
}

} // namespace xqfx_export_detail
