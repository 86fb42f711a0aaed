#pragma once

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Data/XQDataTypes.h"
#include "LibUnstructGrid/Data/XQDataValue.h"

/// The answer of a value query: owned copies of XQDataValue, one per item, result and state, from which a
/// consumer pulls the values along one open dimension (GetValues).
class XQDataValueCollection
{
public:
    /// Empty.
    XQDataValueCollection() = default;
    /// Deletes every value.
    ~XQDataValueCollection() { ClearValues(); }

    XQDataValueCollection(const XQDataValueCollection&) = delete;
    XQDataValueCollection& operator=(const XQDataValueCollection&) = delete;

    /// Appends a copy of the value; returns its index.
    int AddValue(const XQDataValue& value);
    /// Deletes every value; count 0, storage freed.
    void ClearValues();
    /// Number of values.
    int GetNumValues() const { return m_values.GetSize(); }
    /// Value i, or null outside the collection.
    const XQDataValue* GetValue(int i) const { return i >= 0 && i < m_values.GetSize() ? m_values[i] : nullptr; }

    /// Orders the values by result, state, part or item ID (other codes: key -1 for all), ascending, or
    /// descending as the exact reverse of the ascending order. Returns true.
    bool SortValues(XQDataValueSortBy sortBy, bool ascending);
    /// Appends the components of the matching values to values and, when given, their open field to ids.
    /// IDs below 0 are open; item type 255 matches any. The open field is the item ID when open, else the
    /// part ID when open, else the result ID when open and the state is fixed, else the state ID. With
    /// exactly one open filter and sort, the collection is first sorted ascending by it. Returns true.
    bool GetValues(int resultID, int stateID, int partID, int itemID, unsigned char itemType, XQRealArray* values,
                   XQIntArray* ids, bool sort);

private:
    XQOArray<XQDataValue*, XQDataValue*> m_values;
};
