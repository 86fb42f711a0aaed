#pragma once

#include "LibUnstructGrid/Fem/XQPickItem.h"

#include <memory>
#include <vector>

// The hits of one pick request, in the order added: every hit along the ray, or only the nearest ones
// (Update). Owns its items.
class XQPickResult
{
public:
    // No items.
    XQPickResult() = default;
    // Deletes every item.
    ~XQPickResult();
    XQPickResult(XQPickResult const&) = delete;
    XQPickResult& operator=(XQPickResult const&) = delete;

    // Number of items.
    int GetNumItems() const { return static_cast<int>(m_items.size()); }
    // The first item, or null.
    XQPickItem* GetFirstItem() const { return m_items.empty() ? nullptr : m_items.front().get(); }
    // Item i; an index outside the items is an assertion failure and gives null.
    XQPickItem* GetItem(int iItem);
    // Item i; an index outside the items is an assertion failure and gives null.
    XQPickItem const* GetItem(int iItem) const;
    // Deletes every item.
    void DeleteAll();
    // Deletes every item but the first.
    void DeleteAllButFirst();

    // Stamp one member into every item (the pickers fill these after the fact).
    void SetPart(XQIndexID const& part);
    void SetPartTypeItem(XQIndexID const& item);
    void SetPartTypeVersion(int version);
    void SetGeometryID(int id);
    void SetFEMModelID(int id);
    void SetFrameIndex(int index);
    void SetFrameID(int id);

    // Appends a copy of the item. Returns true.
    bool Add(XQPickItem const& item);
    // Appends copies of the other result's items. Returns true.
    bool Add(XQPickResult const& other);
    // Keeps the nearest hits: the item is added at the first item's distance, replaces every item when
    // nearer, and is ignored when farther or not comparable. Returns true.
    bool Update(XQPickItem const& item);
    // Merges another result keeping the nearest hits, comparing first items only. Returns true.
    bool Update(XQPickResult const& other);
    // Orders the items by ascending distance (a list already in order keeps it).
    void SortByDistance();

private:
    std::vector<std::unique_ptr<XQPickItem>> m_items;
};
