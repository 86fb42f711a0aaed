#pragma once

#include "LibUnstructGrid/Base/XQAABBTreeNode.h"
#include "LibUnstructGrid/Base/XQIntArray.h"

/// A small group of items packed into one node: their indices in ascending order and the box around
/// them (the items' own boxes are not kept).
class XQAABBTreeNodeLeafGroup : public XQAABBTreeNode
{
public:
    /// No indices, empty box.
    XQAABBTreeNodeLeafGroup() : XQAABBTreeNode(NODE_LEAF_GROUP) {}

    /// The item indices, ascending.
    XQIntArray const& GetIndices() const { return m_indices; }
    /// The item indices (for building the group).
    XQIntArray& GetIndices() { return m_indices; }

private:
    XQIntArray m_indices;
};
