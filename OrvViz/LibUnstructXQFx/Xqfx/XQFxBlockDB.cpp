#include "LibUnstructXQFx/Xqfx/XQFxBlockDB.h"

#include "LibUnstructXQFx/Xqfx/XQFxBlock.h"

#include <climits>

XQFxBlockDB::XQFxBlockDB() = default;

XQFxBlockDB::~XQFxBlockDB()
{
    Reset();
}

void XQFxBlockDB::Reset()
{
    for (auto& list : m_blocks)
    {
        for (int i = 0; i < list.GetSize(); ++i) list[i]->release();
        list.RemoveAll();
    }
}

bool XQFxBlockDB::AddBlock(XQFxBlock* block, bool* replaced)
{
    if (!block || !IsValidType(block->GetType())) return false;
    block->addRef();
    auto& list = m_blocks[block->GetType()];
    int index = GetInsertionIndex(block->GetType(), block->GetID());
    if (index < 0)
    {
        if (replaced) *replaced = true;
        const int existing = GetBlockIndex(block->GetType(), block->GetID());
        list[existing]->release();
        list.RemoveAt(existing);
        index = GetInsertionIndex(block->GetType(), block->GetID());
    }
    list.InsertAt(index, block);
    return true;
}

XQFxBlock* XQFxBlockDB::GetBlock(int index) const
{
    if (index < 0) return nullptr;
    for (auto const& list : m_blocks)
    {
        if (index < list.GetSize()) return list[index];
        index -= list.GetSize();
    }
    return nullptr;
}

XQFxBlock* XQFxBlockDB::GetBlock(XQFxBlockType type, int index) const
{
    if (!IsValidType(type) || index < 0 || index >= m_blocks[type].GetSize()) return nullptr;
    return m_blocks[type][index];
}

int XQFxBlockDB::GetBlockIndex(XQFxBlockType type, int id) const
{
    if (!IsValidType(type) || id < 0) return -1;
    auto const& list = m_blocks[type];
    const int n = list.GetSize();
    if (n == 0) return -1;
    if (id < n && list[id]->GetID() == id) return id;
    if (id > 0 && id <= n && list[id - 1]->GetID() == id) return id - 1;
    int lo = 0;
    int hi = n - 1;
    while (lo <= hi)
    {
        const int mid = lo + (hi - lo) / 2;
        const int midId = list[mid]->GetID();
        if (midId == id) return mid;
        if (midId < id) lo = mid + 1;
        else hi = mid - 1;
    }
    return -1;
}

XQFxBlock* XQFxBlockDB::GetBlockByID(XQFxBlockType type, int id) const
{
    const int index = GetBlockIndex(type, id);
    return index >= 0 ? m_blocks[type][index] : nullptr;
}

int XQFxBlockDB::GetNumBlocks() const
{
    int total = 0;
    for (auto const& list : m_blocks) total += list.GetSize();
    return total;
}

int XQFxBlockDB::GetNumBlocksByType(XQFxBlockType type) const
{
    return IsValidType(type) ? m_blocks[type].GetSize() : 0;
}

int XQFxBlockDB::GetUnusedBlockID(XQFxBlockType type) const
{
    if (!IsValidType(type) || m_blocks[type].GetSize() == 0) return 0;
    // A file may list a block of the largest ID: no ID lies above it.
    const int last = m_blocks[type][m_blocks[type].GetSize() - 1]->GetID();
    return last < INT_MAX ? last + 1 : -1;
}

int XQFxBlockDB::GetInsertionIndex(XQFxBlockType type, int id) const
{
    if (!IsValidType(type)) return -1;
    auto const& list = m_blocks[type];
    const int n = list.GetSize();
    if (n == 0 || list[n - 1]->GetID() < id) return n;
    if (id < list[0]->GetID()) return 0;
    // First block whose ID is greater than id; -1 when id is taken.
    int lo = 0;
    int hi = n;
    while (lo < hi)
    {
        const int mid = lo + (hi - lo) / 2;
        if (list[mid]->GetID() <= id) lo = mid + 1;
        else hi = mid;
    }
    if (lo > 0 && list[lo - 1]->GetID() == id) return -1;
    return lo;
}
