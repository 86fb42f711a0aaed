/*
 * Reads, writes, compares and prints a pick description by item type. The type selects which
 * members count: four element types share one element index and ID, and three of them add a byte
 * for the local node, face or face node. IsValid tests whether the members a type needs are set,
 * and Match, except for XQ_ITEM_NONE, requires it of both items before comparing them. GetItemText
 * joins the results of GetItemTypeAsText and GetItemID, which shifts zero-based indices by 1 for
 * display.
 */
#include "LibUnstructGrid/Fem/XQSelectItem.h"

#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQString.h"

namespace
{
// Has to equal the in-class initialisers of the three byte members, or IsValid would accept unset
// bytes.
constexpr unsigned char UNSET_BYTE = 255;

// The test is one-sided: looking for -1 accepts a stored 7, but looking for 7 rejects a stored -1,
// so the argument order matters.
bool AnyOrEqual(int looked, int stored)
{
    return looked == -1 || looked == stored;
}
} // namespace

XQSelectItem::XQSelectItem() : m_intersectionPoint(XQ_UNDEFINED_VECTOR), m_intersectionNormal(XQ_UNDEFINED_VECTOR)
{
}

XQSelectItem::~XQSelectItem() = default;

// The frame counts, so the same node picked in two frames is unequal. A pick item's distance and
// selectable flag take no part.
bool XQSelectItem::operator==(XQSelectItem const& o) const
{
    return m_partType == o.m_partType && m_partTypeItem == o.m_partTypeItem && m_partItemVersion == o.m_partItemVersion &&
           m_geometryID == o.m_geometryID && m_femModelID == o.m_femModelID && m_part == o.m_part && m_frame == o.m_frame &&
           m_element == o.m_element && m_node == o.m_node && m_polygonIndex == o.m_polygonIndex &&
           m_polygonEdgeIndex == o.m_polygonEdgeIndex && m_elementNode == o.m_elementNode &&
           m_elementFace == o.m_elementFace && m_elementFaceNode == o.m_elementFaceNode &&
           XQVectorsEqual(m_intersectionPoint, o.m_intersectionPoint) &&
           XQVectorsEqual(m_intersectionNormal, o.m_intersectionNormal);
}

int XQSelectItem::GetIndex(XQItemType type) const
{
    switch (type)
    {
    case XQ_ITEM_NODE: return m_node.GetIndex();
    case XQ_ITEM_POLYGON: return m_polygonIndex;
    case XQ_ITEM_POLYGON_EDGE: return m_polygonEdgeIndex;
    case XQ_ITEM_ELEMENT:
    case XQ_ITEM_ELEMENT_NODE:
    case XQ_ITEM_ELEMENT_FACE:
    case XQ_ITEM_ELEMENT_FACE_NODE: return m_element.GetIndex();
    case XQ_ITEM_PART: return m_part.GetIndex();
    default: return -1;
    }
}

bool XQSelectItem::SetIndex(int index, XQItemType type)
{
    switch (type)
    {
    case XQ_ITEM_NODE: m_node.SetIndex(index); return true;
    case XQ_ITEM_POLYGON: m_polygonIndex = index; return true;
    case XQ_ITEM_POLYGON_EDGE: m_polygonEdgeIndex = index; return true;
    case XQ_ITEM_ELEMENT:
    case XQ_ITEM_ELEMENT_NODE:
    case XQ_ITEM_ELEMENT_FACE:
    case XQ_ITEM_ELEMENT_FACE_NODE: m_element.SetIndex(index); return true;
    case XQ_ITEM_PART: m_part.SetIndex(index); return true;
    default: return false;
    }
}

// An unset byte comes back as 255, not -1; -1 tells only that the type has no sub-index.
int XQSelectItem::GetSubIndex(XQItemType type) const
{
    switch (type)
    {
    case XQ_ITEM_ELEMENT_NODE: return m_elementNode;
    case XQ_ITEM_ELEMENT_FACE: return m_elementFace;
    case XQ_ITEM_ELEMENT_FACE_NODE: return m_elementFaceNode;
    default: return -1;
    }
}

int XQSelectItem::GetID(XQItemType type) const
{
    switch (type)
    {
    case XQ_ITEM_NODE: return m_node.GetID();
    case XQ_ITEM_ELEMENT:
    case XQ_ITEM_ELEMENT_NODE:
    case XQ_ITEM_ELEMENT_FACE:
    case XQ_ITEM_ELEMENT_FACE_NODE: return m_element.GetID();
    case XQ_ITEM_PART: return m_part.GetID();
    default: return -1;
    }
}

bool XQSelectItem::SetID(int id, XQItemType type)
{
    switch (type)
    {
    case XQ_ITEM_NODE: m_node.SetID(id); return true;
    case XQ_ITEM_ELEMENT:
    case XQ_ITEM_ELEMENT_NODE:
    case XQ_ITEM_ELEMENT_FACE:
    case XQ_ITEM_ELEMENT_FACE_NODE: m_element.SetID(id); return true;
    case XQ_ITEM_PART: m_part.SetID(id); return true;
    default: return false;
    }
}

// Indices decide, not IDs: a node with an ID but index -1 is invalid, while index 0 is valid. For
// a node, polygon or element, the part it belongs to is not checked.
bool XQSelectItem::IsValid(XQItemType type) const
{
    switch (type)
    {
    case XQ_ITEM_NODE: return m_node.GetIndex() >= 0;
    case XQ_ITEM_POLYGON: return m_polygonIndex >= 0;
    case XQ_ITEM_POLYGON_EDGE: return m_polygonEdgeIndex >= 0;
    case XQ_ITEM_ELEMENT: return m_element.GetIndex() >= 0;
    case XQ_ITEM_ELEMENT_NODE: return m_element.GetIndex() >= 0 && m_elementNode != UNSET_BYTE;
    case XQ_ITEM_ELEMENT_FACE: return m_element.GetIndex() >= 0 && m_elementFace != UNSET_BYTE;
    case XQ_ITEM_ELEMENT_FACE_NODE: return m_element.GetIndex() >= 0 && m_elementFaceNode != UNSET_BYTE;
    case XQ_ITEM_PART: return m_part.GetIndex() >= 0;
    case XQ_ITEM_3D_COORDINATE: return !m_intersectionPoint.IsUndefined();
    default: return false;
    }
}

// Narrows down in steps: exact equality for XQ_ITEM_NONE, types that never match, validity of both
// items, the part fields, then the members of the type itself. With strict false the call is not
// symmetric, as only the argument's unset fields act as wildcards.
bool XQSelectItem::Match(XQSelectItem const& o, XQItemType type, bool strict) const
{
    if (type == XQ_ITEM_NONE)
        return *this == o;
    if (type == XQ_ITEM_ELEMENT_EDGE || type == XQ_ITEM_INTERSECTION || type > XQ_ITEM_3D_COORDINATE)
        return false;
    // Without this, two items whose node index is -1 could pass as the same node.
    if (!IsValid(type) || !o.IsValid(type))
        return false;

    if (strict)
    {
        if (m_partType != o.m_partType || m_partItemVersion != o.m_partItemVersion || m_partTypeItem != o.m_partTypeItem ||
            m_geometryID != o.m_geometryID || m_femModelID != o.m_femModelID || m_part != o.m_part)
            return false;
    }
    else
    {
        // The part type has to agree in either mode. Looking for a node under part index -1, ID 12
        // accepts one stored under index 3, ID 12; looking under index 2, ID 12 does not. For
        // XQ_ITEM_PART the index cannot be a wildcard, since IsValid already required it to be
        // set.
        if (m_partType != o.m_partType || !AnyOrEqual(o.m_partTypeItem.GetID(), m_partTypeItem.GetID()) ||
            !AnyOrEqual(o.m_partTypeItem.GetIndex(), m_partTypeItem.GetIndex()) ||
            !AnyOrEqual(o.m_partItemVersion, m_partItemVersion) || !AnyOrEqual(o.m_geometryID, m_geometryID) ||
            !AnyOrEqual(o.m_part.GetID(), m_part.GetID()) || !AnyOrEqual(o.m_part.GetIndex(), m_part.GetIndex()))
            return false;
    }

    // Used for IDs alone; the node or element index has to agree in both modes. Looking for
    // element index 4 without an ID finds index 4, ID 77 loosely but not strictly.
    auto sameID = [strict](int looked, int stored) { return strict ? looked == stored : AnyOrEqual(looked, stored); };
    switch (type)
    {
    case XQ_ITEM_NODE: return m_node.GetIndex() == o.m_node.GetIndex() && sameID(o.m_node.GetID(), m_node.GetID());
    case XQ_ITEM_POLYGON: return m_polygonIndex == o.m_polygonIndex;
    case XQ_ITEM_POLYGON_EDGE: return m_polygonEdgeIndex == o.m_polygonEdgeIndex;
    case XQ_ITEM_ELEMENT:
    case XQ_ITEM_ELEMENT_NODE:
    case XQ_ITEM_ELEMENT_FACE:
    case XQ_ITEM_ELEMENT_FACE_NODE:
        if (m_element.GetIndex() != o.m_element.GetIndex() || !sameID(o.m_element.GetID(), m_element.GetID()))
            return false;
        // For XQ_ITEM_ELEMENT both calls return -1, so the element comparison above decides.
        return GetSubIndex(type) == o.GetSubIndex(type);
    // The part fields were already compared above.
    case XQ_ITEM_PART: return true;
    case XQ_ITEM_3D_COORDINATE: return XQVectorsEqual(m_intersectionPoint, o.m_intersectionPoint);
    default: return false;
    }
}

// Prints raw values: indices count from 0, and unset ones show as -1 or 255, unlike the texts from
// GetItemID.
XQString XQSelectItem::ToString() const
{
    XQString text = XQString::MakeForm(">>>>XQSelectItem\n");
    text += XQString::MakeForm("  Part type:         %d\n", m_partType);
    text += XQString::MakeForm("  partTypeItem:      %d,%d\n", m_partTypeItem.GetIndex(), m_partTypeItem.GetID());
    text += XQString::MakeForm("  part item version: %d\n", m_partItemVersion);
    text += XQString::MakeForm("  frame (idx,ID):    %d,%d\n", m_frame.GetIndex(), m_frame.GetID());
    text += XQString::MakeForm("  part (idx,ID):     %d,%d\n", m_part.GetIndex(), m_part.GetID());
    text += XQString::MakeForm("  geometry ID:       %d\n", m_geometryID);
    text += XQString::MakeForm("  FEMModel ID:       %d\n", m_femModelID);
    text += XQString::MakeForm("  element (idx,ID):  %d,%d\n", m_element.GetIndex(), m_element.GetID());
    text += XQString::MakeForm("  element node:      %d\n", m_elementNode);
    text += XQString::MakeForm("  element face:      %d\n", m_elementFace);
    text += XQString::MakeForm("  element face node: %d\n", m_elementFaceNode);
    text += XQString::MakeForm("  node (idx,ID):     %d,%d\n", m_node.GetIndex(), m_node.GetID());
    text += XQString::MakeForm("  polygon idx:       %d\n", m_polygonIndex);
    text += XQString::MakeForm("  intersect.point:   <%g,%g,%g>\n", m_intersectionPoint.x, m_intersectionPoint.y,
                               m_intersectionPoint.z);
    text += XQString::MakeForm("  intersect.normal:  <%g,%g,%g>\n", m_intersectionNormal.x, m_intersectionNormal.y,
                               m_intersectionNormal.z);
    return text;
}

// An ID of 0 counts as a user ID. With ID -1, index 11 and part index 2 the text is 3:#12; a part
// index of -1 prints as 0.
XQString XQSelectItem::GetNodeID(int userID, int index, int partIndex)
{
    if (userID >= 0)
        return XQString::MakeForm("%d", userID);
    return XQString::MakeForm("%d:#%d", partIndex + 1, index + 1);
}

XQString XQSelectItem::GetElementID(int userID, int index, int partIndex)
{
    return GetNodeID(userID, index, partIndex);
}

XQString XQSelectItem::GetItemID(XQItemType type) const
{
    int const partIndex = m_part.GetIndex();
    switch (type)
    {
    case XQ_ITEM_NODE: return GetNodeID(m_node.GetID(), m_node.GetIndex(), partIndex);
    // Polygons have no user ID, so position is always used. The hash leads the part number here,
    // which sets the text apart from the 3:#12 form of nodes.
    case XQ_ITEM_POLYGON: return XQString::MakeForm("#%d:%d", partIndex + 1, m_polygonIndex + 1);
    case XQ_ITEM_POLYGON_EDGE: return XQString::MakeForm("#%d:%d", partIndex + 1, m_polygonEdgeIndex + 1);
    case XQ_ITEM_ELEMENT: return GetElementID(m_element.GetID(), m_element.GetIndex(), partIndex);
    case XQ_ITEM_ELEMENT_NODE:
    case XQ_ITEM_ELEMENT_FACE:
    case XQ_ITEM_ELEMENT_FACE_NODE:
    {
        // The sub-index is shifted by 1 as well: element ID 77 with face byte 2 gives 77.3, and an
        // unset byte shows as .256.
        return GetElementID(m_element.GetID(), m_element.GetIndex(), partIndex) +
               XQString::MakeForm(".%d", GetSubIndex(type) + 1);
    }
    // Part ID 0 is shown as it is; a negative ID falls back to the position, so index 2 without an
    // ID gives 3.
    case XQ_ITEM_PART: return XQString::MakeForm("%d", m_part.GetID() >= 0 ? m_part.GetID() : partIndex + 1);
    default: return XQString("");
    }
}

XQString XQSelectItem::GetItemText(XQItemType type) const
{
    return GetItemTypeAsText(type) + XQString(" ") + GetItemID(type);
}

// Also names types for which GetItemID is empty, such as XQ_ITEM_ELEMENT_EDGE; GetItemText then
// ends in a blank.
XQString XQSelectItem::GetItemTypeAsText(XQItemType type)
{
    switch (type)
    {
    case XQ_ITEM_NONE: return XQString("None");
    case XQ_ITEM_NODE: return XQString("Node");
    case XQ_ITEM_POLYGON: return XQString("Polygon");
    case XQ_ITEM_POLYGON_EDGE: return XQString("Polygon Edge");
    case XQ_ITEM_ELEMENT: return XQString("Element");
    case XQ_ITEM_ELEMENT_NODE: return XQString("Element Node");
    case XQ_ITEM_ELEMENT_FACE: return XQString("Element Face");
    case XQ_ITEM_ELEMENT_FACE_NODE: return XQString("Element Face Node");
    case XQ_ITEM_ELEMENT_EDGE: return XQString("Element Edge");
    case XQ_ITEM_PART: return XQString("Part");
    case XQ_ITEM_INTERSECTION: return XQString("Intersection");
    case XQ_ITEM_3D_COORDINATE: return XQString("3D coordinate");
    case XQ_ITEM_2D_COORDINATE: return XQString("A 2D coordinate");
    default: return XQString("Unknown");
    }
}
