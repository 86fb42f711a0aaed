/*
 * Checks how points are matched to the elements that contain them, and how elements are found from
 * a node or an edge. The same question is put in several ways: to one element, to the whole set,
 * to a batch of points and to a search tree. Results of the faster routes are checked against the
 * single-element test, which serves as the reference. When elements touch, the batch search must
 * report the lowest index. Random points use fixed seeds, so a failure can be repeated.
 */
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Fem/XQAABBFEMElementsTree.h"
#include "LibUnstructGrid/Fem/XQAABBFEMPartElementsTree.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/FemTestModels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

TEST(XQDataFEMSearch, PointInHexahedron)
{
    zrf::ref<XQNodes> nodes = FemTestModels::CreateGridNodes(1, 1, 1);
    zrf::ref<XQDataFEMElements> elements = FemTestModels::CreateHexahedronElements(1, 1, 1);
    // Starts at a value that is neither -1 nor a face number, which proves that the call wrote the
    // result.
    int face = 7;
    EXPECT_TRUE(elements->PointInElement(0, XQVector(0.5, 0.5, 0.5), nodes.p(), &face, 1e-6));
    // A point well inside touches no face and reports -1, and its distance below is 0.
    EXPECT_EQ(face, -1);
    double distance = -1.0;
    int const* hex = elements->GetElementNodes(0);
    EXPECT_TRUE(elements->CheckPointInsideElementBox(XQVector(0.5, 0.5, 0.5), nodes->GetNodePtr(), hex, 8,
                                                     XQFEM_HEXAHEDRONS, 0, &face, 1e-6, &distance));
    EXPECT_EQ(distance, 0.0);

    // One point with its tolerance and the expected outcome. The face is compared just for points
    // that count as inside, so -1 in the other rows is a filler.
    struct Case
    {
        XQVector point;
        double tolerance;
        bool inside;
        int face;
    };
    const Case cases[] = {
        {XQVector(1.001, 0.5, 0.5), 0.01, true, 3},  // just beyond face 3 (+x), within tolerance
        {XQVector(1.1, 0.5, 0.5), 0.01, false, -1},  // beyond the tolerance
        {XQVector(0.5, 0.5, 1.0), 1e-9, true, 1},    // on the top face, positive tolerance
        {XQVector(0.5, 0.5, 1.0), 0.0, false, -1},   // on the face without tolerance
        {XQVector(0.5, -0.001, 0.5), 0.01, true, 2}, // beyond face 2 (-y)
    };
    for (Case const& c : cases)
    {
        // Reset for each case, so that a face left over from the case before cannot pass as a
        // result.
        face = 9;
        EXPECT_EQ(elements->PointInElement(0, c.point, nodes.p(), &face, c.tolerance), c.inside);
        if (c.inside)
        {
            EXPECT_EQ(face, c.face);
        }
    }
}

TEST(XQDataFEMSearch, PointsInTetrahedronBlock)
{
    zrf::ref<XQDataFEMPart> part = FemTestModels::CreateTetrahedronBlockPart(3, 3, 3);
    XQDataFEMElements const* elements = part->GetElements();
    XQNodes const* nodes = part->GetNodes();
    std::mt19937 random(7);
    // Keeps the points at least 0.01 away from the outside of the 3x3x3 block, so a search must
    // find an element.
    std::uniform_real_distribution<double> coordinate(0.01, 2.99);
    for (int i = 0; i < 50; ++i)
    {
        const XQVector p(coordinate(random), coordinate(random), coordinate(random));
        int element = -1;
        int face = -1;
        double distance = -1.0;
        ASSERT_TRUE(elements->FindElementFromPoint(p, nodes, &element, &face, 1e-9, &distance));
        // The point lies in the cell's five tetrahedra.
        const int cell = static_cast<int>(p.x) + 3 * (static_cast<int>(p.y) + 3 * static_cast<int>(p.z));
        // Cells are numbered with x fastest and hold five consecutive tetrahedra. For example
        // (1.2, 0.5, 2.7) lies in cell 1 + 3 * (0 + 3 * 2) = 19, that is in elements 95 to 99.
        EXPECT_EQ(element / 5, cell);
        EXPECT_TRUE(elements->PointInElement(element, p, nodes, &face, 1e-9));
    }
    int element = -1;
    int face = -1;
    // The distance pointer may be null when the caller does not need it.
    EXPECT_FALSE(elements->FindElementFromPoint(XQVector(5, 5, 5), nodes, &element, &face, 1e-9, nullptr));
    EXPECT_EQ(element, -1);
}

TEST(XQDataFEMSearch, FindElementFromPointNearestFace)
{
    zrf::ref<XQDataFEMPart> part = FemTestModels::CreateHexahedronBlockPart(2, 1, 1);
    int element = -1;
    int face = -1;
    double distance = 0.0;
    // Slightly outside the -z face of element 1, within the tolerance of the face plane.
    ASSERT_TRUE(part->GetElements()->FindElementFromPoint(XQVector(1.5, 0.5, -0.004), part->GetNodes(), &element,
                                                          &face, 0.01, &distance));
    EXPECT_EQ(element, 1);
    EXPECT_EQ(face, 0);
    // The distance is the gap to the face plane: the point sits at z = -0.004 and the face at z =
    // 0.
    EXPECT_NEAR(distance, 0.004, 1e-12);
}

TEST(XQDataFEMSearch, FindElementsFromPointsUsesVolumeElementsInOrder)
{
    zrf::ref<XQNodes> nodes = FemTestModels::CreateGridNodes(2, 1, 1);
    zrf::ref<XQDataFEMElements> elements = new XQDataFEMElements;
    // A shell over the bottom of the block comes first; it never contains a point.
    const int shell[4] = {0, 3, 4, 1};
    // The shell takes index 0 and pushes the hexahedra to 1 and 2, so the expected indices below
    // are one higher than in the plain block.
    elements->AddElement(XQFEM_SHELL, shell, 4, -1, -1);
    zrf::ref<XQDataFEMElements> hexes = FemTestModels::CreateHexahedronElements(2, 1, 1, false);
    for (int e = 0; e < 2; ++e)
        elements->AddElement(XQFEM_HEXAHEDRONS, hexes->GetElementNodes(e), 8, -1, -1);

    XQVectorArray points;
    // Very close to the shell, yet the hexahedron above it must be reported.
    points.AddGrow(XQVector(0.5, 0.5, 0.0005));
    points.AddGrow(XQVector(1.5, 0.5, 0.5));
    points.AddGrow(XQVector(1.0, 0.5, 0.5)); // on the shared face: the first hexahedron wins
    points.AddGrow(XQVector(9.0, 0.5, 0.5)); // outside the nodes' box
    points.AddGrow(XQVector(1.0, 1.0, 1.0 + 1e-6)); // beyond the box's tolerance of 1e-12
    XQIntArray result;
    elements->FindElementsFromPoints(&points, nullptr, nodes.p(), &result);
    ASSERT_EQ(result.GetNumItems(), 5);
    EXPECT_EQ(result[0], 1);
    EXPECT_EQ(result[1], 2);
    EXPECT_EQ(result[2], 1);
    // -999 marks a point for which no element was found.
    EXPECT_EQ(result[3], -999);
    EXPECT_EQ(result[4], -999);

    // With a matrix the points are moved first; the caller's array stays.
    XQMatrix4 shift;
    shift.LoadIdentity();
    // Moves the point from x = 0.5 to 1.5, out of element 1 and into element 2.
    shift.Set(0, 3, 1.0);
    XQVectorArray one;
    one.AddGrow(XQVector(0.5, 0.5, 0.5));
    elements->FindElementsFromPoints(&one, &shift, nodes.p(), &result);
    // The result array is resized to the new batch; the five entries of the call before do not
    // remain.
    ASSERT_EQ(result.GetNumItems(), 1);
    EXPECT_EQ(result[0], 2);
    EXPECT_EQ(one[0], XQVector(0.5, 0.5, 0.5));
}

TEST(XQDataFEMSearch, FindElementsFromPointsMatchesSingleLookups)
{
    zrf::ref<XQDataFEMPart> part = FemTestModels::CreateTetrahedronBlockPart(4, 3, 2);
    XQVectorArray points;
    std::mt19937 random(3);
    // With the factors below, x runs from -0.5 to 4.5, y from -0.375 to 3.375 and z from -0.25 to
    // 2.25. That overlaps the 4x3x2 block on both sides, so hits and misses both occur.
    std::uniform_real_distribution<double> coordinate(-0.5, 4.5);
    for (int i = 0; i < 400; ++i)
        points.AddGrow(XQVector(coordinate(random), coordinate(random) * 0.75, coordinate(random) * 0.5));
    XQIntArray result;
    part->GetElements()->FindElementsFromPoints(&points, nullptr, part->GetNodes(), &result);
    ASSERT_EQ(result.GetNumItems(), 400);
    for (int i = 0; i < 400; ++i)
    {
        // The first element in order containing the point, by brute force.
        int expected = -1;
        // Stops at the first hit, because the batch search promises the lowest index where
        // elements share a face.
        for (int e = 0; e < part->GetNumElements() && expected < 0; ++e)
        {
            int face = -1;
            if (part->GetElements()->PointInElement(e, points[i], part->GetNodes(), &face, XQ_REAL_TOLERANCE))
                expected = e;
        }
        // The two searches mark a miss differently, -999 here and -1 in the loop above, so the
        // values cannot be compared directly.
        if (result[i] == -999)
            EXPECT_EQ(expected, -1);
        else
            EXPECT_EQ(result[i], expected) << "point " << i;
    }
}

TEST(XQDataFEMSearch, AdjacencyLookups)
{
    zrf::ref<XQDataFEMElements> elements = FemTestModels::CreateHexahedronElements(2, 2, 2);
    // Arguments are the cell counts along x and y, then the node's i, j and k. In a 2x2x2 block
    // node (1, 1, 1) is a corner of all eight cells.
    const int centre = FemTestModels::GridNode(2, 2, 1, 1, 1);
    XQIntArray found;
    elements->GetElementsFromNode(centre, &found);
    EXPECT_EQ(found.GetNumItems(), 8);

    // The edge from the centre node along +x is shared by the four cells at i = 1.
    found.Free();
    elements->GetElementsFromEdge(centre, FemTestModels::GridNode(2, 2, 2, 1, 1), &found);
    ASSERT_EQ(found.GetNumItems(), 4);
    // Cells are numbered i + 2 * (j + 2 * k), so those with i = 1 are 1, 3, 5 and 7, found in
    // ascending order.
    EXPECT_EQ(found[0], 1);
    EXPECT_EQ(found[3], 7);
    // A face diagonal is no edge.
    found.Free();
    // Nodes (0, 0, 0) and (1, 1, 0) both belong to cell 0, so sharing an element is not enough to
    // form an edge.
    elements->GetElementsFromEdge(0, FemTestModels::GridNode(2, 2, 1, 1, 0), &found);
    EXPECT_EQ(found.GetNumItems(), 0);

    // A degenerate element listing a node twice is reported twice.
    zrf::ref<XQDataFEMElements> degenerate = new XQDataFEMElements;
    // Node 1 fills two of the four positions, and the lookup adds the element once per position.
    const int tet[4] = {0, 1, 1, 2};
    degenerate->AddElement(XQFEM_TETRAHEDRONS, tet, 4, -1, -1);
    found.Free();
    degenerate->GetElementsFromNode(1, &found);
    EXPECT_EQ(found.GetNumItems(), 2);
}

TEST(XQDataFEMSearch, ElementTrees)
{
    zrf::ref<XQDataFEMPart> part = FemTestModels::CreateTetrahedronBlockPart(4, 4, 4);
    XQAABBFEMElementsTree tree(part->GetElements(), part->GetNodes());
    // The tree has to be built before it is searched.
    ASSERT_TRUE(tree.BuildTree());
    int element = -1;
    ASSERT_TRUE(tree.FindElement(XQVector(2.3, 1.2, 3.7), &element, 1e-9));
    int face = -1;
    EXPECT_TRUE(part->GetElements()->PointInElement(element, XQVector(2.3, 1.2, 3.7), part->GetNodes(), &face, 1e-9));
    // A miss leaves the output alone, so callers must look at the return value and not at the
    // index.
    element = -5;
    EXPECT_FALSE(tree.FindElement(XQVector(9, 9, 9), &element, 1e-9));
    EXPECT_EQ(element, -5);

    EXPECT_EQ(part->GetSearchTree(), nullptr);
    ASSERT_TRUE(part->CreateSearchTree(false));
    XQAABBFEMPartElementsTree const* first = part->GetSearchTree();
    ASSERT_NE(first, nullptr);
    // One leaf per element.
    EXPECT_EQ(first->GetNumLeaves(), part->GetNumElements());
    // Nothing has changed since the first call, so the existing tree is kept and pointers to it
    // stay valid.
    part->CreateSearchTree(false);
    EXPECT_EQ(part->GetSearchTree(), first);
    ASSERT_TRUE(first->FindElement(XQVector(0.2, 0.3, 0.1), &element, 1e-9));
    // The point lies in the first cell, whose tetrahedra are elements 0 to 4.
    EXPECT_EQ(element / 5, 0);

    // Raising the node version tells the part that coordinates changed. The pointer held in first
    // must not be used after the next call, so the tree is fetched again.
    part->IncreaseNodeVersion();
    part->CreateSearchTree(false);
    EXPECT_NE(part->GetSearchTree(), nullptr);
    EXPECT_EQ(part->GetSearchTree()->GetNumLeaves(), part->GetNumElements());
    part->DeleteSearchTree();
    EXPECT_EQ(part->GetSearchTree(), nullptr);
}
