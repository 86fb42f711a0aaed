// Result step of XQFxExport: scalars, vectors, displacements, transformations and visibility.
#include "LibUnstructXQFx/XqfxExport/XQFxExport.h"
#include "LibUnstructXQFx/XqfxExport/XQFxExportNarrow.h"
#include "LibUnstructXQFx/Xqfx/XQFxNarrow.h"
#include "LibUnstructXQFx/XqfxExport/XQFxExportResultHelpers.h"

#include "LibCore/zrfPropertySet.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Base/XQProgress.h"
#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Base/XQRealRange.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Data/XQDataDisplacements.h"
#include "LibUnstructGrid/Data/XQDataPartDisplacements.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Data/XQDataPartVisibilityResult.h"
#include "LibUnstructGrid/Data/XQDataResultInfo.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Data/XQDataTransformationInfo.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxGeometryBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultValuesBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxTransformationResultValuesBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxTransformationResultsBlock.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Written for an index-map entry that names no value.
constexpr float kXqfxResUndefined = 3.4028234663852886e38f;

// Tells whether the part is drawn as an outline; a part without frame set attributes counts as not
// outlined. The part is dereferenced unchecked, which holds in the result steps because
// PartExported drops null parts before their callbacks run.
bool xqfxResOutline(XQPart const* part)
{
    XQFrameSetPartAttributes const* attributes = part->GetPartAttributes();
    return attributes && attributes->GetPartAttributes().GetDrawStyle() == XQ_DRAWSTYLE_OUTLINE;
}

// Value i of a map entry, or the undefined float for an entry outside the values.
template <typename Values>
bool xqfxResMapped(Values const& values, XQIntArray const* map, int i, int* index)
{
    *index = map ? (*map)[i] : i;
    // The value arrays are read only when this is true, so negative map entries and entries past
    // the last value end up as undefined floats instead of an out-of-range read. Without a map the
    // index is simply i.
    return *index >= 0 && *index < values.GetNumItems();
}

// Float vectors per map entry (per value without a map), vectorOf(index) giving value index; undefined where the map names no value.
template <typename Values, typename VectorOf>
void xqfxResMappedVectors(Values const& values, XQIntArray const* indexMap, VectorOf vectorOf, XQVectorFloatArray* out)
{
    // The output length follows the map, not the values, so entry i stays aligned with map entry
    // i. With two values and the map {1, -1, 0, 5} the output is value 1, undefined, value 0,
    // undefined.
    int const count = indexMap ? indexMap->GetNumItems() : values.GetNumItems();
    out->Alloc(count, -1, true);
    for (int i = 0; i < count; ++i)
    {
        int index = -1;
        if (!xqfxResMapped(values, indexMap, i, &index))
        {
            (*out)[i] = XQVectorFloat(kXqfxResUndefined, kXqfxResUndefined, kXqfxResUndefined);
            // Skipping here keeps vectorOf from being called with an index it cannot resolve,
            // since the callers' lambdas index their arrays without a check.
            continue;
        }
        (*out)[i] = XQFxExportNarrowVector(vectorOf(index));
    }
}

} // namespace

// Decides per part whether results go through an index map (polygon model) or are written straight
// from the data. The scalar, vector, displacement and visibility steps ask this same question, so
// that a part is treated alike in each of them.
bool XQFxExport::PolygonModeExportPossibleForPart(XQFrameSet const* frameSet, XQPart const* part) const
{
    // The polygon model needs the setting plus a data part with elements; a part lacking either
    // falls back to unmapped values even when the setting is on.
    if (!m_settings.exportPolygonModel || !part->GetDataPart() || !part->GetDataPart()->GetElements()) return false;
    XQFrameSetPartAttributes const* attributes = part->GetPartAttributes();
    bool const outline = attributes && attributes->GetPartAttributes().GetDrawStyle() == XQ_DRAWSTYLE_OUTLINE;
    // An outlined part that also shows vectors with a vector result is refused, while an outline
    // alone or vectors on another draw style still pass.
    return !(outline && PartShowsVectorsWithVectorResult(frameSet, part));
}

// Returns null, after logging, when frame f is missing, has no data state or has a state ID the
// geometry block does not list. WriteResultStates tests this result before it touches the frame,
// so a null frame ends the export there rather than being dereferenced.
XQFxGeometryState* XQFxExport::FindGeometryState(XQFxGeometryBlock const* geometryBlock, XQFrameSet const* frameSet, int f)
{
    // The geometry step lists every state once, also where it writes geometry per state, so the frame's state is
    // found by its ID in a database that earlier cases wrote as well.
    XQFrame const* frame = frameSet->GetFrame(f);
    // Both the frame and its data state are checked before the look-up, as the state ID is only
    // meaningful with a data state behind it.
    XQFxGeometryState* state = frame && frame->GetDataState() ? geometryBlock->GetStateByID(frame->GetDataStateID()) : nullptr;
    if (!state)
    {
        ZRF_LOG_ERROR(m_logger, XQString::MakeForm("Cannot find the geometry state (%d) for the given frame (%d)",
                                                   frame ? frame->GetDataStateID() : -1, f));
    }
    return state;
}

// Last step for value blocks and result blocks alike. The write error is logged here, so callers
// only need to pass the false on.
bool XQFxExport::WriteValuesBlock(XQFxBlock* block)
{
    if (block->WriteBlock()) return true;
    ZRF_LOG_ERROR(m_logger, "File write error");
    return false;
}

// Runs the result steps one after another and stops at the first that fails. The steps that write
// XQFxResultValuesBlock data share one running values ID: if it starts at 10 and the scalars use
// three blocks, the vectors begin at 13. The transformation step takes no such counter because its
// matrices are a block type with their own numbering.
bool XQFxExport::ExportResults(XQFxDatabase* database, XQFxGeometryBlock const* geometryBlock, XQFrameSet const* frameSet,
                               XQProgress* progress)
{
    // The steps below dereference the database without a check of their own, so this test has to
    // come first.
    if (!frameSet->GetDatabase()) return false;
    XQProgress::SafeUpdate(progress, 0);
    // Result block IDs are taken directly from the member counter while the steps run, so its
    // starting value is remembered for the failure path. Values IDs are counted in a local copy
    // instead.
    int resultId = m_nextResultBlockId;
    int valuesId = m_nextResultValuesBlockId;
    // The short-circuiting && fixes the order of the steps and keeps a later step from running
    // after an earlier one has failed.
    bool ok = ExportScalarResults(database, geometryBlock, frameSet, &valuesId, progress) &&
              ExportVectorResults(database, geometryBlock, frameSet, &valuesId, progress) &&
              ExportDisplacementResults(database, geometryBlock, frameSet, &valuesId, progress) &&
              ExportTransformationResults(database, geometryBlock, frameSet) &&
              ExportVisibilityResults(database, geometryBlock, frameSet, &valuesId, progress) &&
              ExportElementResults(database, geometryBlock, frameSet, &valuesId, progress);
    // On failure the result block counter goes back to its starting value, and the values counter
    // was never advanced, so both members stand as they did before the call.
    if (!ok)
    {
        m_nextResultBlockId = resultId;
        return false;
    }
    // Only a complete run commits the values IDs, so the next export continues after the last one
    // used.
    m_nextResultValuesBlockId = valuesId;
    XQProgress::SafeUpdate(progress, 100);
    return true;
}

namespace {

// A new result block with the next result block ID.
zrf::ref<XQFxResultBlock> xqfxResNewBlock(XQFxDatabase* database, XQFEMResultType type, XQResultID const& id,
                                          XQFEMResultMappingType mapping, XQString const& name, int* nextId)
{
    // The ID is consumed as soon as the block is created, not when it is written; ExportResults
    // takes it back if the export fails.
    zrf::ref<XQFxResultBlock> block(new XQFxResultBlock(database, (*nextId)++));
    block->SetResultType(type);
    block->SetResultMapping(mapping);
    block->SetResultID(id);
    block->SetName(name);
    return block;
}

} // namespace

// Finds the block to extend for a result, so that later cases add states to it instead of starting
// a second block for the same result. A failed read still returns the block, so callers must test
// readFailed as well as null. Null with readFailed false means that a new block is needed.
zrf::ref<XQFxResultBlock> XQFxExport::FindResultBlock(XQFxDatabase* database, XQFEMResultType type, XQResultID const& id,
                                                      bool* readFailed)
{
    *readFailed = false;
    // A block listed by the database is read first, because its existing states must be known
    // before WriteResultStates can tell which frames are already in it.
    if (XQFxResultBlock* listed = database->GetResultBlockByID(type, id))
    {
        *readFailed = !listed->ReadBlock();
        return zrf::ref<XQFxResultBlock>(listed);
    }
    // Blocks the database does not list are looked for among those KeepWrittenBlock stored. These
    // are still in memory with their states, so they are not read again.
    for (zrf::ref<XQFxBlock> const& kept : m_keptResultBlocks)
    {
        // The kept list mixes result blocks and transformation result blocks; the cast gives null
        // for the other kind, which is then passed over.
        auto* block = dynamic_cast<XQFxResultBlock*>(kept.p());
        if (block && block->GetResultType() == type && block->GetResultID() == id) return zrf::ref<XQFxResultBlock>(block);
    }
    return nullptr;
}

// Counterpart of FindResultBlock for transformations, with the same meaning of readFailed and of a
// null return. The result ID alone identifies the block, as there is no result type to compare.
zrf::ref<XQFxTransformationResultsBlock> XQFxExport::FindTransformationResultBlock(XQFxDatabase* database, int resultId, bool* readFailed)
{
    *readFailed = false;
    if (XQFxTransformationResultsBlock* listed = database->GetTransformationResultBlockByID(resultId))
    {
        *readFailed = !listed->ReadBlock();
        return zrf::ref<XQFxTransformationResultsBlock>(listed);
    }
    // The same kept list is searched as for the other results, and the cast picks out the
    // transformation blocks.
    for (zrf::ref<XQFxBlock> const& kept : m_keptResultBlocks)
    {
        auto* block = dynamic_cast<XQFxTransformationResultsBlock*>(kept.p());
        if (block && block->GetResultID() == resultId) return zrf::ref<XQFxTransformationResultsBlock>(block);
    }
    return nullptr;
}

// Remembers a written block while the database stays open across calls, so that FindResultBlock,
// FindTransformationResultBlock and NextBlockID can take it into account. Call it only after the
// write has succeeded. When the database is not kept open it does nothing.
void XQFxExport::KeepWrittenBlock(XQFxBlock* block, XQFxBlockType type, int id)
{
    if (!m_keepDatabaseOpen) return;
    int& next = m_keptNextBlockIds[type];
    // Holds the lowest ID above those registered for this type and never moves backwards: after
    // IDs 7 and then 4 it stays at 8.
    next = std::max(next, id + 1);
    // Values blocks only advance the ID counter. Blocks that later cases may extend with further
    // states are the ones worth holding on to.
    if (type != XQFX_BLOCK_RESULTS && type != XQFX_BLOCK_TRANSFORMATION_RESULTS) return;
    // A block extended by a later call is registered again after each write, so the pointer
    // comparison keeps it from being listed twice.
    for (zrf::ref<XQFxBlock> const& kept : m_keptResultBlocks)
        if (kept.p() == block) return;
    m_keptResultBlocks.emplace_back(block);
}

// First free ID for a block type, taking the larger of what the database reports and what
// KeepWrittenBlock has recorded. If the database says 5 but a block with ID 7 was registered, the
// answer is 8, which avoids giving the same ID out twice.
int XQFxExport::NextBlockID(XQFxDatabase* database, XQFxBlockType type) const
{
    auto const kept = m_keptNextBlockIds.find(type);
    int const next = database->GetNextUnusedBlockID(type);
    return kept == m_keptNextBlockIds.end() ? next : std::max(next, kept->second);
}

// Writes one result block per scalar ID and, for each new state, one values block per exported
// part that has data. Frames whose state is already in the block are skipped by WriteResultStates,
// so calling this for a further case adds only what is new.
bool XQFxExport::ExportScalarResults(XQFxDatabase* database, XQFxGeometryBlock const* geometryBlock, XQFrameSet const* frameSet,
                                     int* valuesId, XQProgress* progress)
{
    XQFrameGenerator const* generator = frameSet->GetGenerator();
    // No generator means no results were chosen, which is success rather than an error.
    if (!generator) return true;
    XQDatabaseMetaData const* metaData = frameSet->GetDatabase()->GetMetaData();
    XQResultIDArray ids;
    generator->GetScalarIDs(&ids, true, true, true);
    int const n = GetNumFrames(frameSet);
    for (int r = 0; r < ids.GetNumItems(); ++r)
    {
        XQResultID const id = ids.Get(r);
        XQDataResultInfo const* info = xqfx_export_detail::FindResultInfo(metaData->m_scalarInfos, id.GetResultID());
        if (!info)
        {
            ZRF_LOG_ERROR(m_logger, "No meta data found for scalar result");
            return false;
        }
        // The legend is required even when absolute values are written, since its range is passed
        // to Write1DResults for every part.
        XQColorLegend const* legend = frameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, id);
        if (!legend)
        {
            ZRF_LOG_ERROR(m_logger, "No color legend found for scalar result");
            return false;
        }
        XQFEMResultMappingType mapping = info->m_resultMapping;
        // With no frames there is no first part to consult, and the mapping from the meta data
        // stands.
        XQFrame const* first = n > 0 ? frameSet->GetFrame(0) : nullptr;
        // A result block has a single mapping, so it is settled once for all parts. Outlines
        // exported as beams force node values; otherwise the first part of the first frame
        // decides, and node-averaged fringes there switch the whole result to nodes.
        if (GetExportOutlineModelAsBeams(frameSet)) mapping = XQFEM_RESMAPPING_NODES;
        else if (first && first->GetNumParts() > 0 && first->GetPart(0) && first->GetPart(0)->GetPartAttributes() &&
                 first->GetPart(0)->GetPartAttributes()->GetScalarAttributes().GetFringesType() == XQ_FRINGES_SCALAR_NODE_AVERAGED)
            mapping = XQFEM_RESMAPPING_NODES;
        bool readFailed = false;
        zrf::ref<XQFxResultBlock> block = FindResultBlock(database, XQ_RESTYPE_SCALAR, id, &readFailed);
        // Mapping and name are set only on a new block. After a failed read the block is not null,
        // so no ID is used up before the error return below.
        if (block.isNull()) block = xqfxResNewBlock(database, XQ_RESTYPE_SCALAR, id, mapping, info->m_name, &m_nextResultBlockId);
        if (readFailed)
        {
            ZRF_LOG_ERROR(m_logger, "Error reading result block");
            return false;
        }
        // The callback runs once per exported part of each new state. Returning true without
        // writing skips the part, returning false ends the export.
        bool const statesWritten = xqfx_export_detail::WriteResultStates(
            frameSet, n, block.p(), m_settings.visiblePartsOnly,
            [&](int f) { return FindGeometryState(geometryBlock, frameSet, f); },
            [&](XQFrame const* frame, XQFxGeometryState const* geometryState, XQPart const* part, XQFxResultState* state) {
                // What the part shows comes first: its scalar result, then its contour lines, each
                // only if it carries this ID. The data state is asked only when no polygon model
                // is exported, so in polygon mode a scalar that is not shown on the part is left
                // out.
                XQDataPartScalarResult const* data = nullptr;
                if (part->GetScalarResult() && part->GetScalarResult()->GetID() == id)
                    data = part->GetScalarResult()->GetDataScalarPart();
                else if (part->GetContourLines() && part->GetContourLines()->GetID() == id)
                    data = part->GetContourLines()->GetDataScalarPart();
                else if (!m_settings.exportPolygonModel && frame->GetDataState())
                    data = frame->GetDataState()->GetScalarPart(part->GetID(), id);
                if (!data || !data->GetResults() || data->GetResults()->GetNumItems() < 1) return true;
                XQIntArray map;
                bool const polygonModel = PolygonModeExportPossibleForPart(frameSet, part);
                bool const outline = xqfxResOutline(part);
                if (polygonModel)
                {
                    GetResultToExportMap(part, mapping, &map, outline);
                    // An empty map means there is nothing to write for the part. This has to be
                    // settled before the values ID is listed in the state below, or the state
                    // would name a block that is not written.
                    if (map.GetNumItems() == 0) return true;
                }
                state->m_valueBlockIDs.AddGrow(*valuesId);
                // The values are tied to the part's geometry block in this state; the ID is -1
                // when the geometry state does not list the part.
                int const mapTo = xqfx_export_detail::GeometryPartOf(geometryState, frame, part).m_blockID;
                // Outlined parts in the polygon model read node values whatever mapping the result
                // has, in step with the outline flag given to the map above.
                XQFEMResultMappingType const fetch = polygonModel && outline ? XQFEM_RESMAPPING_NODES : mapping;
                if (!Write1DResults(database, data, *valuesId, mapTo, legend->GetRange(), polygonModel ? &map : nullptr, fetch)) return false;
                // Advanced only after the write, so the ID listed in the state and the ID of the
                // written block are the same and the next part gets a fresh one.
                ++*valuesId;
                return true;
            },
            progress, 0);
        // The result block goes out last, because its states collect the values IDs while the
        // parts are being written.
        if (!statesWritten || !WriteValuesBlock(block.p())) return false;
        KeepWrittenBlock(block.p(), XQFX_BLOCK_RESULTS, block->GetID());
    }
    return true;
}

// Works like ExportScalarResults, with two differences: the mapping always comes from the part's
// own data, and the largest vector length over the frame set replaces the legend as the scale.
bool XQFxExport::ExportVectorResults(XQFxDatabase* database, XQFxGeometryBlock const* geometryBlock, XQFrameSet const* frameSet,
                                     int* valuesId, XQProgress* progress)
{
    XQFrameGenerator const* generator = frameSet->GetGenerator();
    if (!generator) return true;
    XQDatabaseMetaData const* metaData = frameSet->GetDatabase()->GetMetaData();
    XQResultIDArray ids;
    // The polygon model asks the generator for its vector result IDs only, while the other mode
    // uses the wider query and can also take vectors from the data state further down.
    if (m_settings.exportPolygonModel) ids = generator->GetVectorResultIDs();
    else generator->GetVectorIDs(&ids, true, true);
    XQResultIDArray derivedOnly;
    generator->GetVectorIDs(&derivedOnly, false, true);
    int const n = GetNumFrames(frameSet);
    for (int r = 0; r < ids.GetNumItems(); ++r)
    {
        XQResultID const id = ids.Get(r);
        XQDataResultInfo const* info = xqfx_export_detail::FindResultInfo(metaData->m_vectorInfos, id.GetResultID());
        if (!info)
        {
            ZRF_LOG_ERROR(m_logger, "No meta data found for vector result");
            return false;
        }
        bool derived = false;
        // Marks whether the ID is in the second query. Only such results may later be fetched from
        // the data state when a part does not show them.
        for (int k = 0; k < derivedOnly.GetNumItems(); ++k) derived = derived || derivedOnly.Get(k) == id;
        XQRealMinMax range;
        frameSet->GetVectorMinMax(&range, id);
        // Taken over the frame set rather than per part, so that relative vector lengths stay
        // comparable between parts and states.
        double const maxLength = range.GetMax();
        bool readFailed = false;
        zrf::ref<XQFxResultBlock> block = FindResultBlock(database, XQ_RESTYPE_VECTOR, id, &readFailed);
        if (block.isNull())
            block = xqfxResNewBlock(database, XQ_RESTYPE_VECTOR, id, info->m_resultMapping, info->m_name, &m_nextResultBlockId);
        if (readFailed)
        {
            ZRF_LOG_ERROR(m_logger, "Error reading result block");
            return false;
        }
        // The progress offset n places this step in the second third of a 3 * n scale: with 10
        // frames, frame index 4 reports 14 of 30. Scalars start at 0 and displacements at 20.
        bool const statesWritten = xqfx_export_detail::WriteResultStates(
            frameSet, n, block.p(), m_settings.visiblePartsOnly,
            [&](int f) { return FindGeometryState(geometryBlock, frameSet, f); },
            [&](XQFrame const* frame, XQFxGeometryState const* geometryState, XQPart const* part, XQFxResultState* state) {
                XQPartVectorResult const* shown = part->GetVectorResultByID(id);
                XQDataPartVectorResult const* data = shown ? shown->GetDataVectorPart() : nullptr;
                // Fallback for a derived vector the part does not show, outside the polygon model.
                // Other vectors are exported only for parts that show them.
                if (!data && !m_settings.exportPolygonModel && derived && frame->GetDataState())
                    data = frame->GetDataState()->GetVectorPart(part->GetID(), id);
                if (!data) return true;
                XQIntArray map;
                bool const polygonModel = PolygonModeExportPossibleForPart(frameSet, part);
                if (polygonModel)
                {
                    // The map is built for the data's own mapping. Write3DResults gets the unknown
                    // mapping below and resolves it to the same one, so the map indices fit the
                    // array they are applied to.
                    GetResultToExportMap(part, data->GetResultMapping(), &map, xqfxResOutline(part));
                    if (map.GetNumItems() == 0) return true;
                }
                state->m_valueBlockIDs.AddGrow(*valuesId);
                int const mapTo = xqfx_export_detail::GeometryPartOf(geometryState, frame, part).m_blockID;
                if (!Write3DResults(database, data, *valuesId, mapTo, maxLength, polygonModel ? &map : nullptr, XQFEM_RESMAPPING_UNKNOWN))
                    return false;
                ++*valuesId;
                return true;
            },
            progress, n);
        if (!statesWritten || !WriteValuesBlock(block.p())) return false;
        KeepWrittenBlock(block.p(), XQFX_BLOCK_RESULTS, block->GetID());
    }
    return true;
}

// Exports the one displacement result the generator has selected, as positions or as offsets
// depending on the settings. Unlike the other steps, its block is held in m_displacementBlock
// between calls instead of the kept list.
bool XQFxExport::ExportDisplacementResults(XQFxDatabase* database, XQFxGeometryBlock const* geometryBlock, XQFrameSet const* frameSet,
                                           int* valuesId, XQProgress* progress)
{
    XQFrameGenerator const* generator = frameSet->GetGenerator();
    int const displacementId = generator ? generator->m_displacementResultID : -1;
    // A negative ID, also used when there is no generator, means no displacements are selected, so
    // there is nothing to do.
    if (displacementId < 0) return true;
    XQDatabase const* results = frameSet->GetDatabase();
    XQDataResultInfo const* info = xqfx_export_detail::FindResultInfo(results->GetMetaData()->m_displacementInfos, displacementId);
    if (!info)
    {
        ZRF_LOG_ERROR(m_logger, "No meta data found for displacement result");
        return false;
    }
    // A block held from an earlier call is preferred to the database look-up. The cast is
    // unchecked, so nothing but an XQFxResultBlock may be stored in m_displacementBlock.
    zrf::ref<XQFxResultBlock> block(static_cast<XQFxResultBlock*>(m_displacementBlock.p()));
    if (!block.p()) block = database->GetResultBlockByID(XQ_RESTYPE_DISPLACEMENT, XQResultID(displacementId, -1));
    if (block.p())
    {
        if (!m_keepDatabaseOpen && !block->ReadBlock())
        {
            ZRF_LOG_ERROR(m_logger, "Error reading result block");
            return false;
        }
    }
    else
    {
        block = new XQFxResultBlock(database, m_nextResultBlockId++);
        block->SetResultType(XQ_RESTYPE_DISPLACEMENT);
        block->SetResultMapping(info->m_resultMapping);
        block->SetResultID(XQResultID(displacementId, -1));
        block->SetName(info->m_name);
        // Records in the block whether its values are offsets or positions; it must agree with the
        // writer picked per part below.
        block->SetRelativeDisplacementResults(m_settings.relativeDisplacements);
        double const factor = results->GetDisplacementScaleFactor(displacementId);
        // A factor above 1e308 is not taken over, and the block then keeps the default it was
        // created with.
        if (factor <= 1e308) block->SetDefaultScaleFactor(XQFxNarrowToFloat(factor));
        // Has to follow the line above, because it overrides it. Scaled positions already contain
        // the current factor, so applying that factor a second time would exaggerate them: a node
        // moved from 10 to 15 would be moved again.
        if (m_settings.exportScaledDisplacements) block->SetDefaultScaleFactor(1.0f);
    }
    int const n = GetNumFrames(frameSet);
    bool const statesWritten = xqfx_export_detail::WriteResultStates(
        frameSet, n, block.p(), m_settings.visiblePartsOnly,
        [&](int f) { return FindGeometryState(geometryBlock, frameSet, f); },
        [&](XQFrame const* frame, XQFxGeometryState const* geometryState, XQPart const* part, XQFxResultState* state) {
            XQPartDisplacements const* shown = part->GetDisplacements();
            XQDataPartDisplacements const* data = shown ? shown->GetDataPart() : nullptr;
            if (!data) return true;
            XQIntArray map;
            bool const polygonModel = PolygonModeExportPossibleForPart(frameSet, part);
            // Expanded elements carry their displaced vertices instead of mapped node values.
            bool const expanded = polygonModel && part->HasExpandedElements();
            // No map is built for expanded elements, and the empty-map test must not apply to
            // them, or their parts would be dropped.
            if (polygonModel && !expanded)
            {
                GetResultToExportMap(part, XQFEM_RESMAPPING_NODES, &map, xqfxResOutline(part));
                if (map.GetNumItems() == 0) return true;
            }
            XQIntArray const* indexMap = polygonModel && !expanded ? &map : nullptr;
            state->m_valueBlockIDs.AddGrow(*valuesId);
            int const mapTo = xqfx_export_detail::GeometryPartOf(geometryState, frame, part).m_blockID;
            // Reference positions come from the data part where there is one, and from the display
            // part's nodes otherwise. The relative writer subtracts them and the rescaling to
            // factor 1 starts from them.
            XQNodes const* undisplaced = part->GetDataPart() ? part->GetDataPart()->GetNodes() : part->GetNodes();
            bool written = false;
            // Expanded elements are handled first, whatever the displacement settings are. The
            // remaining three writers each check that the settings match their own mode and return
            // false otherwise, so this order and their guards must be changed together.
            if (expanded)
                written = WritePolygonModeDisplacementResultsForExpandedElementsPart(database, part, data, *valuesId, mapTo, undisplaced);
            else if (m_settings.exportScaledDisplacements)
                written = WriteScaledDisplacementResults(database, data, *valuesId, mapTo, undisplaced, indexMap);
            else if (m_settings.relativeDisplacements)
                written = WriteRelativeDisplacementResults(database, data, *valuesId, mapTo, undisplaced, indexMap);
            else
                written = WriteDisplacementResults(database, data, *valuesId, mapTo, undisplaced, indexMap);
            if (!written) return false;
            ++*valuesId;
            return true;
        },
        progress, 2 * n);
    if (!statesWritten) return false;
    if (!WriteValuesBlock(block.p())) return false;
    // Held only after a successful write, so that the next call adds its states to the same block.
    if (m_keepDatabaseOpen) m_displacementBlock = block.p();
    return true;
}

// Writes one small matrix block per part and state and lists it in the transformation block. Block
// IDs come from NextBlockID instead of the counters ExportResults manages, so they are not reset
// when a later step fails.
bool XQFxExport::ExportTransformationResults(XQFxDatabase* database, XQFxGeometryBlock const* geometryBlock,
                                             XQFrameSet const* frameSet)
{
    XQFrameGenerator const* generator = frameSet->GetGenerator();
    if (!generator || generator->GetTransformationResultIDs().GetNumItems() < 1) return true;
    // Only the first transformation ID is exported; further ones are ignored.
    int const id = generator->GetTransformationResultIDs()[0];
    XQDatabaseMetaData const* metaData = frameSet->GetDatabase()->GetMetaData();
    XQDataTransformationInfo const* info = nullptr;
    for (int i = 0; i < metaData->m_transformationInfos.GetSize() && !info; ++i)
        if (metaData->m_transformationInfos[i] && metaData->m_transformationInfos[i]->GetID() == id) info = metaData->m_transformationInfos[i];
    if (!info)
    {
        ZRF_LOG_ERROR(m_logger, "No meta data found for transformation result");
        return false;
    }
    bool readFailed = false;
    zrf::ref<XQFxTransformationResultsBlock> block = FindTransformationResultBlock(database, id, &readFailed);
    if (readFailed)
    {
        ZRF_LOG_ERROR(m_logger, "Error reading result block");
        return false;
    }
    if (block.isNull())
    {
        block = new XQFxTransformationResultsBlock(database, NextBlockID(database, XQFX_BLOCK_TRANSFORMATION_RESULTS));
        block->SetName(info->m_name);
        block->SetResultID(id);
    }
    // The first free ID is fetched once and then counted up locally, one per matrix, across all
    // frames.
    int matrixId = NextBlockID(database, XQFX_BLOCK_TRANSFORMATION_RESULT_VALUES);
    int const n = GetNumFrames(frameSet);
    bool const statesWritten = xqfx_export_detail::WriteResultStates(
        frameSet, n, block.p(), m_settings.visiblePartsOnly,
        [&](int f) { return FindGeometryState(geometryBlock, frameSet, f); },
        [&](XQFrame const* frame, XQFxGeometryState const* geometryState, XQPart const* part, XQFxResultState* state) {
            // A part without a matrix is passed over before an ID is listed, so it leaves no trace
            // in the state.
            if (!part->GetPartTransformationMatrix()) return true;
            state->m_valueBlockIDs.AddGrow(matrixId);
            XQFxGeometryPart const geometry = xqfx_export_detail::GeometryPartOf(geometryState, frame, part);
            zrf::ref<XQFxTransformationResultValuesBlock> matrix(new XQFxTransformationResultValuesBlock(database, matrixId));
            matrix->SetMapToBlockID(geometry.m_blockID);
            // Block type and ID are both set, since the ID alone does not tell which kind of
            // geometry block the part was written to. For an unlisted part these are the element
            // type and -1.
            matrix->SetMapToBlockType(geometry.m_blockType);
            matrix->SetMatrix(*part->GetPartTransformationMatrix());
            // A lost matrix would leave a listed ID without its block.
            if (!WriteValuesBlock(matrix.p())) return false;
            // Registering each matrix moves the kept counter past its ID, so that a later call on
            // the still open database starts above it.
            KeepWrittenBlock(matrix.p(), XQFX_BLOCK_TRANSFORMATION_RESULT_VALUES, matrixId);
            ++matrixId;
            return true;
        },
        nullptr, 0);
    if (!statesWritten || !WriteValuesBlock(block.p())) return false;
    KeepWrittenBlock(block.p(), XQFX_BLOCK_TRANSFORMATION_RESULTS, block->GetID());
    return true;
}

// Exports the visibility result per part from the data state. Two IDs are in play: with a
// generator ID of 7, meta data and part data are looked up under 7, while the block is stored and
// found again under 1.
bool XQFxExport::ExportVisibilityResults(XQFxDatabase* database, XQFxGeometryBlock const* geometryBlock, XQFrameSet const* frameSet,
                                         int* valuesId, XQProgress* progress)
{
    XQFrameGenerator const* generator = frameSet->GetGenerator();
    int const visibilityId = generator ? generator->m_visibilityResultID : -1;
    if (visibilityId < 0) return true;
    XQDataResultInfo const* info = xqfx_export_detail::FindResultInfo(frameSet->GetDatabase()->GetMetaData()->m_visibilityInfos, visibilityId);
    if (!info)
    {
        ZRF_LOG_ERROR(m_logger, "No meta data found for visibility result");
        return false;
    }
    // The container keeps the visibility result under result ID 1.
    bool readFailed = false;
    zrf::ref<XQFxResultBlock> block = FindResultBlock(database, XQ_RESTYPE_VISIBILITY, XQResultID(1, -1), &readFailed);
    if (block.isNull())
        block = xqfxResNewBlock(database, XQ_RESTYPE_VISIBILITY, XQResultID(1, -1), info->m_resultMapping, info->m_name, &m_nextResultBlockId);
    if (readFailed)
    {
        ZRF_LOG_ERROR(m_logger, "Error reading result block");
        return false;
    }
    int const n = GetNumFrames(frameSet);
    bool const statesWritten = xqfx_export_detail::WriteResultStates(
        frameSet, n, block.p(), m_settings.visiblePartsOnly,
        [&](int f) { return FindGeometryState(geometryBlock, frameSet, f); },
        [&](XQFrame const* frame, XQFxGeometryState const* geometryState, XQPart const* part, XQFxResultState* state) {
            // Visibility is read only from the data state, so a frame without one contributes no
            // values, though that is not an error.
            if (!frame->GetDataState()) return true;
            XQDataPartVisibilityResult const* data = frame->GetDataState()->GetVisibilityPart(part->GetID(), visibilityId);
            if (!data) return true;
            XQIntArray map;
            bool const polygonModel = PolygonModeExportPossibleForPart(frameSet, part);
            if (polygonModel)
            {
                // Visibility belongs to elements, so the map is built for element values whatever
                // mapping the meta data gives.
                GetResultToExportMap(part, XQFEM_RESMAPPING_ELEMENT, &map, xqfxResOutline(part));
                if (map.GetNumItems() == 0) return true;
            }
            state->m_valueBlockIDs.AddGrow(*valuesId);
            int const mapTo = xqfx_export_detail::GeometryPartOf(geometryState, frame, part).m_blockID;
            if (!WriteVisibilityResult(database, data, *valuesId, mapTo, polygonModel ? &map : nullptr)) return false;
            ++*valuesId;
            return true;
        },
        progress, 2 * n);
    // As in the other steps, the block is written after its states are filled and is kept only
    // once that write has succeeded.
    if (!statesWritten || !WriteValuesBlock(block.p())) return false;
    KeepWrittenBlock(block.p(), XQFX_BLOCK_RESULTS, block->GetID());
    return true;
}

// Writes one scalar values block for a part. With a map there is one float per map entry, without
// one a float per value; the geometry block ID links the values to the part.
bool XQFxExport::Write1DResults(XQFxDatabase* database, XQDataPartScalarResult const* result, int valuesBlockId, int mapToBlockId,
                                XQRealRange const& legendRange, XQIntArray const* indexMap, XQFEMResultMappingType mapping)
{
    // An unknown mapping stands for the one the data has. A known mapping asks the data for its
    // values in that form, for instance node values for an outline.
    XQFEMResultMappingType const m = mapping == XQFEM_RESMAPPING_UNKNOWN ? result->GetResultMapping() : mapping;
    XQRealArray const* values = result->GetResults(m);
    if (!values) return true;
    zrf::ref<XQFxResultValuesBlock> block(new XQFxResultValuesBlock(database, valuesBlockId));
    block->SetDimension(1);
    block->SetMapToBlockID(mapToBlockId);
    // With a map but no values at all, the block is written without results instead of being
    // filled with undefined entries.
    if (!indexMap || values->GetNumItems() > 0)
    {
        int const count = indexMap ? indexMap->GetNumItems() : values->GetNumItems();
        XQFloatArray out;
        out.Alloc(count, -1, true);
        for (int i = 0; i < count; ++i)
        {
            int index = -1;
            // Undefined entries bypass the relative conversion below, so the marker reaches the
            // block unchanged.
            if (!xqfxResMapped(*values, indexMap, i, &index))
            {
                out[i] = kXqfxResUndefined;
                continue;
            }
            double v = (*values)[index];
            // Relative values refer to the legend's range, not to the part's own minimum and
            // maximum, so equal values stay equal across parts and states.
            // CreateRelativeValueProperties sets the matching 0 to 1 range.
            if (m_settings.exportRelativeValues) v = legendRange.GetRelativeValue(v);
            out[i] = XQFxNarrowToFloat(v);
        }
        block->SetResults(out, nullptr);
    }
    return WriteValuesBlock(block.p());
}

// Writes one vector values block for a part, using the map in the same way as Write1DResults.
bool XQFxExport::Write3DResults(XQFxDatabase* database, XQDataPartVectorResult const* result, int valuesBlockId, int mapToBlockId,
                                double maxVectorLength, XQIntArray const* indexMap, XQFEMResultMappingType mapping)
{
    XQFEMResultMappingType const m = mapping == XQFEM_RESMAPPING_UNKNOWN ? result->GetResultMapping() : mapping;
    XQVectorArray const* vectors = result->GetVectors(m);
    // Missing vectors count as a failure here and end the export, because the caller has already
    // listed this block's ID in the state.
    if (!vectors) return false;
    zrf::ref<XQFxResultValuesBlock> block(new XQFxResultValuesBlock(database, valuesBlockId));
    block->SetDimension(3);
    block->SetMapToBlockID(mapToBlockId);
    if (!indexMap || vectors->GetNumItems() > 0)
    {
        // Relative vectors are divided by the largest length, so with a maximum of 4 the vector
        // (2, 0, 0) becomes (0.5, 0, 0). A maximum below 1e-60 would mean dividing by almost zero,
        // so such vectors are written unchanged.
        bool const scale = m_settings.exportRelativeValues && std::fabs(maxVectorLength) >= 1e-60;
        XQVectorFloatArray out;
        xqfxResMappedVectors(*vectors, indexMap, [&](int index) {
            XQVector const v = (*vectors)[index];
            return scale ? XQVector(v.x / maxVectorLength, v.y / maxVectorLength, v.z / maxVectorLength) : v;
        }, &out);
        block->SetResults(out, nullptr);
    }
    return WriteValuesBlock(block.p());
}

namespace {

// Displaced positions at scale factor 1 (a rescaled copy when the current factor differs), or null.
XQNodes const* xqfxResUnitDisplaced(XQDataPartDisplacements const* displacements, XQNodes const* undisplaced,
                                    XQDataPartDisplacements* copy)
{
    // The result may point into the caller's copy, so the copy has to outlive every use of the
    // returned nodes.
    if (!displacements->GetNodes()) return nullptr;
    // The tolerance avoids copying and rescaling a whole part when the factor differs from 1 only
    // by rounding.
    if (XQFeq(displacements->GetCurrentScaleFactor(), 1.0, 1e-12)) return displacements->GetNodes();
    // The displacements passed in are const and may be on display, so the rescaling works on the
    // copy.
    if (!copy->Copy(*displacements)) return nullptr;
    // Moves the copied positions to factor 1 relative to the undisplaced nodes. A coordinate of 10
    // shown at 15 with factor 5 has a true offset of 1 and becomes 11.
    XQDataDisplacements::ScaleDisplacementPart(copy, 1.0, undisplaced, nullptr);
    return copy->GetNodes();
}

// One 3D values block of positions (minus the undisplaced ones when given), per map entry or per node.
bool xqfxResWritePositions(XQFxExport* exporter, XQFxDatabase* database, int valuesBlockId, int mapToBlockId, XQNodes const* nodes,
                           XQNodes const* subtract, XQIntArray const* indexMap, XQFxResultValuesBlock* block)
{
    (void)exporter;
    (void)database;
    (void)valuesBlockId;
    block->SetDimension(3);
    block->SetMapToBlockID(mapToBlockId);
    XQVectorArray const* positions = nodes->GetNodeArray();
    XQVectorArray const* base = subtract ? subtract->GetNodeArray() : nullptr;
    // Offsets pair the two arrays by node index, so differing lengths are refused. The range check
    // in the mapping covers positions only and would not protect the read from base.
    if (!positions || (subtract && (!base || base->GetNumItems() != positions->GetNumItems()))) return false;
    XQVectorFloatArray out;
    xqfxResMappedVectors(*positions, indexMap, [&](int index) {
        XQVector const v = (*positions)[index];
        // The subtraction is done in XQVector before the narrowing to float, which keeps small
        // offsets on large coordinates more precise: 12 minus 10 gives the offset 2.
        return base ? XQVector(v.x - (*base)[index].x, v.y - (*base)[index].y, v.z - (*base)[index].z) : v;
    }, &out);
    return block->SetResults(out, nullptr);
}

} // namespace

// Writes displaced positions at scale factor 1, the form used when neither scaled nor relative
// displacements are requested. The guard refuses any other combination of settings.
bool XQFxExport::WriteDisplacementResults(XQFxDatabase* database, XQDataPartDisplacements const* displacements, int valuesBlockId,
                                          int mapToBlockId, XQNodes const* undisplacedNodes, XQIntArray const* indexMap)
{
    if (m_settings.exportScaledDisplacements || m_settings.relativeDisplacements || !displacements) return false;
    // Declared here because displaced may point into it; it has to live until the positions are
    // converted.
    XQDataPartDisplacements copy;
    XQNodes const* displaced = xqfxResUnitDisplaced(displacements, undisplacedNodes, &copy);
    if (!displaced) return false;
    zrf::ref<XQFxResultValuesBlock> block(new XQFxResultValuesBlock(database, valuesBlockId));
    if (!xqfxResWritePositions(this, database, valuesBlockId, mapToBlockId, displaced, nullptr, indexMap, block.p())) return false;
    return WriteValuesBlock(block.p());
}

// Writes offsets from the undisplaced nodes instead of positions. Both are taken at factor 1, so
// the offsets do not depend on the scale currently shown.
bool XQFxExport::WriteRelativeDisplacementResults(XQFxDatabase* database, XQDataPartDisplacements const* displacements,
                                                  int valuesBlockId, int mapToBlockId, XQNodes const* undisplacedNodes,
                                                  XQIntArray const* indexMap)
{
    // Undisplaced nodes are mandatory here, as they are what is subtracted. The scaled and
    // relative settings exclude each other: with both on, each of the three writers refuses.
    if (!m_settings.relativeDisplacements || m_settings.exportScaledDisplacements || !displacements || !undisplacedNodes) return false;
    XQDataPartDisplacements copy;
    XQNodes const* displaced = xqfxResUnitDisplaced(displacements, undisplacedNodes, &copy);
    if (!displaced) return false;
    zrf::ref<XQFxResultValuesBlock> block(new XQFxResultValuesBlock(database, valuesBlockId));
    if (!xqfxResWritePositions(this, database, valuesBlockId, mapToBlockId, displaced, undisplacedNodes, indexMap, block.p()))
        return false;
    return WriteValuesBlock(block.p());
}

// Writes the positions exactly as currently scaled, without going back to factor 1. This goes
// together with the default factor of 1 that ExportDisplacementResults sets on a new block for
// this mode.
bool XQFxExport::WriteScaledDisplacementResults(XQFxDatabase* database, XQDataPartDisplacements const* displacements,
                                                int valuesBlockId, int mapToBlockId, XQNodes const* undisplacedNodes,
                                                XQIntArray const* indexMap)
{
    (void)undisplacedNodes;
    if (!m_settings.exportScaledDisplacements || m_settings.relativeDisplacements || !displacements || !displacements->GetNodes())
        return false;
    zrf::ref<XQFxResultValuesBlock> block(new XQFxResultValuesBlock(database, valuesBlockId));
    if (!xqfxResWritePositions(this, database, valuesBlockId, mapToBlockId, displacements->GetNodes(), nullptr, indexMap, block.p()))
        return false;
    return WriteValuesBlock(block.p());
}

// Turns the visibility bytes into floats and writes them as a one-dimensional values block, with
// undefined for map entries that name no byte.
bool XQFxExport::WriteVisibilityResult(XQFxDatabase* database, XQDataPartVisibilityResult const* visibility, int valuesBlockId,
                                       int mapToBlockId, XQIntArray const* indexMap)
{
    if (!visibility || !visibility->GetVisibility() || visibility->GetVisibility()->GetNumItems() == 0) return true;
    XQUbyteArray const& bytes = *visibility->GetVisibility();
    zrf::ref<XQFxResultValuesBlock> block(new XQFxResultValuesBlock(database, valuesBlockId));
    block->SetDimension(1);
    block->SetMapToBlockID(mapToBlockId);
    int const count = indexMap ? indexMap->GetNumItems() : bytes.GetNumItems();
    XQFloatArray out;
    out.Alloc(count, -1, true);
    for (int i = 0; i < count; ++i)
    {
        int index = -1;
        // Only the byte 1 counts as visible; other bytes become 0. The bytes {1, 0, 2} with the
        // map {2, 0, -1} give 0, 1 and undefined.
        out[i] = xqfxResMapped(bytes, indexMap, i, &index) ? (bytes[index] == 1 ? 1.0f : 0.0f) : kXqfxResUndefined;
    }
    block->SetResults(out, nullptr);
    return WriteValuesBlock(block.p());
}

// Returns a new collection in which the listed color mappers span 0 to 1, to go with scalars that
// Write1DResults has made relative to the legend range. With their former limits the mappers would
// be read against values in different units.
zrf::ref<zrf::PropertySetCollection> XQFxExport::CreateRelativeValueProperties(zrf::PropertySetCollection const* properties)
{
    zrf::ref<zrf::PropertySetCollection> copy(new zrf::PropertySetCollection(*properties));
    for (char const* type : {"color_mapper_continuous", "color_mapper_filled_contours", "color_mapper_filled_contours_uniform"})
    {
        // A collection can hold several sets of one type, so each is visited, and a type that does
        // not occur is simply passed over.
        for (size_t i = 0; i < copy->countOfType(type); ++i)
        {
            zrf::PropertySet* set = copy->propertySetOfType(type, i);
            if (!set) continue;
            // Both ends are replaced together, since a single old limit left beside a new one
            // would give a wrong range. Other properties of the set are not touched here.
            set->setValue("range_min", zrf::Variant(0.0));
            set->setValue("range_max", zrf::Variant(1.0));
        }
    }
    return copy;
}
