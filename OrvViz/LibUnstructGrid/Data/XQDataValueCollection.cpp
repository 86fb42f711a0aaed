/*
 * Stores query answers as owned heap copies and filters them by ID. GetValues treats negative IDs
 * as open, may first reorder the collection through SortValues, then counts the matches and copies
 * them out. SortKey serves both steps, so the field sorted by is also the one returned as ID.
 */
#include "LibUnstructGrid/Data/XQDataValueCollection.h"

#include <memory>
#include <vector>

int XQDataValueCollection::AddValue(const XQDataValue& value)
{
    // Grow geometrically so that filling stays linear for large queries.
    const int size = m_values.GetSize();
    if (size == m_values.GetNumAllocated()) {
        m_values.SetSize(size, size < 4 ? 4 : size);
    }
    return m_values.Add(new XQDataValue(value));
}

void XQDataValueCollection::ClearValues()
{
    // The array holds bare pointers, so the objects are deleted before RemoveAll drops the slots.
    for (int i = 0; i < m_values.GetSize(); ++i) {
        delete m_values[i];
    }
    m_values.RemoveAll();
}

namespace {

int SortKey(const XQDataValue& value, XQDataValueSortBy sortBy)
{
    switch (sortBy) {
    case XQ_SORT_BY_RESULT_ID:
        return value.m_resultID;
    case XQ_SORT_BY_STATE_ID:
        return value.m_stateID;
    case XQ_SORT_BY_PART_ID:
        return value.m_partID;
    case XQ_SORT_BY_ITEM_ID:
        return value.m_itemID;
    default:
        return -1;
    }
}

} // namespace

bool XQDataValueCollection::SortValues(XQDataValueSortBy sortBy, bool ascending)
{
    const int n = m_values.GetSize();
    if (n == 0) {
        return true;
    }
    XQIntArray keys;
    keys.Alloc(n, -1, true);
    for (int i = 0; i < n; ++i) {
        keys[i] = SortKey(*m_values[i], sortBy);
    }
    std::unique_ptr<int[]> order(keys.GetSortedIndex(true));
    // The pointers are gathered in a second array because writing them straight into m_values
    // would overwrite entries that a later j still has to read.
    std::vector<XQDataValue*> sorted(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) {
        sorted[static_cast<size_t>(j)] = m_values[order[ascending ? j : n - 1 - j]];
    }
    for (int j = 0; j < n; ++j) {
        m_values[j] = sorted[static_cast<size_t>(j)];
    }
    return true;
}

bool XQDataValueCollection::GetValues(int resultID, int stateID, int partID, int itemID, unsigned char itemType,
                                      XQRealArray* values, XQIntArray* ids, bool sort)
{
    const bool resultOpen = resultID < 0;
    const bool stateOpen = stateID < 0;
    const bool partOpen = partID < 0;
    const bool itemOpen = itemID < 0;

    // A query with all four IDs fixed also keeps this default, and ids then receives the state ID.
    XQDataValueSortBy openField = XQ_SORT_BY_STATE_ID;
    if (itemOpen) {
        openField = XQ_SORT_BY_ITEM_ID;
    } else if (partOpen) {
        openField = XQ_SORT_BY_PART_ID;
    } else if (resultOpen && !stateOpen) {
        openField = XQ_SORT_BY_RESULT_ID;
    }
    const int numOpen = int(resultOpen) + int(stateOpen) + int(partOpen) + int(itemOpen);
    // Sorting reorders the collection itself, so an index returned earlier by AddValue may then
    // name another value.
    if (numOpen == 1 && sort) {
        SortValues(openField, true);
    }

    auto matches = [&](const XQDataValue& value) {
        return (resultOpen || value.m_resultID == resultID) && (stateOpen || value.m_stateID == stateID) &&
               (partOpen || value.m_partID == partID) && (itemOpen || value.m_itemID == itemID) &&
               (itemType == 255 || value.m_itemType == itemType);
    };
    // Room for all matches first, so that appending stays linear.
    int numMatches = 0;
    // Components and matches are counted apart because a vector adds three numbers to values but
    // one entry to ids: two matching vectors give 6 and 2.
    int numComponents = 0;
    for (int i = 0; i < m_values.GetSize(); ++i) {
        if (matches(*m_values[i])) {
            ++numMatches;
            numComponents += m_values[i]->GetValues().GetNumItems();
        }
    }
    if (values && values->GetNumItems() + numComponents > values->GetNumAllocated()) {
        values->Realloc(values->GetNumItems() + numComponents, -1, false);
    }
    if (ids && ids->GetNumItems() + numMatches > ids->GetNumAllocated()) {
        ids->Realloc(ids->GetNumItems() + numMatches, -1, false);
    }
    for (int i = 0; i < m_values.GetSize(); ++i) {
        const XQDataValue& value = *m_values[i];
        if (!matches(value)) {
            continue;
        }
        if (values) {
            values->AddGrow(value.GetValues());
        }
        if (ids) {
            ids->AddGrow(SortKey(value, openField));
        }
    }
    return true;
}
