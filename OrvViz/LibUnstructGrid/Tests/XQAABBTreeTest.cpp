/*
 * Tests the bounding-volume tree over boxes by comparing its answers with brute force over the
 * same boxes or over the tree's own terminal nodes. A tree gets its boxes, optionally has grouping
 * switched on, is built, and then serves point searches, tree-against-tree searches and shape
 * statistics. Searches hand back terminal nodes, which hold either one item index or a sorted
 * group of them. The helpers above the tests flatten those nodes into plain sets, so that results
 * can be compared without regard to the order of traversal. The last tests cover the tree's own
 * box type and the reaction to a node of unknown type.
 */
#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Base/XQAABBBoxTree.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Boxes of random size around random centres in [0, 10]^3.
std::vector<XQBox> randomBoxes(int count, unsigned seed)
{
    // The engine's sequence is fixed by the seed, but the standard leaves the distribution's
    // algorithm to the library, so the boxes may differ between platforms. Tests that use them
    // should therefore compute their expectations from the boxes and not store results.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> pos(0.0, 10.0);
    // These are half extents, so a box is 0.1 to 1.6 wide on each axis. They are strictly
    // positive, which keeps c - h below c + h, and a box near the border may reach outside [0,
    // 10].
    std::uniform_real_distribution<double> size(0.05, 0.8);
    std::vector<XQBox> boxes;
    for (int i = 0; i < count; ++i)
    {
        const XQVector c(pos(rng), pos(rng), pos(rng));
        const XQVector h(size(rng), size(rng), size(rng));
        boxes.emplace_back(c - h, c + h);
    }
    return boxes;
}

// Item indices of the terminal nodes in a search list.
std::set<int> itemsOf(const XQAABBTreeNodeLeafConstPtrArray& list)
{
    // A set drops duplicates, so an item reported twice looks the same as one reported once. Tests
    // that care about repeats have to check the size of the list as well.
    std::set<int> items;
    for (int i = 0; i < list.GetSize(); ++i)
    {
        const XQAABBTreeNode* node = list[i];
        if (node->GetType() == XQAABBTreeNode::NODE_LEAF)
            items.insert(static_cast<const XQAABBTreeNodeLeaf*>(node)->GetIndex());
        else
        {
            // Whatever is not a single leaf is taken to be a group without a further check, so the
            // list may hold terminal nodes only; an internal node would be cast to the wrong type.
            const XQIntArray& indices = static_cast<const XQAABBTreeNodeLeafGroup*>(node)->GetIndices();
            for (int k = 0; k < indices.GetNumItems(); ++k)
                items.insert(indices[k]);
        }
    }
    return items;
}

// Walks the tree depth first, left before right, and appends the terminal nodes to out without
// clearing it. A null node adds nothing.
void collectTerminals(const XQAABBTreeNode* node, std::vector<const XQAABBTreeNode*>* out)
{
    if (!node)
        return;
    if (node->IsTerminal())
    {
        out->push_back(node);
        return;
    }
    // IsTerminal has ruled out leaves and groups by now, which is what makes this cast to the
    // internal type valid.
    const auto* internal = static_cast<const XQAABBTreeNodeInternal*>(node);
    collectTerminals(internal->GetLeft(), out);
    collectTerminals(internal->GetRight(), out);
}

} // namespace

// Covers the sizes below which no real splitting takes place. With no boxes, building and
// searching answer false and the statistics are all zero; one box makes the root itself a leaf;
// two boxes make an internal root with two leaves.
TEST(XQAABBTreeTest, SmallTreesAndEmptyTree)
{
    XQAABBBoxTree tree;
    XQBox box;
    EXPECT_FALSE(tree.BuildTree());
    EXPECT_FALSE(tree.GetBoundingBox(&box));
    XQAABBTreeNodeLeafConstPtrArray found;
    EXPECT_FALSE(tree.Find(XQVector(), &found, 0.0));
    EXPECT_EQ(0, tree.GetTreeSize());
    EXPECT_EQ(std::wstring(L"Tree size: 0\nNum leaves: 0\nTree height: Min: 0 - Max: 0 - Avg: 0 - Ideal: 0\n"
                           L"Bounding box: 0 0 0 -> 0 0 0"),
              std::wstring(~tree.GetTreeInfo()));

    const XQBox one[] = {XQBox(0, 0, 0, 1, 1, 1)};
    tree.SetBoxes(one, 1);
    ASSERT_TRUE(tree.BuildTree());
    ASSERT_EQ(XQAABBTreeNode::NODE_LEAF, tree.GetRoot()->GetType());
    // The failed search on the empty tree left found without entries. As Find appends, the root
    // leaf lands at index 0 only because of that.
    EXPECT_TRUE(tree.Find(XQVector(1, 1, 1), &found, 0.0)); // a point on the face counts as inside
    EXPECT_EQ(tree.GetRoot(), found[0]);

    const XQBox two[] = {XQBox(0, 0, 0, 1, 1, 1), XQBox(3, 0, 0, 4, 1, 1)};
    for (bool grouping : {false, true})
    {
        // Grouping is chosen before BuildTree, which creates the nodes. Two boxes give the same
        // shape either way: the root is split into single leaves and not turned into one group of
        // two.
        tree.SetBoxes(two, 2);
        tree.SetUseGroupNodes(grouping);
        ASSERT_TRUE(tree.BuildTree());
        ASSERT_EQ(XQAABBTreeNode::NODE_INTERNAL, tree.GetRoot()->GetType());
        const auto* root = static_cast<const XQAABBTreeNodeInternal*>(tree.GetRoot());
        EXPECT_EQ(XQAABBTreeNode::NODE_LEAF, root->GetLeft()->GetType());
        EXPECT_EQ(XQAABBTreeNode::NODE_LEAF, root->GetRight()->GetType());
        ASSERT_TRUE(tree.GetBoundingBox(&box));
        EXPECT_EQ(XQBox(0, 0, 0, 4, 1, 1), box);
    }
}

// Checks point searches against a linear scan over all boxes, once with single leaves and once
// with groups.
TEST(XQAABBTreeTest, FindMatchesBruteForceWithAndWithoutGroups)
{
    const std::vector<XQBox> boxes = randomBoxes(3000, 7);
    std::mt19937 rng(11);
    // The query range is wider than the range of box centres, so that points near or beyond the
    // border are tried as well as crowded ones.
    std::uniform_real_distribution<double> pos(-0.5, 10.5);

    for (bool grouping : {false, true})
    {
        XQAABBBoxTree tree(boxes.data(), static_cast<int>(boxes.size()));
        tree.SetUseGroupNodes(grouping);
        ASSERT_TRUE(tree.BuildTree());
        // The leaf count is the number of boxes, not of terminal nodes, so it stays 3000 when
        // groups gather several boxes in one node.
        EXPECT_EQ(3000, tree.GetNumLeaves());

        for (int q = 0; q < 500; ++q)
        {
            const XQVector p(pos(rng), pos(rng), pos(rng));
            const double tol = 0.01;
            std::set<int> expected;
            for (int i = 0; i < static_cast<int>(boxes.size()); ++i)
            {
                if (boxes[static_cast<size_t>(i)].PointInBox(p, tol))
                    expected.insert(i);
            }

            XQAABBTreeNodeLeafConstPtrArray found;
            tree.Find(p, &found, tol);
            const std::set<int> candidates = itemsOf(found);
            // A single leaf carries its own box, so the candidates must match exactly. A group is
            // accepted by its common box and brings all its items along, so there the candidates
            // may only be a superset of the expected items. std::includes needs sorted ranges,
            // which std::set provides.
            if (!grouping)
                EXPECT_EQ(expected, candidates);
            else
                EXPECT_TRUE(std::includes(candidates.begin(), candidates.end(), expected.begin(), expected.end()));

            // The first item that holds the point, lowest index first within a group.
            int item = -7;
            // The predicate makes the final decision for each candidate, so the result has to be
            // exact even with groups. On a miss the output must keep its old value, which the
            // start value of -7 makes visible because no item has that index.
            const bool hit = tree.FindFirstItem(p, &item, tol, [&](int i) { return expected.count(i) != 0; });
            EXPECT_EQ(!expected.empty(), hit);
            if (hit)
                EXPECT_TRUE(expected.count(item));
            else
                EXPECT_EQ(-7, item);
        }
    }
}

// Looks inside the groups of a tree over 40 boxes and checks that each item is held by a group, in
// sorted order, with no leaf of its own.
TEST(XQAABBTreeTest, GroupsHoldSortedIndicesAndNullTheirSlots)
{
    std::vector<XQBox> boxes;
    // Box i covers x from i to i + 0.5, leaving a gap of 0.5 before the next one, so a point lies
    // in one box at most.
    for (int i = 0; i < 40; ++i)
        boxes.emplace_back(i, 0, 0, i + 0.5, 1, 1);
    XQAABBBoxTree tree(boxes.data(), 40);
    tree.SetUseGroupNodes(true);
    ASSERT_TRUE(tree.BuildTree());
    std::vector<const XQAABBTreeNode*> terminals;
    collectTerminals(tree.GetRoot(), &terminals);
    int groups = 0;
    std::set<int> all;
    for (const XQAABBTreeNode* node : terminals)
    {
        if (node->GetType() != XQAABBTreeNode::NODE_LEAF_GROUP)
            continue;
        ++groups;
        const XQIntArray& indices = static_cast<const XQAABBTreeNodeLeafGroup*>(node)->GetIndices();
        EXPECT_GE(indices.GetNumItems(), 2);
        // A group holds 2 to 32 items. As 40 boxes are too many for one group, the root must
        // split, and two groups are enough.
        EXPECT_LT(indices.GetNumItems(), 33);
        EXPECT_TRUE(indices.IsSorted());
        for (int k = 0; k < indices.GetNumItems(); ++k)
            all.insert(indices[k]);
    }
    EXPECT_EQ(2, groups);
    EXPECT_EQ(40u, all.size());
    int nullSlots = 0;
    // The comparison binds tighter than +=, so each null slot adds 1. All 40 slots are null
    // because grouped items have no leaf node of their own.
    for (int i = 0; i < tree.GetNumLeaves(); ++i)
        nullSlots += tree.GetLeafSlot(i) == nullptr;
    EXPECT_EQ(40, nullSlots);

    int item = -1;
    const XQVector p(7.2, 0.5, 0.5);
    // The group's box spans many items, so only the exact test in the predicate singles out item
    // 7, whose box covers x from 7 to 7.5.
    EXPECT_TRUE(tree.FindFirstItem(p, &item, 0.0, [&](int i) { return boxes[static_cast<size_t>(i)].PointInBox(p, 0.0); }));
    EXPECT_EQ(7, item);

    // Rebuilding frees the first tree (checked by the sanitizer) and gives the same shape.
    const int size = tree.GetTreeSize();
    ASSERT_TRUE(tree.BuildTree());
    EXPECT_EQ(size, tree.GetTreeSize());
}

// With equal centres no coordinate can separate the boxes, so the build has to divide them by
// count or it would never reach single leaves.
TEST(XQAABBTreeTest, IdenticalCentresSplitByPosition)
{
    std::vector<XQBox> boxes(5, XQBox(0, 0, 0, 1, 1, 1));
    XQAABBBoxTree tree(boxes.data(), 5);
    ASSERT_TRUE(tree.BuildTree());
    // Both start values lie outside the depths this tree can have, so the checks below show that
    // the walk really set them.
    int minDepth = 100;
    int maxDepth = -1;
    // The root counts as depth 1. Five boxes split into 2 and 3; the pair ends at depth 3, the
    // three give one leaf at depth 3 and a pair at depth 4. That makes 3 + 3 + 3 + 4 + 4 = 17.
    const int sum = tree.GetTreeHeight(tree.GetRoot(), 1, &minDepth, &maxDepth);
    EXPECT_EQ(3, minDepth);
    EXPECT_EQ(4, maxDepth);
    EXPECT_EQ(3 + 3 + 3 + 4 + 4, sum);
    XQAABBTreeNodeLeafConstPtrArray found;
    EXPECT_TRUE(tree.Find(XQVector(0.5, 0.5, 0.5), &found, 0.0));
    EXPECT_EQ(5, found.GetSize());
    // Find appends: a miss leaves the earlier entries and still answers true.
    EXPECT_TRUE(tree.Find(XQVector(5, 5, 5), &found, 0.0));
    EXPECT_EQ(5, found.GetSize());
    const std::wstring info(~tree.GetTreeInfo());
    EXPECT_NE(std::wstring::npos, info.find(L"Num leaves: 5\n"));
    // The average is cut to a whole number: 17 / 5 = 3.4 is printed as 3.
    EXPECT_NE(std::wstring::npos, info.find(L"Min: 3 - Max: 4 - Avg: 3 - Ideal: 3"));
    EXPECT_NE(std::wstring::npos, info.find(L"Bounding box: 0 0 0 -> 1 1 1"));
}

// Checks the search for overlapping terminal nodes of two trees, each placed by its own matrix.
// Small trees fix the rules for touching boxes and singular matrices, then random trees are
// compared with a double loop over their terminals.
TEST(XQAABBTreeTest, TreeAgainstTreePairs)
{
    const XQBox a[] = {XQBox(0, 0, 0, 1, 1, 1)};
    const XQBox b[] = {XQBox(2, 0, 0, 3, 1, 1)};
    XQAABBBoxTree ta(a, 1);
    XQAABBBoxTree tb(b, 1);
    ta.BuildTree();
    tb.BuildTree();
    const XQMatrix4 identity;
    EXPECT_FALSE(ta.Intersect(tb, identity, identity));
    XQMatrix4 shift;
    // Moves the second box from x in [2, 3] to [1, 2], so the two boxes share only the plane x =
    // 1. That still counts as an intersection.
    shift.Translate(-1, 0, 0);
    EXPECT_TRUE(ta.Intersect(tb, identity, shift));
    // An all-zero matrix has no inverse, so the trees cannot be brought into a common frame. The
    // answer must be false whichever side it is on.
    const XQMatrix4 singular(0.0);
    EXPECT_FALSE(ta.Intersect(tb, singular, shift));
    EXPECT_FALSE(ta.Intersect(tb, identity, singular));

    // Pair lists against the brute-force count of overlapping terminal boxes.
    const std::vector<XQBox> boxesA = randomBoxes(600, 3);
    const std::vector<XQBox> boxesB = randomBoxes(500, 4);
    for (bool grouping : {false, true})
    {
        XQAABBBoxTree treeA(boxesA.data(), 600);
        XQAABBBoxTree treeB(boxesB.data(), 500);
        treeA.SetUseGroupNodes(grouping);
        treeB.SetUseGroupNodes(grouping);
        treeA.BuildTree();
        treeB.BuildTree();

        std::vector<const XQAABBTreeNode*> termA;
        std::vector<const XQAABBTreeNode*> termB;
        collectTerminals(treeA.GetRoot(), &termA);
        collectTerminals(treeB.GetRoot(), &termB);
        std::set<std::pair<const XQAABBTreeNode*, const XQAABBTreeNode*>> expected;
        for (const XQAABBTreeNode* x : termA)
            for (const XQAABBTreeNode* y : termB)
                if (x->GetBox().BoxIntersect(y->GetBox()))
                    expected.emplace(x, y);
        // Without at least one overlapping pair the checks below would say nothing about the pair
        // lists.
        ASSERT_FALSE(expected.empty());

        XQAABBTreeNodeLeafConstPtrArray leavesA;
        XQAABBTreeNodeLeafConstPtrArray leavesB;
        EXPECT_TRUE(treeA.Intersect(treeB, identity, identity, &leavesA, &leavesB));
        ASSERT_EQ(leavesA.GetSize(), leavesB.GetSize());
        std::set<std::pair<const XQAABBTreeNode*, const XQAABBTreeNode*>> actual;
        for (int i = 0; i < leavesA.GetSize(); ++i)
            actual.emplace(leavesA[i], leavesB[i]);
        // The lists run in parallel, entry i of one belonging to entry i of the other. Comparing
        // the raw length catches a pair reported twice, which the set would swallow.
        EXPECT_EQ(expected.size(), static_cast<size_t>(leavesA.GetSize()));
        EXPECT_EQ(expected, actual);
        EXPECT_TRUE(treeA.Intersect(treeB, identity, identity));
        EXPECT_GT(treeA.GetNumBBTests(), 0);

        // Brute force pairs every terminal with every terminal, groups and empty slots included.
        XQAABBTreeNodeLeafConstPtrArray nsqA;
        XQAABBTreeNodeLeafConstPtrArray nsqB;
        // The counters build up over calls, so the earlier searches must be cleared away before
        // the leaf tests are compared with the number of pairs.
        treeA.ResetStatistics();
        EXPECT_TRUE(treeA.TestIntersectNSQ(treeB, identity, identity, &nsqA, &nsqB));
        EXPECT_EQ(static_cast<int>(termA.size() * termB.size()), nsqA.GetSize());
        EXPECT_EQ(nsqA.GetSize(), treeA.GetNumLeafLeafTests());
    }

    std::vector<XQBox> three(3, XQBox(0, 0, 0, 1, 1, 1));
    std::vector<XQBox> four(4, XQBox(5, 5, 5, 6, 6, 6));
    XQAABBBoxTree t3(three.data(), 3);
    XQAABBBoxTree t4(four.data(), 4);
    t3.BuildTree();
    t4.BuildTree();
    XQAABBTreeNodeLeafConstPtrArray l3;
    XQAABBTreeNodeLeafConstPtrArray l4;
    // The two stacks of boxes lie far apart, yet all 3 * 4 = 12 pairs are returned, since this
    // search does not filter by box overlap. Intersect does, and answers false for the same trees.
    EXPECT_TRUE(t3.TestIntersectNSQ(t4, identity, identity, &l3, &l4));
    EXPECT_EQ(12, l3.GetSize());
    EXPECT_FALSE(t3.Intersect(t4, identity, identity));
    EXPECT_FALSE(t3.TestIntersectNSQ(t4, singular, identity, &l3, &l4));
}

// The points already in the array come back moved by the first matrix: (1, 1, 1) shifted by (1, 2,
// 3) gives (2, 3, 4). When that matrix is singular, the call fails and leaves the array as it was.
TEST(XQAABBTreeTest, IntersectionLineWithBaseLeafTest)
{
    const XQBox a[] = {XQBox(0, 0, 0, 1, 1, 1)};
    XQAABBBoxTree tree(a, 1);
    tree.BuildTree();
    const auto* leaf = static_cast<const XQAABBTreeNodeLeaf*>(tree.GetRoot());
    XQMatrix4 m1;
    m1.Translate(1, 2, 3);
    XQVectorArray points;
    points.AddGrow(XQVector(1, 1, 1));
    EXPECT_TRUE(tree.GetIntersectionLine(leaf, leaf, m1, XQMatrix4(), &points));
    ASSERT_EQ(1, points.GetNumItems());
    EXPECT_EQ(XQVector(2, 3, 4), points[0]);
    EXPECT_FALSE(tree.GetIntersectionLine(leaf, leaf, XQMatrix4(0.0), XQMatrix4(), &points));
    EXPECT_EQ(XQVector(2, 3, 4), points[0]);
}

// Covers the box type kept as centre and half extent, where a negative half extent marks the empty
// box.
TEST(XQAABBTreeTest, TreeBoxTests)
{
    XQTreeBox empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(-1.0000000150474662e30, empty.GetHalfExtent().x);
    XQTreeBox unit;
    unit = XQBox(0, 0, 0, 2, 2, 2);
    EXPECT_EQ(XQVector(1, 1, 1), unit.GetCenter());
    // The two overloads treat an empty box differently: the plain test answers false, the one
    // taking a matrix answers true. Switching between them can therefore change the result for
    // empty boxes.
    EXPECT_FALSE(unit.BoxIntersect(empty));
    EXPECT_TRUE(unit.BoxIntersect(empty, XQMatrix4()));

    XQTreeBox sum = empty;
    // Adding to an empty box takes over the other box, and adding an empty box changes nothing, so
    // a running sum can start from empty.
    sum.Add(unit);
    EXPECT_EQ(XQVector(1, 1, 1), sum.GetHalfExtent());
    sum.Add(empty);
    EXPECT_EQ(XQVector(1, 1, 1), sum.GetCenter());

    XQBox emptyBox;
    emptyBox.Reset();
    XQTreeBox fromEmpty;
    fromEmpty = emptyBox;
    EXPECT_TRUE(fromEmpty.IsEmpty());

    struct Case
    {
        XQVector half;
        int axis;
    };
    // Ties are not resolved evenly: x wins against an equal y, but three equal extents give z. The
    // choice decides the axis reported for cubes and square slabs, so the order of comparisons
    // matters.
    const Case cases[] = {{XQVector(3, 1, 1), 0}, {XQVector(1, 3, 1), 1}, {XQVector(2, 2, 1), 0}, {XQVector(1, 1, 1), 2}};
    for (const Case& c : cases)
        EXPECT_EQ(c.axis, XQTreeBox(XQVector(), c.half).LargestExtentAxis());

    // The oriented test: a box rotated 45 degrees about z reaches sqrt(2) along x.
    XQMatrix4 rotation;
    rotation.RotateAxisAngle(0, 0, 1, 0.7853981633974483);
    // The turned box reaches 1.414 along x and the fixed one 1, so they meet up to a distance of
    // 2.414: 2.3 overlaps and 2.5 does not. Translate adds to what the matrix holds, hence the
    // fresh copy of the rotation before each placement.
    XQMatrix4 placed = rotation;
    placed.Translate(2.3, 0, 0);
    const XQTreeBox centred(XQVector(), XQVector(1, 1, 1));
    EXPECT_TRUE(centred.BoxIntersect(centred, placed));
    placed = rotation;
    placed.Translate(2.5, 0, 0);
    EXPECT_FALSE(centred.BoxIntersect(centred, placed));
}

TEST(XQAABBTreeTest, UnknownNodeTypeIsReported)
{
    // Lets the run go on after the failed assertion, so that the size of 0 returned for the bare
    // node can be checked. It has to be in force before the call.
    zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
    XQAABBBoxTree tree;
    XQAABBTreeNode bare;
    EXPECT_EQ(0, tree.GetTreeNodeSize(&bare));
}
