#pragma once

#include "LibUnstructGrid/Base/XQRefCountClass.h"
#include "LibUnstructGrid/Data/XQDataSetItem.h"
#include "LibUnstructGrid/Fem/XQItemType.h"

#include <cstddef>
#include <vector>

class XQDataSetManager;

// A named group of items of the model (most often elements), kept as one sorted vector without
// duplicates: lookups are binary searches and set algebra is a linear merge. The name and description come
// from the set info with the same ID in the database metadata. Reference-counted.
//
// Bulk fills append with AddUniqueSortLater and call Sort once at the end; in between, lookups, Add, Remove
// and set algebra must not be used.
class XQDataSet : public XQRefCountClass
{
public:
    // ID -1, item type none, no items, no manager.
    XQDataSet() = default;
    // Copies the ID and the items; the copy has no manager and item type none.
    XQDataSet(XQDataSet const& other);
    // Frees the items.
    ~XQDataSet() override;
    // Copies the ID and the items; item type and manager stay.
    XQDataSet& operator=(XQDataSet const& other);
    // Same items in the same order (ID and type are not compared).
    bool operator==(XQDataSet const& other) const { return m_items == other.m_items; }
    // Negation of operator==.
    bool operator!=(XQDataSet const& other) const { return !(*this == other); }

    // The set ID (-1 when unset; the manager assigns one to a set added with a negative ID).
    int GetID() const { return m_id; }
    // Sets the set ID.
    void SetID(int id) { m_id = id; }
    // The kind of item the set holds.
    XQItemType GetType() const { return m_type; }
    // Stores the item type; a type different from the current one clears the items.
    void SetType(XQItemType type);
    // The manager holding the set, or null.
    XQDataSetManager* GetManager() const { return m_manager; }
    // Sets the manager (the manager's set array does this when the set is added).
    void SetManager(XQDataSetManager* manager) { m_manager = manager; }
    // The same as SetManager; called by the manager's set array.
    void SetOwner(XQDataSetManager* manager) { m_manager = manager; }

    // The items, ascending.
    std::vector<XQDataSetItem> const& itemSet() const { return m_items; }
    // Number of items.
    int GetNumItems() const { return static_cast<int>(m_items.size()); }
    // The item at an index (0 to count-1; unchecked).
    XQDataSetItem const& Get(int index) const { return m_items[static_cast<size_t>(index)]; }
    // Removes all items.
    void Clear() { m_items.clear(); }
    // Index of the item, or -1 (binary search).
    int Find(XQDataSetItem const& item) const;
    // Inserts the item at its sorted place; false, nothing changed, when present.
    bool Add(XQDataSetItem const& item);
    // Adds each item of the other set.
    void Add(XQDataSet const& other);
    // Removes the item; false when absent.
    bool Remove(XQDataSetItem const& item);
    // Removes each item of the other set.
    void Remove(XQDataSet const& other);
    // Replaces the items by the union with the other set's items (linear merge).
    void Union(XQDataSet const& other);
    // Replaces the items by those not in the other set (linear merge).
    void Subtract(XQDataSet const& other);
    // Replaces the items by those also in the other set (linear merge).
    void Intersect(XQDataSet const& other);
    // Appends the item without ordering or duplicate check; Sort must follow the last one.
    void AddUniqueSortLater(XQDataSetItem const& item) { m_items.push_back(item); }
    // Sorts the items ascending (duplicates are kept).
    void Sort();

private:
    XQDataSetManager* m_manager = nullptr;
    std::vector<XQDataSetItem> m_items;
    int m_id = -1;
    XQItemType m_type = XQ_ITEM_NONE;
};
