// XQDataXQFInterface: set information, set items and value queries.

#include "LibUnstructGrid/XqfReader/XQDataXQFInterface.h"

#include "LibUnstructGrid/Base/XQProgress.h"
#include "LibUnstructGrid/Data/XQDataSet.h"
#include "LibUnstructGrid/Data/XQDataSetInfo.h"
#include "LibUnstructGrid/Data/XQDataValue.h"
#include "LibUnstructGrid/Data/XQDataValueCollection.h"
#include "LibUnstructGrid/Data/XQFEMQuerySpec.h"
#include "LibUnstructGrid/Data/XQFEMSetSpec.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQFEMGeometryItem.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Xqf/XQFElementBlock.h"
#include "LibUnstructGrid/Xqf/XQFIndexedFaceSetBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqGeometryBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqScalarBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqVectorBlock.h"
#include "LibUnstructGrid/Xqf/XQFNodeBlock.h"
#include "LibUnstructGrid/Xqf/XQFResultBlock.h"
#include "LibUnstructGrid/Xqf/XQFSetBlock.h"
#include "LibUnstructGrid/Xqf/XQFSetBlockItems.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFInterfaceSupport.h"
#include "LibUnstructGrid/XqfReader/XQFIDIndexMap.h"

#include <algorithm>
#include <cfloat>
#include <unordered_map>
#include <vector>

using namespace XQFReaderSupport;

// ---- Sets --------------------------------------------------------------------------------------------------

bool XQDataXQFInterface::GetSetInfo(XQDataSetInfoINPArray* infos, XQError* error)
{
    // A null array is a caller error. It is tested before any file access, so the array pointer
    // can be used freely below.
    ZRF_ASSERT_RETURN_VALUE(infos, false);
    // The geometry block serves only as a gate here: its pointer is not used further. When reading
    // it fails, the array keeps its former contents, because RemoveAll comes after this test.
    if (!ReadGeometryBlock(error))
    {
        return false;
    }
    infos->RemoveAll();
    int const n = GetNumBlocks(m_parser.get(), XQF_SET);
    for (int i = 0; i < n; ++i)
    {
        // ReadBlock is not called on the set block. The ID, name and item type are enough for a
        // listing, and the items are read later, when GetSet picks one set.
        auto* block = GetBlockByIndex<XQFSetBlock>(m_parser.get(), XQF_SET, i);
        // A set block that cannot be fetched is skipped without an error, so the result may hold
        // fewer entries than n.
        if (!block)
        {
            continue;
        }
        auto* info = new XQDataSetInfo();
        info->m_id = block->GetSetID();
        info->m_name = block->GetName();
        info->m_itemType = block->GetItemType();
        // Writing at the current size appends. Using i as the position instead would leave holes
        // wherever a block was skipped.
        infos->SetAtGrow(infos->GetSize(), info);
    }
    return true;
}

// Finds the set block with the requested ID, then turns each of its item lists into (geometry ID,
// part ID, element index) triples and unites them in the set. The spec must supply the FEM
// geometries, because part IDs come from there and not from the file. After a failure the set may
// already hold the ID, the type and the items of earlier lists, so callers must not use it when
// false is returned.
bool XQDataXQFInterface::GetSet(const XQFEMSetSpec& spec, XQDataSet* set, XQProgress* progress, XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(set, false);
    XQFLumarqGeometryBlock* geometryBlock = ReadGeometryBlock(error);
    if (!geometryBlock)
    {
        return false;
    }
    XQFSetBlock* block = nullptr;
    int const numSets = GetNumBlocks(m_parser.get(), XQF_SET);
    // The loop ends at the first match, so if two set blocks share an ID, the one with the lower
    // index wins.
    for (int i = 0; i < numSets && !block; ++i)
    {
        auto* candidate = GetBlockByIndex<XQFSetBlock>(m_parser.get(), XQF_SET, i);
        if (candidate && candidate->GetSetID() == spec.m_setID)
        {
            block = candidate;
        }
    }
    if (!block)
    {
        XQF_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT, zrf::String("Could not find the block in the XQF file."));
        return false;
    }
    if (!block->ReadBlock())
    {
        XQF_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block."));
        return false;
    }
    int const setID = block->GetSetID();
    set->SetID(setID);
    set->SetType(block->GetItemType());
    // One flag covers the whole set block: either all its lists hold user element IDs, or all hold
    // zero-based element indices.
    bool const asIDs = block->GetItemsSpecifiedAsIDs();
    int const numLists = block->GetNumBlocks();
    // Keyed by element block ID and declared outside the loop over the lists, so that later lists
    // naming the same block can reuse the index.
    std::unordered_map<int, XQFIDIndexMap> elementIndices;
    for (int k = 0; k < numLists; ++k)
    {
        XQProgress::SafeUpdate(progress, k, numLists);
        XQFSetBlockItems const* items = block->GetBlockItems(k);
        if (!items)
        {
            continue;
        }
        int const elementBlockID = items->m_blockID;
        // The type is tested inside the loop, after the null check, so a set of another type fails
        // only once it has a list to convert. With no lists it comes back empty and successful.
        // The message gives -1 as geometry ID because no geometry has been looked up yet.
        if (set->GetType() != XQ_ITEM_ELEMENT)
        {
            XQF_READER_LOG(zrf::String("Only element sets are supported"));
            XQF_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                            zrf::String("The block (%1) specified in the set items block: %2 does not exist in the "
                                        "geometry with ID: %3")
                                .arg(elementBlockID)
                                .arg(block->GetID())
                                .arg(-1));
            return false;
        }
        // Different lists may name element blocks of different geometries, so the geometry is
        // determined anew for each list.
        int const geometryID = geometryBlock->GetElementBlockGeometryID(elementBlockID);
        XQDataFEMGeometry const* geometry = spec.GetFEMGeometryByID(geometryID);
        if (!geometry)
        {
            XQF_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                            zrf::String("Cannot find FEM geometry from element block (%1)").arg(elementBlockID));
            return false;
        }
        // Parts remember the element block they came from, which links the file's block ID to the
        // part ID. The first match ends the search, and -1 remains when no part fits. That case is
        // reported only after the element block itself has been checked, so a missing block gets
        // its own message.
        int partID = -1;
        for (int p = 0; p < geometry->GetNumParts() && partID < 0; ++p)
        {
            XQDataFEMPart const* part = geometry->GetPart(p);
            if (part && part->GetInterfaceInfo().m_elementBlockID == elementBlockID)
            {
                partID = part->GetID();
            }
        }
        auto* elementBlock = GetBlock<XQFElementBlock>(m_parser.get(), XQF_ELEMENTS, elementBlockID);
        if (!elementBlock)
        {
            XQF_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                            zrf::String("Set %1 refers an Element Block %2 that does not exist.")
                                .arg(setID)
                                .arg(elementBlockID));
            return false;
        }
        // The block must be read before its element IDs or its element count are used to check the
        // list.
        if (!elementBlock->ReadBlock())
        {
            XQF_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block."));
            return false;
        }
        if (partID < 0)
        {
            XQF_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                            zrf::String("The block (%1) specified in the set items block: %2 does not exist in the "
                                        "geometry with ID: %3")
                                .arg(elementBlockID)
                                .arg(block->GetID())
                                .arg(geometryID));
            return false;
        }

        // Resolve the whole list first, then merge it into the set in one sorted pass.
        XQIntArray const& values = items->m_items;
        std::vector<XQDataSetItem> resolved;
        resolved.reserve(static_cast<size_t>(values.GetNumItems()));
        if (asIDs)
        {
            // Built once per element block and request, however many lists name the block.
            auto indexed = elementIndices.find(elementBlockID);
            if (indexed == elementIndices.end())
            {
                XQIntArray elementIDs;
                elementBlock->GetCombinedElementIDArray(&elementIDs);
                indexed = elementIndices.emplace(elementBlockID, XQFIDIndexMap()).first;
                indexed->second.Build(elementIDs.GetData(), elementIDs.GetNumItems());
            }
            XQFIDIndexMap const& index = indexed->second;
            for (int i = 0; i < values.GetNumItems(); ++i)
            {
                // Find gives the element's zero-based position in the block, or a negative number
                // for an unknown ID. For example, with block IDs 10, 20, 30 the value 20 resolves
                // to element 1, while 25 makes the whole request fail.
                int const element = index.Find(values[i]);
                if (element < 0)
                {
                    XQF_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                                    zrf::String("The set \"%1\" refers an Element with ID=%2 in part with ID=%3 that does "
                                                "not exist.")
                                        .arg(zrf::String(block->GetName()))
                                        .arg(values[i])
                                        .arg(partID));
                    return false;
                }
                resolved.emplace_back(geometryID, partID, element);
            }
        }
        else
        {
            // Without IDs the list values already are element indices, so only their range needs
            // checking. In a block of 100 elements, 0 to 99 are accepted and 100 ends the request
            // with an error.
            int const numElements = elementBlock->GetNumElements();
            for (int i = 0; i < values.GetNumItems(); ++i)
            {
                if (values[i] < 0 || values[i] >= numElements)
                {
                    XQF_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                                    zrf::String("The set \"%1\" refers an Element with index=%2 in part with ID=%3 that "
                                                "does not exist.")
                                        .arg(zrf::String(block->GetName()))
                                        .arg(values[i])
                                        .arg(partID));
                    return false;
                }
                resolved.emplace_back(geometryID, partID, values[i]);
            }
        }
        // std::unique removes only adjacent duplicates, so the sort has to come first. Elements 7,
        // 3, 7 of one part become 3, 7, and the loop below can then append them in ascending order
        // without repeats.
        std::sort(resolved.begin(), resolved.end());
        resolved.erase(std::unique(resolved.begin(), resolved.end()), resolved.end());
        XQDataSet list;
        for (XQDataSetItem const& item : resolved)
        {
            list.AddUniqueSortLater(item);
        }
        // The union adds to what earlier lists contributed, so one set can span several element
        // blocks.
        set->Union(list);
    }
    XQProgress::SafeUpdate(progress, numLists, numLists);
    return true;
}

// ---- Value queries -----------------------------------------------------------------------------------------

namespace
{

// Block-file mapping code of a query mapping; -1 for anything else.
int QueryMappingCode(XQFEMResultMappingType mapping)
{
    // Queries and result blocks use separate mapping constants. QueryValues needs this translation
    // before it can ask a result block which block its values belong to.
    switch (mapping)
    {
    case XQFEM_RESMAPPING_NODES: return XQF_RESULT_PER_NODE;
    case XQFEM_RESMAPPING_ELEMENT: return XQF_RESULT_PER_ELEMENT;
    case XQFEM_RESMAPPING_ELEMENT_NODES: return XQF_RESULT_PER_ELEMENT_NODE;
    case XQFEM_RESMAPPING_ELEMENT_FACE: return XQF_RESULT_PER_ELEMENT_FACE;
    default: return -1;
    }
}

// User-ID indices of node and element blocks, built once per block during one index resolution.
class BlockIDIndices
{
public:
    // The ids argument matters only on the first call for a key; later calls return the stored
    // index and ignore it. A key must therefore always stand for the same ID list. The returned
    // reference stays valid when more entries are added, since unordered_map does not move its
    // elements on a rehash.
    XQFIDIndexMap const& Get(int blockID, XQIntArray const& ids)
    {
        auto found = m_maps.find(blockID);
        if (found == m_maps.end())
        {
            found = m_maps.emplace(blockID, XQFIDIndexMap()).first;
            found->second.Build(ids.GetData(), ids.GetNumItems());
        }
        return found->second;
    }

private:
    // Node blocks use their own ID as key and element blocks use -1 - ID, so both kinds share one
    // map without clashing. For example, node block 5 has key 5 and element block 5 has key -6.
    std::unordered_map<int, XQFIDIndexMap> m_maps;
};

} // namespace

// Goes through each pair of state and result, finds the scalar or vector step block for the
// result, and offers every result block listed for that step to QueryValues, which picks out the
// values the query's items need. Values are appended as they are found, so the collection may be
// partly filled when false is returned.
bool XQDataXQFInterface::Query(const XQFEMQuerySpec& spec, XQDataValueCollection* values, XQProgress* progress,
                               XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(values, false);
    if (spec.m_femModelID != 0)
    {
        XQF_READER_FAIL(error, XQError::XQ_ERR_INCONSISTENT_DATA,
                        zrf::String("Only model %1 is available from the XQF interface").arg(0));
        return false;
    }
    if (spec.m_resultMapping == XQFEM_RESMAPPING_UNKNOWN)
    {
        XQF_READER_FAIL(error, XQError::XQ_ERR_INCONSISTENT_DATA, zrf::String("No mapping specified"));
        return false;
    }
    XQProgress::SafeSetMessage(progress, XQString(L"Processing Query..."));
    // The caller's spec is const, while resolving the indices writes into the items. The work is
    // done on a copy, and everything below must use that copy to see the resolved indices.
    XQFEMQuerySpec query(spec);
    ComputeIndices(&query);

    int const numStates = query.m_stateIDs.GetNumItems();
    int const numResults = query.m_resultIDs.GetNumItems();
    int const total = numStates * numResults;
    int const dimension = query.GetResultDim();
    int finished = 0;
    for (int si = 0; si < numStates; ++si)
    {
        int const stateID = query.m_stateIDs[si];
        int const step = GetStepIndex(stateID);
        for (int ri = 0; ri < numResults; ++ri)
        {
            int const resultID = query.m_resultIDs[ri];
            // Progress is a percentage of finished state and result pairs. With 2 states and 3
            // results the total is 6, so after two pairs it shows 200 / 6 = 33.
            XQProgress::SafeUpdate(progress, total > 0 ? 100 * finished / total : 0);
            XQFResultStepBlockBase* block = nullptr;
            char const* kind = nullptr;
            // The dimension selects the block family: 1 for scalars, 3 for vectors. Since the test
            // sits inside both loops, an unsupported dimension is reported only if there is at
            // least one state and one result.
            if (dimension == 1)
            {
                block = GetScalarBlock(resultID, query.m_sectionID);
                kind = "*LUMARQSCALAR";
            }
            else if (dimension == 3)
            {
                block = GetVectorBlock(resultID, query.m_sectionID);
                kind = "*LUMARQVECTOR";
            }
            else
            {
                XQF_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                                zrf::String("Dimension %1 not supported in XQF Query.").arg(dimension));
                return false;
            }
            if (!block)
            {
                XQF_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                                zrf::String("Could not find the block in the XQF file."));
                return false;
            }
            if (!block->ReadBlock())
            {
                XQF_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block."));
                return false;
            }
            // A step can list several result blocks, each mapped to its own node or element block.
            // All are tried, because QueryValues decides which of them concern the queried items.
            for (int valueID : GetStepBlockIDs(block, step))
            {
                auto* valueBlock = GetBlock<XQFResultBlock>(m_parser.get(), XQF_RESULTS, valueID);
                if (!valueBlock)
                {
                    XQF_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                                    zrf::String("Could not find *RESULTS block with ID #%1. Referenced by %2 block with ID #%3")
                                        .arg(valueID)
                                        .arg(zrf::String(kind))
                                        .arg(block->GetID()));
                    return false;
                }
                // True does not mean that values were added: a block that matches no queried item
                // also returns true. False therefore signals a real failure and ends the query.
                if (!QueryValues(query, values, valueBlock, stateID, resultID))
                {
                    XQF_READER_LOG(zrf::String(dimension == 1 ? "Error querying scalar results from XQF file."
                                                              : "Error querying vector results from XQF file."));
                    return false;
                }
                valueBlock->FreeBlock();
            }
            ++finished;
        }
    }
    return true;
}

// Fills in the part and item indices that belong to the user IDs in the spec. The spec's own
// resolution is tried first, and only if it fails are the IDs looked up in the blocks of the file.
// On failure, items handled before the failing one keep their new indices.
bool XQDataXQFInterface::ComputeIndices(XQFEMQuerySpec* spec)
{
    ZRF_ASSERT_RETURN_VALUE(spec, false);
    if (spec->ComputeIndices())
    {
        return true;
    }
    BlockIDIndices idIndices;
    XQFEMResultMappingType const mapping = spec->m_resultMapping;
    for (int i = 0; i < spec->GetNumItems(); ++i)
    {
        XQFEMGeometryItem* item = spec->GetItemPtr(i);
        XQIndexID part = item->GetPart();
        XQIndexID node = item->GetItem();
        // Part IDs count from 1 and part indices from 0, so part ID 3 becomes index 2. With a
        // negative ID the index already stored in the item is kept.
        if (part.GetID() >= 0)
        {
            part.SetIndex(part.GetID() - 1);
        }
        int const itemID = node.GetID();
        // An item index can be looked up only with a state, which selects the geometry, and a
        // non-negative ID. Otherwise the item keeps the index it came with.
        if (spec->m_stateIDs.GetNumItems() > 0 && itemID >= 0)
        {
            // The first state alone decides which step's geometry is used, so the indices found
            // here are applied to all states of the query.
            int const t = GetStepIndex(spec->m_stateIDs[0]);
            XQFLumarqGeometryBlock* geometryBlock = GetGeometryBlock();
            if (!geometryBlock || !geometryBlock->ReadBlock())
            {
                XQF_READER_LOG(
                    zrf::String("Lumarq Geometry Block (*LUMARQGEOMETRY) with id = %1 not found in XQF file.").arg(1));
                return false;
            }
            // Part indices count the indexed face sets first and the element blocks after them.
            // With 2 face sets, indices 0 and 1 are face sets and index 2 is an element block.
            int const numFaceSets = geometryBlock->GetNumIndexedFaceSets(geometryBlock->GetGeometryIndex(t));
            int const h = part.GetIndex();
            int nodeBlockID = -1;
            if (h < numFaceSets)
            {
                int const blockID = geometryBlock->GetIndexedFaceSetID(t, h);
                auto* faceSet = GetBlock<XQFIndexedFaceSetBlock>(m_parser.get(), XQF_INDEXEDFACESET, blockID);
                if (!faceSet)
                {
                    XQF_READER_LOG(zrf::String("Cannot find IFS block %1.").arg(blockID));
                    return false;
                }
                // For a face set only the node block is noted. With an element mapping the item's
                // index stays unchanged, as no element IDs are looked up in this branch.
                if (mapping == XQFEM_RESMAPPING_NODES)
                {
                    nodeBlockID = faceSet->GetNodeBlockID();
                }
            }
            else
            {
                int const blockID = geometryBlock->GetElementBlockID(t, h);
                auto* elementBlock = GetBlock<XQFElementBlock>(m_parser.get(), XQF_ELEMENTS, blockID);
                if (!elementBlock)
                {
                    XQF_READER_LOG(zrf::String("Cannot find element block %1.").arg(blockID));
                    return false;
                }
                if (mapping == XQFEM_RESMAPPING_ELEMENT || mapping == XQFEM_RESMAPPING_ELEMENT_NODES || mapping == XQFEM_RESMAPPING_ELEMENT_FACE)
                {
                    if (!elementBlock->ReadBlock())
                    {
                        XQF_READER_LOG(zrf::String("Error reading block."));
                        return false;
                    }
                    XQIntArray ids;
                    elementBlock->GetCombinedElementIDArray(&ids);
                    // An empty array means the block has no user IDs. Elements are then numbered
                    // from 1 in block order, so ID 5 becomes index 4.
                    if (ids.GetNumItems() > 0)
                    {
                        // A user ID that the block does not hold names no element.
                        node.SetIndex(idIndices.Get(-1 - blockID, ids).Find(itemID));
                    }
                    else
                    {
                        node.SetIndex(itemID - 1);
                    }
                }
                else if (mapping == XQFEM_RESMAPPING_NODES)
                {
                    nodeBlockID = elementBlock->GetNodeBlockID();
                }
            }
            // Both branches above meet here: a face set or an element block has supplied
            // nodeBlockID, and the ID lookup is the same for either.
            if (mapping == XQFEM_RESMAPPING_NODES)
            {
                auto* nodeBlock = GetBlock<XQFNodeBlock>(m_parser.get(), XQF_NODES, nodeBlockID);
                if (!nodeBlock)
                {
                    XQF_READER_LOG(zrf::String("Cannot find node block %1.").arg(nodeBlockID));
                    return false;
                }
                if (!nodeBlock->ReadBlock())
                {
                    XQF_READER_LOG(zrf::String("Error reading block."));
                    return false;
                }
                // With stored IDs the node is searched by ID, and an unknown ID gives a negative
                // index. Without them the position is the ID less one, so node 1 is index 0.
                if (nodeBlock->WithID())
                {
                    node.SetIndex(idIndices.Get(nodeBlockID, *nodeBlock->GetIDs()).Find(itemID));
                }
                else
                {
                    node.SetIndex(itemID - 1);
                }
            }
        }
        // The part and node objects are local copies, so the new indices reach the spec only
        // through these two calls.
        item->SetPart(part);
        item->SetItem(node);
    }
    return true;
}

// Adds one value for each queried item whose part maps to the block these results belong to. Item
// indices must have been resolved beforehand by ComputeIndices. A block for another mapping,
// dimension or target is not an error: it adds nothing and returns true, so that Query can go on
// to the next block.
bool XQDataXQFInterface::QueryValues(const XQFEMQuerySpec& spec, XQDataValueCollection* values, XQFResultBlock* block,
                                     int stateID, int resultID)
{
    ZRF_ASSERT_RETURN_VALUE(values && block, false);
    XQFEMResultMappingType const mapping = spec.m_resultMapping;
    int const code = QueryMappingCode(mapping);
    int const target = block->GetMapToBlockID(code);
    if (target < 0 || spec.GetResultDim() != block->GetDimension())
    {
        return true;
    }
    bool const withIDs = block->WithID();
    XQDataFEMGeometry const* geometry = spec.GetFEMGeometry();
    // Remembers the target block for each part index, so that many items of the same part need
    // only one GetMapResultBlockID call.
    std::unordered_map<int, int> partTargets;
    XQFIDIndexMap valueIndex;
    // The block's data is read at the first item that matches, so a block without a matching item
    // is never read here. The ID index is built at the same moment, as it needs the data that was
    // read.
    bool read = false;
    // DBL_MAX marks a value as undefined, in each component of a vector as well as in scalar
    // results.
    XQVector const undefinedVector(DBL_MAX, DBL_MAX, DBL_MAX);

    for (int n = 0; n < spec.GetNumItems(); ++n)
    {
        XQFEMGeometryItem const& item = spec.GetItem(n);
        int const p = item.GetPart().GetIndex();
        int const i = item.GetItem().GetIndex();
        int const id = item.GetItem().GetID();
        auto found = partTargets.find(p);
        if (found == partTargets.end())
        {
            found = partTargets.emplace(p, GetMapResultBlockID(p, mapping, stateID)).first;
        }
        if (found->second != target)
        {
            continue;
        }
        if (!read)
        {
            if (!block->ReadBlock())
            {
                XQF_READER_LOG(zrf::String("Error reading block."));
                return false;
            }
            if (withIDs)
            {
                valueIndex.Build(block->GetIDs()->GetData(), block->GetIDs()->GetNumItems());
            }
            read = true;
        }
        XQDataValue value;
        value.m_femModelID = spec.m_femModelID;
        value.m_resultID = resultID;
        value.m_stateID = stateID;
        value.m_partID = item.GetPart().GetID();
        // An item without a user ID reports its index plus one, in line with the numbering from 1
        // used elsewhere: index 4 is reported as item 5.
        value.m_itemID = id >= 0 ? id : i + 1;
        value.m_itemType = item.GetPosition();

        // An index outside the geometry's parts, or a query without geometry, gives a null part.
        // The scalar lookups that need the part then end in an undefined value.
        XQDataFEMPart const* part =
            geometry && p >= 0 && p < geometry->GetNumParts() ? geometry->GetPart(p) : nullptr;
        if (block->GetDimension() == 3)
        {
            XQVectorArray const& vectors = *block->GetVectorResults();
            int const k = withIDs ? valueIndex.Find(id) : i;
            // An unknown ID or an index past the end still produces an entry, holding the
            // undefined vector, so the item is not dropped from the results.
            value.SetValue(k >= 0 && k < vectors.GetNumItems() ? vectors[k] : undefinedVector);
        }
        else
        {
            XQFloatArray const& scalars = *block->GetScalarResults();
            int k = -1;
            if (withIDs)
            {
                k = valueIndex.Find(id);
            }
            else if (mapping == XQFEM_RESMAPPING_NODES)
            {
                // Item indices count nodes within the part, while the scalars are stored in the
                // order of the source node block. The source array translates between them: if it
                // starts 4, 7, 9, then node 1 of the part reads scalar 7.
                XQNodes const* nodes = part ? part->GetNodes() : nullptr;
                XQIntArray const* source = nodes ? nodes->GetSourceIndexArray() : nullptr;
                k = source && i >= 0 && i < source->GetNumItems() ? (*source)[i] : -1;
            }
            else
            {
                k = i;
            }
            // The result starts as undefined and is replaced only when the position is in range
            // and the stored float is not itself marked undefined.
            double result = DBL_MAX;
            if (mapping == XQFEM_RESMAPPING_NODES || mapping == XQFEM_RESMAPPING_ELEMENT)
            {
                if (k >= 0 && k < scalars.GetNumItems() && !IsUndefinedFloat(scalars[k]))
                {
                    result = static_cast<double>(scalars[k]);
                }
            }
            else if (mapping == XQFEM_RESMAPPING_ELEMENT_NODES)
            {
                // The element's first connectivity position, from the query's geometry.
                XQDataFEMElements const* elements = part ? part->GetElements() : nullptr;
                int const local = item.GetPosition();
                // Values per element node lie one after another in connectivity order, so the
                // position is the element's start plus the local node number. If element k starts
                // at 16, its local node 3 reads scalar 19. The local number must stay below the
                // element's node count, or the value would come from the next element.
                if (elements && k >= 0 && k < elements->GetNumElements() && local < elements->GetNumElementNodes(k))
                {
                    int const position = elements->GetElementStart(k) + local;
                    if (position < scalars.GetNumItems() && !IsUndefinedFloat(scalars[position]))
                    {
                        result = static_cast<double>(scalars[position]);
                    }
                }
            }
            else
            {
                XQF_READER_LOG(zrf::String("Not implemented"));
            }
            value.SetValue(result);
        }
        values->AddValue(value);
    }
    return true;
}
