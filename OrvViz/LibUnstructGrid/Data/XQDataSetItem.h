#pragma once

#include "LibUnstructGrid/Base/XQPartID.h"
#include "LibUnstructGrid/Base/XQPartItem.h"

// One item of a set: geometry ID, part ID and the element (or other item) index within the part. Items
// order lexicographically by geometry ID, part ID, element index (signed comparisons).
class XQDataSetItem
{
public:
    // Fields unset (all -1); the caller sets them before use.
    XQDataSetItem() = default;
    // Geometry and part ID of the part item's instance, element index = its item index.
    explicit XQDataSetItem(XQPartItem const& item)
        : m_geometryID(item.GetGeometryID()), m_partID(item.GetPartID()), m_elementIndex(item.GetItemIndex())
    {
    }
    // From a part ID and an element index.
    XQDataSetItem(XQPartID partID, int elementIndex)
        : m_geometryID(partID.GetGeometryID()), m_partID(partID.GetPartID()), m_elementIndex(elementIndex)
    {
    }
    // From geometry ID, part ID and element index.
    XQDataSetItem(int geometryID, int partID, int elementIndex)
        : m_geometryID(geometryID), m_partID(partID), m_elementIndex(elementIndex)
    {
    }

    // Sets part and element index.
    void Set(XQPartID partID, int elementIndex)
    {
        SetPartID(partID);
        m_elementIndex = elementIndex;
    }
    // Sets all three fields.
    void Set(int geometryID, int partID, int elementIndex)
    {
        m_geometryID = geometryID;
        m_partID = partID;
        m_elementIndex = elementIndex;
    }
    // Sets geometry and part ID.
    void SetPartID(XQPartID partID)
    {
        m_geometryID = partID.GetGeometryID();
        m_partID = partID.GetPartID();
    }
    // Sets the element index.
    void SetElementIndex(int elementIndex) { m_elementIndex = elementIndex; }

    // The geometry ID.
    int GetGeometryID() const { return m_geometryID; }
    // The part ID.
    int GetPartID() const { return m_partID; }
    // Geometry and part ID as a part ID.
    XQPartID GetPart() const { return XQPartID(m_geometryID, m_partID); }
    // The element index.
    int GetElementIndex() const { return m_elementIndex; }

    // All three fields equal.
    bool operator==(XQDataSetItem const& o) const
    {
        return m_geometryID == o.m_geometryID && m_partID == o.m_partID && m_elementIndex == o.m_elementIndex;
    }
    // Negation of operator==.
    bool operator!=(XQDataSetItem const& o) const { return !(*this == o); }
    // Lexicographic order: geometry ID, part ID, element index.
    bool operator<(XQDataSetItem const& o) const
    {
        if (m_geometryID != o.m_geometryID)
            return m_geometryID < o.m_geometryID;
        if (m_partID != o.m_partID)
            return m_partID < o.m_partID;
        return m_elementIndex < o.m_elementIndex;
    }
    // o < this.
    bool operator>(XQDataSetItem const& o) const { return o < *this; }

private:
    int m_geometryID = -1;
    int m_partID = -1;
    int m_elementIndex = -1;
};
