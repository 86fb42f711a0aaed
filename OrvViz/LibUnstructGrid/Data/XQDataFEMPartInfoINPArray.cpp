/*
 * Keeps a map from part ID to slot in step with an owned record list, so that lookups by ID seldom
 * need a scan. Each change to the list also updates the map. Record IDs are public and can change
 * after storing, so lookups treat a map entry as a hint and compare the record's current ID before
 * using it.
 */
#include "LibUnstructGrid/Data/XQDataFEMPartInfoINPArray.h"

#include "LibCore/zrfAssert.h"

#include <iterator>

int XQDataFEMPartInfoINPArray::Add(XQDataFEMPartInfo* info)
{
    const int index = Base::Add(info);
    // A null record still takes a slot but gets no map entry.
    if (index >= 0 && info) {
        m_idToIndex[info->m_id] = index;
    }
    return index;
}

bool XQDataFEMPartInfoINPArray::SetAt(int index, XQDataFEMPartInfo* info, bool deleteOld)
{
    if (index < 0 || index >= GetSize()) {
        return false;
    }
    const XQDataFEMPartInfo* old = GetAt(index);
    // The old ID must be read before the base call below, which may delete that record.
    if (old && old != info) {
        const auto it = m_idToIndex.find(old->m_id);
        // With ID 7 in slots 0 and 2 the map holds 7 -> 2, so replacing slot 0 must leave that
        // entry alone.
        if (it != m_idToIndex.end() && it->second == index) {
            m_idToIndex.erase(it);
        }
    }
    Base::SetAt(index, info, deleteOld);
    if (info) {
        m_idToIndex[info->m_id] = index;
    }
    return true;
}

bool XQDataFEMPartInfoINPArray::SetAtGrow(int index, XQDataFEMPartInfo* info, bool deleteOld)
{
    if (index < 0) {
        return false;
    }
    if (index >= GetSize()) {
        Base::SetSize(index + 1, -1);
    }
    return SetAt(index, info, deleteOld);
}

bool XQDataFEMPartInfoINPArray::InsertAt(int, XQDataFEMPartInfo*, int)
{
    ZRF_FAIL_MSG("Not supported");
    return false;
}

bool XQDataFEMPartInfoINPArray::SetSize(int n, int growBy)
{
    if (n < 0) {
        return false;
    }
    // With n = 2, an entry for slot 1 stays and one for slot 2 goes; erase returns the next
    // iterator, which keeps the loop valid.
    for (auto it = m_idToIndex.begin(); it != m_idToIndex.end();) {
        it = it->second >= n ? m_idToIndex.erase(it) : std::next(it);
    }
    return Base::SetSize(n, growBy);
}

void XQDataFEMPartInfoINPArray::RemoveAll()
{
    Base::RemoveAll();
    m_idToIndex.clear();
}

XQDataFEMPartInfo* XQDataFEMPartInfoINPArray::GetByID(int id, const XQIntArray* candidates)
{
    return const_cast<XQDataFEMPartInfo*>(static_cast<const XQDataFEMPartInfoINPArray*>(this)->GetByID(id, candidates));
}

const XQDataFEMPartInfo* XQDataFEMPartInfoINPArray::GetByID(int id, const XQIntArray* candidates) const
{
    const auto it = m_idToIndex.find(id);
    if (it != m_idToIndex.end() && it->second < GetSize()) {
        const XQDataFEMPartInfo* info = GetAt(it->second);
        if (info && info->m_id == id) {
            return info;
        }
    }
    const int index = FindID(id, candidates);
    return index < 0 ? nullptr : GetAt(index);
}

int XQDataFEMPartInfoINPArray::GetPartIndex(int id) const
{
    const auto it = m_idToIndex.find(id);
    if (it == m_idToIndex.end() || it->second >= GetSize()) {
        return -1;
    }
    const XQDataFEMPartInfo* info = GetAt(it->second);
    return info && info->m_id == id ? it->second : -1;
}

void XQDataFEMPartInfoINPArray::RemoveAt(int i, int n, bool deleteRecords)
{
    // A range that runs past the end is refused whole, not clipped: with 3 records, i = 2 and n =
    // 2 removes nothing.
    if (i < 0 || n <= 0 || i + n > GetSize()) {
        return;
    }
    Base::RemoveAt(i, n, deleteRecords);
    // Later records moved down: map every remaining record again, later ones winning as when added.
    m_idToIndex.clear();
    for (int k = 0; k < GetSize(); ++k) {
        if (const XQDataFEMPartInfo* info = GetAt(k)) {
            m_idToIndex[info->m_id] = k;
        }
    }
}

bool XQDataFEMPartInfoINPArray::DeleteByID(int id)
{
    // Searches the list, not the map, which would give the latest duplicate.
    const int i = FindID(id);
    if (i < 0) {
        return false;
    }
    RemoveAt(i, 1, true);
    return true;
}
