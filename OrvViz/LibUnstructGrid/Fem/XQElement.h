#pragma once

#include "LibUnstructGrid/Fem/XQFEMElementDescription.h"

class XQIntArray;
class XQNode;
class XQNodes;

// One element as a stand-alone value: type, user ID, global index, three user properties and its nodes,
// either as node indices (what element blocks use) or as node records with coordinates (one per node
// of the type). Filling one form drops the other. The Set operations refuse (false, nothing changed) a
// type outside the element-type table.
class XQElement
{
public:
    // Type XQFEM_NULL, user ID -1, global index -1, properties -1, no nodes.
    XQElement() = default;
    // Faithful copy of every field and of the node form the other element holds.
    XQElement(XQElement const& other);
    // Faithful copy of every field and of the node form the other element holds.
    XQElement& operator=(XQElement const& other);
    // Deletes the held arrays.
    ~XQElement();

    // False without change when the array's count differs from the type's node count; otherwise copies
    // the indices and sets type, user ID and global index.
    bool Set(XQFEMElementType type, XQIntArray const& nodes, int userID, int globalIndex);
    // Node indices become exactly the count given ones (not checked against the type); sets type, user
    // ID and global index. Returns true.
    bool Set(XQFEMElementType type, int const* nodes, int count, int userID, int globalIndex);
    // Holds a copy of as many node records as the type has nodes; sets type, user ID and global index.
    // Returns true.
    bool Set(XQFEMElementType type, XQNode const* nodes, int userID, int globalIndex);
    // Node indices become a copy of the array; the type is not touched.
    void SetConnects(XQIntArray const& nodes);
    // Takes ownership of the type's node count of records allocated with new[]; drops the indices.
    void SetNodes(XQNode* nodes);

    // Node count of the element's type from the element-type table (not the count of the held array).
    int GetNumNodes() const;
    // The element type.
    XQFEMElementType GetType() const { return m_type; }
    // The user ID, -1 when not set.
    int GetUserID() const { return m_userID; }
    // Sets the user ID.
    void SetUserID(int userID) { m_userID = userID; }
    // The global index, -1 when not set.
    int GetGlobalIndex() const { return m_globalIndex; }
    // Sets the global index.
    void SetGlobalIndex(int globalIndex) { m_globalIndex = globalIndex; }
    // User property i, i from 0 to 2 (unchecked).
    int GetUserProperty(int i) const { return m_userProperties[i]; }
    // Sets user property i, i from 0 to 2 (unchecked).
    void SetUserProperty(int i, int value) { m_userProperties[i] = value; }
    // The node indices, or null.
    XQIntArray const* GetConnects() const { return m_nodeIndices; }
    // The node records (the type's node count of them), or null.
    XQNode const* GetNodes() const { return m_nodes; }

    // Replaces node IDs held as indices by the indices of the nodes with those user IDs. False without
    // change when there are no indices, the node array has no IDs or an ID is not found.
    bool ConvertIDsToIndices(XQNodes const* nodes);

private:
    void DropIndices();
    void DropNodes();
    XQIntArray& Indices();

    XQFEMElementType m_type = XQFEM_NULL;
    int m_userID = -1;
    int m_globalIndex = -1;
    int m_userProperties[3] = {-1, -1, -1};
    XQIntArray* m_nodeIndices = nullptr;
    XQNode* m_nodes = nullptr;
    int m_numNodes = 0; // records held in m_nodes
};
