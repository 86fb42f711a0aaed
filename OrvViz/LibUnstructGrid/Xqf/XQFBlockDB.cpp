/*
 * Stores blocks in one array per block type, each kept sorted by created-for type and then ID so
 * that lookups can use binary search. Every stored block carries one reference taken by AddBlock,
 * which is dropped when the block is replaced or on Reset. Adding goes through GetInsertionIndex
 * to keep the order and to detect a key already present. The order is established only on
 * insertion, so changing the ID or created-for type of a stored block would break later searches.
 */
#include "LibUnstructGrid/Xqf/XQFBlockDB.h"

#include "LibUnstructGrid/Xqf/XQFBlock.h"

namespace
{

// Orders blocks by created-for type, then ID.
inline bool KeyLess(int subTypeA, int idA, int subTypeB, int idB)
{
    return subTypeA < subTypeB || (subTypeA == subTypeB && idA < idB);
}

} // namespace

XQFBlockDB::XQFBlockDB() = default;

XQFBlockDB::~XQFBlockDB()
{
    Reset();
}

// Lower-bound search over the half-open range [low, high). With IDs 2, 5, 9 of one created-for
// type, searching 6 ends at low = 2, where 9 stands, so it returns -1 and sets insertAt to 2.
// insertAt is left untouched on a hit.
int XQFBlockDB::Search(BlockArray const& blocks, int subType, int id, int* insertAt) const
{
    int low = 0;
    int high = blocks.GetSize();
    while (low < high)
    {
        int const mid = low + (high - low) / 2;
        XQFBlock const* block = blocks[mid];
        if (KeyLess(block->GetSubType(), block->GetID(), subType, id))
        {
            low = mid + 1;
        }
        else
        {
            high = mid;
        }
    }
    if (low < blocks.GetSize() && blocks[low]->GetSubType() == subType && blocks[low]->GetID() == id)
    {
        return low;
    }
    if (insertAt)
    {
        *insertAt = low;
    }
    return -1;
}

// Returns -1 both for an invalid type and for a key already present; AddBlock rules out the first
// beforehand, so it can read -1 as a duplicate.
int XQFBlockDB::GetInsertionIndex(XQFBlockType type, int subType, int id) const
{
    if (!XQFIsValidBlockType(type))
    {
        return -1;
    }
    BlockArray const& blocks = m_blocks[type];
    int const count = blocks.GetSize();
    if (count == 0)
    {
        return 0;
    }
    XQFBlock const* last = blocks[count - 1];
    // Blocks arriving in ascending order are appended here without a search.
    if (KeyLess(last->GetSubType(), last->GetID(), subType, id))
    {
        return count;
    }
    XQFBlock const* first = blocks[0];
    if (KeyLess(subType, id, first->GetSubType(), first->GetID()))
    {
        return 0;
    }
    int insertAt = 0;
    return Search(blocks, subType, id, &insertAt) >= 0 ? -1 : insertAt;
}

int XQFBlockDB::GetInsertionIndex(XQFBlockType type, int id) const
{
    return GetInsertionIndex(type, -1, id);
}

bool XQFBlockDB::AddBlock(XQFBlock* block, bool* replaced)
{
    if (replaced)
    {
        *replaced = false;
    }
    if (!block || !XQFIsValidBlockType(block->GetType()))
    {
        return false;
    }
    BlockArray& blocks = m_blocks[block->GetType()];
    // The new reference is taken before any old one is dropped, so adding a block that is already
    // stored cannot delete it.
    block->AddRef();
    int const subType = block->GetSubType();
    int const id = block->GetID();
    int index = GetInsertionIndex(block->GetType(), subType, id);
    if (index < 0)
    {
        int const present = Search(blocks, subType, id, nullptr);
        XQFBlock* old = blocks[present];
        blocks.RemoveAt(present);
        if (old != block)
        {
            old->Release();
        }
        else
        {
            block->Release();
        }
        if (replaced)
        {
            *replaced = true;
        }
        // The old index was -1; with the duplicate removed, the key is absent and this yields a
        // valid position.
        index = GetInsertionIndex(block->GetType(), subType, id);
    }
    blocks.InsertAt(index, block);
    return true;
}

bool XQFBlockDB::Contains(XQFBlockType type, int subType, int id) const
{
    return GetBlockIndex(type, subType, id) >= 0;
}

// Treats the arrays as one list in type order. With sizes 2, 0, 3, index 3 becomes 1 in the third
// array. The returned pointer carries no added reference.
XQFBlock* XQFBlockDB::GetBlock(int index) const
{
    if (index < 0)
    {
        return nullptr;
    }
    for (BlockArray const& blocks : m_blocks)
    {
        if (index < blocks.GetSize())
        {
            return blocks[index];
        }
        index -= blocks.GetSize();
    }
    return nullptr;
}

XQFBlock* XQFBlockDB::GetBlock(XQFBlockType type, int index) const
{
    if (!XQFIsValidBlockType(type) || index < 0 || index >= m_blocks[type].GetSize())
    {
        return nullptr;
    }
    return m_blocks[type][index];
}

int XQFBlockDB::GetBlockIndex(XQFBlockType type, int subType, int id) const
{
    if (!XQFIsValidBlockType(type))
    {
        return -1;
    }
    BlockArray const& blocks = m_blocks[type];
    int const count = blocks.GetSize();
    // Negative IDs count as not found, which also keeps them from indexing the array below.
    if (count == 0 || id < 0)
    {
        return -1;
    }
    // Dense numbering 0, 1, 2 ... or 1, 2, 3 ... in file order is found without a search.
    if (id < count && blocks[id]->GetID() == id && blocks[id]->GetSubType() == subType)
    {
        return id;
    }
    if (id >= 1 && id <= count && blocks[id - 1]->GetID() == id && blocks[id - 1]->GetSubType() == subType)
    {
        return id - 1;
    }
    return Search(blocks, subType, id, nullptr);
}

int XQFBlockDB::GetBlockIndex(XQFBlockType type, int id) const
{
    if (type != XQF_UNKNOWN)
    {
        return GetBlockIndex(type, -1, id);
    }
    // IDs ascend only within one created-for type, so a scan is needed; the first match has the
    // lowest created-for type.
    BlockArray const& blocks = m_blocks[XQF_UNKNOWN];
    for (int i = 0; i < blocks.GetSize(); ++i)
    {
        if (blocks[i]->GetID() == id)
        {
            return i;
        }
    }
    return -1;
}

XQFBlock* XQFBlockDB::GetBlockByID(XQFBlockType type, int id) const
{
    int const index = GetBlockIndex(type, id);
    return index >= 0 ? m_blocks[type][index] : nullptr;
}

XQFBlock* XQFBlockDB::GetBlockByID(XQFBlockType type, int subType, int id) const
{
    int const index = GetBlockIndex(type, subType, id);
    return index >= 0 ? m_blocks[type][index] : nullptr;
}

int XQFBlockDB::GetNumBlocks() const
{
    int count = 0;
    for (BlockArray const& blocks : m_blocks)
    {
        count += blocks.GetSize();
    }
    return count;
}

int XQFBlockDB::GetNumBlocksByType(XQFBlockType type) const
{
    return XQFIsValidBlockType(type) ? m_blocks[type].GetSize() : 0;
}

int XQFBlockDB::GetUnusedBlockID(XQFBlockType type) const
{
    if (!XQFIsValidBlockType(type) || m_blocks[type].GetSize() == 0)
    {
        return 0;
    }
    BlockArray const& blocks = m_blocks[type];
    // With a single created-for type the last block has the largest ID. Unknown blocks need the
    // scan: for (type 3, ID 7) and (type 5, ID 2) the last ID is 2, but the result must be 8.
    int largest = blocks[blocks.GetSize() - 1]->GetID();
    if (type == XQF_UNKNOWN)
    {
        for (int i = 0; i < blocks.GetSize(); ++i)
        {
            largest = blocks[i]->GetID() > largest ? blocks[i]->GetID() : largest;
        }
    }
    // An ID of INT_MAX leaves no larger one.
    return largest < 2147483647 ? largest + 1 : largest;
}

// Blocks referenced elsewhere outlive this call.
void XQFBlockDB::Reset()
{
    for (BlockArray& blocks : m_blocks)
    {
        for (int i = 0; i < blocks.GetSize(); ++i)
        {
            blocks[i]->Release();
        }
        blocks.RemoveAll();
    }
}
