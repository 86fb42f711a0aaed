// XQDataXQFxInterface: element sets, transformations and value queries.

#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQProgress.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQSortedIntArray.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Base/XQVectorFloatArray.h"
#include "LibUnstructGrid/Data/XQDataSet.h"
#include "LibUnstructGrid/Data/XQDataTransformations.h"
#include "LibUnstructGrid/Data/XQDataValue.h"
#include "LibUnstructGrid/Data/XQDataValueCollection.h"
#include "LibUnstructGrid/Data/XQFEMQuerySpec.h"
#include "LibUnstructGrid/Data/XQFEMResultSpec.h"
#include "LibUnstructGrid/Data/XQFEMSetSpec.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQFEMGeometryItem.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxElementBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxGeometryBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxIndexedFaceSetBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxNodeBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultValuesBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxSetBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxTransformationResultValuesBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxTransformationResultsBlock.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterfaceSupport.h"

#include <algorithm>
#include <cfloat>
#include <memory>
#include <unordered_map>
#include <vector>

using namespace XQFxReaderSupport;

namespace
{

// A sorted view over the combined element IDs of an element block, built on the first lookup.
class SetsElementIDIndex
{
public:
    // False when the block gives no IDs.
    bool Build(XQFxElementBlock* block)
    {
        // Build has to succeed before Find is of use: m_sorted is created here, from the address
        // of m_ids, and stays null if the block hands out no array.
        if (!block->GetCombinedElementIDArray(&m_ids))
        {
            return false;
        }
        m_sorted = std::make_unique<XQSortedIntArray>(&m_ids);
        // An empty array is left unsorted. Find tests the same count before it touches m_sorted,
        // so a block with zero IDs answers -1 for whatever ID is asked.
        if (m_ids.GetNumItems() > 0)
        {
            m_sorted->IndexSort();
        }
        return true;
    }
    // ComputeIndices uses this count to tell a block without element IDs from one that lacks the
    // requested ID.
    int GetNumIDs() const { return m_ids.GetNumItems(); }
    // Block-wide position of the element with the ID, or -1.
    int Find(int id) const { return m_ids.GetNumItems() > 0 ? m_sorted->IndexBinSearch(id) : -1; }

private:
    // Declared before m_sorted, which is constructed from its address. Members are destroyed in
    // reverse order, so the array outlives the view. Keep the two in this order.
    XQIntArray m_ids;
    std::unique_ptr<XQSortedIntArray> m_sorted;
};

// Merges the resolved items of a set's groups into the set: sorted, without repeats.
void SetsMergeItems(std::vector<XQDataSetItem>* items, XQDataSet* set)
{
    // With nothing resolved the set is left untouched, so a failure in the first group adds no
    // items to it.
    if (items->empty())
    {
        return;
    }
    // std::unique drops only adjacent repeats, so the sort has to come first: items 5, 2, 5 become
    // 2, 5, 5 and then 2, 5.
    std::sort(items->begin(), items->end());
    items->erase(std::unique(items->begin(), items->end()), items->end());
    XQDataSet group;
    for (XQDataSetItem const& item : *items)
    {
        // Repeats are already gone at this point, so each item can be added as it is, without a
        // search for an equal one.
        group.AddUniqueSortLater(item);
    }
    // A union keeps what the set held before the call. The items are cleared afterwards so that
    // the caller's vector does not carry them into a second merge.
    set->Union(group);
    items->clear();
}

// Turns values above the float threshold into the undefined double.
double SetsWidenFloat(float value)
{
    // The undefined marker must be exactly XQ_UNDEFINED_REAL and not a large float cast to double,
    // because Query compares base values with that constant by equality when it derives results.
    return IsUndefinedFloat(value) ? XQ_UNDEFINED_REAL : static_cast<double>(value);
}

} // namespace

// ---- Sets ----------------------------------------------------------------------------------------------------

bool XQDataXQFxInterface::GetSet(const XQFEMSetSpec& spec, XQDataSet* set, XQProgress* progress, XQError* error)
{
    // The set is filled in three steps: find the set block by ID, match each of its item groups to
    // a part through the element block ID, and turn the group's values into block-wide element
    // positions. Each resolved item is the triple geometry ID, part ID, element position.
    ZRF_ASSERT_RETURN_VALUE(set, false);
    // The database ID serves the error messages below. It is -1 without a database, a case that
    // ends at the geometry block check.
    int const dbID = m_pDatabase ? m_pDatabase->GetID() : -1;
    XQFxBlock* geometryBlock = m_pDatabase ? m_pDatabase->GetGeometryBlock() : nullptr;
    if (!geometryBlock)
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INCONSISTENT_DATA, zrf::String("No geometry block found (DB ID %1)").arg(dbID));
        return false;
    }
    if (!geometryBlock->ReadBlock())
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INCONSISTENT_DATA, zrf::String("GeometryBlock->ReadBlock failed. DB ID %1").arg(dbID));
        return false;
    }
    XQFxSetBlock* block = nullptr;
    int const numSetBlocks = m_pDatabase->GetNumBlocks(XQFX_BLOCK_SET);
    // The loop ends at the first match, so if two set blocks carry the same ID the one with the
    // lower index is used. Candidates that cannot be fetched are passed over.
    for (int i = 0; i < numSetBlocks && !block; ++i)
    {
        XQFxSetBlock* candidate = ReaderBlockByIndex<XQFxSetBlock>(m_pDatabase, XQFX_BLOCK_SET, i);
        if (candidate && candidate->GetSetID() == spec.m_setID)
        {
            block = candidate;
        }
    }
    if (!block)
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INCONSISTENT_DATA, zrf::String("Cannot find set block. DB ID %1").arg(dbID));
        return false;
    }
    // The flag has to be set before the read below, since it decides whether the read brings in
    // item groups.
    block->SetShellsOnlyFlag(m_readShellsOnly);
    // setRead lives until the function returns, so its scope covers both loops over the block's
    // item groups.
    ReaderScopedBlock setRead(block);
    if (!setRead.Read())
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INCONSISTENT_DATA, zrf::String("Cannot read set block. DB ID %1").arg(dbID));
        return false;
    }
    // ID and type are assigned before the groups are resolved, because the loop below asks the set
    // for its type. A later failure leaves them set.
    set->SetID(block->GetSetID());
    set->SetType(block->GetItemType());
    bool const asIDs = block->GetItemsSpecifiedAsIDs();
    // Shells only: the set block holds no item groups (also when it was read before without the flag).
    int const numGroups = m_readShellsOnly ? 0 : block->GetNumBlocks();
    // Parts are searched in the geometries the caller put into the spec, not in the geometry block
    // read above.
    XQDataFEMGeometryPtrArray const& geometries = spec.GetFEMGeometries();
    // The items of every group, merged into the set once: a merge per group would copy the set's items again for
    // each of its groups (a set over the parts of a model of many parts has as many groups as parts). Items
    // resolved before a failure still reach the set.
    std::vector<XQDataSetItem> resolved;
    // It returns false so that an error exit can report and leave in one statement. The vector is
    // captured by reference, so each exit merges what has been resolved up to that moment.
    auto failKeepingResolved = [&resolved, set]() {
        SetsMergeItems(&resolved, set);
        return false;
    };
    // Each element block is read, and its ID view built, once per request: kept until the last group naming it.
    std::unordered_map<int, int> lastGroupOf;
    // A later group overwrites an earlier one. If groups 0, 1 and 2 name blocks 7, 9 and 7, the
    // map ends as 7 to 2 and 9 to 1, so block 9 is dropped after group 1 and block 7 after group
    // 2.
    for (int g = 0; g < numGroups; ++g)
    {
        if (XQFxSetBlockItems const* items = block->GetBlockItems(g))
        {
            lastGroupOf[items->m_blockID] = g;
        }
    }
    struct SetsReadElementBlock
    {
        // Reverse destruction order drops the index before the scoped read of the block it was
        // built from.
        std::unique_ptr<ReaderScopedBlock> read;
        std::unique_ptr<SetsElementIDIndex> index;
    };
    std::unordered_map<int, SetsReadElementBlock> readElementBlocks;
    for (int g = 0; g < numGroups; ++g)
    {
        XQProgress::SafeUpdate(progress, g, numGroups);
        XQFxSetBlockItems const* items = block->GetBlockItems(g);
        // A group without items gets -1 here. It finds no part and ends at the part ID check
        // below.
        int const elementBlockID = items ? items->m_blockID : -1;
        int geometryID = -1;
        XQDataFEMPart const* part = nullptr;
        XQFxElementBlock* elementBlock = nullptr;
        SetsReadElementBlock* elementRead = nullptr;
        // Parts are looked up for element sets only. A group of another item type keeps partID at
        // -1 and is reported as having no part.
        if (items && set->GetType() == XQ_ITEM_ELEMENT)
        {
            // The last geometry holding a part of the element block gives geometry and part.
            for (int k = 0; k < geometries.GetSize(); ++k)
            {
                XQDataFEMGeometry const* geometry = geometries[k];
                int const numParts = geometry ? geometry->GetNumParts() : 0;
                // The break leaves just the part loop, so the search goes on with the next
                // geometry. If block 12 belongs to part 4 of geometry 1 and part 2 of geometry 3,
                // in that order, the result is geometry 3 with its part 2. Within one geometry the
                // first matching part counts.
                for (int p = 0; p < numParts; ++p)
                {
                    XQDataFEMPart const* candidate = geometry->GetPart(p);
                    if (candidate && candidate->GetInterfaceInfo().m_elementBlockID == elementBlockID)
                    {
                        geometryID = geometry->GetID();
                        part = candidate;
                        break;
                    }
                }
            }
            if (!part)
            {
                XQFX_READER_FAIL(error, XQError::XQ_ERR_INCONSISTENT_DATA,
                                 zrf::String("Cannot find FEM geometry from element block (block ID %1) (DB ID %2)").arg(elementBlockID).arg(dbID));
                return failKeepingResolved();
            }
            elementBlock = ReaderBlockByID<XQFxElementBlock>(m_pDatabase, XQFX_BLOCK_ELEMENTS, elementBlockID);
            if (!elementBlock)
            {
                XQFX_READER_FAIL(error, XQError::XQ_ERR_INCONSISTENT_DATA,
                                 zrf::String("Element set (ID %1) references an element block (block ID %2) that does not exist. (DB ID %3)")
                                     .arg(block->GetSetID())
                                     .arg(elementBlockID)
                                     .arg(dbID));
                return failKeepingResolved();
            }
            // Only element IDs are looked up in the block: positions are checked against the part, which the
            // geometry built from that same block, so that a set of a few elements does not read its parts again.
            if (asIDs)
            {
                // The subscript creates an empty entry the first time a block is named and returns
                // the existing one afterwards. Pointers to unordered_map elements survive later
                // insertions, so elementRead stays valid until its entry is erased.
                elementRead = &readElementBlocks[elementBlockID];
                if (!elementRead->read)
                {
                    elementRead->read = std::make_unique<ReaderScopedBlock>(elementBlock);
                }
                if (!elementRead->read->Read())
                {
                    XQFX_READER_FAIL(error, XQError::XQ_ERR_INCONSISTENT_DATA, zrf::String("Cannot read element block. DB ID %1").arg(dbID));
                    return failKeepingResolved();
                }
            }
        }
        // One check covers three cases: a group without items, a set that is not an element set,
        // and a part whose own ID is negative.
        int const partID = part ? part->GetID() : -1;
        if (partID < 0)
        {
            XQFX_READER_FAIL(error, XQError::XQ_ERR_INCONSISTENT_DATA,
                             zrf::String("Could not find part for item group at Idx %1 specified in the set block (block ID %2) (Geometry ID %3) (DB ID %4)")
                                 .arg(g)
                                 .arg(block->GetID())
                                 .arg(geometryID)
                                 .arg(dbID));
            return failKeepingResolved();
        }
        // items cannot be null here: a part ID of zero or more needs a part, and parts are
        // searched only when the group has items.
        XQIntArray const& values = items->m_items;
        int const numValues = values.GetNumItems();
        // Both branches end in the same kind of item, a zero-based element position. They differ
        // in whether the stored value must first be translated from an element ID.
        if (asIDs)
        {
            // A second group naming the same element block finds the index already built and skips
            // the copy and sort of the IDs.
            if (!elementRead->index)
            {
                elementRead->index = std::make_unique<SetsElementIDIndex>();
                if (!elementRead->index->Build(elementBlock))
                {
                    XQFX_READER_FAIL(error, XQError::XQ_ERR_INCONSISTENT_DATA, zrf::String("Cannot get combined element id array"));
                    return failKeepingResolved();
                }
            }
            SetsElementIDIndex const& index = *elementRead->index;
            for (int i = 0; i < numValues; ++i)
            {
                // With block IDs 101, 105, 110, the value 105 resolves to position 1, and that
                // position is stored in the item, not the ID. An ID that is not in the block stops
                // the whole request.
                int const element = index.Find(values[i]);
                if (element < 0)
                {
                    XQFX_READER_FAIL(error, XQError::XQ_ERR_INCONSISTENT_DATA,
                                     zrf::String("Set block (block ID %1) refers to the element ID %2 that the part (ID %3) does not contain. (DB ID %4)")
                                         .arg(block->GetID())
                                         .arg(values[i])
                                         .arg(partID)
                                         .arg(dbID));
                    return failKeepingResolved();
                }
                resolved.emplace_back(geometryID, partID, element);
            }
        }
        else
        {
            // Valid positions run from 0 to numElements - 1: for a part of 100 elements, 99 is
            // accepted and 100 is an error.
            int const numElements = part->GetNumElements();
            for (int i = 0; i < numValues; ++i)
            {
                if (values[i] < 0 || values[i] >= numElements)
                {
                    XQFX_READER_FAIL(error, XQError::XQ_ERR_INCONSISTENT_DATA,
                                     zrf::String("Element index %1 in set block (block ID %2) is out of range (DB ID %3)")
                                         .arg(values[i])
                                         .arg(block->GetID())
                                         .arg(dbID));
                    return failKeepingResolved();
                }
                resolved.emplace_back(geometryID, partID, values[i]);
            }
        }
        // This must stay the last step of the loop body, because the erase ends the life of what
        // elementRead and the index reference point to. For sets given as positions no entry was
        // made and the erase does nothing.
        if (items && lastGroupOf[elementBlockID] == g)
        {
            readElementBlocks.erase(elementBlockID);
        }
    }
    // The merge comes before the sort, since the items were added to their group with sorting put
    // off.
    SetsMergeItems(&resolved, set);
    set->Sort();
    XQProgress::SafeUpdate(progress, numGroups, numGroups);
    return true;
}

// ---- Transformations -----------------------------------------------------------------------------------------

bool XQDataXQFxInterface::GetTransformations(const XQFEMResultSpec& spec, XQDataTransformations* trans, XQProgress* progress,
                                             XQError* error)
{
    // Each part starts with the identity matrix, and the value blocks of the requested state then
    // replace the matrices of the parts they map to. A part that no value block names therefore
    // keeps the identity.
    ZRF_ASSERT_RETURN_VALUE(trans, false);
    int const dbID = m_pDatabase ? m_pDatabase->GetID() : -1;
    XQFxTransformationResultsBlock* block = m_pDatabase ? m_pDatabase->GetTransformationResultBlockByID(spec.m_resultID) : nullptr;
    if (!block)
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                         zrf::String("Transformation result block (block ID %1) not found. (DB ID %2)").arg(spec.m_resultID).arg(dbID));
        return false;
    }
    if (!block->ReadBlock())
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block (DB ID %1)").arg(dbID));
        return false;
    }
    // Without a geometry the part count is 0: no matrices are set, the part maps stay empty, and
    // the value blocks are still read but find no part.
    XQDataFEMGeometry const* geometry = spec.GetFEMGeometry();
    int const numParts = geometry ? geometry->GetNumParts() : 0;
    trans->SetNumMatrices(numParts);
    XQMatrix4 identity;
    identity.LoadIdentity();
    // The identities are written before the state is looked up, so even the exit for an unknown
    // state leaves one valid matrix per part.
    for (int p = 0; p < numParts; ++p)
    {
        trans->SetMatrix(p, identity);
    }
    XQProgress::SafeSetMessage(progress, L"Getting Transformation Result...");
    trans->SetID(spec.m_resultID);
    XQFxResultState const* state = block->GetStateByID(spec.m_stateID);
    if (!state)
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                         zrf::String("Cannot find transformation result definition (result ID %1) for state ID %2 (DB ID %3)")
                             .arg(spec.m_resultID)
                             .arg(spec.m_stateID)
                             .arg(dbID));
        return false;
    }
    // Part indices by element block and by face-set block, built once.
    std::unordered_map<int, std::vector<int>> partsByElements, partsByFaces;
    for (int p = 0; p < numParts; ++p)
    {
        // A missing part is left out of both maps but keeps its index, so the matrix positions
        // still agree with the geometry's part indices.
        XQDataFEMPart const* part = geometry->GetPart(p);
        if (part)
        {
            // Several parts may share a block, hence a list per block ID. If parts 0 and 2 both
            // use element block 7, the entry for 7 is {0, 2}, and one matrix mapped to block 7 is
            // set on both while part 1 keeps its own.
            partsByElements[part->GetInterfaceInfo().m_elementBlockID].push_back(p);
            partsByFaces[part->GetInterfaceInfo().m_ifsBlockID].push_back(p);
        }
    }
    int const numValueBlocks = state->m_valueBlockIDs.GetNumItems();
    for (int j : DistinctValueBlocks(state->m_valueBlockIDs))
    {
        // j is a position in the state's list of block IDs, not a running count. With 4 entries,
        // position 3 reports 75 percent. The division is reached only for a list that has entries.
        XQProgress::SafeUpdate(progress, 100 * j / numValueBlocks);
        int const valuesID = state->m_valueBlockIDs[j];
        auto* values = ReaderBlockByID<XQFxTransformationResultValuesBlock>(m_pDatabase, XQFX_BLOCK_TRANSFORMATION_RESULT_VALUES, valuesID);
        if (!values)
        {
            XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                             zrf::String("Could not find transformation result values block (block ID %1) referenced by transformation result (result ID %2) (DB ID %3)")
                                 .arg(valuesID)
                                 .arg(spec.m_resultID)
                                 .arg(dbID));
            return false;
        }
        if (!values->ReadBlock())
        {
            XQFX_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block (DB ID %1)").arg(dbID));
            return false;
        }
        int const mapTo = values->GetMapToBlockID();
        XQFxBlockType const mapType = values->GetMapToBlockType();
        // A value block mapped to another block type selects no map and is ignored without an
        // error.
        std::unordered_map<int, std::vector<int>> const* parts = mapType == XQFX_BLOCK_ELEMENTS ? &partsByElements
                                                                 : mapType == XQFX_BLOCK_INDEXED_FACE_SET ? &partsByFaces
                                                                                                          : nullptr;
        // A negative block ID stands for no block and names no part.
        if (parts && mapTo >= 0)
        {
            auto const found = parts->find(mapTo);
            if (found != parts->end())
            {
                // Assignments follow the order of the value blocks, so when two of them map to the
                // same block the later matrix replaces the earlier one.
                for (int p : found->second)
                {
                    trans->SetMatrix(p, values->GetMatrix());
                }
            }
        }
        // The matrix has been handed over by now, so the block is released before the next one is
        // read.
        values->FreeBlock();
    }
    XQProgress::SafeUpdate(progress, 100);
    return true;
}

// ---- Value queries -------------------------------------------------------------------------------------------

bool XQDataXQFxInterface::Query(const XQFEMQuerySpec& spec, XQDataValueCollection* values, XQProgress* progress, XQError* error)
{
    // Each requested result is first traced to the stored result it comes from. Stored results go
    // straight into the output, while derived ones pass through a temporary collection and are
    // computed value by value. Values added before a failure stay in the output.
    ZRF_ASSERT_RETURN_VALUE(values, false);
    int const dbID = m_pDatabase ? m_pDatabase->GetID() : -1;
    if (spec.m_femModelID != 0)
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INCONSISTENT_DATA, zrf::String("Only model ID 0 is available from the XQFx interface"));
        return false;
    }
    if (spec.m_resultMapping == XQFEM_RESMAPPING_UNKNOWN)
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INCONSISTENT_DATA, zrf::String("No mapping specified for query"));
        return false;
    }
    XQProgress::SafeSetMessage(progress, L"Processing Query...");
    // A copy is needed because the spec is const and ComputeIndices writes the resolved part and
    // item indices into the query's items.
    XQFEMQuerySpec query(spec);
    // An item left unresolved gives undefined values; the query goes on and its error holder stays clean.
    XQError indexError;
    ComputeIndices(&query, &indexError);

    // The stored result behind each requested result.
    struct QueryBase
    {
        int id;
        XQFEMResultType type;
        XQFEMResultDeriveOperation operation;
    };
    int const numResults = query.m_resultIDs.GetNumItems();
    std::vector<QueryBase> bases;
    bases.reserve(static_cast<size_t>(numResults));
    // The lookup depends on the result alone, so it is done once here and reused for each state.
    // bases[k] belongs to query.m_resultIDs[k], and both are read with the same k below.
    for (int k = 0; k < numResults; ++k)
    {
        XQDataResultInfo const derived = FindDerivedResult(spec.m_resultType, query.m_resultIDs[k]);
        if (derived.m_id >= 0)
        {
            bases.push_back({derived.m_baseResultID, derived.m_baseResultType, derived.m_deriveOperation});
        }
        else
        {
            bases.push_back({query.m_resultIDs[k], spec.m_resultType, XQ_DERIVE_NONE});
        }
    }

    int const numStates = query.m_stateIDs.GetNumItems();
    int const total = numStates * numResults;
    int pair = 0;
    for (int s = 0; s < numStates; ++s)
    {
        int const stateID = query.m_stateIDs[s];
        // pair advances in the loop header, so a state skipped with continue still counts towards
        // the progress. With 2 states and 3 results, pair 4 reports 100 * 4 / 6 = 66 percent.
        for (int k = 0; k < numResults; ++k, ++pair)
        {
            XQProgress::SafeUpdate(progress, 100 * pair / total);
            QueryBase const& base = bases[static_cast<size_t>(k)];
            XQFEMQuerySpec baseQuery(query);
            // The query must carry the type of the stored result, because QueryBaseResultValues
            // rejects a block whose dimension differs from the spec's. A scalar derived from a
            // tensor has to be read as a tensor.
            baseQuery.m_resultType = base.type;
            XQFxResultBlock* resultBlock = m_pDatabase ? m_pDatabase->GetResultBlockByID(base.type, XQResultID(base.id, spec.m_sectionID)) : nullptr;
            if (!resultBlock)
            {
                XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT, zrf::String("Cannot find result block (DB ID %1)").arg(dbID));
                return false;
            }
            if (!resultBlock->ReadBlock())
            {
                XQFX_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block (DB ID %1)").arg(dbID));
                return false;
            }
            // A result that has no data for this state contributes no values and is not an error.
            // The query goes on with the next result.
            XQFxResultState const* state = resultBlock->GetStateByID(stateID);
            if (!state)
            {
                continue;
            }
            XQDataValueCollection derivedBase;
            // A stored result needs no further work and is written directly to the caller's
            // collection. Base values of a derived result must not appear there, so they are
            // collected apart.
            XQDataValueCollection* target = base.operation == XQ_DERIVE_NONE ? values : &derivedBase;
            for (int v : DistinctValueBlocks(state->m_valueBlockIDs))
            {
                int const valuesID = state->m_valueBlockIDs[v];
                auto* valuesBlock = ReaderBlockByID<XQFxResultValuesBlock>(m_pDatabase, XQFX_BLOCK_RESULT_VALUES, valuesID);
                if (!valuesBlock)
                {
                    XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                                     zrf::String("Could not find result values block (block ID %1) referenced by result block (block ID %2) (DB ID %3)")
                                         .arg(valuesID)
                                         .arg(resultBlock->GetID())
                                         .arg(dbID));
                    return false;
                }
                if (!valuesBlock->ReadBlockMapped(resultBlock->GetResultMapping()))
                {
                    XQFX_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block (DB ID %1)").arg(dbID));
                    return false;
                }
                // The values are labelled with the stored result's ID. For a derived result that
                // label is replaced further down by the ID the caller asked for.
                bool const picked = QueryBaseResultValues(baseQuery, target, valuesBlock, stateID, base.id);
                // The block is released before the outcome is checked, so the failure exit does
                // not leave it loaded.
                valuesBlock->FreeBlock();
                if (!picked)
                {
                    XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT, zrf::String("Error querying results from XQFx file."));
                    return false;
                }
            }
            if (base.operation == XQ_DERIVE_NONE)
            {
                continue;
            }
            // The strain type belongs to the stored result block and is passed to the derivation,
            // which works on bare component values.
            bool const engineeringStrain = resultBlock->GetStrainType() == XQ_STRAIN_ENGINEERING;
            for (int i = 0; i < derivedBase.GetNumValues(); ++i)
            {
                XQDataValue const* baseValue = derivedBase.GetValue(i);
                double scalar = XQ_UNDEFINED_REAL;
                XQVector vector;
                bool isScalar = true;
                // The derivation decides through isScalar whether the scalar or the vector holds
                // the result, and just that one is stored below.
                if (!DeriveFromBaseValues(base.operation, baseValue->GetValues(), &scalar, &vector, &isScalar, engineeringStrain))
                {
                    XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT, zrf::String("Error deriving queried results from XQFx file."));
                    return false;
                }
                // An undefined base value derives an undefined value.
                XQRealArray const& baseValues = baseValue->GetValues();
                // One undefined component is enough: a tensor with five known components and one
                // undefined one gives an undefined derived value, since the marker would otherwise
                // enter the arithmetic as a number.
                bool undefined = false;
                for (int c = 0; c < baseValues.GetNumItems(); ++c)
                {
                    undefined = undefined || baseValues[c] == XQ_UNDEFINED_REAL;
                }
                if (undefined)
                {
                    // Both forms are overwritten because isScalar picks between them only
                    // afterwards.
                    scalar = XQ_UNDEFINED_REAL;
                    vector = XQ_UNDEFINED_VECTOR;
                }
                XQDataValue value;
                value.m_femModelID = baseValue->m_femModelID;
                // The caller sees the derived result's ID, while model, state, part and item are
                // taken over from the base value.
                value.m_resultID = query.m_resultIDs[k];
                value.m_stateID = baseValue->m_stateID;
                value.m_partID = baseValue->m_partID;
                value.m_itemID = baseValue->m_itemID;
                value.m_itemType = baseValue->m_itemType;
                if (isScalar)
                {
                    value.SetValue(scalar);
                }
                else
                {
                    value.SetValue(vector);
                }
                values->AddValue(value);
            }
        }
    }
    return true;
}

// Fills in the zero-based part and item indices that go with the IDs in the spec. The spec's own
// resolution is tried first, and the database blocks are consulted if that fails. Items are
// handled in order, so an error exit leaves the earlier ones resolved. Query ignores the return
// value and relies on unresolved items yielding undefined values.
bool XQDataXQFxInterface::ComputeIndices(XQFEMQuerySpec* spec, XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(spec, false);
    if (spec->ComputeIndices())
    {
        return true;
    }
    int const dbID = m_pDatabase ? m_pDatabase->GetID() : -1;
    XQFEMResultMappingType const mapping = spec->m_resultMapping;
    bool const elementMapping = mapping == XQFEM_RESMAPPING_ELEMENT || mapping == XQFEM_RESMAPPING_ELEMENT_NODES || mapping == XQFEM_RESMAPPING_ELEMENT_FACE;
    // Element ID views built once per element block of this call.
    std::unordered_map<int, std::unique_ptr<SetsElementIDIndex>> elementIndices;
    for (int i = 0; i < spec->GetNumItems(); ++i)
    {
        XQFEMGeometryItem* item = spec->GetItemPtr(i);
        // part and node are local copies, written back at the end of the pass. An error exit in
        // between leaves this item as it came in.
        XQIndexID part = item->GetPart();
        XQIndexID node = item->GetItem();
        if (part.GetID() >= 0)
        {
            // Part IDs count from 1 and indices from 0, so part ID 3 becomes index 2. A part given
            // without an ID keeps the index it came with.
            part.SetIndex(part.GetID() - 1);
        }
        int const itemID = node.GetID();
        // Without a state in the spec, or for an item given without an ID, there is nothing to
        // look up and the item keeps its index.
        if (spec->m_stateIDs.GetNumItems() > 0 && itemID >= 0)
        {
            auto* geometryBlock = static_cast<XQFxGeometryBlock*>(m_pDatabase ? m_pDatabase->GetGeometryBlock() : nullptr);
            if (!geometryBlock)
            {
                return false;
            }
            if (!geometryBlock->ReadBlock())
            {
                XQFX_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block (DB ID %1)").arg(dbID));
                return false;
            }
            if (geometryBlock->GetNumStates() < 1)
            {
                XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT, zrf::String("No states defined in database geometry. (DB ID %1)").arg(dbID));
                return false;
            }
            // Parts are resolved against the first geometry state, whichever states the spec asks
            // for.
            XQFxGeometryState const* state = geometryBlock->GetState(0);
            // The model ID doubles as the geometry's index within the state. Query lets only model
            // 0 through, but this method can be given another, so the range check below covers it
            // as well.
            int const group = spec->m_femModelID;
            int const partIndex = part.GetIndex();
            if (group < 0 || group >= state->GetGeometryCountPerState() || partIndex < 0 || partIndex >= state->GetPartCount(group))
            {
                // No such part in the first state: the item stays unresolved.
                node.SetIndex(-1);
                item->SetPart(part);
                item->SetItem(node);
                continue;
            }
            XQFxGeometryPart const entry = state->GetPart(group, partIndex);
            int nodeBlockID = -1;
            if (entry.m_blockType == XQFX_BLOCK_ELEMENTS)
            {
                auto* elementBlock = ReaderBlockByID<XQFxElementBlock>(m_pDatabase, XQFX_BLOCK_ELEMENTS, entry.m_blockID);
                if (!elementBlock)
                {
                    XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                                     zrf::String("Element block (block ID %1) not found. (DB ID %2)").arg(entry.m_blockID).arg(dbID));
                    return false;
                }
                // The node block ID is fetched before the element block is read. For a nodal
                // mapping this call then needs no ReadBlock on the elements.
                nodeBlockID = elementBlock->GetOrParseNodeBlockID();
                if (elementMapping)
                {
                    if (!elementBlock->ReadBlock())
                    {
                        XQFX_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block (DB ID %1)").arg(dbID));
                        return false;
                    }
                    // The reference is to the map's own slot, so the index built here is found
                    // again by later items of the same block, and the sort is paid once per block
                    // and not once per item.
                    std::unique_ptr<SetsElementIDIndex>& index = elementIndices[entry.m_blockID];
                    if (!index)
                    {
                        index = std::make_unique<SetsElementIDIndex>();
                        index->Build(elementBlock);
                    }
                    // Item ID - 1 only for a block without element IDs; an ID the block lacks names no element.
                    node.SetIndex(index->GetNumIDs() > 0 ? index->Find(itemID) : itemID - 1);
                }
            }
            else if (entry.m_blockType == XQFX_BLOCK_INDEXED_FACE_SET)
            {
                auto* faceSet = ReaderBlockByID<XQFxIndexedFaceSetBlock>(m_pDatabase, XQFX_BLOCK_INDEXED_FACE_SET, entry.m_blockID);
                if (!faceSet)
                {
                    XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                                     zrf::String("IFS block (block ID %1) not found. (DB ID %2)").arg(entry.m_blockID).arg(dbID));
                    return false;
                }
                if (!faceSet->ReadBlock())
                {
                    XQFX_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block (DB ID %1)").arg(dbID));
                    return false;
                }
                // A face set supplies just its node block here. For the element mappings the item
                // index is left as it was.
                nodeBlockID = faceSet->GetNodeBlockID();
            }
            else
            {
                return false;
            }
            // Element mappings are finished at this point. Nodal items still need their position
            // in the node block that the part refers to.
            if (mapping == XQFEM_RESMAPPING_NODES)
            {
                auto* nodeBlock = ReaderBlockByID<XQFxNodeBlock>(m_pDatabase, XQFX_BLOCK_NODES, nodeBlockID);
                if (!nodeBlock)
                {
                    XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                                     zrf::String("Node block (block ID %1) not found. (DB ID %2)").arg(nodeBlockID).arg(dbID));
                    return false;
                }
                if (!nodeBlock->ReadBlock())
                {
                    XQFX_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block (DB ID %1)").arg(dbID));
                    return false;
                }
                // A node block with IDs is searched for the node's ID. Without them the nodes
                // count as numbered from 1 in storage order, so ID 12 is index 11.
                node.SetIndex(nodeBlock->WithID() ? nodeBlock->GetNodeIndex(itemID) : itemID - 1);
            }
        }
        item->SetPart(part);
        item->SetItem(node);
    }
    return true;
}

// Picks one value out of a single result values block for each query item whose part maps to that
// block. Items of other parts are passed over and left to the call for their own block. An item
// that maps here but cannot be located still gets a value, an undefined one. Query calls this for
// each distinct value block of a state.
bool XQDataXQFxInterface::QueryBaseResultValues(const XQFEMQuerySpec& spec, XQDataValueCollection* values, XQFxResultValuesBlock* block,
                                                int stateID, int resultID)
{
    ZRF_ASSERT_RETURN_VALUE(values && block, false);
    int const mapTo = block->GetMapToBlockID();
    // With mapTo known to be zero or more, a part whose lookup gives a negative block ID can never
    // match in the loop.
    if (mapTo < 0)
    {
        return false;
    }
    int const dbID = m_pDatabase ? m_pDatabase->GetID() : -1;
    int const dimension = spec.GetResultDim();
    // The dimension decides below how the block's array is indexed, so a mismatch has to be
    // refused before a value is read.
    if (dimension != block->GetDimension())
    {
        XQFX_READER_LOG(zrf::String("Query dimension %1 not equal to result block dimension %2 (DB ID %3)").arg(dimension).arg(block->GetDimension()).arg(dbID));
        return false;
    }
    XQFEMResultMappingType const mapping = spec.m_resultMapping;
    XQDataFEMGeometry const* geometry = spec.GetFEMGeometry();
    // Remembers the result block ID by part ID. A query often holds many items of the same part,
    // and the lookup is then made once per part in this call.
    std::unordered_map<int, int> mapBlocks;
    std::unordered_map<int, std::vector<int>> surfaceStarts;
    XQVector const undefinedVector(XQ_UNDEFINED_REAL, XQ_UNDEFINED_REAL, XQ_UNDEFINED_REAL);
    for (int n = 0; n < spec.GetNumItems(); ++n)
    {
        XQFEMGeometryItem const& item = spec.GetItem(n);
        int const partID = item.GetPart().GetID();
        auto found = mapBlocks.find(partID);
        if (found == mapBlocks.end())
        {
            found = mapBlocks.emplace(partID, GetMapResultBlockID(partID, spec.m_femModelID, mapping, stateID)).first;
        }
        if (found->second != mapTo)
        {
            continue;
        }
        if (!block->ReadBlock())
        {
            XQFX_READER_LOG(zrf::String("Error reading block (DB ID %1)").arg(dbID));
            return false;
        }
        int const itemIndex = item.GetItem().GetIndex();
        int const itemID = item.GetItem().GetID();
        int const sub = item.GetPosition();
        XQDataValue value;
        value.m_femModelID = spec.m_femModelID;
        value.m_resultID = resultID;
        value.m_stateID = stateID;
        value.m_partID = partID;
        // An item given by index is reported with the ID that ComputeIndices would map back to it:
        // index 4 becomes ID 5.
        value.m_itemID = itemID >= 0 ? itemID : itemIndex + 1;
        value.m_itemType = item.GetPosition();

        int const partIndex = item.GetPart().GetIndex();
        // part stays null without a geometry or with an index out of range. The element-node and
        // element-face mappings then find no position and give undefined values.
        XQDataFEMPart const* part = geometry && partIndex >= 0 && partIndex < geometry->GetNumParts() ? geometry->GetPart(partIndex) : nullptr;
        int const numItems = block->GetNumResultItems();
        // The item's position among the block's items.
        int position = -1;
        if (mapping == XQFEM_RESMAPPING_NODES || mapping == XQFEM_RESMAPPING_ELEMENT)
        {
            // When the block stores IDs, the item is searched by its own ID and the computed index
            // is not used.
            if (block->WithID())
            {
                position = block->GetIndex(itemID);
            }
            else if (mapping == XQFEM_RESMAPPING_NODES && geometry)
            {
                // A part-local node: its index in the node block.
                XQNodes const* nodes = part ? part->GetNodes() : nullptr;
                // The source index array leads from a node's place in the part to its place in the
                // node block. With the array 4, 9, 12, part-local node 1 reads value 9 of the
                // block. A missing array or an index outside it gives -1.
                XQIntArray const* source = nodes ? nodes->GetSourceIndexArray() : nullptr;
                position = source && itemIndex >= 0 && itemIndex < source->GetNumItems() ? (*source)[itemIndex] : -1;
            }
            else
            {
                // Without a geometry the index was resolved against the node or element block itself.
                position = itemIndex;
            }
        }
        else if (mapping == XQFEM_RESMAPPING_ELEMENT_NODES || mapping == XQFEM_RESMAPPING_ELEMENT_FACE)
        {
            XQDataFEMElements const* elements = part ? part->GetElements() : nullptr;
            // A sub-position of 255 is not taken as a node or surface number. Such an item keeps
            // position -1 and gets an undefined value.
            if (elements && itemIndex >= 0 && itemIndex < elements->GetNumElements() && sub != 255)
            {
                // sub is checked against the count for this very element, as a larger number would
                // run on into the values of the next element.
                int const count = mapping == XQFEM_RESMAPPING_ELEMENT_NODES ? elements->GetNumElementNodes(itemIndex) : elements->GetNumElementSurfaces(itemIndex);
                if (sub < count && mapping == XQFEM_RESMAPPING_ELEMENT_NODES)
                {
                    // Element-node values lie element after element, so the element's start plus
                    // the local node gives the place: start 16 and local node 3 read value 19.
                    position = elements->GetElementStart(itemIndex) + sub;
                }
                else if (sub < count)
                {
                    // The block-wide surface numbering exists only once the elements' neighbours were
                    // computed; otherwise it is counted here from the surface counts, once per part.
                    int start = elements->GetElementSurfaceStart(itemIndex);
                    if (start < 0)
                    {
                        std::vector<int>& starts = surfaceStarts[partIndex];
                        // A filled table has one entry more than there are elements, so empty
                        // means not yet counted. Later items of the same part reuse it.
                        if (starts.empty())
                        {
                            int const numElements = elements->GetNumElements();
                            starts.resize(static_cast<size_t>(numElements) + 1, 0);
                            for (int e = 0; e < numElements; ++e)
                            {
                                // Each entry is the sum of the surface counts before it. Counts 6,
                                // 4, 5 give starts 0, 6, 10, 15, so surface 1 of element 2 is at
                                // position 10 + 1 = 11.
                                starts[static_cast<size_t>(e) + 1] = starts[static_cast<size_t>(e)] + elements->GetNumElementSurfaces(e);
                            }
                        }
                        start = starts[static_cast<size_t>(itemIndex)];
                    }
                    position = start + sub;
                }
            }
        }
        // This one test catches both an unresolved item at -1 and a position past the end of the
        // block. Either way the value becomes undefined and the call still succeeds.
        bool const inside = position >= 0 && position < numItems;
        if (dimension == 1)
        {
            XQFloatArray const* scalars = block->Get1DValues();
            value.SetValue(inside && scalars ? SetsWidenFloat((*scalars)[position]) : XQ_UNDEFINED_REAL);
        }
        else if (dimension == 3)
        {
            XQVectorFloatArray const* vectors = block->Get3DValues();
            if (inside && vectors)
            {
                XQVectorFloat const& v = (*vectors)[position];
                // One undefined component makes the whole vector undefined, so no vector mixes
                // real components with the marker.
                bool const undefined = IsUndefinedFloat(v.x) || IsUndefinedFloat(v.y) || IsUndefinedFloat(v.z);
                value.SetValue(undefined ? undefinedVector : XQVector(v.x, v.y, v.z));
            }
            else
            {
                value.SetValue(undefinedVector);
            }
        }
        else
        {
            // The remaining dimension is handled as six components per item, stored one after
            // another in the flat array. Component 1 of item 2 is at 6 * 2 + 1 = 13.
            XQFloatArray const* tensors = block->Get1DValues();
            XQRealArray components;
            components.Alloc(6, -1, true);
            for (int c = 0; c < 6; ++c)
            {
                // Unlike the vector case, components are marked undefined one by one here. Query
                // later treats a value with one such component as undefined when it derives from
                // it.
                components[c] = inside && tensors ? SetsWidenFloat((*tensors)[6 * position + c]) : XQ_UNDEFINED_REAL;
            }
            value.SetValue(components);
        }
        // Each item that maps to this block adds exactly one value, in the order of the query's
        // items, whether or not data was found for it.
        values->AddValue(value);
    }
    return true;
}
