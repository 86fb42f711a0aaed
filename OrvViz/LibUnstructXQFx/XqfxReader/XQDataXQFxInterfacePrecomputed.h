#pragma once

// Helpers shared by the container reader's files of precomputed cutting planes, cut surfaces, isosurfaces and
// isovolumes; not part of the reader's interface.

#include "LibCore/zrfLogger.h"
#include "LibCore/zrfString.h"
#include "LibUnstructGrid/Base/XQByteColor.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Base/XQVectorFloatArray.h"
#include "LibUnstructXQFx/Xqfx/XQFxBlock.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyGroupAPI.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyIDs.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedItemBlock.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterfaceValues.h"

namespace XQFxReaderPrecomputed
{

/// The block of a type and ID as its class; null when absent or of another type.
template <class BLOCK>
BLOCK* PrecomputedBlockByID(XQFxDatabase const* database, XQFxBlockType type, int id)
{
    XQFxBlock* block = database ? database->GetBlockByID(type, id) : nullptr;
    return block && block->GetType() == type ? static_cast<BLOCK*>(block) : nullptr;
}

/// The block of a type at an index as its class; null when absent or of another type.
template <class BLOCK>
BLOCK* PrecomputedBlockByIndex(XQFxDatabase const* database, XQFxBlockType type, int index)
{
    XQFxBlock* block = database ? database->GetBlockByIndex(type, index) : nullptr;
    return block && block->GetType() == type ? static_cast<BLOCK*>(block) : nullptr;
}

/// The first block of the type in the case whose item ID is the ID (or, with item ID -1, whose block ID is);
/// null when none, or when a block cannot be read (readFailed set).
template <class BLOCK>
BLOCK* PrecomputedFindBlock(XQFxDatabase const* database, XQFxBlockType type, int (BLOCK::*itemIDOf)() const,
                            int caseID, int id, bool* readFailed)
{
    *readFailed = false;
    int const count = database ? database->GetNumBlocks(type) : 0;
    for (int i = 0; i < count; ++i)
    {
        auto* block = PrecomputedBlockByIndex<BLOCK>(database, type, i);
        if (!block)
        {
            continue;
        }
        if (!block->ReadBlock())
        {
            *readFailed = true;
            return nullptr;
        }
        int const itemID = (block->*itemIDOf)();
        if (block->GetCaseID() == caseID && (itemID == id || (itemID == -1 && block->GetID() == id)))
        {
            return block;
        }
    }
    return nullptr;
}

/// PrecomputedFindBlock with a failed read stored in the error holder and logged.
template <class BLOCK>
BLOCK* PrecomputedFindBlockLogged(XQFxDatabase const* database, XQFxBlockType type, int (BLOCK::*itemIDOf)() const,
                                  int caseID, int id, zrf::Logger* logger, XQError* error)
{
    bool readFailed = false;
    BLOCK* block = PrecomputedFindBlock(database, type, itemIDOf, caseID, id, &readFailed);
    if (readFailed)
    {
        XQError::SafeSetError(error, XQError::XQ_ERR_READ);
        ZRF_LOG_ERROR(logger, zrf::String("Error reading block (DB ID %1)").arg(database->GetID()));
    }
    return block;
}

/// The state of a precomputed block or legacy item, the block read first; null, with the error stored and
/// logged, when the block cannot be read or has no such state (missingMessage takes the item ID, the state ID
/// and the database ID).
template <class BLOCK>
auto PrecomputedStateOf(BLOCK* block, int stateID, int id, char const* missingMessage, int dbID, zrf::Logger* logger,
                        XQError* error) -> decltype(block->GetStateByID(stateID))
{
    if (!block->ReadBlock())
    {
        XQError::SafeSetError(error, XQError::XQ_ERR_READ);
        ZRF_LOG_ERROR(logger, zrf::String("Error reading block (DB ID %1)").arg(dbID));
        return nullptr;
    }
    auto state = block->GetStateByID(stateID);
    if (!state)
    {
        XQError::SafeSetError(error, XQError::XQ_ERR_INVALID_FORMAT);
        ZRF_LOG_ERROR(logger, zrf::String(missingMessage).arg(id).arg(stateID).arg(dbID));
    }
    return state;
}

/// Adds every readable block of the type in the case to the manager under its item ID (its block ID when the
/// item ID is negative) and calls fn(block, index) for each one added.
template <class BLOCK, class MANAGER, class FN>
void PrecomputedAddBlocks(XQFxDatabase const* database, XQFxBlockType type, int (BLOCK::*itemIDOf)() const,
                          int caseID, MANAGER* manager, FN&& fn)
{
    int const count = database->GetNumBlocks(type);
    for (int i = 0; i < count; ++i)
    {
        auto* block = PrecomputedBlockByIndex<BLOCK>(database, type, i);
        if (!block || !block->ReadBlock() || block->GetCaseID() != caseID)
        {
            continue;
        }
        int const itemID = (block->*itemIDOf)();
        int const id = itemID >= 0 ? itemID : block->GetID();
        int const index = id >= 0 ? manager->Add(id, false) : -1;
        if (index >= 0)
        {
            fn(block, index);
        }
    }
}

/// Adds every readable legacy item of the kind in the case to the manager under its item ID and calls
/// fn(itemID, index) for each one added.
template <class MANAGER, class FN>
void PrecomputedAddLegacyItems(XQFxDatabase const* database, XQFxPrecomputedType kind, int caseID, MANAGER* manager,
                               FN&& fn)
{
    int const count = database->GetNumBlocks(XQFX_BLOCK_PRECOMPUTED_ITEM);
    for (int i = 0; i < count; ++i)
    {
        auto* item = PrecomputedBlockByIndex<XQFxPrecomputedItemBlock>(database, XQFX_BLOCK_PRECOMPUTED_ITEM, i);
        if (!item || !item->ReadBlock() || item->GetItemType() != kind || item->GetCaseID() != caseID)
        {
            continue;
        }
        int const id = item->GetItemID();
        int const index = id >= 0 ? manager->Add(id, false) : -1;
        if (index >= 0)
        {
            fn(id, index);
        }
    }
}

/// The colour of a legacy part attributes group: its part colour, else its front diffuse colour, else the
/// colour given.
inline XQByteColor PrecomputedLegacyPartColor(XQLegacyPropertyGroupAPI const& group, XQByteColor const& color)
{
    if (group.GetPropertyByID(XQ_PC_PA_PART_COLOR))
    {
        return group.GetByteColorByID(XQ_PC_PA_PART_COLOR, color);
    }
    if (group.GetPropertyByID(XQ_PC_PA_DIFFUSE_FRONT))
    {
        return group.GetByteColorByID(XQ_PC_PA_DIFFUSE_FRONT, color);
    }
    return color;
}

/// Frees a data block at the end of a request that loaded it; blocks loaded before stay.
class PrecomputedBlockRelease
{
public:
    explicit PrecomputedBlockRelease(XQFxBlock* block) : m_block(block), m_wasLoaded(block && block->IsLoaded()) {}
    ~PrecomputedBlockRelease()
    {
        if (m_block && !m_wasLoaded && m_block->IsLoaded())
        {
            m_block->FreeBlock();
        }
    }
    PrecomputedBlockRelease(PrecomputedBlockRelease const&) = delete;
    PrecomputedBlockRelease& operator=(PrecomputedBlockRelease const&) = delete;

private:
    XQFxBlock* m_block;
    bool m_wasLoaded;
};

/// The most values a precomputed part's surface can carry, from its node block and face-set block as read: one
/// per node, per polygon or per polygon corner, whichever are most (whatever the part says of its mapping,
/// values are taken as stored); -1 when a block is missing or cannot be read. A block that this call reads is
/// freed again. blockID receives the block whose items count.
long long PrecomputedSurfaceItems(XQFxDatabase const* database, int nodeBlockID, int faceSetBlockID, int* blockID);

/// A stored float as a double, undefined values as the undefined double.
inline double PrecomputedWiden(float value)
{
    return XQFxReaderValues::WidenFloat(value);
}

/// A stored vector as a double vector; any undefined component gives the undefined vector.
inline XQVector PrecomputedWiden(XQVectorFloat const& value)
{
    return XQFxReaderValues::WidenFloatVector(value.x, value.y, value.z);
}

/// Every value widened.
inline void PrecomputedWidenAll(XQFloatArray const& values, XQRealArray* out)
{
    int const count = values.GetNumItems();
    out->Alloc(count, -1, true);
    for (int i = 0; i < count; ++i)
    {
        (*out)[i] = PrecomputedWiden(values[i]);
    }
}

/// Every vector widened.
inline void PrecomputedWidenAll(XQVectorFloatArray const& values, XQVectorArray* out)
{
    int const count = values.GetNumItems();
    out->Alloc(count, -1, true);
    for (int i = 0; i < count; ++i)
    {
        (*out)[i] = PrecomputedWiden(values[i]);
    }
}

} // namespace XQFxReaderPrecomputed
