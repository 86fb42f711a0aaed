#pragma once

#include "LibUnstructGrid/Base/XQAABBTreeNode.h"
#include "LibUnstructGrid/Base/XQAABBTreeNodeInternal.h"
#include "LibUnstructGrid/Base/XQAABBTreeNodeLeaf.h"
#include "LibUnstructGrid/Base/XQAABBTreeNodeLeafConstPtrArray.h"
#include "LibUnstructGrid/Base/XQAABBTreeNodeLeafGroup.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQString.h"

#include <vector>

class XQMatrix4;
class XQVector;
class XQVectorArray;

/// Binary tree of axis-aligned boxes over a set of items (abstract: subclasses create the leaves). Each
/// item is a leaf holding its index and box; ranges of fewer than the group node limit can be packed into
/// leaf groups (sorted index lists). The tree finds the items whose box contains a point within a
/// tolerance, and intersects two trees placed in the world by their own matrices.
///
/// The tree owns every node. The leaf array has one slot per item in build order (the build reorders
/// it); a slot is null once its leaf moved into a leaf group. Queries only update statistics counters.
class XQAABBTree
{
public:
    /// Empty tree, grouping off, group node limit 33, counters 0.
    XQAABBTree();
    /// Releases all nodes and leaves; takes no memory.
    virtual ~XQAABBTree();

    XQAABBTree(XQAABBTree const&) = delete;
    XQAABBTree& operator=(XQAABBTree const&) = delete;

    /// Releases all nodes and leaves; the tree is empty afterwards. Takes no memory.
    virtual void Free() noexcept;
    /// Fills the leaf array (one leaf per item).
    virtual void CreateLeaves() = 0;
    /// Object size of the node in bytes (a leaf group adds 4 bytes per index); 0 for an unknown type.
    virtual int GetTreeNodeSize(XQAABBTreeNode const* node) const;
    /// Exact test of two leaves, b mapped into a's frame by m, optionally appending intersection points
    /// in a's frame. The base accepts every pair and adds no points.
    virtual bool IntersectLeafLeaf(XQAABBTreeNodeLeaf const* a, XQAABBTreeNodeLeaf const* b, XQMatrix4 const& m,
                                   XQVectorArray* points) const;
    /// Box against leaf, the leaf mapped into the box's frame by m. The base counts a box test and
    /// returns the oriented box test.
    virtual bool IntersectBoxLeaf(XQTreeBox const& box, XQAABBTreeNodeLeaf const* leaf, XQMatrix4 const& m) const;
    /// Packs leaf slots first..last into a new leaf group (the leaves are deleted, their slots nulled).
    virtual XQAABBTreeNode* CreateGroupNode(int first, int last);

    /// Free(), CreateLeaves(), then builds the tree over the leaves. True when the tree has a root.
    bool BuildTree();
    /// Number of leaf slots (items).
    int GetNumLeaves() const { return m_numLeaves; }
    /// Grouping of small ranges into leaf groups at the next BuildTree.
    void SetUseGroupNodes(bool use) { m_useGroupNodes = use; }
    bool GetUseGroupNodes() const { return m_useGroupNodes; }
    /// Ranges of fewer leaves than this become leaf groups when grouping is on.
    void SetGroupNodeLimit(int limit) { m_groupNodeLimit = limit; }
    int GetGroupNodeLimit() const { return m_groupNodeLimit; }
    /// The root, or null for an empty tree.
    XQAABBTreeNode const* GetRoot() const { return m_root; }
    /// Leaf slot i (null when its leaf moved into a group).
    XQAABBTreeNode const* GetLeafSlot(int i) const { return m_leaves[i]; }

    /// The root box as an XQBox; false for an empty tree.
    bool GetBoundingBox(XQBox* box) const;
    /// Appends to found every leaf and leaf group whose box contains p widened by tol, in depth-first,
    /// left-first order. Returns whether found holds any entry afterwards.
    bool Find(XQVector const& p, XQAABBTreeNodeLeafConstPtrArray* found, double const& tol) const;
    /// The search step below a node: appends the node when it is terminal, else visits the children whose
    /// widened box contains p.
    static void FindPoint(XQVector const& p, XQAABBTreeNode const* node, XQAABBTreeNodeLeafConstPtrArray* found,
                          double const& tol);
    /// Calls visit(node) for every terminal node whose box contains p widened by tol, in the order of
    /// Find, until visit returns true. Returns whether a visit returned true. Allocates nothing for trees
    /// up to 64 levels deep.
    template <class Visit>
    bool VisitPoint(XQVector const& p, double const& tol, Visit&& visit) const;
    /// The first item, in the order of Find and ascending within a leaf group, for which contains(index)
    /// holds; its index to *itemIndex (when given). False, *itemIndex unchanged, when there is none.
    template <class Contains>
    bool FindFirstItem(XQVector const& p, int* itemIndex, double const& tol, Contains&& contains) const;
    /// Union of the boxes of leaf slots first..last, starting from the empty box.
    void GetLeafBoundingBox(XQTreeBox* box, int first, int last) const;

    /// Sum of GetTreeNodeSize over all nodes reachable from the root (0 for an empty tree).
    int GetTreeSize() const;
    /// Sum of GetTreeNodeSize over all nodes reachable from the node.
    int GetTreeSize(XQAABBTreeNode const* node) const;
    /// Sum of the depths of the terminal nodes below node (node at depth), updating min and max depth.
    int GetTreeHeight(XQAABBTreeNode const* node, int depth, int* minDepth, int* maxDepth) const;
    /// Size, leaf count, heights and root box as text (all zeros for an empty tree).
    XQString GetTreeInfo() const;

    /// Clears the three statistics counters.
    void ResetStatistics();
    int GetNumLeafLeafTests() const { return m_numLeafLeafTests; }
    int GetNumBBTests() const { return m_numBoxTests; }
    int GetNumBoxPolyTests() const { return m_numBoxLeafTests; }

    // Tree against tree. m1 places this tree in the world, m2 the other tree. A singular matrix gives
    // false without touching the outputs. Leaf groups take part as one terminal node each: a pair with a
    // group is decided by the boxes alone and reported with the group node in the lists.

    /// True as soon as one pair of terminal nodes passes.
    bool Intersect(XQAABBTree const& other, XQMatrix4 const& m1, XQMatrix4 const& m2) const;
    /// Appends every passing pair (entry i of both lists); true when any pair passed.
    bool Intersect(XQAABBTree const& other, XQMatrix4 const& m1, XQMatrix4 const& m2,
                   XQAABBTreeNodeLeafConstPtrArray* leavesA, XQAABBTreeNodeLeafConstPtrArray* leavesB) const;
    /// The step below two nodes: m maps b's tree into a's frame, n the reverse.
    bool Intersect(XQAABBTreeNode const* a, XQAABBTreeNode const* b, XQMatrix4 const& m, XQMatrix4 const& n) const;
    /// The step below two nodes, appending every passing pair.
    bool Intersect(XQAABBTreeNode const* a, XQAABBTreeNode const* b, XQMatrix4 const& m, XQMatrix4 const& n,
                   XQAABBTreeNodeLeafConstPtrArray* leavesA, XQAABBTreeNodeLeafConstPtrArray* leavesB) const;
    /// Brute force over all pairs of terminal nodes (leaf slots in order, then leaf groups), without box
    /// tests; true when leavesA is non-empty afterwards.
    bool TestIntersectNSQ(XQAABBTree const& other, XQMatrix4 const& m1, XQMatrix4 const& m2,
                          XQAABBTreeNodeLeafConstPtrArray* leavesA, XQAABBTreeNodeLeafConstPtrArray* leavesB) const;
    /// Intersection points of one leaf pair in world coordinates: the leaf test's points, then every
    /// point of the array transformed by m1.
    bool GetIntersectionLine(XQAABBTreeNodeLeaf const* a, XQAABBTreeNodeLeaf const* b, XQMatrix4 const& m1,
                             XQMatrix4 const& m2, XQVectorArray* points) const;
    /// The same for every pair of two lists (pairs with a leaf group add no points); true when points is
    /// non-empty afterwards.
    bool GetIntersectionLine(XQAABBTreeNodeLeafConstPtrArray const& leavesA,
                             XQAABBTreeNodeLeafConstPtrArray const& leavesB, XQMatrix4 const& m1,
                             XQMatrix4 const& m2, XQVectorArray* points) const;

protected:
    /// Frees the tree and makes n leaf slots, leaf i holding item index i and the empty box.
    void AllocLeaves(int n);
    /// Fills the leaves of n items from boxOf(i, XQBox*), which adds item i's extent to a reset box.
    template <class BoxOf>
    void CreateLeavesFromBoxes(int n, BoxOf&& boxOf);
    /// Splits an internal node over the leaf range first..last, down to leaves and leaf groups.
    void BuildTree(XQAABBTreeNodeInternal* node, int first, int last);

    XQAABBTreeNode** m_leaves = nullptr;
    int m_numLeaves = 0;
    XQAABBTreeNode* m_root = nullptr;
    bool m_useGroupNodes = false;
    int m_groupNodeLimit = 33;
    mutable int m_numLeafLeafTests = 0;
    mutable int m_numBoxTests = 0;
    mutable int m_numBoxLeafTests = 0;

private:
    // Pair of terminal nodes: the leaf test for two leaves, the boxes alone (already tested) otherwise.
    bool TerminalPairPasses(XQAABBTreeNode const* a, XQAABBTreeNode const* b, XQMatrix4 const& m) const;
    // Box against a terminal node through IntersectBoxLeaf for a leaf, the oriented box test otherwise.
    bool BoxTerminalPasses(XQTreeBox const& box, XQAABBTreeNode const* node, XQMatrix4 const& m) const;
    bool IntersectNodes(XQAABBTreeNode const* a, XQAABBTreeNode const* b, XQMatrix4 const& m, XQMatrix4 const& n,
                        XQAABBTreeNodeLeafConstPtrArray* leavesA, XQAABBTreeNodeLeafConstPtrArray* leavesB,
                        bool stopAtFirst) const;
    void CollectTerminals(std::vector<XQAABBTreeNode const*>* terminals) const;
};

template <class Visit>
bool XQAABBTree::VisitPoint(XQVector const& p, double const& tol, Visit&& visit) const
{
    if (!m_root || !m_root->GetBox().PointInBox(p, tol))
        return false;

    XQAABBTreeNode const* inlineStack[64];
    std::vector<XQAABBTreeNode const*> overflow;
    int top = 0;
    inlineStack[top++] = m_root;
    while (top > 0 || !overflow.empty())
    {
        XQAABBTreeNode const* node;
        if (!overflow.empty())
        {
            node = overflow.back();
            overflow.pop_back();
        }
        else
            node = inlineStack[--top];

        if (node->IsTerminal())
        {
            if (visit(node))
                return true;
            continue;
        }
        auto const* internal = static_cast<XQAABBTreeNodeInternal const*>(node);
        XQAABBTreeNode const* children[2] = {internal->GetRight(), internal->GetLeft()};
        for (XQAABBTreeNode const* child : children)
        {
            if (!child || !child->GetBox().PointInBox(p, tol))
                continue;
            if (overflow.empty() && top < 64)
                inlineStack[top++] = child;
            else
                overflow.push_back(child);
        }
    }
    return false;
}

template <class Contains>
bool XQAABBTree::FindFirstItem(XQVector const& p, int* itemIndex, double const& tol, Contains&& contains) const
{
    return VisitPoint(p, tol, [&](XQAABBTreeNode const* node) {
        if (node->GetType() == XQAABBTreeNode::NODE_LEAF)
        {
            const int index = static_cast<XQAABBTreeNodeLeaf const*>(node)->GetIndex();
            if (!contains(index))
                return false;
            if (itemIndex)
                *itemIndex = index;
            return true;
        }
        XQIntArray const& indices = static_cast<XQAABBTreeNodeLeafGroup const*>(node)->GetIndices();
        for (int i = 0; i < indices.GetNumItems(); ++i)
        {
            if (contains(indices[i]))
            {
                if (itemIndex)
                    *itemIndex = indices[i];
                return true;
            }
        }
        return false;
    });
}

template <class BoxOf>
void XQAABBTree::CreateLeavesFromBoxes(int n, BoxOf&& boxOf)
{
    AllocLeaves(n);
    for (int i = 0; i < m_numLeaves; ++i)
    {
        XQBox box;
        box.Reset();
        boxOf(i, &box);
        XQTreeBox treeBox;
        treeBox = box;
        m_leaves[i]->SetBox(treeBox);
    }
}
