#pragma once

#include "LibUnstructGrid/Base/XQTreeBox.h"

/// Node of the bounding-box tree: its type and the box of everything below it.
class XQAABBTreeNode
{
public:
    /// Node types.
    enum NodeType : int
    {
        NODE_BASE = 0,
        NODE_LEAF = 1,
        NODE_INTERNAL = 2,
        NODE_LEAF_GROUP = 3
    };

    /// A bare base node (type 0) with the empty box.
    XQAABBTreeNode() : m_type(NODE_BASE) {}
    virtual ~XQAABBTreeNode() = default;

    XQAABBTreeNode(XQAABBTreeNode const&) = delete;
    XQAABBTreeNode& operator=(XQAABBTreeNode const&) = delete;

    /// 1 leaf, 2 internal node, 3 leaf group (0 for a bare base node).
    int GetType() const { return m_type; }
    /// True for a leaf or a leaf group: a node without children.
    bool IsTerminal() const { return m_type == NODE_LEAF || m_type == NODE_LEAF_GROUP; }
    /// The bounds of everything below the node.
    XQTreeBox const& GetBox() const { return m_box; }
    /// Sets the bounds.
    void SetBox(XQTreeBox const& box) { m_box = box; }

protected:
    explicit XQAABBTreeNode(int type) : m_type(type) {}

private:
    int m_type;
    XQTreeBox m_box;
};
