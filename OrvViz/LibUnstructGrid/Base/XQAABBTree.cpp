/*
 * Builds a binary box tree over leaves supplied by a subclass and answers point and
 * tree-against-tree queries on it. BuildTree releases the old tree, has the subclass fill the leaf
 * array, then splits slot ranges in place, so each subtree covers one contiguous range. Leaves
 * belong to that array even while the tree links to them; internal nodes and leaf groups are
 * reached only through the root. The queries walk explicit stacks and prune by box, and the tree
 * pairs funnel into one shared traversal that calls virtual leaf tests.
 */
#include "LibUnstructGrid/Base/XQAABBTree.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"

#include <climits>
#include <cmath>
#include <memory>
#include <utility>

namespace
{

// Work item of the build: an internal node whose box is set but whose children over slots
// first..last, both inclusive, are still to be made.
struct RangeTask
{
    XQAABBTreeNodeInternal* node;
    int first;
    int last;
};

} // namespace

XQAABBTree::XQAABBTree() = default;

XQAABBTree::~XQAABBTree()
{
    // A subclass destructor may already have called Free; the second call finds a null root and no
    // leaf array and does nothing.
    Free();
}

void XQAABBTree::Free() noexcept
{
    // Internal nodes and leaf groups hang below the root; leaves live in the leaf array. The walk takes no
    // memory, so that a tree can be released while the system has none: an internal node whose left child is
    // internal too is rotated right (the child takes its place and it becomes the child's right subtree), until
    // the left child is terminal. Then the left child (a leaf group; a leaf stays for the array), the node
    // itself go, and the walk carries on with the right child. Every rotation brings one node to the left
    // spine for good, so the walk takes time linear in the number of nodes.
    XQAABBTreeNode* node = m_root && m_root->GetType() != XQAABBTreeNode::NODE_LEAF ? m_root : nullptr;
    // A root that is itself a leaf was filtered out above, because the leaf array deletes it
    // further down.
    while (node)
    {
        // Only a leaf group can arrive here, as the root or as the right child of the last node
        // freed. It has no children, so the walk ends with it.
        if (node->GetType() != XQAABBTreeNode::NODE_INTERNAL)
        {
            delete node;
            break;
        }
        auto* internal = static_cast<XQAABBTreeNodeInternal*>(node);
        XQAABBTreeNode* left = internal->GetLeft();
        if (left && left->GetType() == XQAABBTreeNode::NODE_INTERNAL)
        {
            // For R with children L(A, B) and C, R takes B as its left child, L takes R as its
            // right child, and the walk restarts at L with A on its left. No node is lost or
            // linked twice.
            auto* leftInternal = static_cast<XQAABBTreeNodeInternal*>(left);
            internal->SetLeft(leftInternal->GetRight());
            leftInternal->SetRight(internal);
            node = leftInternal;
            continue;
        }
        if (left && left->GetType() != XQAABBTreeNode::NODE_LEAF)
            delete left;
        // Read before the delete, since the link to the rest of the tree lives in the node being
        // released.
        XQAABBTreeNode* right = internal->GetRight();
        delete internal;
        node = right && right->GetType() != XQAABBTreeNode::NODE_LEAF ? right : nullptr;
    }
    m_root = nullptr;

    if (m_leaves)
    {
        // Slots emptied by CreateGroupNode are null, and deleting null does nothing, so grouped
        // and ungrouped trees take the same path.
        for (int i = 0; i < m_numLeaves; ++i)
            delete m_leaves[i];
        delete[] m_leaves;
        m_leaves = nullptr;
    }
    m_numLeaves = 0;
}

// A count of zero or less still releases the old tree, which is how a subclass reports that it has
// no items.
void XQAABBTree::AllocLeaves(int n)
{
    Free();
    if (n <= 0)
        return;
    m_leaves = new XQAABBTreeNode*[static_cast<size_t>(n)];
    // Every slot is nulled before m_numLeaves is set and the leaves are allocated. If an
    // allocation throws halfway, Free can then delete the whole array without meeting an
    // uninitialized pointer.
    for (int i = 0; i < n; ++i)
        m_leaves[i] = nullptr;
    m_numLeaves = n;
    for (int i = 0; i < n; ++i)
    {
        auto* leaf = new XQAABBTreeNodeLeaf();
        leaf->SetIndex(i);
        m_leaves[i] = leaf;
    }
}

// Counts the node object alone, not its children; GetTreeSize does the summing. A group of 10
// indices reports its object size plus 40 bytes.
int XQAABBTree::GetTreeNodeSize(XQAABBTreeNode const* node) const
{
    if (node)
    {
        switch (node->GetType())
        {
        case XQAABBTreeNode::NODE_LEAF:
            return static_cast<int>(sizeof(XQAABBTreeNodeLeaf));
        case XQAABBTreeNode::NODE_INTERNAL:
            return static_cast<int>(sizeof(XQAABBTreeNodeInternal));
        case XQAABBTreeNode::NODE_LEAF_GROUP:
            return static_cast<int>(sizeof(XQAABBTreeNodeLeafGroup)) +
                   4 * static_cast<XQAABBTreeNodeLeafGroup const*>(node)->GetIndices().GetNumItems();
        default:
            break;
        }
    }
    // Reached for a null node as well as for an unknown type.
    ZRF_FAIL_MSG("Unhandled node type");
    return 0;
}

bool XQAABBTree::IntersectLeafLeaf(XQAABBTreeNodeLeaf const*, XQAABBTreeNodeLeaf const*, XQMatrix4 const&,
                                   XQVectorArray*) const
{
    return true;
}

// Counts its own box test, so BoxTerminalPasses must not count one for a leaf. An override takes
// over that counting.
bool XQAABBTree::IntersectBoxLeaf(XQTreeBox const& box, XQAABBTreeNodeLeaf const* leaf, XQMatrix4 const& m) const
{
    ++m_numBoxTests;
    return box.BoxIntersect(leaf->GetBox(), m);
}

// Requires every slot in first..last to still hold a leaf, because the indices are read through
// the slots without a null check.
XQAABBTreeNode* XQAABBTree::CreateGroupNode(int first, int last)
{
    // Held until whole: where memory runs out on the way, the leaves are still in their slots and the group goes.
    auto group = std::make_unique<XQAABBTreeNodeLeafGroup>();
    XQTreeBox box;
    // The box has to be taken while the leaves exist; once the slots are nulled the union would
    // skip them.
    GetLeafBoundingBox(&box, first, last);
    group->SetBox(box);
    XQIntArray& indices = group->GetIndices();
    indices.Alloc(last - first + 1, -1, false);
    for (int i = first; i <= last; ++i)
        indices.AddGrow(static_cast<XQAABBTreeNodeLeaf*>(m_leaves[i])->GetIndex());
    // Partitioning has shuffled the slots, so the indices arrive in no useful order. FindFirstItem
    // relies on this sort to report the lowest matching index of a group.
    indices.Sort(true);
    // The leaves go only after their boxes and indices are in the group. From here the group alone
    // stands for these items.
    for (int i = first; i <= last; ++i)
    {
        delete m_leaves[i];
        m_leaves[i] = nullptr;
    }
    return group.release();
}

// Returns false for a tree without items, which then has a null root. The item boxes are read
// during this call, so later changes to them need another build.
bool XQAABBTree::BuildTree()
{
    Free();
    CreateLeaves();
    if (m_numLeaves <= 0 || !m_leaves)
        return false;

    XQTreeBox box;
    GetLeafBoundingBox(&box, 0, m_numLeaves - 1);
    // A single item needs no internal node: the root is the leaf itself, shared with slot 0 and
    // still owned by the array. Grouping does not apply in this case.
    if (m_numLeaves == 1)
    {
        m_root = m_leaves[0];
        return true;
    }
    auto* root = new XQAABBTreeNodeInternal();
    root->SetBox(box);
    // Linked before the split starts, so that nodes made up to a failed allocation can be reached
    // by Free.
    m_root = root;
    BuildTree(root, 0, m_numLeaves - 1);
    return true;
}

// Expects at least two leaves in the range and the node's box already set, since the split axis
// and position come from that box.
void XQAABBTree::BuildTree(XQAABBTreeNodeInternal* node, int first, int last)
{
    // Iterative so that unbalanced splits cannot exhaust the call stack.
    std::vector<RangeTask> tasks;
    tasks.push_back(RangeTask{node, first, last});
    while (!tasks.empty())
    {
        // Copied out because the pop destroys the entry. Ranges waiting on the stack never
        // overlap, so the order in which they are handled does not affect the result.
        const RangeTask task = tasks.back();
        tasks.pop_back();
        const int lo = task.first;
        const int hi = task.last;
        // The reference stays valid while the task list grows, because it points into the node and
        // not into the list.
        const XQTreeBox& nodeBox = task.node->GetBox();
        const int axis = nodeBox.LargestExtentAxis();
        const double split = nodeBox.GetCenter()[axis];

        // Partitions the slots in place around the box centre. With point-sized boxes centred at
        // 1, 9, 4, 8 the split is 5: 9 swaps with 8, then 8 with 4, giving 1, 4, 8, 9 with i and j
        // meeting at slot 1. The left child gets 1 and 4, the right child 8 and 9.
        int i = lo;
        int j = hi;
        while (i < j)
        {
            if (split > m_leaves[i]->GetBox().GetCenter()[axis])
                ++i;
            else
            {
                std::swap(m_leaves[i], m_leaves[j]);
                --j;
            }
        }
        // The slot where i and j meet goes left without a further comparison. This affects balance
        // only, since the child boxes are computed from the leaves they really hold.
        int mid = j;
        // Halving keeps both sides non-empty, so every step shrinks the range. When all centres
        // coincide, j runs down to lo, and a range 0..9 is then cut into 0..4 and 5..9.
        if (mid == lo || mid == hi || lo >= hi)
            mid = (lo + hi) / 2;

        // Left child over lo..mid.
        if (mid <= lo)
            task.node->SetLeft(m_leaves[lo]);
        else if (m_useGroupNodes && mid - lo + 1 < m_groupNodeLimit)
            task.node->SetLeft(CreateGroupNode(lo, mid));
        else
        {
            // With grouping on and a limit of 33, a range of 33 leaves is split further here,
            // while one of 32 has been packed.
            auto* child = new XQAABBTreeNodeInternal();
            XQTreeBox box;
            GetLeafBoundingBox(&box, lo, mid);
            child->SetBox(box);
            task.node->SetLeft(child);
            tasks.push_back(RangeTask{child, lo, mid});
        }

        // Right child over mid + 1..hi.
        if (mid >= hi - 1)
            task.node->SetRight(m_leaves[hi]);
        else if (m_useGroupNodes && hi - mid < m_groupNodeLimit)
            task.node->SetRight(CreateGroupNode(mid + 1, hi));
        else
        {
            auto* child = new XQAABBTreeNodeInternal();
            XQTreeBox box;
            // The left half may have been packed by now and its slots nulled, but the slots from
            // mid + 1 on are untouched, so this union is complete.
            GetLeafBoundingBox(&box, mid + 1, hi);
            child->SetBox(box);
            task.node->SetRight(child);
            tasks.push_back(RangeTask{child, mid + 1, hi});
        }
    }
}

bool XQAABBTree::GetBoundingBox(XQBox* box) const
{
    if (!m_root)
        return false;
    m_root->GetBox().GetBox(box);
    return true;
}

// The result reflects the whole list, so entries left from an earlier call make it true even when
// this search adds none. Clear the list first to test a single point.
bool XQAABBTree::Find(XQVector const& p, XQAABBTreeNodeLeafConstPtrArray* found, double const& tol) const
{
    if (!m_root || !found)
        return false;
    if (!m_root->GetBox().PointInBox(p, tol))
        return found->GetSize() > 0;
    FindPoint(p, m_root, found, tol);
    return found->GetSize() > 0;
}

// The starting node's own box is not tested; Find does that for the root before calling, and any
// other caller has to do the same.
void XQAABBTree::FindPoint(XQVector const& p, XQAABBTreeNode const* node, XQAABBTreeNodeLeafConstPtrArray* found,
                           double const& tol)
{
    if (!node || !found)
        return;
    std::vector<XQAABBTreeNode const*> stack;
    stack.push_back(node);
    while (!stack.empty())
    {
        XQAABBTreeNode const* current = stack.back();
        stack.pop_back();
        // Its box was tested before it was pushed, so a terminal node can be appended without
        // another test.
        if (current->IsTerminal())
        {
            found->Add(current);
            continue;
        }
        if (current->GetType() != XQAABBTreeNode::NODE_INTERNAL)
            continue;
        auto const* internal = static_cast<XQAABBTreeNodeInternal const*>(current);
        // Right pushed first so that the left subtree is reported first.
        if (internal->GetRight() && internal->GetRight()->GetBox().PointInBox(p, tol))
            stack.push_back(internal->GetRight());
        if (internal->GetLeft() && internal->GetLeft()->GetBox().PointInBox(p, tol))
            stack.push_back(internal->GetLeft());
    }
}

void XQAABBTree::GetLeafBoundingBox(XQTreeBox* box, int first, int last) const
{
    if (!box)
        return;
    box->Reset();
    for (int i = first; i <= last; ++i)
    {
        // Null slots belong to leaves already packed into a group and add nothing. A range with
        // first above last leaves the box in its reset state.
        if (m_leaves[i])
            box->Add(m_leaves[i]->GetBox());
    }
}

int XQAABBTree::GetTreeSize() const
{
    return m_root ? GetTreeSize(m_root) : 0;
}

// A leaf group counts once, with its index storage included by GetTreeNodeSize; the deleted leaves
// it replaced are no longer counted.
int XQAABBTree::GetTreeSize(XQAABBTreeNode const* node) const
{
    int size = 0;
    std::vector<XQAABBTreeNode const*> stack;
    if (node)
        stack.push_back(node);
    while (!stack.empty())
    {
        XQAABBTreeNode const* current = stack.back();
        stack.pop_back();
        size += GetTreeNodeSize(current);
        if (current->GetType() == XQAABBTreeNode::NODE_INTERNAL)
        {
            auto const* internal = static_cast<XQAABBTreeNodeInternal const*>(current);
            if (internal->GetLeft())
                stack.push_back(internal->GetLeft());
            if (internal->GetRight())
                stack.push_back(internal->GetRight());
        }
    }
    return size;
}

// The depth pointers are only ever tightened, so the caller must seed the minimum high and the
// maximum low. A root at depth 1 with one leaf and one internal node holding two leaves has
// terminal depths 2, 3 and 3, and the sum is 8.
int XQAABBTree::GetTreeHeight(XQAABBTreeNode const* node, int depth, int* minDepth, int* maxDepth) const
{
    int sum = 0;
    std::vector<std::pair<XQAABBTreeNode const*, int>> stack;
    if (node)
        stack.emplace_back(node, depth);
    while (!stack.empty())
    {
        const auto [current, level] = stack.back();
        stack.pop_back();
        if (current->IsTerminal())
        {
            if (minDepth && level < *minDepth)
                *minDepth = level;
            if (maxDepth && level > *maxDepth)
                *maxDepth = level;
            sum += level;
            continue;
        }
        if (current->GetType() != XQAABBTreeNode::NODE_INTERNAL)
            continue;
        auto const* internal = static_cast<XQAABBTreeNodeInternal const*>(current);
        if (internal->GetLeft())
            stack.emplace_back(internal->GetLeft(), level + 1);
        if (internal->GetRight())
            stack.emplace_back(internal->GetRight(), level + 1);
    }
    return sum;
}

XQString XQAABBTree::GetTreeInfo() const
{
    int minDepth = 0;
    int maxDepth = 0;
    int average = 0;
    int ideal = 0;
    XQBox box;
    // Keeps the printed box at zeros for an empty tree, where GetBoundingBox is not called.
    box.SetZero();
    if (m_root)
    {
        // Seeds that the first terminal node replaces, whatever its depth.
        minDepth = INT_MAX;
        maxDepth = -1;
        const int sum = GetTreeHeight(m_root, 1, &minDepth, &maxDepth);
        // Integer division drops the fraction: three leaves with a depth sum of 8 give 2.
        average = m_numLeaves > 0 ? sum / m_numLeaves : 0;
        // The divisor is ln 2, so this is the base-2 logarithm rounded up: 5 leaves give about
        // 2.32 and so 3.
        if (m_numLeaves > 0)
            ideal = static_cast<int>(std::ceil(std::log(static_cast<float>(m_numLeaves)) / 0.6931471805599453));
        GetBoundingBox(&box);
    }

    XQString info = XQString::MakeForm("Tree size: %d\n", GetTreeSize());
    info += XQString::MakeForm("Num leaves: %d\n", m_numLeaves);
    info += XQString::MakeForm("Tree height: Min: %d - Max: %d - Avg: %d - Ideal: %d\n", minDepth, maxDepth,
                               average, ideal);
    const XQVector& min = box.GetMin();
    const XQVector& max = box.GetMax();
    info += XQString::MakeForm("Bounding box: %g %g %g -> %g %g %g", min.x, min.y, min.z, max.x, max.y, max.z);
    return info;
}

// The counters run on across queries and rebuilds until this is called. Point searches do not
// touch them.
void XQAABBTree::ResetStatistics()
{
    m_numLeafLeafTests = 0;
    m_numBoxTests = 0;
    m_numBoxLeafTests = 0;
}

// ---- Tree against tree ----

bool XQAABBTree::TerminalPairPasses(XQAABBTreeNode const* a, XQAABBTreeNode const* b, XQMatrix4 const& m) const
{
    // Only a yes or no is wanted here, so no point array is passed; GetIntersectionLine repeats
    // the leaf test when the points are needed.
    if (a->GetType() == XQAABBTreeNode::NODE_LEAF && b->GetType() == XQAABBTreeNode::NODE_LEAF)
    {
        return IntersectLeafLeaf(static_cast<XQAABBTreeNodeLeaf const*>(a), static_cast<XQAABBTreeNodeLeaf const*>(b),
                                 m, nullptr);
    }
    return true;
}

// The matrix must map the terminal node into the frame of the box, so the caller picks m or n
// according to which tree the node comes from.
bool XQAABBTree::BoxTerminalPasses(XQTreeBox const& box, XQAABBTreeNode const* node, XQMatrix4 const& m) const
{
    if (node->GetType() == XQAABBTreeNode::NODE_LEAF)
        return IntersectBoxLeaf(box, static_cast<XQAABBTreeNodeLeaf const*>(node), m);
    ++m_numBoxTests;
    return box.BoxIntersect(node->GetBox(), m);
}

// Each stack entry is a pair of subtrees still to be compared. Either output list may be null;
// when both are given, they grow together, so equal positions form a pair if they started at equal
// length.
bool XQAABBTree::IntersectNodes(XQAABBTreeNode const* a, XQAABBTreeNode const* b, XQMatrix4 const& m,
                                XQMatrix4 const& n, XQAABBTreeNodeLeafConstPtrArray* leavesA,
                                XQAABBTreeNodeLeafConstPtrArray* leavesB, bool stopAtFirst) const
{
    if (!a || !b)
        return false;
    bool any = false;
    std::vector<std::pair<XQAABBTreeNode const*, XQAABBTreeNode const*>> stack;
    stack.emplace_back(a, b);
    while (!stack.empty())
    {
        const auto [na, nb] = stack.back();
        stack.pop_back();

        ++m_numBoxTests;
        // Disjoint boxes rule out everything below both nodes, which drops the whole pair of
        // subtrees at once.
        if (!na->GetBox().BoxIntersect(nb->GetBox(), m))
            continue;

        const bool terminalA = na->IsTerminal();
        const bool terminalB = nb->IsTerminal();
        if (terminalA && terminalB)
        {
            ++m_numLeafLeafTests;
            if (!TerminalPairPasses(na, nb, m))
                continue;
            any = true;
            if (leavesA)
                leavesA->Add(na);
            if (leavesB)
                leavesB->Add(nb);
            // The pair has already been appended at this point, so a list passed together with
            // stopAtFirst would still receive it.
            if (stopAtFirst)
                return true;
            continue;
        }

        // Descend into one side: the side that is not terminal, else the one of larger extent (ties: a).
        bool descendB;
        if (terminalA)
        {
            // The box is b's and the terminal node is a's, hence n, which maps a into b's frame.
            // An IntersectBoxLeaf override can reject the whole subtree of b here.
            ++m_numBoxLeafTests;
            if (!BoxTerminalPasses(nb->GetBox(), na, n))
                continue;
            descendB = true;
        }
        else if (terminalB)
        {
            ++m_numBoxLeafTests;
            // Mirror case: the box is a's, so m brings the terminal node of b into its frame.
            if (!BoxTerminalPasses(na->GetBox(), nb, m))
                continue;
            descendB = false;
        }
        else
            descendB = nb->GetBox().LargestExtent() > na->GetBox().LargestExtent();

        XQAABBTreeNode const* parent = descendB ? nb : na;
        // Guards the cast below; a node of any other type has no children to descend into.
        if (parent->GetType() != XQAABBTreeNode::NODE_INTERNAL)
            continue;
        auto const* internal = static_cast<XQAABBTreeNodeInternal const*>(parent);
        // Right pushed first so that the left child is visited first.
        for (XQAABBTreeNode const* child : {internal->GetRight(), internal->GetLeft()})
        {
            if (!child)
                continue;
            if (descendB)
                stack.emplace_back(na, child);
            else
                stack.emplace_back(child, nb);
        }
    }
    return any;
}

// Passing no lists and stopping at the first hit makes this the cheaper choice when only contact
// matters.
bool XQAABBTree::Intersect(XQAABBTreeNode const* a, XQAABBTreeNode const* b, XQMatrix4 const& m,
                           XQMatrix4 const& n) const
{
    return IntersectNodes(a, b, m, n, nullptr, nullptr, true);
}

bool XQAABBTree::Intersect(XQAABBTreeNode const* a, XQAABBTreeNode const* b, XQMatrix4 const& m, XQMatrix4 const& n,
                           XQAABBTreeNodeLeafConstPtrArray* leavesA, XQAABBTreeNodeLeafConstPtrArray* leavesB) const
{
    return IntersectNodes(a, b, m, n, leavesA, leavesB, false);
}

namespace
{

// M = m1^-1 * m2 and N = m2^-1 * m1; false when either matrix is singular.
bool relativeMatrices(XQMatrix4 const& m1, XQMatrix4 const& m2, XQMatrix4* m, XQMatrix4* n)
{
    // Both inverses are computed before either output is written, so a failure leaves the outputs
    // as they were. If m1 shifts by 10 along x and m2 by 12, M shifts by 2 and N by -2.
    XQMatrix4 inverse1;
    XQMatrix4 inverse2;
    if (!XQMatrixInverse(m1, &inverse1) || !XQMatrixInverse(m2, &inverse2))
        return false;
    *m = inverse1 * m2;
    *n = inverse2 * m1;
    return true;
}

} // namespace

// The leaf tests and counters used are those of this tree, so an override of IntersectLeafLeaf in
// the other tree is not called.
bool XQAABBTree::Intersect(XQAABBTree const& other, XQMatrix4 const& m1, XQMatrix4 const& m2) const
{
    XQMatrix4 m;
    XQMatrix4 n;
    if (!relativeMatrices(m1, m2, &m, &n) || !m_root || !other.m_root)
        return false;
    return Intersect(m_root, other.m_root, m, n);
}

bool XQAABBTree::Intersect(XQAABBTree const& other, XQMatrix4 const& m1, XQMatrix4 const& m2,
                           XQAABBTreeNodeLeafConstPtrArray* leavesA, XQAABBTreeNodeLeafConstPtrArray* leavesB) const
{
    XQMatrix4 m;
    XQMatrix4 n;
    // Returning here leaves both lists untouched, for an empty tree as for a singular matrix.
    if (!relativeMatrices(m1, m2, &m, &n) || !m_root || !other.m_root)
        return false;
    return Intersect(m_root, other.m_root, m, n, leavesA, leavesB);
}

void XQAABBTree::CollectTerminals(std::vector<XQAABBTreeNode const*>* terminals) const
{
    // Covers every leaf still in its slot, including one that is the root.
    for (int i = 0; i < m_numLeaves; ++i)
    {
        if (m_leaves[i])
            terminals->push_back(m_leaves[i]);
    }
    std::vector<XQAABBTreeNode const*> stack;
    if (m_root)
        stack.push_back(m_root);
    while (!stack.empty())
    {
        XQAABBTreeNode const* node = stack.back();
        stack.pop_back();
        // Leaves met on this walk are skipped, because the slot loop has already listed them and
        // they would otherwise appear twice.
        if (node->GetType() == XQAABBTreeNode::NODE_LEAF_GROUP)
            terminals->push_back(node);
        else if (node->GetType() == XQAABBTreeNode::NODE_INTERNAL)
        {
            auto const* internal = static_cast<XQAABBTreeNodeInternal const*>(node);
            if (internal->GetRight())
                stack.push_back(internal->GetRight());
            if (internal->GetLeft())
                stack.push_back(internal->GetLeft());
        }
    }
}

// Compares each terminal node of one tree with each of the other, so two trees of 100 leaves cost
// 10000 leaf tests. Useful for checking the pruned traversal.
bool XQAABBTree::TestIntersectNSQ(XQAABBTree const& other, XQMatrix4 const& m1, XQMatrix4 const& m2,
                                  XQAABBTreeNodeLeafConstPtrArray* leavesA,
                                  XQAABBTreeNodeLeafConstPtrArray* leavesB) const
{
    // Only m1 is inverted: without box descent, the map from the other tree into this one is
    // enough.
    XQMatrix4 inverse1;
    if (!XQMatrixInverse(m1, &inverse1))
        return false;
    const XQMatrix4 m = inverse1 * m2;

    std::vector<XQAABBTreeNode const*> mine;
    std::vector<XQAABBTreeNode const*> theirs;
    CollectTerminals(&mine);
    other.CollectTerminals(&theirs);
    bool any = false;
    for (XQAABBTreeNode const* a : mine)
    {
        for (XQAABBTreeNode const* b : theirs)
        {
            ++m_numLeafLeafTests;
            if (!TerminalPairPasses(a, b, m))
                continue;
            any = true;
            if (leavesA)
                leavesA->Add(a);
            if (leavesB)
                leavesB->Add(b);
        }
    }
    // With a list given, entries from before the call count towards the result; without one, only
    // the pairs found here do.
    return leavesA ? leavesA->GetSize() > 0 : any;
}

bool XQAABBTree::GetIntersectionLine(XQAABBTreeNodeLeaf const* a, XQAABBTreeNodeLeaf const* b, XQMatrix4 const& m1,
                                     XQMatrix4 const& m2, XQVectorArray* points) const
{
    XQMatrix4 inverse1;
    if (!XQMatrixInverse(m1, &inverse1))
        return false;
    const XQMatrix4 m = inverse1 * m2;
    if (!IntersectLeafLeaf(a, b, m, points))
        return false;
    // The leaf test works in a's frame, so m1 takes the points to the world. Points already in the
    // array are moved too, so pass an empty array to get this pair alone.
    if (points)
        points->TransformPoints(m1, 0, -1);
    return true;
}

bool XQAABBTree::GetIntersectionLine(XQAABBTreeNodeLeafConstPtrArray const& leavesA,
                                     XQAABBTreeNodeLeafConstPtrArray const& leavesB, XQMatrix4 const& m1,
                                     XQMatrix4 const& m2, XQVectorArray* points) const
{
    // The lists are read in parallel, entry i with entry i, as Intersect fills them.
    if (leavesA.GetSize() != leavesB.GetSize() || !points)
        return false;
    XQMatrix4 inverse1;
    const bool invertible = XQMatrixInverse(m1, &inverse1);
    const XQMatrix4 m = invertible ? inverse1 * m2 : XQMatrix4();
    for (int i = 0; i < leavesA.GetSize(); ++i)
    {
        XQAABBTreeNode const* a = leavesA[i];
        XQAABBTreeNode const* b = leavesB[i];
        // With a singular m1 every pair is skipped, and the result then depends only on what
        // points already held.
        if (!invertible || !a || !b)
            continue;
        // A new array per pair ensures that m1 is applied once to the points of this pair and
        // never again to those gathered earlier.
        XQVectorArray fresh;
        if (a->GetType() == XQAABBTreeNode::NODE_LEAF && b->GetType() == XQAABBTreeNode::NODE_LEAF &&
            !IntersectLeafLeaf(static_cast<XQAABBTreeNodeLeaf const*>(a), static_cast<XQAABBTreeNodeLeaf const*>(b),
                               m, &fresh))
            continue;
        // Also the way out for a pair with a leaf group, for which the leaf test is not run.
        if (fresh.GetNumItems() == 0)
            continue;
        fresh.TransformPoints(m1, 0, -1);
        points->AddGrow(fresh);
    }
    return points->GetNumItems() > 0;
}
