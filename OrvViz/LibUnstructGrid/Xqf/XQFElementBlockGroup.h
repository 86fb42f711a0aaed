#pragma once

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Fem/XQFEMElementDescription.h"

/// One run of elements of one type in an element block: the node references (nodes-per-element of them
/// per element, 0-based node indices or node user IDs as the block's node reference mode says), the
/// optional element user IDs and the cross-section and direction blocks of beam elements.
class XQFElementBlockGroup
{
public:
    /// Type none (22), no elements, no cross-section or direction block.
    XQFElementBlockGroup();
    ~XQFElementBlockGroup();
    XQFElementBlockGroup(XQFElementBlockGroup const&) = delete;
    XQFElementBlockGroup& operator=(XQFElementBlockGroup const&) = delete;

    /// Element type of every element of the group.
    XQFEMElementType GetElementType() const { return m_elementType; }
    /// Sets the element type; false (unchanged) for a value outside 0..22.
    bool SetElementType(int type);
    /// Node count of one element of the group's type (0 for Polyhedron, Unknown and none).
    int GetNumNodesPerElement() const;
    /// Number of elements.
    int GetNumElements() const { return m_numElements; }
    /// Sets the number of elements (negative values give 0).
    void SetNumElements(int count) { m_numElements = count > 0 ? count : 0; }
    /// Node references, element by element.
    XQIntArray& GetNodes() { return m_nodes; }
    /// Node references, element by element.
    XQIntArray const& GetNodes() const { return m_nodes; }
    /// Element user IDs (empty when the elements carry none).
    XQIntArray& GetIDs() { return m_ids; }
    /// Element user IDs.
    XQIntArray const& GetIDs() const { return m_ids; }
    /// ID of the "*CROSSECTIONS" block of the group's elements, -1 for none.
    int GetCrossSectionsBlockID() const { return m_crossSectionsBlockID; }
    /// Sets the cross-sections block ID.
    void SetCrossSectionsBlockID(int id) { m_crossSectionsBlockID = id; }
    /// ID of the "*DIRECTIONS" block of the group's elements, -1 for none.
    int GetDirectionsBlockID() const { return m_directionsBlockID; }
    /// Sets the directions block ID.
    void SetDirectionsBlockID(int id) { m_directionsBlockID = id; }
    /// Frees the node references and IDs (type, count and block IDs stay).
    void FreeData();

private:
    XQFEMElementType m_elementType;
    int m_numElements;
    XQIntArray m_nodes;
    XQIntArray m_ids;
    int m_crossSectionsBlockID;
    int m_directionsBlockID;
};
