#pragma once

#include "LibUnstructGrid/Base/XQAABBTreeNode.h"

/// Leaf of the bounding-box tree: one item (its index) and its box.
class XQAABBTreeNodeLeaf : public XQAABBTreeNode
{
public:
    /// Index -1, empty box.
    XQAABBTreeNodeLeaf() : XQAABBTreeNode(NODE_LEAF) {}
    /// The item index and its box.
    XQAABBTreeNodeLeaf(int index, XQTreeBox const& box) : XQAABBTreeNode(NODE_LEAF), m_index(index) { SetBox(box); }

    /// The item index.
    int GetIndex() const { return m_index; }
    /// Sets the item index.
    void SetIndex(int index) { m_index = index; }

private:
    int m_index = -1;
};
