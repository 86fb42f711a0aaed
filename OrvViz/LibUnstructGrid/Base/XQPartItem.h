#pragma once

#include "LibUnstructGrid/Base/XQPartInstanceID.h"

/// Names one node, element, face or edge of a part instance: the instance (geometry, part, state, FEM
/// model), the item index (-1: unset) and a sub-index byte, the local number within an element
/// (255: none). Laid out as five 32-bit integers followed by the sub-index byte.
class XQPartItem
{
public:
    /// All -1, sub-index 255.
    constexpr XQPartItem() : m_instance(), m_itemIndex(-1), m_subIndex(255) {}
    /// From state, FEM model, geometry and part IDs, item index and sub-index.
    constexpr XQPartItem(int stateID, int femModelID, int geometryID, int partID, int itemIndex,
                         unsigned char subIndex = 255)
        : m_instance(stateID, femModelID, geometryID, partID), m_itemIndex(itemIndex), m_subIndex(subIndex)
    {
    }
    /// From an instance, item index and sub-index.
    constexpr XQPartItem(const XQPartInstanceID& instance, int itemIndex, unsigned char subIndex = 255)
        : m_instance(instance), m_itemIndex(itemIndex), m_subIndex(subIndex)
    {
    }

    /// Sets every component (state, FEM model, geometry, part, item index, sub-index).
    void Set(int stateID, int femModelID, int geometryID, int partID, int itemIndex, unsigned char subIndex = 255)
    {
        m_instance.Set(stateID, femModelID, geometryID, partID);
        m_itemIndex = itemIndex;
        m_subIndex = subIndex;
    }
    /// Sets instance, item index and sub-index.
    void Set(const XQPartInstanceID& instance, int itemIndex, unsigned char subIndex = 255)
    {
        m_instance = instance;
        m_itemIndex = itemIndex;
        m_subIndex = subIndex;
    }
    /// All -1, sub-index 255.
    void SetInvalid() { *this = XQPartItem(); }

    const XQPartInstanceID& GetPartInstanceID() const { return m_instance; }
    void SetPartInstanceID(const XQPartInstanceID& instance) { m_instance = instance; }
    int GetGeometryID() const { return m_instance.GetGeometryID(); }
    int GetPartID() const { return m_instance.GetPartID(); }
    int GetStateID() const { return m_instance.GetStateID(); }
    int GetFEMModelID() const { return m_instance.GetFEMModelID(); }
    int GetItemIndex() const { return m_itemIndex; }
    void SetItemIndex(int index) { m_itemIndex = index; }
    unsigned char GetSubIndex() const { return m_subIndex; }
    void SetSubIndex(unsigned char subIndex) { m_subIndex = subIndex; }

    /// Whether the item names a valid item of the kind (XQItemType value): kind 0 never; 1..4 need an
    /// item index; 5..8 an item index and a sub-index; 1..9 a geometry and part ID; kinds above 9 always.
    bool IsValid(int itemKind) const;
    /// As XQPartInstanceID::IsEqual, then the item index (same wildcard rule); the sub-index is compared
    /// exactly, and only without wildcards.
    bool IsEqual(const XQPartItem& o, bool compareState, bool compareFemModel, bool wildcards) const
    {
        return m_instance.IsEqual(o.m_instance, compareState, compareFemModel, wildcards) &&
               XQPartID::Match(m_itemIndex, o.m_itemIndex, wildcards) && (wildcards || m_subIndex == o.m_subIndex);
    }

    /// Exact comparison of every component, the sub-index included.
    bool operator==(const XQPartItem& o) const
    {
        return m_instance == o.m_instance && m_itemIndex == o.m_itemIndex && m_subIndex == o.m_subIndex;
    }
    /// Exact negation of operator==.
    bool operator!=(const XQPartItem& o) const { return !(*this == o); }

private:
    XQPartInstanceID m_instance;
    int m_itemIndex;
    unsigned char m_subIndex;
};

inline bool XQPartItem::IsValid(int itemKind) const
{
    if (itemKind == 0) {
        return false;
    }
    if (itemKind > 9 || itemKind < 0) {
        return true;
    }
    if (itemKind >= 1 && itemKind <= 8 && m_itemIndex < 0) {
        return false;
    }
    if (itemKind >= 5 && itemKind <= 8 && m_subIndex == 255) {
        return false;
    }
    return GetGeometryID() >= 0 && GetPartID() >= 0;
}
