// Geometry, textures, state info, geometry info, sets and 2D plots of XQFxExport.
#include "LibUnstructXQFx/XqfxExport/XQFxExport.h"
#include "LibUnstructXQFx/XqfxExport/XQFxExportNarrow.h"

#include "LibCore/zrfPropertySet.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructGrid/Base/XQImageCollection.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQProgress.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Data/XQDataFEMModel.h"
#include "LibUnstructGrid/Data/XQDataSet.h"
#include "LibUnstructGrid/Data/XQDataSetInfo.h"
#include "LibUnstructGrid/Data/XQDataSetManager.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Data/XQDataStateInfo.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQDataInterface.h"
#include "LibUnstructGrid/Data/XQFEMSetSpec.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructXQFx/Properties/XQFxPC_PartSettings.h"
#include "LibUnstructXQFx/Xqfx/XQFx2DPlotDataBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxElementBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxGeometryBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxGeometryInfoBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxIndexedFaceSetBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxNodeBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxSetBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxStateInfoBlock.h"

#include <algorithm>
#include <cfloat>
#include <map>
#include <utility>
#include <vector>

namespace {

// A null part or one without nodes is never exported, whatever the settings. When only visible
// parts are wanted, a part without attributes counts as hidden; otherwise the attributes are not
// looked at.
bool xqfxGeomPartShown(XQPart const* part, bool visibleOnly)
{
    if (!part || part->GetNumNodes() <= 0) return false;
    if (!visibleOnly) return true;
    XQFrameSetPartAttributes const* attributes = part->GetPartAttributes();
    return attributes && attributes->GetPartAttributes().GetVisible();
}

// Null part entries are skipped, and a null geometry ends the loop at once, so it gives false.
bool xqfxGeomHasPart(XQDataFEMGeometryInfo const* geometry, int partId)
{
    for (int p = 0; geometry && p < geometry->m_partInfos.GetSize(); ++p)
    {
        if (geometry->m_partInfos[p] && geometry->m_partInfos[p]->m_id == partId) return true;
    }
    return false;
}

// The part must not be null. Without attributes the style falls back to surface, so such a part is
// never treated as an outline.
XQDrawStyle xqfxGeomDrawStyle(XQPart const* part)
{
    XQFrameSetPartAttributes const* attributes = part->GetPartAttributes();
    return attributes ? attributes->GetPartAttributes().GetDrawStyle() : XQ_DRAWSTYLE_SURFACE;
}

// A state of the given ID with the geometry groups of another.
XQFxGeometryState* xqfxGeomCopyState(XQFxGeometryState const& source, int stateId)
{
    // The state is returned as a raw pointer, and the callers pass it straight to AddState. The
    // part lists refer to blocks by ID, so the copy points to the same node and element blocks and
    // no geometry is written twice.
    auto* state = new XQFxGeometryState(stateId, source.GetGeometryCountPerState());
    for (int g = 0; g < source.GetGeometryCountPerState(); ++g)
    {
        state->SetAPIGeometryID(g, source.GetAPIGeometryID(g));
        state->SetGeometryParts(g, source.GetGeometryParts(g));
    }
    return state;
}

// Widens the bytes of the half-open range from first to last into integers, with the output
// starting at 0. For first 2 and last 5 the output holds three entries, taken from positions 2, 3
// and 4.
void xqfxGeomCopyBytes(XQIntArray* out, std::vector<unsigned char> const& values, size_t first, size_t last)
{
    out->Alloc(static_cast<int>(last - first), -1, true);
    for (size_t i = first; i < last; ++i) (*out)[static_cast<int>(i - first)] = values[i];
}

} // namespace

// Mode shape frames count as one frame, so the loops over geometry and state info visit frame 0
// alone in that case.
int XQFxExport::GetNumFrames(XQFrameSet const* frameSet) const
{
    XQFrameGenerator const* generator = frameSet->GetGenerator();
    if (generator && generator->GetNumModeShapeFrames() > 0) return 1;
    return frameSet->GetNumFrames();
}

XQFrame* XQFxExport::GetFrame(XQFrameSet* frameSet, int index)
{
    return frameSet->GetFrame(index);
}

XQFrame const* XQFxExport::GetFrame(XQFrameSet const* frameSet, int index) const
{
    return frameSet->GetFrame(index);
}

// Gives null for a frame without a data state, so that its state ID is not looked up in the block.
XQFxGeometryState* XQFxExport::GetGeometryState(XQFxGeometryBlock const* block, XQFrame const* frame) const
{
    if (!frame || !frame->GetDataState()) return nullptr;
    return block->GetStateByID(frame->GetDataStateID());
}

// Needs both the part's vector attribute and at least one vector result in the generator; the
// attribute alone is not enough. ExportGeometry uses this to keep outline parts with vectors out
// of the polygon model.
bool XQFxExport::PartShowsVectorsWithVectorResult(XQFrameSet const* frameSet, XQPart const* part) const
{
    XQFrameGenerator const* generator = frameSet->GetGenerator();
    XQFrameSetPartAttributes const* attributes = part->GetPartAttributes();
    return attributes && attributes->GetPartAttributes().GetVectors() && generator &&
           generator->GetVectorResultIDs().GetNumItems() > 0;
}

// One part that is not drawn as outline, has no attributes or shows vectors is enough to turn this
// off for the whole frame set. Hidden parts are tested as well, and a frame set without parts
// passes.
bool XQFxExport::GetExportOutlineModelAsBeams(XQFrameSet const* frameSet) const
{
    if (!m_settings.exportPolygonModel || !m_settings.exportOutlineModelAsBeams) return false;
    XQFrameGenerator const* generator = frameSet->GetGenerator();
    bool const vectorResult = generator && generator->GetVectorResultIDs().GetNumItems() > 0;
    for (int j = 0; j < frameSet->GetNumParts(); ++j)
    {
        XQFrameSetPartAttributes const* attributes = frameSet->GetPartAttributes(j);
        if (!attributes || attributes->GetPartAttributes().GetDrawStyle() != XQ_DRAWSTYLE_OUTLINE) return false;
        if (attributes->GetPartAttributes().GetVectors() && vectorResult) return false;
    }
    return true;
}

// The type follows from the node count alone, so 4 nodes always mean a quad here. Counts outside
// the list, such as 5 or 7, give the unknown type.
int XQFxExport::GetElementType(int nodeCount) const
{
    switch (nodeCount)
    {
    case 1: return XQFEM_POINT;
    case 2: return XQFEM_BEAMS;
    case 3: return XQFEM_TRIANGLES;
    case 4: return XQFEM_QUADS;
    case 6: return XQFEM_TRIANGLES_6;
    case 8: return XQFEM_QUADS_8;
    default: return XQFEM_UNKNOWN;
    }
}

// The key is geometry ID and part ID without the model ID, as in ExportGeometry. With geometry per
// state, the entry is overwritten each time the part is written, so the result is the latest
// block. The result is -1 for a part not yet written.
int XQFxExport::FindAlreadyExportedPartBlockID(XQPart const* part) const
{
    XQPartInstanceID const& id = part->GetID();
    auto const found = m_partBlockIds.find(XQPartID(id.GetGeometryID(), id.GetPartID()));
    return found == m_partBlockIds.end() ? -1 : found->second.blockId;
}

// Walks the frames and adds a geometry state only where the display data changes, writing the node
// and element blocks of each part under one common block number. Parts already written are
// referenced again unless geometry is kept per state. The caller's geometry block is filled here
// but not written. A failed part write ends the export with false, leaving the next free block
// number unchanged.
bool XQFxExport::ExportGeometry(XQFxDatabase* database, XQFxGeometryBlock* geometryBlock, XQFrameSet const* frameSet,
                                XQProgress* progress)
{
    if (!database)
    {
        ZRF_LOG_ERROR(m_logger, "No database associated with the frameset");
        return false;
    }
    XQProgress::SafeUpdate(progress, 0);
    // With geometry per state, the reuse of known part blocks further down is switched off, so
    // each newly added state gets blocks of its own.
    bool const perState = GeometryPerState(frameSet);
    int blockNo = m_nextGeometryBlockId;
    // Counts on over frames and models when geometry is per state. Two models over three newly
    // written states get the IDs 0 to 5, so no two states in this call share a geometry ID.
    int apiId = 0;
    int const n = GetNumFrames(frameSet);
    // A block with a single state gives it to every state ID. Once it holds more, frames that showed the display
    // data of the frame before them, and the states written earlier over a single state, need states of their own.
    XQFxGeometryState const* earlierSingle = geometryBlock->GetNumStates() == 1 ? geometryBlock->GetState(0) : nullptr;
    std::vector<std::pair<int, XQFxGeometryState const*>> sharing;
    XQFxGeometryState const* previousState = nullptr;
    // Gives each waiting frame a copy of the state it shares. If frames 0 and 1 show the same data
    // and frame 2 differs, frame 1 waits until frame 2 arrives and then gets a copy of state 0. If
    // no frame differs, the list is dropped at the end unless geometry is per state.
    auto addSharing = [&]() {
        for (auto const& [id, shared] : sharing)
            if (!geometryBlock->HasStateWithID(id)) geometryBlock->AddState(xqfxGeomCopyState(*shared, id));
        sharing.clear();
    };
    for (int i = 0; i < n; ++i)
    {
        XQFrame const* frame = frameSet->GetFrame(i);
        XQFrame const* previous = i > 0 ? frameSet->GetFrame(i - 1) : nullptr;
        XQDataState const* state = frame ? frame->GetDataState() : nullptr;
        if (!frame || !state)
        {
            // Forgets the last state, so that a frame after this gap is not tied to the geometry
            // from before it.
            previousState = nullptr;
            XQProgress::SafeUpdate(progress, i, n);
            continue;
        }
        if (previous)
        {
            // Equality is by pointer: two parts match when both frames hold the very same display
            // objects, and equal contents in separate objects count as a change. Parts that would
            // not be exported are passed over, so a change in a hidden part does not force a new
            // state when only visible parts are written.
            bool same = true;
            for (int j = 0; j < frame->GetNumParts() && same; ++j)
            {
                XQPart const* part = frame->GetPart(j);
                if (!xqfxGeomPartShown(part, m_settings.visiblePartsOnly)) continue;
                XQPart const* before = j < previous->GetNumParts() ? previous->GetPart(j) : nullptr;
                same = before && before->GetVizDataIFS() == part->GetVizDataIFS() &&
                       before->GetVizDataVertices() == part->GetVizDataVertices();
            }
            if (same)
            {
                if (previousState) sharing.emplace_back(frame->GetDataStateID(), previousState);
                XQProgress::SafeUpdate(progress, i, n);
                continue;
            }
        }
        int const stateId = frame->GetDataStateID();
        // A state the database already holds (written by an earlier case, or by an earlier frame of this one) is
        // referenced: a second state of the same ID would make the database unreadable.
        if (geometryBlock->HasStateWithID(stateId))
        {
            // The existing state becomes the one that following identical frames share, just as a
            // newly written one would.
            previousState = geometryBlock->GetStateByID(stateId);
            XQProgress::SafeUpdate(progress, i, n);
            continue;
        }
        // Has to run before the new state is added, so that the states of the waiting frames come
        // ahead of it in the block, in frame order.
        addSharing();
        // One geometry group is reserved per FEM model, and the model index is used as the group
        // index from here on. The state is added to the block while still empty and filled through
        // the pointer.
        auto* geometryState = new XQFxGeometryState(stateId, state->GetNumFEMModels());
        geometryBlock->AddState(geometryState);
        previousState = geometryState;
        for (int k = 0; k < state->GetNumFEMModels(); ++k)
        {
            XQDataFEMModel const* model = state->GetFEMModel(k);
            if (!model || !model->GetGeometry()) continue;
            geometryState->SetAPIGeometryID(k, perState ? apiId++ : model->GetGeometry()->GetID());
        }
        for (int j = 0; j < frame->GetNumParts(); ++j)
        {
            XQPart const* part = frame->GetPart(j);
            if (!xqfxGeomPartShown(part, m_settings.visiblePartsOnly)) continue;
            XQPartInstanceID const& pid = part->GetID();
            int const modelIndex = state->GetFEMModelIndex(pid.GetFEMModelID());
            // A part whose model is not in this data state has no group to go into, so it is left
            // out without an error.
            if (modelIndex < 0 || modelIndex >= state->GetNumFEMModels()) continue;
            XQPartID const key(pid.GetGeometryID(), pid.GetPartID());
            auto const known = m_partBlockIds.find(key);
            // The part was written before, in this call or an earlier one, and its blocks hold for
            // this state too. The state only records the old block number together with its type,
            // which tells an element block from a face set.
            if (!perState && known != m_partBlockIds.end() && known->second.blockId >= 0)
            {
                geometryState->AddGeometryPart(modelIndex, XQFxGeometryPart(pid.GetPartID(), known->second.blockId, known->second.blockType));
                // The number moves on although no block was written, so block numbers can have
                // gaps. Code using them must go by the recorded IDs and not count upwards.
                ++blockNo;
                continue;
            }
            XQDataFEMPart const* femPart = part->GetDataPart();
            // The polygon model applies only to parts with elements. An outline part that shows
            // vectors is written with its full nodes and elements instead, as are parts without
            // elements, which take the face set route if they have one.
            if (m_settings.exportPolygonModel && femPart && femPart->GetNumElements() > 0 &&
                !(xqfxGeomDrawStyle(part) == XQ_DRAWSTYLE_OUTLINE && PartShowsVectorsWithVectorResult(frameSet, part)))
            {
                bool const outline = xqfxGeomDrawStyle(part) == XQ_DRAWSTYLE_OUTLINE;
                XQNodes const* nodes = femPart->GetNodes();
                if (!WritePolygonModelNodes(database, part, part->GetVizDataVertices(), part->GetVizDataIFS(), blockNo,
                                            nodes ? nodes->GetIDArray() : nullptr, nullptr, outline))
                {
                    ZRF_LOG_ERROR(m_logger, "Error writing nodes to XQFx file");
                    return false;
                }
                // Uses the number of the node block just written, which ties the two blocks
                // together. The part is entered in the state and in the map only after both writes
                // succeed, so neither can name a block that failed.
                if (!WritePolygonModelElements(database, part, blockNo, outline)) return false;
                geometryState->AddGeometryPart(modelIndex, XQFxGeometryPart(pid.GetPartID(), blockNo, XQFX_BLOCK_ELEMENTS));
                // Later frames and later calls find the part through this entry, and so does
                // FindAlreadyExportedPartBlockID. With geometry per state it replaces the entry of
                // the state before.
                m_partBlockIds[key] = PartBlock{blockNo, XQFX_BLOCK_ELEMENTS};
                ++blockNo;
                continue;
            }
            // No number is used up here, as nothing has been written for the part yet.
            if (!femPart) continue;
            if (!WriteNodes(database, femPart->GetNodes(), blockNo, nullptr, nullptr))
            {
                ZRF_LOG_ERROR(m_logger, "Error writing nodes to XQFx file");
                return false;
            }
            XQFxBlockType blockType = XQFX_BLOCK_ELEMENTS;
            // A face set is used only when there are no elements. A part with neither goes on to
            // the element writer, where a missing element type array leads to the "No data" error
            // and ends the export.
            if (femPart->GetNumElements() <= 0 && femPart->GetIFS())
            {
                blockType = XQFX_BLOCK_INDEXED_FACE_SET;
                if (!WriteIndexedFaceSet(database, femPart->GetIFS(), blockNo, nullptr))
                {
                    ZRF_LOG_ERROR(m_logger, "Error writing indexed face set to XQFx file");
                    return false;
                }
            }
            else if (!WriteElementsGrouped(database, femPart, blockNo))
            {
                ZRF_LOG_ERROR(m_logger, "Error writing elements to XQFx file");
                return false;
            }
            geometryState->AddGeometryPart(modelIndex, XQFxGeometryPart(pid.GetPartID(), blockNo, blockType));
            m_partBlockIds[key] = PartBlock{blockNo, blockType};
            ++blockNo;
        }
        XQProgress::SafeUpdate(progress, i, n);
    }
    // Geometry per state lists every frame's state; so does a block that holds more than one state.
    if (perState || geometryBlock->GetNumStates() > 1) addSharing();
    // The earlier single state stood for all state IDs, which ends once a second state exists. If
    // an earlier case listed states 1, 2 and 3 over the single state 1 and this one adds state 7,
    // states 2 and 3 each get a copy of state 1 here. The listed IDs come from the state info
    // block; one that is newly created has none, and nothing is added.
    if (earlierSingle && geometryBlock->GetNumStates() > 1)
    {
        zrf::ref<XQFxBlock> held(GetSingleBlock(database, XQFX_BLOCK_STATE_INFO, m_stateInfoBlock.p()));
        auto const* listed = static_cast<XQFxStateInfoBlock const*>(held.p());
        for (int s = 0; listed && s < listed->GetNumStates(); ++s)
        {
            int const id = listed->GetStateInfo(s)->m_stateID;
            if (!geometryBlock->HasStateWithID(id)) geometryBlock->AddState(xqfxGeomCopyState(*earlierSingle, id));
        }
    }
    // Stored only on success, so the next case continues after the blocks written here.
    m_nextGeometryBlockId = blockNo;
    XQProgress::SafeUpdate(progress, 100);
    return true;
}

// Null nodes still produce a block, only an empty one, so that an element block with the same ID
// has its node block. Mask and matrix are both optional.
bool XQFxExport::WriteNodes(XQFxDatabase* database, XQNodes const* nodes, int blockId, XQIntArray const* nodeMask, XQMatrix4* matrix)
{
    zrf::ref<XQFxNodeBlock> block(new XQFxNodeBlock(database, blockId));
    if (nodes)
    {
        XQIntArray const* ids = nodes->GetIDArray();
        // Transformed in double precision, then narrowed to the stored floats.
        auto position = [&](int i) {
            XQVector p = nodes->GetNodeCoordinates(i);
            if (matrix) p.TransformPoint(*matrix);
            return XQFxExportNarrowVector(p);
        };
        // A mask without entries counts as no mask, so all nodes are written. A mask whose entries
        // are all negative keeps nothing and leaves the block empty.
        if (nodeMask && nodeMask->GetNumItems() > 0)
        {
            int count = 0;
            // Only the sign of a mask entry matters here. The mask {0, -1, 1} gives a count of 2
            // and writes nodes 0 and 2, which become entries 0 and 1 of the block.
            for (int i = 0; i < nodeMask->GetNumItems(); ++i) count += (*nodeMask)[i] >= 0 ? 1 : 0;
            if (count > 0)
            {
                block->Allocate(count, ids != nullptr);
                // Kept nodes move together without gaps, so connectivity that refers to them has
                // to be renumbered in the same way. Nodes without an ID array get the ID -1.
                for (int i = 0; i < nodeMask->GetNumItems() && i < nodes->GetNumNodes(); ++i)
                    if ((*nodeMask)[i] >= 0) block->AddNode(position(i), ids ? (*ids)[i] : -1);
            }
        }
        else if (nodes->GetNumNodes() > 0 && nodes->GetNodeArray())
        {
            XQVectorFloatArray positions;
            positions.Alloc(nodes->GetNumNodes(), -1, true);
            for (int i = 0; i < nodes->GetNumNodes(); ++i) positions[i] = position(i);
            block->SetNodes(positions, ids);
        }
    }
    if (!block->WriteBlock())
    {
        ZRF_LOG_ERROR(m_logger, "File write error");
        return false;
    }
    return true;
}

// A missing face set is not an error: nothing is written and the result is true. The block refers
// to the node block of the same ID, so nodes and faces must be written under one number.
bool XQFxExport::WriteIndexedFaceSet(XQFxDatabase* database, XQIFS const* faceSet, int blockId, XQIntArray const* nodeMap)
{
    if (!faceSet) return true;
    zrf::ref<XQFxIndexedFaceSetBlock> block(new XQFxIndexedFaceSetBlock(database, blockId));
    block->SetNodeBlockID(blockId);
    // Connectivity holds positions in the node block rather than node IDs.
    block->SetPolygonNodeIDMapping(false);
    XQIntArray connects = faceSet->GetConnects();
    if (nodeMap)
    {
        for (int i = 0; i < connects.GetNumItems(); ++i)
        {
            int const c = connects[i];
            // Negative entries stay negative as -1, and indices beyond the map also become -1.
            // With the map {0, -1, 1}, the connectivity 2, 1, -1, 7 turns into 1, -1, -1, -1.
            connects[i] = c >= 0 && c < nodeMap->GetNumItems() ? (*nodeMap)[c] : -1;
        }
    }
    block->SetConnects(connects);
    // The polygon starts are passed on unchanged. Renumbering the nodes does not disturb them,
    // because it replaces entries one for one and keeps the length of the connectivity.
    if (faceSet->GetPolygonStart()) block->SetPolygonStart(*faceSet->GetPolygonStart());
    if (!block->WriteBlock())
    {
        ZRF_LOG_ERROR(m_logger, "Error writing the IFS block");
        return false;
    }
    return true;
}

namespace {

// One group of elements of a type, from the given element indices, connectivity as node indices.
XQFxElementBlockGroup* xqfxGeomMakeGroup(XQDataFEMElements const* elements, XQFEMElementType type, std::vector<int> const& indices,
                                         bool withIndices)
{
    // The callers hand the group to AddElementGroup after adding the expansion data.
    auto* group = new XQFxElementBlockGroup();
    group->m_elementType = type;
    group->m_numElements = static_cast<int>(indices.size());
    // Elements of a group may differ in node count, so the size is summed up first. Two
    // polyhedrons with 8 and 6 nodes need 14 entries.
    int total = 0;
    for (int e : indices) total += elements->GetNumElementNodes(e);
    group->m_connects.Alloc(total, -1, true);
    // Element IDs are optional. Without a source array, the group's ID array stays unallocated
    // rather than being filled with made-up numbers.
    bool const withIds = elements->GetElementIDArray() != nullptr;
    if (withIds) group->m_ids.Alloc(group->m_numElements, -1, true);
    if (withIndices) group->m_elementIndices.Alloc(group->m_numElements, -1, true);
    int c = 0;
    for (size_t k = 0; k < indices.size(); ++k)
    {
        int const e = indices[k];
        int const count = elements->GetNumElementNodes(e);
        int const* nodes = elements->GetElementNodes(e);
        for (int i = 0; i < count; ++i) group->m_connects[c++] = nodes[i];
        if (withIds) group->m_ids[static_cast<int>(k)] = elements->GetElementID(e);
        if (withIndices) group->m_elementIndices[static_cast<int>(k)] = e;
    }
    // Polyhedrons have no fixed node count per type, so the count of each element is stored to
    // split the connectivity again. The face arrays are taken whole and not picked by element
    // index, which requires that the group holds all polyhedrons of the part in their source
    // order.
    if (type == XQFEM_POLYHEDRONS)
    {
        group->m_polyhedronElementNodeCounts.Alloc(group->m_numElements, -1, true);
        for (size_t k = 0; k < indices.size(); ++k)
            group->m_polyhedronElementNodeCounts[static_cast<int>(k)] = elements->GetNumElementNodes(indices[k]);
        xqfxGeomCopyBytes(&group->m_polyhedronFaceCounts, elements->GetPolyhedronFaceCounts(), 0,
                          elements->GetPolyhedronFaceCounts().size());
        xqfxGeomCopyBytes(&group->m_polyhedronFaceLocalNodes, elements->GetPolyhedronFaceLocalNodes(), 0,
                          elements->GetPolyhedronFaceLocalNodes().size());
        xqfxGeomCopyBytes(&group->m_polyhedronFaceNodeCounts, elements->GetPolyhedronFaceNodeCounts(), 0,
                          elements->GetPolyhedronFaceNodeCounts().size());
    }
    return group;
}

} // namespace

// Collects all elements of a type into one group, even if they lie apart in the source. Without a
// type array there is nothing to sort by, and the work goes to WriteElements.
bool XQFxExport::WriteElementsGrouped(XQFxDatabase* database, XQDataFEMPart const* part, int blockId)
{
    XQDataFEMElements const* elements = part->GetElements();
    if (!elements || !elements->GetElementTypes()) return WriteElements(database, part, blockId);
    zrf::ref<XQFxElementBlock> block(new XQFxElementBlock(database, blockId));
    block->SetNodeBlockID(blockId);
    block->SetElementNodeIDMapping(false);
    // The map orders groups by the numeric value of the type, and inside a group the source order
    // is kept. Elements 0 and 2 as triangles with a quad at 1 give the index lists {0, 2} and {1}.
    std::map<int, std::vector<int>> byType;
    for (int e = 0; e < elements->GetNumElements(); ++e) byType[elements->GetElementType(e)].push_back(e);
    for (auto const& entry : byType)
    {
        // Grouping changes the element order, so the source index of each element is stored with
        // it. Without that, per-element data in source order could not be matched to the groups.
        XQFxElementBlockGroup* group = xqfxGeomMakeGroup(elements, static_cast<XQFEMElementType>(entry.first), entry.second, true);
        // Gets the same index list as the group, so that its data follows the same element order.
        AddGroupExpansionData(group, elements, entry.second);
        if (!block->AddElementGroup(group))
        {
            ZRF_LOG_ERROR(m_logger, "File write error");
            return false;
        }
    }
    // Called before WriteBlock, since it is given the block that is about to be written.
    if (!WriteElementCrossSections(database, elements, block.p(), blockId)) return false;
    if (m_settings.exportElementProperties)
    {
        for (int c = 0; c < elements->GetNumUserProperties(); ++c)
        {
            // Property arrays are added whole and in source order, not rearranged to match the
            // groups. Empty or missing arrays are skipped.
            XQIntArray const* values = elements->GetUserPropertiesArray(c);
            if (values && values->GetNumItems() > 0) block->AddElementProperties(*values);
        }
    }
    if (!block->WriteBlock())
    {
        ZRF_LOG_ERROR(m_logger, "File write error");
        return false;
    }
    return true;
}

// Keeps the source order by starting a new group whenever the type changes, so a type can occur in
// several groups. A part without elements is an error here.
bool XQFxExport::WriteElements(XQFxDatabase* database, XQDataFEMPart const* part, int blockId)
{
    zrf::ref<XQFxElementBlock> block(new XQFxElementBlock(database, blockId));
    block->SetNodeBlockID(blockId);
    block->SetElementNodeIDMapping(false);
    XQDataFEMElements const* elements = part->GetElements();
    int const count = elements ? elements->GetNumElements() : 0;
    if (count <= 0)
    {
        ZRF_LOG_ERROR(m_logger, "No data");
        return false;
    }
    // One group per run of equal element types, keeping the element order.
    int c = 0;
    // For the types triangle, triangle, quad, triangle the runs are elements 0 to 1, 2 and 3,
    // which gives three groups. The variable c is the start of a run and i its last element.
    while (c < count)
    {
        XQFEMElementType const type = elements->GetElementType(c);
        int i = c;
        while (i + 1 < count && elements->GetElementType(i + 1) == type) ++i;
        // A run of unknown type is dropped only when there is no type array at all. If the source
        // states the unknown type itself, the run is written like any other.
        if (type != XQFEM_UNKNOWN || elements->GetElementTypes())
        {
            std::vector<int> run;
            for (int e = c; e <= i; ++e) run.push_back(e);
            // No source indices are stored, as the groups follow one another in source order.
            XQFxElementBlockGroup* group = xqfxGeomMakeGroup(elements, type, run, false);
            AddGroupExpansionData(group, elements, run);
            if (!block->AddElementGroup(group))
            {
                ZRF_LOG_ERROR(m_logger, "File write error");
                return false;
            }
        }
        c = i + 1;
    }
    if (!WriteElementCrossSections(database, elements, block.p(), blockId)) return false;
    if (m_settings.exportElementProperties)
    {
        for (int p = 0; p < elements->GetNumUserProperties(); ++p)
        {
            XQIntArray const* values = elements->GetUserPropertiesArray(p);
            if (values && values->GetNumItems() > 0) block->AddElementProperties(*values);
        }
    }
    if (!block->WriteBlock())
    {
        ZRF_LOG_ERROR(m_logger, "File write error");
        return false;
    }
    return true;
}

// Null images are passed over, while the first failed write ends the export; images written before
// it are not taken back. The entry name depends on the case folder and the raw texture setting, so
// whatever refers to a texture must build its name with the same two values.
bool XQFxExport::ExportPartTextures(XQImageCollection const* images, XQString caseFolder)
{
    for (int i = 0; i < images->GetNumImages(); ++i)
    {
        XQRGBImage const* image = images->GetImage(i);
        if (!image) continue;
        XQString const entry = GetTextureFileName(image->GetName(), caseFolder, m_settings.rawTextures);
        if (!m_access->WriteImage(entry, *image))
        {
            ZRF_LOG_ERROR(m_logger, XQString(L"Error writing texture: '") + entry + XQString(L"' to the XQFx file."));
            return false;
        }
    }
    return true;
}

// ---- State info, geometry info, plots -------------------------------------------------------------------

XQFxBlock* XQFxExport::GetSingleBlock(XQFxDatabase* database, XQFxBlockType type, XQFxBlock* kept)
{
    // Looks for the block in three places: the one kept from an earlier call, then block 1 of the
    // database, and last a new one. Extending the found block rather than starting afresh is what
    // preserves the entries of earlier cases.
    if (kept) return kept;
    XQFxBlock* block = database->GetBlockByID(type, 1);
    if (block)
    {
        // The contents are read from the file only when the database is not kept open between
        // exports. A failed read gives null, which the info exports turn into a failure instead of
        // writing an incomplete block over the old one.
        if (!m_keepDatabaseOpen && !block->ReadBlock())
        {
            ZRF_LOG_ERROR(m_logger, "File read error");
            return nullptr;
        }
        return block;
    }
    return XQFxBlock::CreateBlock(type, database, 1);
}

// Extends the single state info block with the states not yet in it, then writes it again as a
// whole. Entries already there are left as they are, even if the settings or part attributes have
// changed since.
bool XQFxExport::ExportStateInfo(XQFxDatabase* database, XQFrameSet const* frameSet, XQProgress* progress)
{
    XQProgress::SafeUpdate(progress, 0);
    zrf::ref<XQFxBlock> held(GetSingleBlock(database, XQFX_BLOCK_STATE_INFO, m_stateInfoBlock.p()));
    auto* block = static_cast<XQFxStateInfoBlock*>(held.p());
    if (!block) return false;
    XQDatabase const* results = frameSet->GetDatabase();
    XQDatabaseMetaData const* metaData = results ? results->GetMetaData() : nullptr;
    XQFrameGenerator const* generator = frameSet->GetGenerator();
    int const n = GetNumFrames(frameSet);
    for (int i = 0; i < n; ++i)
    {
        XQFrame const* frame = frameSet->GetFrame(i);
        if (!frame) continue;
        int const id = frame->GetDataStateID();
        // Covers states from earlier cases as well as several frames of this set that show the
        // same data state. Each state ID is thus listed once.
        if (block->GetStateInfoByID(id)) continue;
        XQDataStateInfo const* source = nullptr;
        for (int s = 0; metaData && s < metaData->m_stateInfos.GetSize() && !source; ++s)
        {
            XQDataStateInfo const* candidate = metaData->m_stateInfos[s];
            if (candidate && candidate->m_id == id) source = candidate;
        }
        auto* info = new XQFxStateInfo();
        info->m_stateID = id;
        info->m_name = source ? source->m_name : XQString();
        // A state missing from the metadata is still listed, with an empty name and the largest
        // float in place of a reference value.
        info->m_refValue = source ? XQFxNarrowToFloat(source->m_referenceValue) : FLT_MAX;
        info->m_refType = source ? static_cast<XQFEMReferenceType>(source->m_referenceType) : static_cast<XQFEMReferenceType>(0);
        info->m_parentID = -1;
        info->m_group = false;
        info->m_polygonModel = m_settings.exportPolygonModel;
        info->m_visiblePartsOnly = m_settings.visiblePartsOnly;
        info->m_firstOrderNodesOnly = false;
        if (generator) info->m_visibleSetIDs = generator->GetVisibleSetIDs();
        // One entry per part of the frame set, in part order. Bit 1 means visible and bit 2 means
        // drawn as outline, so a visible outline part gets 3 and a part without attributes gets 0.
        info->m_partFlags.Alloc(frameSet->GetNumParts(), -1, true);
        for (int j = 0; j < frameSet->GetNumParts(); ++j)
        {
            XQFrameSetPartAttributes const* attributes = frameSet->GetPartAttributes(j);
            int flags = 0;
            if (attributes && attributes->GetPartAttributes().GetVisible()) flags |= 1;
            if (attributes && attributes->GetPartAttributes().GetDrawStyle() == XQ_DRAWSTYLE_OUTLINE) flags |= 2;
            info->m_partFlags[j] = flags;
        }
        block->AddStateInfo(info);
    }
    if (!block->WriteBlock())
    {
        ZRF_LOG_ERROR(m_logger, "File write error");
        return false;
    }
    // Kept only after a successful write. The next call then gets this block back from
    // GetSingleBlock and adds to it.
    if (m_keepDatabaseOpen) m_stateInfoBlock = block;
    XQProgress::SafeUpdate(progress, 100);
    return true;
}

// Without the visible-only setting all parts count as written. Otherwise the geometry index is a
// position in the model list, which is turned into a model ID to find the part's attributes. An
// index out of range, missing metadata or missing attributes give false.
bool XQFxExport::IsPartWritten(XQFrameSet const* frameSet, int geometryIndex, int partId) const
{
    if (!m_settings.visiblePartsOnly) return true;
    XQDatabase const* results = frameSet->GetDatabase();
    XQDatabaseMetaData const* metaData = results ? results->GetMetaData() : nullptr;
    if (!metaData || geometryIndex < 0 || geometryIndex >= metaData->m_femModelInfos.GetSize()) return false;
    int const modelId = metaData->m_femModelInfos[geometryIndex] ? metaData->m_femModelInfos[geometryIndex]->GetID() : -1;
    XQFrameSetPartAttributes const* attributes = frameSet->GetPartAttributesByID(XQPartInstanceID(XQPartID(-1, partId), -1, modelId));
    return attributes && attributes->GetPartAttributes().GetVisible();
}

// Drops the settings of parts that the visible-only export leaves out. If all parts are written
// there is nothing to drop, and the result is a null reference rather than a copy of the
// collection. Otherwise the caller's collection is unchanged and a new one is returned.
zrf::ref<zrf::PropertySetCollection> XQFxExport::CreateWrittenPartProperties(XQFrameSet const* frameSet,
                                                                            zrf::PropertySetCollection const* properties) const
{
    if (!m_settings.visiblePartsOnly) return zrf::ref<zrf::PropertySetCollection>();
    XQDatabase const* results = frameSet->GetDatabase();
    XQDatabaseMetaData const* metaData = results ? results->GetMetaData() : nullptr;
    // An index below the smaller size is valid in both lists. Without metadata this is 0, which
    // makes the test below stop before it touches the metadata.
    int const geometries = metaData ? std::min(metaData->m_femModelInfos.GetSize(), metaData->m_femGeometryInfos.GetSize()) : 0;
    zrf::ref<zrf::PropertySetCollection> out(new zrf::PropertySetCollection);
    for (size_t i = 0; i < properties->count(); ++i)
    {
        zrf::PropertySet const* set = properties->propertySet(i);
        if (!set) continue;
        // Sets of other classes are not tied to a part by these keys and pass through.
        if (set->classType() == XQFxPC_PartSettings::sm_classTypeString)
        {
            // Only the sets of parts the source has are dropped: a set naming no part is left for the reader to report.
            zrf::Variant const geometryIndex = set->value(XQFxPC_PartSettings::CONTEXT_GEOMETRY_INDEX.keyword());
            zrf::Variant const partId = set->value(XQFxPC_PartSettings::CONTEXT_PART_ID.keyword());
            // The order of the tests matters. The types are checked before the values are read,
            // and the range is checked before the index is used on the geometry list. A set that
            // fails one of these tests is kept.
            if (geometryIndex.type() == zrf::Variant::UINT && partId.type() == zrf::Variant::INT &&
                geometryIndex.getUInt() < static_cast<unsigned int>(geometries) &&
                xqfxGeomHasPart(metaData->m_femGeometryInfos[static_cast<int>(geometryIndex.getUInt())], partId.getInt()) &&
                !IsPartWritten(frameSet, static_cast<int>(geometryIndex.getUInt()), partId.getInt()))
            {
                continue;
            }
        }
        // The set itself, not a copy: the collection is only written (a set may hold arrays of many entries).
        out->addPropertySet(const_cast<zrf::PropertySet*>(set));
    }
    return out;
}

// Unlike the state info, the entries are set by index and not added, so a later case replaces the
// part lists of the geometries it has. Parts are filtered by IsPartWritten, the same test that
// CreateWrittenPartProperties uses, so part lists and part settings agree.
bool XQFxExport::ExportGeometryInfo(XQFxDatabase* database, XQFrameSet const* frameSet, XQProgress* progress)
{
    XQProgress::SafeUpdate(progress, 0);
    zrf::ref<XQFxBlock> held(GetSingleBlock(database, XQFX_BLOCK_GEOMETRY_INFO, m_geometryInfoBlock.p()));
    auto* block = static_cast<XQFxGeometryInfoBlock*>(held.p());
    if (!block) return false;
    XQDatabase const* results = frameSet->GetDatabase();
    XQDatabaseMetaData const* metaData = results ? results->GetMetaData() : nullptr;
    int const g = metaData ? metaData->m_femModelInfos.GetSize() : 0;
    block->SetGeometryCountPerState(g);
    for (int k = 0; k < g; ++k)
    {
        XQFxGeometryInfo info;
        // A model without geometry info still gets an entry, with no parts, so that all indices
        // below the count are filled.
        XQDataFEMGeometryInfo const* geometry = k < metaData->m_femGeometryInfos.GetSize() ? metaData->m_femGeometryInfos[k] : nullptr;
        for (int p = 0; geometry && p < geometry->m_partInfos.GetSize(); ++p)
        {
            XQDataFEMPartInfo const* part = geometry->m_partInfos[p];
            if (!part || !IsPartWritten(frameSet, k, part->m_id)) continue;
            info.AddPartInfo(part->m_id, part->m_parentID, part->m_name, part->m_isBoundaryCondition);
        }
        block->SetGeometryInfo(k, std::move(info));
    }
    if (!block->WriteBlock())
    {
        ZRF_LOG_ERROR(m_logger, "File write error");
        return false;
    }
    if (m_keepDatabaseOpen) m_geometryInfoBlock = block;
    XQProgress::SafeUpdate(progress, 100);
    return true;
}

// Writes one block per plot, starting at the next free ID, so plots of earlier cases remain. If
// that ID is 4, three plots get 4, 5 and 6. A failed write ends the export, and the plots before
// it stay in the file.
bool XQFxExport::Export2DPlotData(XQFxDatabase* database, XQProgress* progress)
{
    int id = NextBlockID(database, XQFX_BLOCK_PLOT_2D);
    XQProgress::SafeSetMessage(progress, L"Exporting plots...");
    for (XQPlotData const& plot : m_plotData)
    {
        zrf::ref<XQFx2DPlotDataBlock> block(new XQFx2DPlotDataBlock(database, id));
        block->SetName(plot.plotName);
        for (size_t j = 0; j < plot.variableValues.size(); ++j)
        {
            auto* variable = new XQFx2DPlotVariable();
            variable->m_id = -1;
            // There may be fewer names than value lists; a variable beyond the names is written
            // without one.
            if (static_cast<int>(j) < plot.variableNames.GetNumItems()) variable->m_name = plot.variableNames[static_cast<int>(j)];
            std::vector<double> const& values = plot.variableValues[j];
            variable->m_values.Alloc(static_cast<int>(values.size()), -1, true);
            for (size_t v = 0; v < values.size(); ++v) variable->m_values[static_cast<int>(v)] = XQFxNarrowToFloat(values[v]);
            block->AddVariable(variable);
        }
        if (!block->WriteBlock())
        {
            ZRF_LOG_ERROR(m_logger, "File write error");
            return false;
        }
        KeepWrittenBlock(block.p(), XQFX_BLOCK_PLOT_2D, id);
        ++id;
    }
    return true;
}

// Writes element sets as runs of element indices, each run tied to the element block of its part.
// The geometry states must be complete before this is called, because the block IDs are looked up
// in them. Depending on the settings, it covers all sets in the metadata or only the loaded ones
// that are visible.
bool XQFxExport::ExportSets(XQFxDatabase* database, XQFxGeometryBlock const* geometryBlock, XQFrameSet* frameSet, XQProgress* progress)
{
    XQDatabase* results = frameSet->GetDatabase();
    if (!results) return false;
    XQDatabaseMetaData const* metaData = results->GetMetaData();
    XQDataSetManager* manager = results->GetSetManager();
    // The source of the loop index depends on the setting: positions in the metadata list for all
    // sets, positions in the set manager otherwise. A missing list gives 0 sets, which is a
    // success.
    int const n = m_settings.exportAllSets ? (metaData ? metaData->m_setInfos.GetSize() : 0) : (manager ? manager->GetNumSets() : 0);
    if (n <= 0)
    {
        XQProgress::SafeUpdate(progress, n, n);
        return true;
    }
    XQFrameGenerator const* generator = frameSet->GetGenerator();
    XQIntArray const visibleSets = generator ? generator->GetVisibleSetIDs() : XQIntArray();
    // Sets that are not loaded are read for this export only, over all geometries of the database.
    XQDataInterface* reader = m_settings.exportAllSets ? results->GetDataInterface() : nullptr;
    XQDataFEMGeometryPtrArray geometries;
    if (reader) results->GatherFEMGeometries(&geometries, nullptr, nullptr);
    for (int i = 0; i < n; ++i)
    {
        XQDataSet const* set = nullptr;
        XQDataSetInfo const* info = nullptr;
        // Owns a set read from the interface for one pass of the loop. The plain pointer may refer
        // to it, so the reference has to live until the block is written.
        zrf::ref<XQDataSet> loaded;
        if (m_settings.exportAllSets)
        {
            info = metaData->m_setInfos[i];
            // A set that is already loaded is preferred, and the interface is asked only for the
            // rest.
            set = info && manager ? manager->GetSetByID(info->GetID()) : nullptr;
            if (!set && info && reader)
            {
                XQFEMSetSpec spec;
                spec.m_setID = info->GetID();
                spec.SetFEMGeometries(geometries);
                loaded = new XQDataSet;
                loaded->SetID(info->GetID());
                if (reader->GetSet(spec, loaded.p(), nullptr, nullptr)) set = loaded.p();
            }
            // With all sets requested, a set that cannot be obtained fails the export. In the
            // other mode a missing set is just skipped.
            if (!set)
            {
                ZRF_LOG_ERROR(m_logger, "Cannot load set from interface");
                return false;
            }
        }
        else
        {
            set = manager->GetSet(i);
            if (!set) continue;
            // The info only supplies the name. A set not found in the metadata is still written,
            // without one.
            for (int s = 0; metaData && s < metaData->m_setInfos.GetSize() && !info; ++s)
                if (metaData->m_setInfos[s] && metaData->m_setInfos[s]->GetID() == set->GetID()) info = metaData->m_setInfos[s];
            if (visibleSets.Find(set->GetID()) < 0) continue;
        }
        // Skipping empty sets here also ensures that the first item can be read below.
        if (set->GetNumItems() == 0 || set->GetType() != XQ_ITEM_ELEMENT) continue;
        XQProgress::SafeUpdate(progress, i, n);

        // A reused database already holds the set from the case that wrote it.
        if (auto* existing = dynamic_cast<XQFxSetBlock*>(database->GetBlockByID(XQFX_BLOCK_SET, i + 1)))
        {
            if (existing->ReadBlock() && existing->GetSetID() == set->GetID()) continue;
        }

        zrf::ref<XQFxSetBlock> block(new XQFxSetBlock(database, i + 1));
        block->SetSetID(set->GetID());
        block->SetItemType(set->GetType());
        block->SetItemsSpecifiedAsIDs(false);
        if (info) block->SetName(info->m_name);

        // The element block of a part, -1 when no geometry state lists it; false for an unknown or non-element part.
        auto blockOf = [&](XQDataSetItem const& item, int* blockId) {
            // The type is preset to elements and is judged only when a block was found. A part
            // written as a face set is refused because the items are element indices.
            XQFxBlockType type = XQFX_BLOCK_ELEMENTS;
            *blockId = geometryBlock->GetBlockID(item.GetGeometryID(), item.GetPartID(), &type);
            if (*blockId >= 0 && type != XQFX_BLOCK_ELEMENTS) return false;
            XQDataFEMGeometry const* geometry = results->GetFEMGeometryByID(item.GetGeometryID());
            // The part must exist in the database even if no block was found. An ID of -1 with a
            // known part means it was not exported, while an unknown part means the set does not
            // fit the data.
            return geometry && geometry->GetPartByID(item.GetPartID());
        };
        int blockId = -1;
        if (!blockOf(set->Get(0), &blockId))
        {
            ZRF_LOG_ERROR(m_logger, "Inconsistent data");
            return false;
        }
        std::vector<int> run;
        int total = 0;
        // Items of a part the geometry states do not list are left out; a run the block refuses fails the set.
        auto addRun = [&]() {
            // Leaving a run out counts as success, and its items do not enter the total.
            if (blockId < 0 || run.empty()) return true;
            if (!block->AddItems(run.data(), static_cast<int>(run.size()), blockId))
            {
                ZRF_LOG_ERROR(m_logger, "Error writing set block to file");
                return false;
            }
            total += static_cast<int>(run.size());
            return true;
        };
        // The first item is its own reference, so the loop starts without a change of part and
        // uses the block ID looked up just before.
        XQDataSetItem current = set->Get(0);
        for (int k = 0; k < set->GetNumItems(); ++k)
        {
            XQDataSetItem const& item = set->Get(k);
            if (item.GetGeometryID() != current.GetGeometryID() || item.GetPartID() != current.GetPartID())
            {
                // The finished run must be added before blockOf overwrites the block ID, or its
                // items would be assigned to the next part's block. Items of parts A, A, B, A make
                // three runs of 2, 1 and 1, since only neighbouring items are joined.
                if (!addRun()) return false;
                run.clear();
                current = item;
                if (!blockOf(item, &blockId))
                {
                    ZRF_LOG_ERROR(m_logger, "Inconsistent data");
                    return false;
                }
            }
            run.push_back(item.GetElementIndex());
        }
        // The last run has no change of part after it, so it is added here.
        if (!addRun()) return false;
        // Counts the items actually added, which can be fewer than the set holds when some of its
        // parts were not exported.
        block->SetTotalNumItems(total);
        if (!block->WriteBlock())
        {
            ZRF_LOG_ERROR(m_logger, "Error writing set block to file");
            return false;
        }
    }
    XQProgress::SafeUpdate(progress, n, n);
    return true;
}
