/*
 * Checks the element block of a finite element part, which keeps the nodes of its elements in one
 * flat connectivity array addressed by start offsets, with optional arrays for types, IDs and user
 * properties. Blocks are filled either one element at a time or by allocating and writing the
 * arrays directly. Polyhedra need extra face records, which are loaded in several steps and become
 * usable once the derived data has been computed. The remaining tests edit, empty and clone
 * blocks, and check that offsets, records and optional arrays stay in step.
 */
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQElement.h"
#include "LibUnstructGrid/Fem/XQElementExpansionManager.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/FemTestModels.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

XQIntArray MakeArray(std::vector<int> const& values)
{
    XQIntArray array;
    for (int v : values)
        array.AddGrow(v);
    return array;
}

// A unit cube as one polyhedron element: nodes 0..7 of a hexahedron, six outward quads.
void AddPolyhedronCube(XQDataFEMElements* elements, int nodeOffset)
{
    const int nodes[8] = {nodeOffset + 0, nodeOffset + 1, nodeOffset + 2, nodeOffset + 3,
                          nodeOffset + 4, nodeOffset + 5, nodeOffset + 6, nodeOffset + 7};
    // The element gets its nodes here but no faces; those arrive later through LoadCubeRecords.
    // Both trailing -1 arguments leave it without an ID or global index.
    elements->AddElement(XQFEM_POLYHEDRONS, nodes, 8, -1, -1);
}

// Each group of four is one face, given as positions within the element's own node list and not as
// node numbers. The same bytes therefore fit a cube at any node offset.
std::vector<unsigned char> CubeFaceLocalNodes()
{
    return {0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4, 1, 2, 6, 5, 2, 3, 7, 6, 0, 4, 7, 3};
}

// Loads the polyhedron records in the readers' order for the polyhedron elements of the block, every one a
// cube.
void LoadCubeRecords(XQDataFEMElements* elements)
{
    // Records are numbered over the polyhedra alone, so a block of triangle, cube, quad, cube
    // gives record 0 to element 1 and record 1 to element 3.
    std::vector<int> polyElements;
    for (int e = 0; e < elements->GetNumElements(); ++e)
    {
        if (elements->GetElementType(e) == XQFEM_POLYHEDRONS)
            polyElements.push_back(e);
    }
    const int count = static_cast<int>(polyElements.size());
    // The record count comes first, then one face count per record and the link from each element
    // to its record. For two cubes that is two face counts of 6, followed below by 48 local nodes
    // and 12 face node counts of 4, laid end to end in record order.
    elements->SetNumPolyhedrons(count);
    elements->SetPolyhedronFaceCounts(std::vector<unsigned char>(static_cast<size_t>(count), 6));
    for (int p = 0; p < count; ++p)
        elements->SetElementPolyhedronIndex(polyElements[static_cast<size_t>(p)], p);
    std::vector<unsigned char> local;
    std::vector<unsigned char> counts;
    for (int p = 0; p < count; ++p)
    {
        std::vector<unsigned char> cube = CubeFaceLocalNodes();
        local.insert(local.end(), cube.begin(), cube.end());
        counts.insert(counts.end(), 6, 4);
    }
    elements->SetPolyhedronFaceLocalNodes(local);
    elements->SetPolyhedronFaceNodeCounts(counts);
}

} // namespace

TEST(XQDataFEMElements, AddElementGrowsCapacityAndTypes)
{
    zrf::ref<XQDataFEMElements> elements = new XQDataFEMElements;
    const int hex[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    // Capacity grows in steps of four and stays ahead of the element count: four elements fit in
    // 5, but the fifth already raises it to 9 and the ninth to 13.
    const int capacities[9] = {5, 5, 5, 5, 9, 9, 9, 9, 13};
    for (int i = 0; i < 9; ++i)
    {
        elements->AddElement(XQFEM_HEXAHEDRONS, hex, 8, -1, -1);
        EXPECT_EQ(elements->GetElementCapacity(), capacities[i]) << "after element " << i + 1;
    }
    EXPECT_EQ(elements->GetSingleElementType(), XQFEM_HEXAHEDRONS);
    EXPECT_EQ(elements->GetElementTypes(), nullptr);
    EXPECT_EQ(elements->GetElementIDArray(), nullptr);

    const int tri[3] = {0, 1, 2};
    // While all elements share one type, no type array exists. The first differing type creates
    // it, and the nine earlier hexahedra must be filled in, since element 0 is still expected to
    // report its type.
    elements->AddElement(XQFEM_TRIANGLES, tri, 3, -1, -1);
    ASSERT_NE(elements->GetElementTypes(), nullptr);
    EXPECT_EQ(elements->GetSingleElementType(), XQFEM_NULL);
    EXPECT_EQ(elements->GetElementType(0), XQFEM_HEXAHEDRONS);
    EXPECT_EQ(elements->GetElementType(9), XQFEM_TRIANGLES);
    EXPECT_TRUE(elements->HasElementType(XQFEM_TRIANGLES));
    EXPECT_FALSE(elements->HasElementType(XQFEM_QUADS));
    EXPECT_TRUE(elements->HasVolumeElements());
    EXPECT_EQ(elements->GetNumElementNodes(9), 3);
    // An index of -1 asks for the whole block: 9 * 8 + 3 = 75 nodes.
    EXPECT_EQ(elements->GetNumElementNodes(-1), 9 * 8 + 3);
    // A last index of -1 means up to the end, so elements 8 and 9 give 8 + 3 = 11.
    EXPECT_EQ(elements->GetNumElementNodesRange(8, -1), 11);
    // A negative first index is clamped to 0 and the last one is included, so elements 0 and 1
    // give 16.
    EXPECT_EQ(elements->GetNumElementNodesRange(-3, 1), 16);
}

TEST(XQDataFEMElements, AddElementCreatesIDArrayOnFirstID)
{
    zrf::ref<XQDataFEMElements> elements = new XQDataFEMElements;
    const int quad[4] = {0, 1, 2, 3};
    for (int i = 0; i < 3; ++i)
        elements->AddElement(XQFEM_QUADS, quad, 4, -1, -1);
    EXPECT_EQ(elements->GetElementIDArray(), nullptr);
    EXPECT_EQ(elements->Find(7), -1);
    // The first real ID creates the array and fills the three earlier elements with -1. The global
    // index array is separate and stays absent.
    elements->AddElement(XQFEM_QUADS, quad, 4, 7, -1);
    ASSERT_NE(elements->GetElementIDArray(), nullptr);
    EXPECT_EQ(*elements->GetElementIDArray(), MakeArray({-1, -1, -1, 7}));
    EXPECT_EQ(elements->Find(7), 3);
    EXPECT_EQ(elements->GetGlobalIndexArray(), nullptr);
}

TEST(XQDataFEMElements, BulkFillInReaderOrder)
{
    zrf::ref<XQDataFEMElements> elements = new XQDataFEMElements;
    // Room for two elements and seven connectivity entries: four for the tetrahedron and three for
    // the triangle, which is why the second start offset is 4.
    ASSERT_TRUE(elements->Allocate(2, 7, true, true, false, 0, true));
    elements->SetElementType(0, XQFEM_TETRAHEDRONS);
    elements->SetElementType(1, XQFEM_TRIANGLES);
    const int tet[4] = {0, 1, 2, 3};
    const int tri[3] = {1, 2, 4};
    elements->SetElementStart(0, 0);
    elements->SetElementNodes(0, 4, tet);
    elements->SetElementStart(1, 4);
    elements->SetElementNodes(1, 3, tri);
    (*elements->GetElementIDArray())[0] = 10;
    (*elements->GetElementIDArray())[1] = 20;
    // Filling the arrays directly is finished by SetNumElements, which must raise the version so
    // that a holder of the old number can notice the change.
    const int version = elements->GetVersion();
    elements->SetNumElements(2);
    EXPECT_GT(elements->GetVersion(), version);

    EXPECT_EQ(elements->GetNumElements(), 2);
    EXPECT_EQ(elements->GetNumElementNodes(1), 3);
    EXPECT_EQ(elements->GetElementNodes(1)[2], 4);
    EXPECT_EQ(elements->Find(20), 1);
    // The second argument is a node number to look for, not a position, and the result is an index
    // into the connectivity. Node 2 is the second entry of triangle {1, 2, 4}, which starts at 4,
    // hence 5; node 3 is not in it, hence -1.
    EXPECT_EQ(elements->GetElementNodeFromElementAndNodeIndex(1, 2), 5);
    EXPECT_EQ(elements->GetElementNodeFromElementAndNodeIndex(1, 3), -1);
    EXPECT_EQ(elements->GetNumElementPrimaryNodes(0), 4);

    // The last element's node count follows the connectivity's count.
    elements->SetNumElementNodes(8);
    // Element 1 starts at 4 and has no successor to bound it, so a total of 8 gives it 8 - 4 = 4
    // nodes.
    EXPECT_EQ(elements->GetNumElementNodes(1), 4);

    XQElement element;
    elements->GetElement(0, &element);
    EXPECT_EQ(element.GetType(), XQFEM_TETRAHEDRONS);
    EXPECT_EQ(element.GetUserID(), 10);
    EXPECT_EQ(element.GetGlobalIndex(), -1);
    ASSERT_NE(element.GetConnects(), nullptr);
    EXPECT_EQ(*element.GetConnects(), MakeArray({0, 1, 2, 3}));
    EXPECT_EQ(element.GetUserProperty(0), 0);
}

TEST(XQDataFEMElements, UserPropertyColumns)
{
    zrf::ref<XQDataFEMElements> elements = FemTestModels::CreateHexahedronElements(3, 1, 1);
    // A column needs one value per element, so two values for three elements are refused and no
    // column is added.
    EXPECT_FALSE(elements->AddUserProperty(MakeArray({1, 2})));
    EXPECT_EQ(elements->GetNumUserProperties(), 0);
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(elements->AddUserProperty(MakeArray({c, c + 1, c + 2})));
    // Three columns are the limit; a fourth is refused even though its length fits.
    EXPECT_FALSE(elements->AddUserProperty(MakeArray({7, 8, 9})));
    EXPECT_EQ(elements->GetNumUserProperties(), 3);
    // Column c holds c + e at element e, so column 2 at element 1 and column 1 at element 2 both
    // read 3.
    EXPECT_EQ(elements->GetUserProperty(2, 1), 3);
    EXPECT_EQ(elements->GetUserPropertiesPtr(1)[2], 3);
    EXPECT_EQ(elements->GetUserPropertiesArray(3), nullptr);

    int value = 0;
    EXPECT_TRUE(elements->GetUserPropertyByID(0, 3, &value)); // element IDs are index + 1
    EXPECT_EQ(value, 2);
    EXPECT_TRUE(elements->SetUserPropertyByID(0, 3, 42));
    EXPECT_EQ(elements->GetUserProperty(0, 2), 42);
    EXPECT_FALSE(elements->SetUserPropertyByID(0, 99, 1));

    const int hex[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    // An element added later must lengthen the existing columns too; its entry is -1 until it is
    // set.
    elements->AddElement(XQFEM_HEXAHEDRONS, hex, 8, 4, -1);
    EXPECT_EQ(elements->GetUserProperty(1, 3), -1);

    elements->SetNumUserProperties(1);
    EXPECT_EQ(elements->GetNumUserProperties(), 1);
    EXPECT_EQ(elements->GetUserProperty(0, 0), 0);
}

TEST(XQDataFEMElements, SetNumElementsZeroKeepsExpansionManager)
{
    zrf::ref<XQDataFEMElements> elements = FemTestModels::CreateHexahedronElements(2, 1, 1);
    auto* manager = new XQElementExpansionManager(false, 0);
    elements->SetExpansionManager(manager);
    elements->ComputeNeighbourInformation();
    // Emptying the block drops the ID array and the neighbour information, but the expansion
    // manager has to survive.
    elements->SetNumElements(0);
    EXPECT_EQ(elements->GetNumElements(), 0);
    EXPECT_EQ(elements->GetNumElementNodes(-1), 0);
    EXPECT_EQ(elements->GetElementIDArray(), nullptr);
    EXPECT_FALSE(elements->IsNeighbourInformationComputed());
    EXPECT_EQ(elements->GetExpansionManager(), manager);
    // Stealing detaches the manager and passes ownership to the caller, so the test deletes it
    // itself at the end.
    EXPECT_EQ(elements->StealExpansionManager(), manager);
    EXPECT_EQ(elements->GetExpansionManager(), nullptr);
    delete manager;
}

TEST(XQDataFEMElements, DeleteAndReplaceUseStoredNodeCounts)
{
    zrf::ref<XQDataFEMElements> elements = new XQDataFEMElements;
    const int tri[3] = {0, 1, 2};
    const int quad[4] = {3, 4, 5, 6};
    elements->AddElement(XQFEM_TRIANGLES, tri, 3, 1, -1);
    AddPolyhedronCube(elements.p(), 10);
    elements->AddElement(XQFEM_QUADS, quad, 4, 3, -1);
    AddPolyhedronCube(elements.p(), 20);
    // Both cubes must be in the block before their records are loaded, and the derived data must
    // be computed before surfaces and edges are asked for.
    LoadCubeRecords(elements.p());
    ASSERT_TRUE(elements->ComputeDerivedPolyhedronData());
    EXPECT_EQ(elements->GetNumElementSurfaces(3), 6);

    // Deleting the first polyhedron removes its eight nodes and its record.
    ASSERT_TRUE(elements->DeleteElement(1));
    EXPECT_EQ(elements->GetNumElements(), 3);
    EXPECT_EQ(elements->GetNumElementNodes(-1), 3 + 4 + 8);
    EXPECT_EQ(elements->GetElementNodes(1)[0], 3);
    EXPECT_EQ(elements->GetElementNodes(2)[0], 20);
    EXPECT_EQ(elements->GetNumPolyhedrons(), 1);
    // The surviving cube moves from element 3 to element 2 and its record from 1 to 0, so the link
    // has to be renumbered. Its surfaces and edges must remain available without computing the
    // derived data again.
    EXPECT_EQ(elements->GetPolyhedronIndexFromElementIndex(2), 0);
    EXPECT_EQ(elements->GetNumElementSurfaces(2), 6);
    EXPECT_EQ(elements->GetNumElementEdges(2), 12);
    EXPECT_EQ(*elements->GetElementIDArray(), MakeArray({1, 3, -1}));

    // Replacing a triangle by a quadrilateral shifts the later elements.
    XQElement replacement;
    const int quad2[4] = {7, 8, 9, 10};
    ASSERT_TRUE(replacement.Set(XQFEM_QUADS, quad2, 4, 55, -1));
    // The triangle's three nodes become four, so the following quadrilateral's start moves from 3
    // to 4 while its own nodes stay the same.
    ASSERT_TRUE(elements->SetElement(0, replacement));
    EXPECT_EQ(elements->GetNumElementNodes(0), 4);
    EXPECT_EQ(elements->GetElementStart(1), 4);
    EXPECT_EQ(elements->GetElementNodes(1)[0], 3);
    EXPECT_EQ(elements->GetElementID(0), 55);
    EXPECT_EQ(elements->GetElementType(0), XQFEM_QUADS);

    // Replacing the polyhedron drops its record; a polyhedron cannot come from an XQElement.
    ASSERT_TRUE(elements->SetElement(2, replacement));
    EXPECT_EQ(elements->GetNumPolyhedrons(), 0);
    EXPECT_EQ(elements->GetNumElementNodes(-1), 12);
    XQElement polyhedron;
    ASSERT_TRUE(polyhedron.Set(XQFEM_POLYHEDRONS, quad2, 4, -1, -1));
    EXPECT_FALSE(elements->SetElement(0, polyhedron));

    // The second argument is a count: two of three elements go and one is left. Read as a last
    // index it would have removed all three. A count of zero succeeds as well.
    EXPECT_TRUE(elements->DeleteElements(0, 2));
    EXPECT_EQ(elements->GetNumElements(), 1);
    EXPECT_TRUE(elements->DeleteElements(0, 0));
}

TEST(XQDataFEMElements, PolyhedronCubeEdgesAndVolume)
{
    zrf::ref<XQNodes> nodes = FemTestModels::CreateGridNodes(1, 1, 1);
    zrf::ref<XQDataFEMElements> elements = new XQDataFEMElements;
    // The grid numbers its nodes row by row, while the face table expects each quad as a ring.
    // Nodes 2 and 3, and 6 and 7, are swapped for that reason; otherwise the top and bottom faces
    // would cross themselves.
    const int cube[8] = {0, 1, 3, 2, 4, 5, 7, 6}; // grid nodes in hexahedron order
    elements->AddElement(XQFEM_POLYHEDRONS, cube, 8, -1, -1);
    LoadCubeRecords(elements.p());
    ASSERT_TRUE(elements->ComputeDerivedPolyhedronData());

    EXPECT_EQ(elements->GetNumElementEdges(0), 12);
    EXPECT_EQ(elements->GetPolyhedronEdgeCounts()[0], 12);
    // The caller owns the returned array and deletes it below. It holds two nodes per edge, so 12
    // edges take 24 entries.
    XQIntArray* edges = elements->GetElementEdges(0);
    ASSERT_EQ(edges->GetNumItems(), 24);
    std::vector<std::pair<int, int>> seen;
    for (int k = 0; k < 12; ++k)
    {
        std::pair<int, int> edge((*edges)[2 * k], (*edges)[2 * k + 1]);
        // Each edge is stored with its lower node first, so one shared by two faces would show up
        // as an equal pair if it were recorded twice. The six quads have 24 sides, which must
        // reduce to 12 edges.
        EXPECT_LT(edge.first, edge.second);
        for (auto const& other : seen)
            EXPECT_NE(edge, other);
        seen.push_back(edge);
    }
    delete edges;
    EXPECT_NEAR(elements->GetElementVolume(0, nodes.p()), 1.0, 1e-12);
    // Nodes are counted once per face they belong to, so six quads give 24 although the cube has
    // only eight nodes.
    EXPECT_EQ(elements->GetNumElementSurfaceNodes(0), 24);
    EXPECT_EQ(elements->GetNumElementSurfaces(-1), 6);

    unsigned char count = 0;
    // Face 5 is the last group of the table, {0, 4, 7, 3}, so its second local node is 4. Face 6
    // is past the end and gives null.
    unsigned char const* local = elements->GetPolyhedronFaceLocalNodes(0, 5, &count);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(local[1], 4);
    EXPECT_EQ(elements->GetPolyhedronFaceLocalNodes(0, 6, &count), nullptr);
}

TEST(XQDataFEMElements, InconsistentPolyhedronDataIsRefused)
{
    // Each case spoils one of the two flat arrays and keeps the other valid, so a refusal can be
    // traced to that array.
    struct Case
    {
        char const* name;
        std::vector<unsigned char> localNodes;
        std::vector<unsigned char> nodeCounts;
    };
    const std::vector<unsigned char> cube = CubeFaceLocalNodes();
    std::vector<unsigned char> beyond = cube;
    beyond[3] = 8; // a cube has local nodes 0..7
    const Case cases[] = {
        {"local node beyond the element", beyond, std::vector<unsigned char>(6, 4)},
        {"face node counts too short", cube, std::vector<unsigned char>(5, 4)},
        {"face local nodes too short", std::vector<unsigned char>(cube.begin(), cube.end() - 1),
         std::vector<unsigned char>(6, 4)},
    };
    for (Case const& c : cases)
    {
        zrf::ref<XQDataFEMElements> elements = new XQDataFEMElements;
        AddPolyhedronCube(elements.p(), 0);
        elements->SetNumPolyhedrons(1);
        elements->SetPolyhedronFaceCounts({6});
        elements->SetElementPolyhedronIndex(0, 0);
        elements->SetPolyhedronFaceLocalNodes(c.localNodes);
        elements->SetPolyhedronFaceNodeCounts(c.nodeCounts);
        EXPECT_FALSE(elements->ComputeDerivedPolyhedronData()) << c.name;
        EXPECT_EQ(elements->GetNumElementSurfaces(0), 0) << c.name;
        // A refusal discards the records altogether, so no later query can work on half-checked
        // faces.
        EXPECT_EQ(elements->GetNumPolyhedrons(), 0) << c.name;
    }

    // A polyhedron with more than 255 edges does not fit the byte-sized edge count.
    zrf::ref<XQDataFEMElements> elements = new XQDataFEMElements;
    std::vector<int> nodes(200);
    for (int i = 0; i < 200; ++i)
        nodes[static_cast<size_t>(i)] = i;
    elements->AddElement(XQFEM_POLYHEDRONS, nodes.data(), 200, -1, -1);
    std::vector<unsigned char> local;
    for (int face = 0; face < 2; ++face)
    {
        // Opposite directions let each edge be recorded once, from the face that runs it upward.
        // The forward ring gives 199 edges, 0-1 to 198-199, and the reversed ring adds its closing
        // side 0-199, making 200.
        for (int i = 0; i < 200; ++i)
            local.push_back(static_cast<unsigned char>(face == 0 ? i : 199 - i));
    }
    // Two 200-corner faces over one ring, run in opposite directions: 200 edges, accepted.
    elements->SetNumPolyhedrons(1);
    elements->SetPolyhedronFaceCounts({2});
    elements->SetElementPolyhedronIndex(0, 0);
    elements->SetPolyhedronFaceLocalNodes(local);
    elements->SetPolyhedronFaceNodeCounts({200, 200});
    EXPECT_TRUE(elements->ComputeDerivedPolyhedronData());
    EXPECT_EQ(elements->GetNumElementEdges(0), 200);
    // The same ring twice in one direction records an edge per corner of either face where the first
    // node is lower: 199 + 199 > 255.
    std::vector<unsigned char> same;
    for (int face = 0; face < 2; ++face)
    {
        for (int i = 0; i < 200; ++i)
            same.push_back(static_cast<unsigned char>(i));
    }
    elements->SetPolyhedronFaceLocalNodes(same);
    elements->SetNumPolyhedrons(1);
    elements->SetPolyhedronFaceCounts({2});
    elements->SetElementPolyhedronIndex(0, 0);
    elements->SetPolyhedronFaceNodeCounts({200, 200});
    EXPECT_FALSE(elements->ComputeDerivedPolyhedronData());
    EXPECT_EQ(elements->GetNumElementEdges(0), 0);
}

TEST(XQDataFEMElements, CloneKeepsVersionAndDropsExpansionManager)
{
    zrf::ref<XQDataFEMElements> elements = FemTestModels::CreateHexahedronElements(2, 1, 1);
    elements->AddUserProperty(MakeArray({5, 6}));
    elements->SetExpansionManager(new XQElementExpansionManager(false, 0));
    elements->ComputeNeighbourInformation();
    // The clone takes over the version, user properties and neighbour information, but gets no
    // expansion manager, which stays with the source block. The node array is compared by pointer
    // and is the same object in both, while the ID arrays are compared by content only.
    zrf::ref<XQDataFEMElements> copy = elements->Clone();
    ASSERT_TRUE(copy.p());
    EXPECT_EQ(copy->GetVersion(), elements->GetVersion());
    EXPECT_EQ(copy->GetExpansionManager(), nullptr);
    EXPECT_EQ(copy->GetElementNodeArray(), elements->GetElementNodeArray());
    EXPECT_EQ(*copy->GetElementIDArray(), *elements->GetElementIDArray());
    EXPECT_EQ(copy->GetUserProperty(0, 1), 6);
    EXPECT_TRUE(copy->IsNeighbourInformationComputed());
    EXPECT_EQ(copy->GetSingleElementType(), XQFEM_HEXAHEDRONS);
}
