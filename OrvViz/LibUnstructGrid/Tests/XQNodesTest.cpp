/*
 * Exercises XQNodes, a reference-counted array of coordinates with optional parallel arrays for
 * IDs and source indices, and the XQNodesValueArray adapter that reads it. Test data comes mostly
 * from MakeNodes, where position, ID and source index derive from the same number, so arrays that
 * fall out of step show up as a wrong value. A change made through XQNodes raises its version and
 * marks the cached bounding box stale, and the tests record that state, apply a change and
 * compare. Each test gives back the references it took, so a leak or an early delete is visible to
 * a sanitizer.
 */
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Fem/XQNode.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Fem/XQNodesValueArray.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// A node array of n nodes at (i, 0, 0) with IDs 100 + i and source indices 200 + i.
XQNodes* MakeNodes(int n, bool withIDs = true, bool withSources = true)
{
    XQNodes* nodes = new XQNodes(withIDs, withSources);
    for (int i = 0; i < n; ++i)
        nodes->AddGrow(XQVector(i, 0, 0), 100 + i, 200 + i);
    // A new array starts with no references, so this takes the first one, which the caller must
    // give back with release().
    nodes->addRef();
    return nodes;
}
} // namespace

TEST(XQNodes, WithoutIDArrays)
{
    XQNodes* nodes = MakeNodes(2, false, false);
    EXPECT_EQ(nodes->GetIDArray(), nullptr);
    // The ID 100 passed to AddGrow had no array to go into, so the search finds nothing and gives
    // -1.
    EXPECT_EQ(nodes->Find(100), -1);
    XQNode node;
    nodes->GetNode(1, &node);
    EXPECT_EQ(node.GetID(), -1);
    EXPECT_EQ(node.GetSourceIndex(), -1);
    EXPECT_EQ(node.GetCoordinates(), XQVector(1, 0, 0));
    // Set still succeeds here: it stores the coordinates and drops the ID 5 and source index 6.
    EXPECT_TRUE(nodes->Set(1, XQNode(7, 8, 9, 5, 6)));
    nodes->GetNode(1, &node);
    EXPECT_EQ(node.GetCoordinates(), XQVector(7, 8, 9));
    EXPECT_EQ(node.GetID(), -1);
    nodes->release();
}

TEST(XQNodes, BoundingBox)
{
    XQNodes* nodes = new XQNodes(false, false);
    nodes->addRef();
    // An array without nodes has no box, which the caller sees as a null result.
    EXPECT_EQ(nodes->GetBoundingBox(nullptr), nullptr);
    nodes->AddGrow(XQVector(1, 2, 3));
    nodes->AddGrow(XQVector(-1, 0, 5));
    EXPECT_TRUE(nodes->IsBoundingBoxStale());
    XQBox box;
    ASSERT_NE(nodes->GetBoundingBox(&box), nullptr);
    EXPECT_FALSE(nodes->IsBoundingBoxStale());
    // The corners are taken per component, not from one node: the minimum has x and y from the
    // second node and z from the first.
    EXPECT_EQ(box.GetMin(), XQVector(-1, 0, 3));
    EXPECT_EQ(box.GetMax(), XQVector(1, 2, 5));

    // The const form hands out the cached box without recomputing it.
    nodes->DisplaceNodes(XQVector(10, 0, 0));
    XQNodes const* constNodes = nodes;
    ASSERT_NE(constNodes->GetBoundingBox(&box), nullptr);
    EXPECT_EQ(box.GetMin(), XQVector(-1, 0, 3));
    // The non-const form sees the stale mark and recomputes, so the minimum x becomes -1 + 10 = 9.
    ASSERT_NE(nodes->GetBoundingBox(&box), nullptr);
    EXPECT_EQ(box.GetMin(), XQVector(9, 0, 3));

    // A box set from outside counts as current and is not compared with the nodes, which now lie
    // at x = 11 and x = 9, outside it.
    nodes->SetBoundingBox(XQBox(0, 0, 0, 1, 1, 1));
    EXPECT_FALSE(nodes->IsBoundingBoxStale());
    EXPECT_EQ(nodes->GetBoundingBox(nullptr)->GetMax(), XQVector(1, 1, 1));
    nodes->release();
}

TEST(XQNodes, DeleteRangeKeepsIDsAndSourcesInStep)
{
    XQNodes* nodes = MakeNodes(10);
    // Start index and count: this removes the nodes at 2, 3 and 4.
    EXPECT_TRUE(nodes->Delete(2, 3));
    ASSERT_EQ(nodes->GetNumNodes(), 7);
    // Original indices of the surviving nodes; adding 100 or 200 gives the ID and source index
    // that must have moved along with them.
    int const expected[] = {0, 1, 5, 6, 7, 8, 9};
    for (int i = 0; i < 7; ++i)
    {
        XQNode node;
        nodes->GetNode(i, &node);
        EXPECT_EQ(node.GetCoordinates().x, expected[i]);
        EXPECT_EQ(node.GetID(), 100 + expected[i]);
        EXPECT_EQ(node.GetSourceIndex(), 200 + expected[i]);
    }
    // Node 7 moved down by the three removed before it, to index 4.
    EXPECT_EQ(nodes->Find(107), 4);
    EXPECT_EQ(nodes->Find(103), -1);
    EXPECT_TRUE(nodes->Insert(1, XQNode(-5, 0, 0, 55, 66)));
    EXPECT_EQ(nodes->Find(55), 1);
    EXPECT_EQ(nodes->GetSourceIndex(1), 66);
    // Insertion at 1 pushed the old node 1 up by one in the ID array too.
    EXPECT_EQ(nodes->GetID(2), 101);
    nodes->release();
}

TEST(XQNodes, EveryChangeBumpsTheVersionAndStalesTheBox)
{
    XQVector shared[2] = {XQVector(0, 0, 0), XQVector(1, 1, 1)};
    // One row per changing method; the name goes into the failure trace, as the assertions below
    // are the same for all rows.
    struct Change
    {
        char const* name;
        std::function<void(XQNodes*)> apply;
    } const changes[] = {
        {"AddGrow", [](XQNodes* n) { n->AddGrow(XQVector(4, 4, 4)); }},
        {"AddGrow nodes", [](XQNodes* n) { XQNode node(1, 1, 1); n->AddGrow(&node, 1); }},
        {"Insert", [](XQNodes* n) { n->Insert(0, XQVector(4, 4, 4)); }},
        {"Delete", [](XQNodes* n) { n->Delete(0); }},
        {"Set", [](XQNodes* n) { n->Set(0, XQNode(3, 3, 3)); }},
        {"DisplaceNodes", [](XQNodes* n) { n->DisplaceNodes(XQVector(1, 0, 0)); }},
        {"ScaleNodes", [](XQNodes* n) { n->ScaleNodes(2.0); }},
        {"SetNodeArray", [](XQNodes* n) { n->SetNodeArray(new XQVectorArray); }},
        {"CopyNodeArray", [](XQNodes* n) { n->CopyNodeArray(XQVectorArray()); }},
        {"SetSharedNodePtr", [&shared](XQNodes* n) { n->SetSharedNodePtr(shared, 2); }},
        {"SetNumNodes", [](XQNodes* n) { n->SetNumNodes(1); }},
    };
    for (Change const& change : changes)
    {
        SCOPED_TRACE(change.name);
        XQNodes* nodes = MakeNodes(3);
        // The box must be current before the change, otherwise the stale check below would pass
        // without the change doing anything.
        nodes->ComputeBoundingBox();
        int const version = nodes->GetVersion();
        change.apply(nodes);
        EXPECT_GT(nodes->GetVersion(), version);
        EXPECT_TRUE(nodes->IsBoundingBoxStale());
        nodes->release();
    }
    // Shared buffers stay the caller's.
    XQNodes* nodes = MakeNodes(0);
    nodes->SetSharedNodePtr(shared, 2);
    EXPECT_EQ(nodes->GetNodePtr(), shared);
    nodes->release();
    // Read after the array is gone, so the values must have survived its destruction.
    EXPECT_EQ(shared[1], XQVector(1, 1, 1));
}

TEST(XQNodes, SetNumNodesResizesEveryArray)
{
    XQNodes* nodes = MakeNodes(4);
    nodes->SetNumNodes(6);
    EXPECT_EQ(nodes->GetNumNodes(), 6);
    EXPECT_EQ(nodes->GetIDArray()->GetNumItems(), 6);
    EXPECT_EQ(nodes->GetSourceIndexArray()->GetNumItems(), 6);
    EXPECT_EQ(nodes->GetID(3), 103);
    // Shrinking to zero empties the ID array but keeps it, so the pointer is still valid on the
    // next lines.
    nodes->SetNumNodes(0);
    EXPECT_EQ(nodes->GetNumNodes(), 0);
    EXPECT_EQ(nodes->GetIDArray()->GetNumItems(), 0);
    nodes->release();
}

TEST(XQNodes, InterpolatedNodes)
{
    XQNodes* from = MakeNodes(3);
    XQNodes* to = MakeNodes(4);
    // The target nodes now lie at (3i, 0, 0), and there is one more of them than in the source.
    to->ScaleNodes(3.0);
    XQNodes* result = MakeNodes(0, false, false);

    // Factor 0 gives the source positions. The last argument asks for IDs and source indices,
    // which the result has to create because it was made without these arrays.
    EXPECT_TRUE(result->CreateInterpolatedNodes(*from, *to, 0.0, true));
    ASSERT_EQ(result->GetNumNodes(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(result->GetNodeCoordinates(i), from->GetNodeCoordinates(i));
    ASSERT_NE(result->GetIDArray(), nullptr);
    EXPECT_EQ(result->GetID(2), 102);
    EXPECT_EQ(result->GetSourceIndex(2), 202);
    EXPECT_FALSE(result->IsBoundingBoxStale());
    EXPECT_EQ(result->GetBoundingBox(nullptr)->GetMax(), XQVector(2, 0, 0));

    // Factor 1 gives the target positions, 2 * 3 = 6 for node 2. Without the ID flag, the arrays
    // left by the previous call must go.
    EXPECT_TRUE(result->CreateInterpolatedNodes(*from, *to, 1.0, false));
    ASSERT_EQ(result->GetNumNodes(), 3);
    EXPECT_EQ(result->GetNodeCoordinates(2), XQVector(6, 0, 0));
    EXPECT_EQ(result->GetIDArray(), nullptr);
    EXPECT_EQ(result->GetSourceIndexArray(), nullptr);

    EXPECT_TRUE(result->CreateInterpolatedNodes(*from, *to, 0.5, false));
    // Halfway between x = 1 and x = 3.
    EXPECT_EQ(result->GetNodeCoordinates(1), XQVector(2, 0, 0));

    from->release();
    to->release();
    result->release();
}

TEST(XQNodes, ArraysAndCopies)
{
    XQNodes* nodes = MakeNodes(3);
    XQIntArray* ids = nodes->GetIDArray();
    // Handing back the array already in use must not free it, or the reads below would touch
    // deleted memory.
    nodes->SetIDArray(ids);
    EXPECT_EQ(nodes->GetIDArray(), ids);
    EXPECT_EQ(nodes->GetID(1), 101);

    XQNodes* copy = MakeNodes(5, false, false);
    // These moves and the five added nodes, against three in the source, are there to put this
    // version ahead; a Copy that took over the source's number would fail the check below.
    copy->DisplaceNodes(XQVector(0, 0, 0));
    copy->DisplaceNodes(XQVector(0, 0, 0));
    int const before = copy->GetVersion();
    EXPECT_TRUE(copy->Copy(*nodes));
    EXPECT_EQ(copy->GetNumNodes(), 3);
    EXPECT_EQ(copy->GetID(2), 102);
    EXPECT_EQ(copy->GetSourceIndex(2), 202);
    // An owner that remembered the copy's version must see that its contents changed.
    EXPECT_GT(copy->GetVersion(), before);

    int* buffer = new int[3]{7, 8, 9};
    // The buffer is not deleted here because the array takes it over, unlike one passed to
    // SetSharedNodePtr.
    copy->SetIDPtr(buffer, 3);
    EXPECT_EQ(copy->Find(9), 2);

    XQVector* coordinates = new XQVector[2]{XQVector(1, 2, 3), XQVector(4, 5, 6)};
    int* idBuffer = new int[2]{11, 12};
    XQNodes* adopted = new XQNodes(coordinates, 2, idBuffer, nullptr);
    adopted->addRef();
    EXPECT_EQ(adopted->Find(12), 1);
    EXPECT_EQ(adopted->GetSourceIndexArray(), nullptr);
    EXPECT_EQ(adopted->GetNodeCoordinates(1), XQVector(4, 5, 6));

    nodes->release();
    copy->release();
    adopted->release();
}

TEST(XQNodesValueArray, HoldsItsNodesAlive)
{
    XQNodes* nodes = MakeNodes(3);
    nodes->AddGrow(XQVector(1.5, -2.25, 3.0));
    XQNodesValueArray* values = new XQNodesValueArray(*nodes);
    EXPECT_EQ(nodes->refCount(), 2);
    nodes->release(); // the adapter's reference keeps the nodes
    ASSERT_EQ(values->size(), 4u);
    // Index 3 is the node added after the three from MakeNodes. Its components have exact float
    // values, so narrowing them allows a plain comparison.
    zrf::Vector3<float> const v = values->val(3);
    EXPECT_EQ(v.x(), 1.5f);
    EXPECT_EQ(v.y(), -2.25f);
    EXPECT_EQ(v.z(), 3.0f);
    delete values; // releases the last reference (the sanitizer reports a leak otherwise)
}
