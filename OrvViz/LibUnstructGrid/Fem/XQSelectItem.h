#pragma once

#include "LibUnstructGrid/Base/XQIndexID.h"
#include "LibUnstructGrid/Base/XQPartID.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Fem/XQItemType.h"

class XQString;

// Description of a picked or selected thing: which displayed object in which frame, which part of which
// geometry and FEM model, which node, element, element node, face, face node, polygon or polygon edge,
// and the hit point with its normal. Indices and IDs of -1 and bytes of 255 mean unset. Texts for users
// count from 1.
class XQSelectItem
{
public:
    // Everything unset; point and normal undefined.
    XQSelectItem();
    // Copies every member.
    XQSelectItem(XQSelectItem const&) = default;
    // Copies every member.
    XQSelectItem& operator=(XQSelectItem const&) = default;
    virtual ~XQSelectItem();

    // Every member equal; point and normal within the double tolerance.
    bool operator==(XQSelectItem const& other) const;
    // Negation of operator==.
    bool operator!=(XQSelectItem const& other) const { return !(*this == other); }

    // The index an item type refers to (node, polygon, polygon edge, element, part); -1 for other types.
    int GetIndex(XQItemType type) const;
    // Sets the index GetIndex reads; false, nothing set, for other types.
    bool SetIndex(int index, XQItemType type);
    // The element node, face or face node byte for types 5, 6, 7; -1 for other types.
    int GetSubIndex(XQItemType type) const;
    // The user ID an item type refers to (node, element, part); -1 for other types.
    int GetID(XQItemType type) const;
    // Sets the ID GetID reads; false, nothing set, for other types.
    bool SetID(int id, XQItemType type);
    // True when the members an item type needs are set.
    bool IsValid(XQItemType type) const;
    // True when other (the item looked for) denotes the same thing as this stored item for the type.
    // Loose matching (strict false) treats other's unset part fields as "any" and ignores the FEM model;
    // the frame only counts for type 0 (exact equality).
    bool Match(XQSelectItem const& other, XQItemType type, bool strict) const;
    // Geometry ID and part ID.
    XQPartID GetPartID() const { return XQPartID(m_geometryID, m_part.GetID()); }
    // Multi-line dump of the members for logs.
    XQString ToString() const;
    // Short identifier for users: "77", "1:#5" (part 1, element 5 without ID), "77.3" (element node 3),
    // "#3:17" (polygon 17 of part 3); empty for types without one.
    XQString GetItemID(XQItemType type) const;
    // The type's text, a blank and GetItemID.
    XQString GetItemText(XQItemType type) const;
    // The text of an item type ("Node", "Element Face", ..., "Unknown").
    static XQString GetItemTypeAsText(XQItemType type);
    // The user ID in decimal, or "part:#index" counted from 1 when the ID is negative.
    static XQString GetNodeID(int userID, int index, int partIndex);
    // As GetNodeID, for elements.
    static XQString GetElementID(int userID, int index, int partIndex);

    // Kind of displayed object (0: a FEM part).
    unsigned char GetPartType() const { return m_partType; }
    void SetPartType(unsigned char partType) { m_partType = partType; }
    // Which object of that kind.
    XQIndexID const& GetPartTypeItem() const { return m_partTypeItem; }
    void SetPartTypeItem(XQIndexID const& item) { m_partTypeItem = item; }
    // Version of that object's parameters when it was hit.
    int GetPartItemVersion() const { return m_partItemVersion; }
    void SetPartItemVersion(int version) { m_partItemVersion = version; }
    // Geometry ID.
    int GetGeometryID() const { return m_geometryID; }
    void SetGeometryID(int id) { m_geometryID = id; }
    // FEM model ID.
    int GetFEMModelID() const { return m_femModelID; }
    void SetFEMModelID(int id) { m_femModelID = id; }
    // Part index in the geometry and part ID.
    XQIndexID const& GetPart() const { return m_part; }
    void SetPart(XQIndexID const& part) { m_part = part; }
    // Frame index and frame (state) ID.
    XQIndexID const& GetFrame() const { return m_frame; }
    void SetFrame(XQIndexID const& frame) { m_frame = frame; }
    // Element index in the part and element user ID.
    XQIndexID const& GetElement() const { return m_element; }
    void SetElement(XQIndexID const& element) { m_element = element; }
    // Node index in the part and node user ID.
    XQIndexID const& GetNode() const { return m_node; }
    void SetNode(XQIndexID const& node) { m_node = node; }
    // Drawn polygon that was hit.
    int GetPolygonIndex() const { return m_polygonIndex; }
    void SetPolygonIndex(int index) { m_polygonIndex = index; }
    // Polygon edge that was hit.
    int GetPolygonEdgeIndex() const { return m_polygonEdgeIndex; }
    void SetPolygonEdgeIndex(int index) { m_polygonEdgeIndex = index; }
    // Local node within the element (255: none).
    unsigned char GetElementNode() const { return m_elementNode; }
    void SetElementNode(unsigned char node) { m_elementNode = node; }
    // Local face within the element (255: none).
    unsigned char GetElementFace() const { return m_elementFace; }
    void SetElementFace(unsigned char face) { m_elementFace = face; }
    // Local node within the element face (255: none).
    unsigned char GetElementFaceNode() const { return m_elementFaceNode; }
    void SetElementFaceNode(unsigned char node) { m_elementFaceNode = node; }
    // Hit point.
    XQVector const& GetIntersectionPoint() const { return m_intersectionPoint; }
    void SetIntersectionPoint(XQVector const& point) { m_intersectionPoint = point; }
    // Surface normal at the hit point.
    XQVector const& GetIntersectionNormal() const { return m_intersectionNormal; }
    void SetIntersectionNormal(XQVector const& normal) { m_intersectionNormal = normal; }

private:
    unsigned char m_partType = 0;
    XQIndexID m_partTypeItem;
    int m_partItemVersion = -1;
    int m_geometryID = -1;
    int m_femModelID = -1;
    XQIndexID m_part;
    XQIndexID m_frame;
    XQIndexID m_element;
    XQIndexID m_node;
    int m_polygonIndex = -1;
    int m_polygonEdgeIndex = -1;
    unsigned char m_elementNode = 255;
    unsigned char m_elementFace = 255;
    unsigned char m_elementFaceNode = 255;
    XQVector m_intersectionPoint;
    XQVector m_intersectionNormal;
};
