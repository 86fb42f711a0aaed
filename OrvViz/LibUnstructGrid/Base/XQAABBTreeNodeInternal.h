#pragma once

#include "LibUnstructGrid/Base/XQAABBTreeNode.h"

/// Internal node of the bounding-box tree with two children (not owned by the node: the tree owns
/// every node).
class XQAABBTreeNodeInternal : public XQAABBTreeNode
{
public:
    /// No children, empty box.
    XQAABBTreeNodeInternal() : XQAABBTreeNode(NODE_INTERNAL) {}

    /// The left child (null until set).
    XQAABBTreeNode* GetLeft() const { return m_left; }
    /// The right child (null until set).
    XQAABBTreeNode* GetRight() const { return m_right; }
    /// Sets the left child.
    void SetLeft(XQAABBTreeNode* node) { m_left = node; }
    /// Sets the right child.
    void SetRight(XQAABBTreeNode* node) { m_right = node; }

private:
    XQAABBTreeNode* m_left = nullptr;
    XQAABBTreeNode* m_right = nullptr;
};
