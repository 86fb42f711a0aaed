#pragma once

#include "LibUnstructGrid/Base/XQIndexID.h"

// Names one node or element of one part in a query: the part's (index, ID), the item's (index, ID) and,
// for element-node values, the position within the element. A plain value.
class XQFEMGeometryItem
{
public:
    // Both pairs (-1, -1), position 255.
    XQFEMGeometryItem() = default;
    // The given values.
    XQFEMGeometryItem(XQIndexID part, XQIndexID item, unsigned char position)
        : m_part(part), m_item(item), m_position(position)
    {
    }

    // Back to the unset values.
    void Clear() { *this = XQFEMGeometryItem(); }

    // The part's (index, ID).
    XQIndexID const& GetPart() const { return m_part; }
    // Sets the part's (index, ID).
    void SetPart(XQIndexID const& part) { m_part = part; }
    // The node's or element's (index, ID).
    XQIndexID const& GetItem() const { return m_item; }
    // Sets the node's or element's (index, ID).
    void SetItem(XQIndexID const& item) { m_item = item; }
    // The position within the element (255: unset).
    unsigned char GetPosition() const { return m_position; }
    // Sets the position within the element.
    void SetPosition(unsigned char position) { m_position = position; }

private:
    XQIndexID m_part;
    XQIndexID m_item;
    unsigned char m_position = 255;
};
