/*
 * Checks how polygons and elements hold their nodes: as an index list or as node records, where
 * taking records drops the list. The tests run several setters on one object in turn, so later
 * expectations depend on what earlier calls left behind, above all after a refused call. Copies
 * are tested for equal content in separate storage, and ID conversion against small node tables
 * whose IDs differ from their positions.
 */
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Fem/XQElement.h"
#include "LibUnstructGrid/Fem/XQNode.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Fem/XQPolygon.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A null array gives an empty list, so the tests that care about the difference compare the
// pointer with nullptr directly.
std::vector<int> Indices(XQIntArray const* array)
{
    std::vector<int> values;
    if (array)
        values.assign(array->GetData(), array->GetData() + array->GetNumItems());
    return values;
}

XQIntArray MakeArray(std::vector<int> const& values)
{
    XQIntArray array;
    array.AddGrow(values.data(), static_cast<int>(values.size()));
    return array;
}
} // namespace

TEST(XQPolygon, SetForms)
{
    XQPolygon polygon;
    EXPECT_EQ(polygon.GetNumNodes(), 0);
    EXPECT_EQ(polygon.GetSourceIndex(), -1);

    // Entries of -1 are skipped wherever they stand, and the others keep their order: six
    // arguments leave four nodes.
    polygon.Set(4, 7, -1, 9, -1, 2);
    EXPECT_EQ(Indices(polygon.GetNodeIndices()), (std::vector<int>{4, 7, 9, 2}));

    int const five[] = {1, 2, 3, 4, 5};
    int const three[] = {8, 9, 10};
    polygon.Set(five, 5);
    // Setting replaces the earlier list: after five indices, these three must stand alone with
    // nothing appended or left over.
    polygon.Set(three, 3);
    EXPECT_EQ(Indices(polygon.GetNodeIndices()), (std::vector<int>{8, 9, 10}));
    EXPECT_EQ(polygon.GetNumNodes(), 3);

    XQNode const records[2] = {XQNode(0, 0, 0, 1), XQNode(1, 0, 0, 2)};
    polygon.CopyNodes(records, 2);
    EXPECT_EQ(polygon.GetNodeIndices(), nullptr);
    EXPECT_EQ(polygon.GetNumNodes(), 2);
    EXPECT_EQ(polygon.GetNodes()[1].GetID(), 2);

    polygon.SetSourceIndex(12);
    XQPolygon copy(polygon);
    EXPECT_EQ(copy.GetNumNodes(), 2);
    EXPECT_EQ(copy.GetSourceIndex(), 12);
    // The copy must own its records; equal pointers would mean both polygons share one array.
    EXPECT_NE(copy.GetNodes(), polygon.GetNodes());

    copy = XQPolygon();
    EXPECT_EQ(copy.GetNumNodes(), 0);
    EXPECT_EQ(copy.GetSourceIndex(), -1);
}

TEST(XQElement, SetChecksTheNodeCountOfTheType)
{
    XQElement element;
    EXPECT_EQ(element.GetType(), XQFEM_NULL);
    EXPECT_EQ(element.GetNumNodes(), 0);

    // Seven indices for an eight-node hexahedron: the call is refused and the element stays as
    // constructed, user ID included.
    EXPECT_FALSE(element.Set(XQFEM_HEXAHEDRONS, MakeArray({0, 1, 2, 3, 4, 5, 6}), 10, 3));
    EXPECT_EQ(element.GetType(), XQFEM_NULL);
    EXPECT_EQ(element.GetUserID(), -1);
    EXPECT_EQ(element.GetConnects(), nullptr);

    EXPECT_TRUE(element.Set(XQFEM_HEXAHEDRONS, MakeArray({0, 1, 2, 3, 4, 5, 6, 7}), 10, 3));
    EXPECT_EQ(element.GetNumNodes(), 8);
    EXPECT_EQ(element.GetUserID(), 10);
    EXPECT_EQ(element.GetGlobalIndex(), 3);

    // The plain-list form takes any count; the node count still comes from the type.
    int const nodes[] = {5, 6};
    EXPECT_TRUE(element.Set(XQFEM_TETRAHEDRONS, nodes, 2, 11, 4));
    EXPECT_EQ(Indices(element.GetConnects()), (std::vector<int>{5, 6}));
    EXPECT_EQ(element.GetNumNodes(), 4);

    // A type from outside the table (a damaged file) is refused by every form.
    auto const bad = static_cast<XQFEMElementType>(57);
    EXPECT_FALSE(element.Set(bad, nodes, 2, 1, 1));
    // The empty list makes sure the type itself is refused, even if an unknown type were taken to
    // have zero nodes.
    EXPECT_FALSE(element.Set(bad, MakeArray({}), 1, 1));
    EXPECT_EQ(element.GetType(), XQFEM_TETRAHEDRONS);
    EXPECT_EQ(element.GetUserID(), 11);

    // The record form takes no count, so the array must hold as many records as the type has
    // nodes, here three for a triangle.
    XQNode records[3] = {XQNode(0, 0, 0), XQNode(1, 0, 0), XQNode(0, 1, 0, 33)};
    EXPECT_FALSE(element.Set(bad, records, 1, 1));
    EXPECT_TRUE(element.Set(XQFEM_TRIANGLES, records, 12, 5));
    EXPECT_EQ(element.GetConnects(), nullptr);
    ASSERT_NE(element.GetNodes(), nullptr);
    EXPECT_EQ(element.GetNodes()[2].GetID(), 33);
}

TEST(XQElement, AssignmentCopiesFaithfully)
{
    XQElement source;
    int const nodes[] = {1, 2, 3};
    source.Set(XQFEM_QUADS, nodes, 3, 42, 7); // fewer indices than a quad has
    source.SetUserProperty(1, 9);

    XQElement target;
    // The target starts with eight indices, so any that survived the assignment of three would
    // show.
    target.Set(XQFEM_HEXAHEDRONS, MakeArray({0, 1, 2, 3, 4, 5, 6, 7}), 10, 3);
    target = source;
    EXPECT_EQ(target.GetType(), XQFEM_QUADS);
    EXPECT_EQ(target.GetUserID(), 42);
    EXPECT_EQ(target.GetGlobalIndex(), 7);
    EXPECT_EQ(target.GetUserProperty(1), 9);
    EXPECT_EQ(Indices(target.GetConnects()), (std::vector<int>{1, 2, 3}));

    // An element holding nothing gives an element holding nothing.
    XQElement empty;
    empty.SetUserProperty(0, 5);
    XQElement copy(target);
    copy = empty;
    EXPECT_EQ(copy.GetConnects(), nullptr);
    EXPECT_EQ(copy.GetNodes(), nullptr);
    EXPECT_EQ(copy.GetType(), XQFEM_NULL);
    EXPECT_EQ(copy.GetUserProperty(0), 5);
    // The 9 that came from the source must be gone: assignment also resets properties unset in the
    // right-hand side.
    EXPECT_EQ(copy.GetUserProperty(1), -1);

    XQNode records[2] = {XQNode(0, 0, 0, 1), XQNode(1, 0, 0, 2)};
    XQElement beam;
    beam.Set(XQFEM_BEAMS, records, 8, 0);
    XQElement beamCopy(beam);
    ASSERT_NE(beamCopy.GetNodes(), nullptr);
    EXPECT_NE(beamCopy.GetNodes(), beam.GetNodes());
    EXPECT_EQ(beamCopy.GetNodes()[1].GetID(), 2);
}

TEST(XQElement, ConvertIDsToIndices)
{
    XQNodes* nodes = new XQNodes(true, false);
    nodes->addRef();
    // IDs run against the positions: ID 20 is at index 0 and ID 10 at index 1, so {10, 20} becomes
    // {1, 0}.
    nodes->AddGrow(XQVector(0, 0, 0), 20);
    nodes->AddGrow(XQVector(1, 0, 0), 10);

    XQElement element;
    int const ids[] = {10, 20};
    element.Set(XQFEM_BEAMS, ids, 2, 1, 0);
    EXPECT_TRUE(element.ConvertIDsToIndices(nodes));
    EXPECT_EQ(Indices(element.GetConnects()), (std::vector<int>{1, 0}));

    int const unknown[] = {10, 30};
    element.Set(XQFEM_BEAMS, unknown, 2, 1, 0);
    EXPECT_FALSE(element.ConvertIDsToIndices(nodes));
    // ID 10 could be resolved but 30 could not; the list stays wholly in IDs, never half
    // converted.
    EXPECT_EQ(Indices(element.GetConnects()), (std::vector<int>{10, 30}));

    XQNodes* noIDs = new XQNodes(false, false);
    noIDs->addRef();
    noIDs->AddGrow(XQVector(0, 0, 0));
    element.Set(XQFEM_BEAMS, ids, 2, 1, 0);
    EXPECT_FALSE(element.ConvertIDsToIndices(noIDs));
    // An element without connectivity has nothing to convert, which counts as failure, not as
    // success.
    EXPECT_FALSE(XQElement().ConvertIDsToIndices(nodes));
    // Balances the addRef calls made after each new.
    nodes->release();
    noIDs->release();
}
