#pragma once

#include "LibUnstructGrid/Base/XQAABBTreeNode.h"

#include <cstddef>
#include <vector>

/// The list that tree searches fill: terminal nodes of a bounding-box tree (leaves and leaf groups
/// alike, read through XQAABBTreeNode::GetType). Grows by appending; never cleared by the searches.
class XQAABBTreeNodeLeafConstPtrArray
{
public:
    /// Number of entries.
    int GetSize() const { return static_cast<int>(m_nodes.size()); }
    /// Entry i (unchecked).
    XQAABBTreeNode const* GetAt(int i) const { return m_nodes[static_cast<std::size_t>(i)]; }
    /// Entry i (unchecked).
    XQAABBTreeNode const* operator[](int i) const { return m_nodes[static_cast<std::size_t>(i)]; }
    /// Appends a node; returns its index.
    int Add(XQAABBTreeNode const* node)
    {
        m_nodes.push_back(node);
        return static_cast<int>(m_nodes.size()) - 1;
    }
    /// Resizes (new entries null); 0 empties the list and frees its memory.
    void SetSize(int n)
    {
        if (n <= 0)
            std::vector<XQAABBTreeNode const*>().swap(m_nodes);
        else
            m_nodes.resize(static_cast<std::size_t>(n), nullptr);
    }
    /// Reserves room for n entries.
    void Reserve(int n) { m_nodes.reserve(static_cast<std::size_t>(n > 0 ? n : 0)); }

private:
    std::vector<XQAABBTreeNode const*> m_nodes;
};
