/*
 * Administers the sets of a database in one reference-counting array, where a slot index and a set
 * ID are different things. Sets enter through AddSet or SetSet, which refuse an ID already in use.
 * The queries walk the slots, pass over empty ones and rely on the sorted item vector of each set,
 * so bulk-filled sets must be sorted beforehand.
 */
#include "LibUnstructGrid/Data/XQDataSetManager.h"

#include "LibUnstructGrid/Base/XQIntArray.h"

#include <algorithm>
#include <vector>

XQDataSetManager::XQDataSetManager(XQDatabase* database) : m_sets(this), m_database(database)
{
}

XQDataSetManager::~XQDataSetManager()
{
    m_sets.SetSize(0, -1);
}

bool XQDataSetManager::SetNumSets(int n)
{
    m_sets.SetSize(std::max(n, 0), -1);
    return true;
}

XQDataSet* XQDataSetManager::GetSetByID(int id)
{
    return m_sets.GetByID(id);
}

XQDataSet const* XQDataSetManager::GetSetByID(int id) const
{
    return m_sets.GetByID(id);
}

void XQDataSetManager::GetSetIDs(XQIntArray* ids) const
{
    for (int i = 0; i < m_sets.GetSize(); ++i)
    {
        if (m_sets[i])
            ids->AddGrow(m_sets[i]->GetID());
    }
}

int XQDataSetManager::AddSet(XQDataSet* set)
{
    if (!set)
        return -1;
    return m_sets.AddUniqueID(set);
}

void XQDataSetManager::SetSet(int index, XQDataSet* set)
{
    // A set already in this slot is left alone, so its reference is neither released nor taken
    // again.
    if (index < 0 || index >= m_sets.GetSize() || m_sets[index] == set || !set)
        return;
    // With IDs 0, 1 and 3 in use, a set arriving with -1 gets 2 and so passes the lookup below.
    if (set->GetID() < 0)
        set->SetID(GetUnusedID());
    if (m_sets.FindID(set->GetID()) >= 0)
        return;
    m_sets.SetAt(index, set, true);
}

bool XQDataSetManager::DeleteSet(int index)
{
    if (index < 0 || index >= m_sets.GetSize())
        return false;
    m_sets.RemoveAt(index, 1, true);
    return true;
}

bool XQDataSetManager::DeleteSetByID(int id)
{
    return m_sets.DeleteByID(id);
}

bool XQDataSetManager::DeleteSetsByID(XQIntArray const* ids)
{
    if (!ids)
    {
        m_sets.SetSize(0, -1);
        return true;
    }
    for (int k = 0; k < ids->GetNumItems(); ++k)
        m_sets.DeleteByID((*ids)[k]);
    return true;
}

int XQDataSetManager::GetTotalNumItems() const
{
    int total = 0;
    for (int i = 0; i < m_sets.GetSize(); ++i)
    {
        if (m_sets[i])
            total += m_sets[i]->GetNumItems();
    }
    return total;
}

int XQDataSetManager::Find(XQDataSetItem const& item, XQIntArray const* setIndices) const
{
    auto holds = [&item](XQDataSet const* set) { return set && set->Find(item) >= 0; };
    if (setIndices)
    {
        // List order decides: for an item held in slots 0 and 2, the list {2, 0} returns the ID of
        // the set in slot 2.
        for (int k = 0; k < setIndices->GetNumItems(); ++k)
        {
            const int i = (*setIndices)[k];
            if (i >= 0 && i < m_sets.GetSize() && holds(m_sets[i]))
                return m_sets[i]->GetID();
        }
        return -1;
    }
    for (int i = 0; i < m_sets.GetSize(); ++i)
    {
        if (holds(m_sets[i]))
            return m_sets[i]->GetID();
    }
    return -1;
}

void XQDataSetManager::UpdatePerElementFlagForPart(XQPartID partID, XQIntArray const& setIDs,
                                                   unsigned char* elementFlags, int numElements) const
{
    // Works on a sorted copy, so each set's ID can be tested by binary search while the caller's
    // list keeps its order.
    std::vector<int> ids(setIDs.GetData(), setIDs.GetData() + setIDs.GetNumItems());
    std::sort(ids.begin(), ids.end());
    // Starting the search at element 0 skips earlier parts and any negative indices of this part.
    const XQDataSetItem first(partID, 0);
    for (int i = 0; i < m_sets.GetSize(); ++i)
    {
        XQDataSet const* set = m_sets[i];
        if (!set || set->GetType() != XQ_ITEM_ELEMENT || !std::binary_search(ids.begin(), ids.end(), set->GetID()))
            continue;
        std::vector<XQDataSetItem> const& items = set->itemSet();
        for (auto it = std::lower_bound(items.begin(), items.end(), first); it != items.end(); ++it)
        {
            // Items of one part are adjacent in the sorted vector, so the first foreign item ends
            // the run.
            if (it->GetGeometryID() != partID.GetGeometryID() || it->GetPartID() != partID.GetPartID())
                break;
            const int e = it->GetElementIndex();
            // With numElements 10, index 9 is marked and 10 is skipped. A byte of 1 becomes 5 and
            // stays 5 when another listed set holds the same element.
            if (e >= 0 && e < numElements)
                elementFlags[e] |= 4;
        }
    }
}
