// XQDataXQFxInterface: precomputed particle traces (current groups and legacy items) and the lookups over
// precomputed items and legacy property groups.

#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Base/XQVectorFloatArray.h"
#include "LibUnstructGrid/Derived/XQParticleTraceData.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyGroupAPI.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyIDs.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxNodeBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedItemBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedParticleTraceGroupBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultValuesBlock.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterfaceSupport.h"

#include <memory>

using namespace XQFxReaderSupport;

namespace
{

// Reads the blocks of a type in registry order and hands each to visit until visit returns true. The block
// that could not be read, or null when all that were visited could.
template <class BLOCK, class Visit>
BLOCK* TracesReadEach(XQFxDatabase const* database, XQFxBlockType type, Visit visit)
{
    // Without a database the count is zero, so the loop is skipped and the null result reads as
    // "nothing failed". Blocks read here are not freed afterwards, and callers keep using the
    // block their visitor picked.
    int const count = database ? database->GetNumBlocks(type) : 0;
    for (int i = 0; i < count; ++i)
    {
        auto* block = ReaderBlockByIndex<BLOCK>(database, type, i);
        if (!block)
        {
            // An index that yields no block of the expected type is passed over and does not count
            // as a read failure.
            continue;
        }
        if (!block->ReadBlock())
        {
            // The first failure ends the walk, and later blocks are not visited. Callers test this
            // result before they trust what the visitor gathered, and may take the block ID from
            // it for their message.
            return block;
        }
        // A match ends the walk with a null result, so a damaged block further back in the
        // registry cannot spoil a search that has already succeeded.
        if (visit(block))
        {
            break;
        }
    }
    return nullptr;
}

// Reads a trace's positions block.
bool TracesRead(XQFxNodeBlock* block)
{
    return block->ReadBlock();
}

// Reads a values block of a trace: one value per position, so the positions bound how many are read.
bool TracesRead(XQFxResultValuesBlock* block, XQFxNodeBlock const* positions)
{
    // The bound is the node count of the positions block, which therefore has to be read first.
    // Both trace methods load the positions before any values block.
    return block->ReadBlockWithin(positions->GetNodes().GetNumItems(), positions->GetID());
}

// The block of a type and ID for a trace, read (with the further arguments of TracesRead); a guard in release
// frees it again when this request loaded it. Null with the error set and logged when the block is missing
// (missingText takes the block ID, the trace ID and the DB ID) or cannot be read.
template <class BLOCK, class... BOUND>
BLOCK* TracesReadBlock(XQFxDatabase const* database, zrf::Logger* logger, XQFxBlockType type, int blockID,
                       char const* missingText, int traceID, std::unique_ptr<ReaderScopedBlock>* release, XQError* error,
                       BOUND... bound)
{
    // The -1 only fills the message when there is no database; the lookup below then yields null
    // and the request ends as a missing block.
    int const dbID = database ? database->GetID() : -1;
    auto* block = ReaderBlockByID<BLOCK>(database, type, blockID);
    if (!block)
    {
        XQError::SafeSetError(error, XQError::XQ_ERR_INVALID_FORMAT);
        ZRF_LOG_ERROR(logger, zrf::String(missingText).arg(blockID).arg(traceID).arg(dbID));
        return nullptr;
    }
    *release = std::make_unique<ReaderScopedBlock>(block);
    // The guard above is created before this read because it records whether the block was already
    // loaded. Created afterwards, it would see a loaded block and never free it. An empty bound
    // picks the positions overload, a positions pointer the bounded one.
    if (!TracesRead(block, bound...))
    {
        XQError::SafeSetError(error, XQError::XQ_ERR_READ);
        ZRF_LOG_ERROR(logger, zrf::String("Error reading block (DB ID %1)").arg(dbID));
        return nullptr;
    }
    // The caller does not own the block. If this request loaded it, its data last only as long as
    // the guard in release, so the caller must copy what it needs before that guard goes.
    return block;
}

// The values of a values block as doubles; with undefined, values above the float threshold become the
// undefined double. Empty when the block holds no scalar values.
void TracesScalars(XQFxResultValuesBlock const* block, bool undefined, XQRealArray* out)
{
    // A null block is accepted, so callers can pass an optional block straight through; it gives
    // an empty array, just like a block without scalar values.
    XQFloatArray const* values = block ? block->Get1DValues() : nullptr;
    int const count = values ? values->GetNumItems() : 0;
    out->Alloc(count, -1, true);
    for (int i = 0; i < count; ++i)
    {
        // For example, 3.0e38 lies above the limit of 2.99e38 and becomes XQ_UNDEFINED_REAL when
        // undefined is set; with undefined false it is copied as it stands.
        double const value = (*values)[i];
        (*out)[i] = undefined && IsUndefinedFloat(value) ? XQ_UNDEFINED_REAL : value;
    }
}

} // namespace

// Looks for a group of the current case with this ID and copies one of its traces into data.
// Without such a group, the same ID is tried as a legacy item; only that path uses stateID, and it
// ignores traceIndex.
bool XQDataXQFxInterface::GetParticleTrace(int groupID, int traceIndex, const XQParticleTraceParameters& /*params*/, int stateID,
                                           XQParticleTraceData* data, XQProgress* progress, XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(data, false);
    int const dbID = m_pDatabase ? m_pDatabase->GetID() : -1;
    XQFxPrecomputedParticleTraceGroupBlock* group = nullptr;
    // A failed read before a match leaves open whether the group exists, so the request fails here
    // and does not fall back to the legacy items.
    if (TracesReadEach<XQFxPrecomputedParticleTraceGroupBlock>(m_pDatabase, XQFX_BLOCK_PRECOMPUTED_PARTICLE_TRACE_GROUP,
                                                               [&](XQFxPrecomputedParticleTraceGroupBlock* candidate) {
                                                                   if (candidate->GetCaseID() == m_currentCase.m_id && candidate->GetGroupID() == groupID)
                                                                   {
                                                                       group = candidate;
                                                                   }
                                                                   // Stops at the first match, so if two groups share
                                                                   // case and ID, the earlier one in the registry wins.
                                                                   return group != nullptr;
                                                               }))
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block (DB ID %1)").arg(dbID));
        return false;
    }
    if (!group)
    {
        return GetLegacyParticleTrace(groupID, stateID, data, progress, error);
    }
    // The index is zero-based and checked before the lookup: a group of 3 traces accepts 0 to 2,
    // and anything else ends as a null trace.
    XQFxPrecomputedParticleTraceGroupTrace const* trace =
        traceIndex >= 0 && traceIndex < group->GetNumTraces() ? group->GetTrace(traceIndex) : nullptr;
    if (!trace)
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INCONSISTENT_DATA, zrf::String("Trace with the given ID not found in the file. TraceID: %1").arg(groupID));
        return false;
    }
    // The guards live in the function's scope, not in a helper's, so that the blocks stay loaded
    // until the points have been copied. They then free what this request loaded on every return
    // path.
    std::unique_ptr<ReaderScopedBlock> releasePositions;
    auto* positions = TracesReadBlock<XQFxNodeBlock>(m_pDatabase, GetLogger(), XQFX_BLOCK_NODES, trace->m_positionsBlockID,
                                                     "Could not find node block (block ID %1) for particle trace (ID %2) (DB ID %3)",
                                                     groupID, &releasePositions, error);
    // TracesReadBlock has already set the error and logged the message, so this return adds
    // nothing.
    if (!positions)
    {
        return false;
    }
    std::unique_ptr<ReaderScopedBlock> releaseTimes;
    auto* times = TracesReadBlock<XQFxResultValuesBlock>(
        m_pDatabase, GetLogger(), XQFX_BLOCK_RESULT_VALUES, trace->m_timeStampsBlockID,
        "Could not find fringes scalar result values block (block ID %1) for particle trace (ID %2) (DB ID %3)", groupID, &releaseTimes, error,
        positions);
    if (!times)
    {
        return false;
    }
    XQFxResultValuesBlock* scalars = nullptr;
    std::unique_ptr<ReaderScopedBlock> releaseScalars;
    // A negative block ID means the trace has no map scalars. An ID of zero or more is a promise:
    // if that block is missing or unreadable, the whole request fails.
    if (trace->m_mapScalarsBlockID >= 0)
    {
        scalars = TracesReadBlock<XQFxResultValuesBlock>(
            m_pDatabase, GetLogger(), XQFX_BLOCK_RESULT_VALUES, trace->m_mapScalarsBlockID,
            "Could not find map scalar result values block (block ID %1) for particle trace (ID %2) (DB ID %3)", groupID, &releaseScalars, error,
            positions);
        if (!scalars)
        {
            return false;
        }
    }
    XQVectorFloatArray const& nodes = positions->GetNodes();
    int const count = nodes.GetNumItems();
    XQRealArray timeValues;
    TracesScalars(times, false, &timeValues);
    XQRealArray scalarValues;
    TracesScalars(scalars, true, &scalarValues);
    // Times are required here, one per position; 100 positions with 99 times are rejected. For
    // scalars the block's own item count is compared, because the extracted array is empty when
    // the block holds no scalar values. Passing this check keeps the time index in range below.
    if (count != timeValues.GetNumItems() || (scalars && count != scalars->GetNumResultItems()))
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INCONSISTENT_DATA,
                         zrf::String("Precomputed particle traces: Number of items in positions time and (optionally) map scalar does not match (DB ID %1)").arg(dbID));
        return false;
    }
    // A scalar block can match in item count and still yield an empty array, so the array's length
    // is tested too before the loop indexes it.
    bool const withScalars = scalars && scalarValues.GetNumItems() == count;
    // All checks come before this first write, so a request that fails on the group path leaves
    // data untouched.
    data->Configure(true, scalars != nullptr, false, count);
    for (int j = 0; j < count; ++j)
    {
        XQVectorFloat const& p = nodes[j];
        // Time and scalar are set by index j, so the point with that index is added first.
        data->AddPoint(XQVector(p.x, p.y, p.z));
        data->SetTimeValue(j, timeValues[j]);
        if (withScalars)
        {
            data->SetMapScalarValue(j, scalarValues[j]);
        }
    }
    return true;
}

// Finds the item by type, ID and current case, then the state by ID; the state names the blocks
// for positions, times and scalars. Only the positions are required, unlike the group path, where
// times are too.
bool XQDataXQFxInterface::GetLegacyParticleTrace(int itemID, int stateID, XQParticleTraceData* data, XQProgress* /*progress*/, XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(data, false);
    int const dbID = m_pDatabase ? m_pDatabase->GetID() : -1;
    XQFxPrecomputedItemBlock* item = GetPrecomputedItemBlock(XQFX_PRECOMPUTED_PARTICLETRACE, itemID);
    // Null covers both an absent item and a block that could not be read; the lookup has logged
    // the latter itself. The caller gets the same code for both.
    if (!item)
    {
        XQFX_READER_NO_LEGACY_ITEM(error);
        return false;
    }
    if (!item->ReadBlock())
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block (DB ID %1)").arg(dbID));
        return false;
    }
    XQFxPrecomputedItemState const* state = item->GetStateByID(stateID);
    if (!state)
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                         zrf::String("Particle trace (ID %1) not defined for state ID %2 (DB ID %3)").arg(itemID).arg(stateID).arg(dbID));
        return false;
    }
    std::unique_ptr<ReaderScopedBlock> releasePositions;
    auto* positions = TracesReadBlock<XQFxNodeBlock>(m_pDatabase, GetLogger(), XQFX_BLOCK_NODES, state->m_tracePositionNodeBlockID,
                                                     "Could not find node block (block ID %1) for particle trace (ID %2) (DB ID %3)",
                                                     itemID, &releasePositions, error);
    if (!positions)
    {
        return false;
    }
    // The optional time and scalar blocks, read.
    XQFxResultValuesBlock* valueBlocks[2] = {nullptr, nullptr};
    // Declared outside the loop so that the values blocks outlive it; a guard inside the loop body
    // could free a block before its values are copied.
    std::unique_ptr<ReaderScopedBlock> releases[2];
    // Slot 0 is time and slot 1 is scalar. The IDs, messages, blocks and guards all share this
    // order, so a change to one needs the same change in the others.
    int const valueIDs[2] = {state->m_traceTimeBlockID, state->m_traceScalarBlockID};
    char const* const missing[2] = {"Could not find trace time result values block (block ID %1) for particle trace (ID %2) (DB ID %3)",
                                    "Could not find trace scalar result values block (block ID %1) for particle trace (ID %2) (DB ID %3)"};
    for (int k = 0; k < 2; ++k)
    {
        // A negative ID leaves the slot null, which becomes an empty array and finally a null
        // argument to Set.
        if (valueIDs[k] < 0)
        {
            continue;
        }
        valueBlocks[k] = TracesReadBlock<XQFxResultValuesBlock>(m_pDatabase, GetLogger(), XQFX_BLOCK_RESULT_VALUES, valueIDs[k], missing[k],
                                                                itemID, &releases[k], error, positions);
        if (!valueBlocks[k])
        {
            return false;
        }
    }
    XQRealArray times;
    TracesScalars(valueBlocks[0], false, &times);
    XQRealArray scalars;
    TracesScalars(valueBlocks[1], true, &scalars);
    XQVectorArray points;
    positions->GetNodes(&points);
    // An empty array is passed as null to say that the trace has no such values. Lengths are not
    // compared in this method; a refusal by Set is reported as an invalid format.
    if (!data->Set(points, times.GetNumItems() > 0 ? &times : nullptr, scalars.GetNumItems() > 0 ? &scalars : nullptr))
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT, zrf::String("Failed to set data on particle trace (ID %1) (DB ID %2)").arg(itemID).arg(dbID));
        return false;
    }
    return true;
}

// Lists the group IDs of the current case, or the legacy item IDs when the case has no groups. The
// two kinds are never mixed in one list, and repeated IDs are not removed.
XQIntArray XQDataXQFxInterface::GetPrecomputedParticleTraceIDs()
{
    XQIntArray ids;
    int const dbID = m_pDatabase ? m_pDatabase->GetID() : -1;
    XQFxBlock const* unread = TracesReadEach<XQFxPrecomputedParticleTraceGroupBlock>(
        m_pDatabase, XQFX_BLOCK_PRECOMPUTED_PARTICLE_TRACE_GROUP, [&](XQFxPrecomputedParticleTraceGroupBlock* group) {
            if (group->GetCaseID() == m_currentCase.m_id)
            {
                ids.AddGrow(group->GetGroupID());
            }
            // Returning false keeps the walk going, since every block has to be looked at.
            return false;
        });
    // The legacy scan runs only after a clean group scan, so it cannot overwrite the record of a
    // group block that failed.
    if (!unread && ids.GetNumItems() == 0)
    {
        unread = TracesReadEach<XQFxPrecomputedItemBlock>(m_pDatabase, XQFX_BLOCK_PRECOMPUTED_ITEM, [&](XQFxPrecomputedItemBlock* item) {
            if (item->GetItemType() == XQFX_PRECOMPUTED_PARTICLETRACE && item->GetCaseID() == m_currentCase.m_id)
            {
                ids.AddGrow(item->GetItemID());
            }
            return false;
        });
    }
    if (unread)
    {
        XQFX_READER_LOG(zrf::String("Unable to read precomputed item block (block ID %1) (DB ID %2)").arg(unread->GetID()).arg(dbID));
        // IDs gathered before the failure are dropped, so the caller never gets a partial list. An
        // empty result therefore means either no traces or a failed read, and only the log tells
        // them apart.
        return XQIntArray();
    }
    return ids;
}

// Looks at block counts alone and reads nothing. The current case is not considered, so true does
// not promise an item for that case.
bool XQDataXQFxInterface::HasPreComputedFeatures() const
{
    if (!m_pDatabase)
    {
        return false;
    }
    for (XQFxBlockType type : {XQFX_BLOCK_PRECOMPUTED_ITEM, XQFX_BLOCK_PRECOMPUTED_CUTTING_PLANE, XQFX_BLOCK_PRECOMPUTED_ISOSURFACE,
                               XQFX_BLOCK_PRECOMPUTED_ISOVOLUME, XQFX_BLOCK_PRECOMPUTED_PARTICLE_TRACE_GROUP})
    {
        if (m_pDatabase->GetNumBlocks(type) > 0)
        {
            return true;
        }
    }
    return false;
}

// Reads item blocks in registry order until type, ID and current case all match. The block
// returned stays with the database and has been read.
XQFxPrecomputedItemBlock* XQDataXQFxInterface::GetPrecomputedItemBlock(XQFxPrecomputedType type, int itemID)
{
    XQFxPrecomputedItemBlock* found = nullptr;
    XQFxBlock const* unread =
        TracesReadEach<XQFxPrecomputedItemBlock>(m_pDatabase, XQFX_BLOCK_PRECOMPUTED_ITEM, [&](XQFxPrecomputedItemBlock* item) {
            if (item->GetItemType() == type && item->GetItemID() == itemID && item->GetCaseID() == m_currentCase.m_id)
            {
                found = item;
            }
            return found != nullptr;
        });
    // The walk stops at a match, so a failed block means that none had been found yet.
    if (unread)
    {
        int const dbID = m_pDatabase ? m_pDatabase->GetID() : -1;
        XQFX_READER_LOG(zrf::String("Unable to read precomputed item block (block ID %1) (DB ID %2)").arg(unread->GetID()).arg(dbID));
        return nullptr;
    }
    return found;
}

// Searches the direct children of root only and returns the first match, or null. The item ID is
// compared with context 1. The pointer is the one root hands out, not a copy, so changes through
// it reach the group itself.
XQLegacyPropertyGroupAPI* XQDataXQFxInterface::FindFeatureExtractionGroup(const XQLegacyPropertyGroupAPI& root, int classType, int itemID)
{
    for (int i = 0; i < root.GetNumGroups(); ++i)
    {
        XQLegacyPropertyGroupAPI const* group = root.GetGroup(i);
        if (group && group->GetClassType() == classType && group->GetContext(1) == itemID)
        {
            return const_cast<XQLegacyPropertyGroupAPI*>(group);
        }
    }
    return nullptr;
}

// Works like FindFeatureExtractionGroup but with a fixed class type and two keys: context 1 holds
// the kind and context 3 the item ID. For kind 2 and item 7, a child with contexts 2 and 7 in
// those places matches.
XQLegacyPropertyGroupAPI* XQDataXQFxInterface::FindPartAttributesBlock(const XQLegacyPropertyGroupAPI& root, int kind, int itemID)
{
    for (int i = 0; i < root.GetNumGroups(); ++i)
    {
        XQLegacyPropertyGroupAPI const* group = root.GetGroup(i);
        if (group && group->GetClassType() == XQ_CT_PART_ATTRIBUTES && group->GetContext(1) == kind && group->GetContext(3) == itemID)
        {
            return const_cast<XQLegacyPropertyGroupAPI*>(group);
        }
    }
    return nullptr;
}
