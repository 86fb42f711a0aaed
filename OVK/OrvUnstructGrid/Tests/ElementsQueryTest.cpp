// Element queries: numbering and topology on a block of hexahedra, beams, shells and a polyhedron; point search
// and scalar mapping on two regular tetrahedra sharing a face; the search tree renewed by new displacements;
// node arrays and value arrays shorter than the connectivity; positions on a mode-shape frame of a grid model.

#include "OrvUnstructGrid/DataElements.h"
#include "OrvUnstructGrid/DataElements_p.h"
#include "OrvUnstructGrid/DataNodes.h"
#include "OrvUnstructGrid/DataPartDisplacement.h"
#include "OrvUnstructGrid/DataPartScalar.h"
#include "OrvUnstructGrid/ElementsQuery.h"

#include "GridModelTestSupport.h"
#include "UgTestSupport.h"

#include "OrvCore/Constants.h"
#include "OrvCore/PtrRef.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using orv::PtrRef;
using orv::UNDEFINED_SIZE_T;
using orv::Vec3d;
using namespace orv::ug;

namespace {

// The largest double stands for "no value": the volume and mapping calls are expected to return
// exactly this, and one mapping case feeds it in as a node's value.
const double QUERY_TEST_UNDEFINED = std::numeric_limits<double>::max();

// 3 x 2 x 1 unit hexahedra: node (i, j, k) = i + 4j + 12k, element (i, j) = i + 3j.
struct QueryTestHexBlock
{
    QueryTestHexBlock() : nodes(new DataNodes(false)), elements(new DataElements(false, 0))
    {
        std::vector<Vec3d> positions;
        // The nesting fixes the node numbers: x runs fastest, then y, then z. Node 17 = 1 + 4 * 1
        // + 12 * 1 therefore lies at (1, 1, 1). Swapping loops would break every literal node
        // number in the tests.
        for (int k = 0; k < 2; ++k)
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 4; ++i) positions.push_back(Vec3d(i, j, k));
        nodes->setNodes(positions);
        for (unsigned int j = 0; j < 2; ++j)
        {
            for (unsigned int i = 0; i < 3; ++i)
            {
                // n is the corner with the smallest coordinates; + 1 steps in x, + 4 in y and + 12
                // in z. The connectivity goes round the bottom face and then round the top face in
                // the same order, so element 1 becomes 1, 2, 6, 5, 13, 14, 18, 17.
                const unsigned int n = i + 4 * j;
                elements->addElement(Element::HEXAHEDRONS, {n, n + 1, n + 5, n + 4, n + 12, n + 13, n + 17, n + 16});
            }
        }
    }
    PtrRef<DataNodes> nodes;
    PtrRef<DataElements> elements;
};

// Two regular tetrahedra sharing the face of nodes 0, 1, 2 (centroid (1/3, 1/3, -1/3)); element 0 has its
// centroid at the origin.
struct QueryTestTetrahedra
{
    QueryTestTetrahedra() : nodes(new DataNodes(false)), elements(new DataElements(false, 0))
    {
        // Node 4 is node 3 mirrored through the centroid of the shared face: 2 * 1/3 - (-1) = 5/3
        // in x and y, 2 * (-1/3) - 1 = -5/3 in z.
        nodes->setNodes({Vec3d(1, 1, 1), Vec3d(1, -1, -1), Vec3d(-1, 1, -1), Vec3d(-1, -1, 1),
                         Vec3d(5.0 / 3.0, 5.0 / 3.0, -5.0 / 3.0)});
        // The shared face is listed as 0, 2, 1 here and as 0, 1, 2 in the next element. The fourth
        // nodes lie on opposite sides of it, so the swap gives both tetrahedra the same
        // orientation.
        elements->addElement(Element::TETRAHEDRONS, {0, 2, 1, 3});
        elements->addElement(Element::TETRAHEDRONS, {0, 1, 2, 4});
    }
    PtrRef<DataNodes> nodes;
    PtrRef<DataElements> elements;
};

PtrRef<DataPartScalar> queryTestScalars(const std::vector<double>& values)
{
    PtrRef<DataPartScalar> part = new DataPartScalar;
    part->setValues(values);
    return part;
}

// Stores absolute positions (node plus offset), not the offsets themselves. A count below the node
// count makes an array that is too short on purpose; it must not exceed the number of nodes.
PtrRef<DataPartDisplacement> queryTestDisplaced(const DataNodes& nodes, const Vec3d& offset, size_t count)
{
    std::vector<Vec3d> positions;
    for (size_t n = 0; n < count; ++n) positions.push_back(nodes.node(n) + offset);
    PtrRef<DataPartDisplacement> part = new DataPartDisplacement;
    part->setValues(positions);
    return part;
}

} // namespace

TEST(ElementsQuery, NumberingAndNodeTopologyOnHexahedra)
{
    QueryTestHexBlock block;
    ElementsQuery query(block.elements.get(), block.nodes.get());

    // Local nodes and connectivity positions of element 1 (nodes 1, 2, 6, 5, 13, 14, 18, 17).
    EXPECT_EQ(UNDEFINED_SIZE_T, query.elementLocalNodeIndexFromElementAndNodeIndex(1, 0));
    // Node 6 is the third entry of element 1, so its local index is 2. The 8 entries of element 0
    // come first, which puts it at connectivity position 8 + 2 = 10, and position 10 leads back to
    // node 6.
    EXPECT_EQ(2u, query.elementLocalNodeIndexFromElementAndNodeIndex(1, 6));
    EXPECT_EQ(10u, query.elementNodeFromElementAndNodeIndex(1, 6));
    EXPECT_EQ(8u, query.elementStartIndex(1));
    EXPECT_EQ(6u, query.nodeIndexFromElementNodeIndex(10));
    EXPECT_EQ((std::vector<unsigned int>{1, 2, 6, 5, 13, 14, 18, 17}), query.elementVertices(1));
    // Surface 0 is the bottom face, walked the other way round than in the connectivity (1, 2, 6,
    // 5).
    EXPECT_EQ((std::vector<unsigned int>{1, 5, 6, 2}), query.elementSurfaceVertices(1, 0));
    // Edges come as a flat list of node pairs: 12 edges of a hexahedron give 24 entries.
    EXPECT_EQ(24u, query.elementEdges(1).size());

    for (size_t s = 0; s < 6; ++s)
    {
        // Surfaces are numbered through all elements, six for each hexahedron, so element 1 owns 6
        // to 11. The loop converts each number forth and back.
        EXPECT_EQ(6 + s, query.elementSurfaceIndex(1, s));
        size_t element = 0;
        size_t surface = 0;
        query.elementAndSurfaceIndexFromElementSurfaceIndex(6 + s, &element, &surface);
        EXPECT_EQ(1u, element);
        EXPECT_EQ(s, surface);
    }

    // One table serves both queries: b selects between the node search and the edge search, and an
    // empty list of elements means that the call must return false.
    struct NodeCase
    {
        size_t a;
        size_t b; // UNDEFINED_SIZE_T: elementsContainingNode(a)
        std::vector<size_t> elements;
    };
    // Node 5 is the middle bottom node (1, 1, 0), a corner of four hexahedra. Nodes 0 and 3 are
    // the two ends of a block edge, in elements 0 and 2, so no element holds both. Nodes run from
    // 0 to 23, which makes 24 the first index past the end.
    const std::vector<NodeCase> cases = {
        {0, UNDEFINED_SIZE_T, {0}},
        {5, UNDEFINED_SIZE_T, {0, 1, 3, 4}},
        {5, 17, {0, 1, 3, 4}},       // the edge shared by four hexahedra
        {1, 13, {0, 1}},
        {0, 3, {}},                  // no common element
        {24, UNDEFINED_SIZE_T, {}},  // the node count: no exception, nothing found
        {5, 24, {}},
    };
    for (const NodeCase& c : cases)
    {
        // The 99 must be gone afterwards in every case, which shows that the query replaces the
        // content of the list even when it finds nothing.
        std::vector<size_t> found = {99};
        const bool any = c.b == UNDEFINED_SIZE_T ? query.elementsContainingNode(c.a, &found)
                                                 : query.elementsContainingEdge(c.a, c.b, &found);
        EXPECT_EQ(!c.elements.empty(), any) << c.a << " " << c.b;
        EXPECT_EQ(c.elements, found) << c.a << " " << c.b;
    }
}

TEST(ElementsQuery, PositionsAndVolumesOnHexahedra)
{
    QueryTestHexBlock block;
    ElementsQuery query(block.elements.get(), block.nodes.get());

    EXPECT_EQ(Vec3d(1, 1, 1), query.nodeCoordinate(17));
    // Element 4 is i = 1, j = 1 (1 + 3 * 1), so its centre is (1.5, 1.5, 0.5).
    EXPECT_EQ(Vec3d(1.5, 1.5, 0.5), query.elementCentroid(4));
    EXPECT_EQ(Vec3d(1.5, 0.5, 0), query.elementSurfaceCentroid(1, 0));
    EXPECT_EQ(4u, query.elementSurfaceCoordinates(1, 0).size());
    // The four-sided face is split into two triangles of three entries each.
    EXPECT_EQ(6u, query.elementSurfaceTriangles(1, 0).size());
    // Entry 5 of element 1 is node 14 = 2 + 12, at (2, 0, 1).
    EXPECT_EQ(Vec3d(2, 0, 1), query.elementCoordinates(1)[5]);
    // The old entry must be dropped, not appended to. Six elements give 18 numbers, x, y, z in
    // turn, so element 5 (i = 2, j = 1) starts at 15 with x = 2.5 and y = 1.5.
    std::vector<double> centroids = {7.0};
    query.allElementCentroids(&centroids);
    ASSERT_EQ(18u, centroids.size());
    EXPECT_EQ(2.5, centroids[15]);
    EXPECT_EQ(1.5, centroids[16]);
    EXPECT_DOUBLE_EQ(1.0, query.elementVolume(3));
    EXPECT_EQ(std::vector<double>(6, 1.0), query.elementVolumes());
    // No neighbour information was computed for this block.
    size_t neighbour = 0;
    // The output starts as 0, a valid element index, so the next check proves that a failed call
    // overwrites it. The last output may be null.
    EXPECT_FALSE(query.elementNeighbor(0, 3, &neighbour, nullptr));
    EXPECT_EQ(UNDEFINED_SIZE_T, neighbour);

    // Lets the test go on after a failed assertion, so that the value returned behind it can be
    // checked along with the message. It holds to the end of the test.
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    EXPECT_TRUE(query.elementSurfaceVertices(0, 255).empty());
    EXPECT_TRUE(ugLogged(capture, "Element surface index out of range"));
    // Valid elements are 0 to 5 and valid nodes 0 to 23; 6 here and 24 below are the first indices
    // past the end.
    EXPECT_TRUE(query.elementCoordinates(6).empty());
    EXPECT_TRUE(ugLogged(capture, "Element index out of range"));
    EXPECT_EQ(orv::UNDEFINED_VECTOR, query.nodeCoordinate(24));
    EXPECT_TRUE(ugLogged(capture, "Node index out of range"));
}

TEST(ElementsQuery, BeamsShellsAndPolyhedra)
{
    PtrRef<DataNodes> nodes = new DataNodes(false);
    nodes->setNodes({Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(1, 1, 0), Vec3d(0, 1, 0), Vec3d(0, 0, 1), Vec3d(1, 0, 1),
                     Vec3d(1, 1, 1), Vec3d(0, 1, 1), Vec3d(5, 5, 5)});
    PtrRef<DataElements> elements = new DataElements(false, 0);
    elements->addElement(Element::BEAMS, {8, 0});
    elements->addElement(Element::QUADS, {0, 1, 2, 3});
    // A polyhedron over nodes 0..7 (its faces are not needed here); nodes 4..7 are used by it alone.
    const int cube[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    // The polyhedron goes straight into the wrapped element array, because the public
    // addElementInt refuses this type and adds nothing.
    DataElementsPrivate::get(elements.get())->xqElements()->AddElement(XQFEM_POLYHEDRONS, cube, 8);
    ElementsQuery query(elements.get(), nodes.get());

    // For a beam, surface index 255 yields its two nodes, while the same index on a hexahedron is
    // refused as out of range.
    EXPECT_EQ((std::vector<unsigned int>{8, 0}), query.elementSurfaceVertices(0, 255));
    std::vector<size_t> found;
    // Node 6 occurs in the polyhedron alone and is not found; node 0 occurs in all three elements,
    // yet only the beam and the quad are reported. The node search passes over polyhedra.
    EXPECT_FALSE(query.elementsContainingNode(6, &found));
    EXPECT_TRUE(found.empty());
    EXPECT_TRUE(query.elementsContainingNode(0, &found));
    EXPECT_EQ((std::vector<size_t>{0, 1}), found);

    // Neither shells nor beams contain a point, even one on them.
    PtrRef<DataElements> lower = new DataElements(false, 0);
    lower->addElement(Element::BEAMS, {8, 0});
    lower->addElement(Element::QUADS, {0, 1, 2, 3});
    ElementsQuery shells(lower.get(), nodes.get());
    // The points are the middle of the quad, the node shared by quad and beam, and the midpoint of
    // the beam from (5, 5, 5) to the origin.
    for (const Vec3d& p : {Vec3d(0.5, 0.5, 0), Vec3d(0, 0, 0), Vec3d(2.5, 2.5, 2.5)})
    {
        size_t element = 0;
        EXPECT_FALSE(shells.elementContainingCoordinate(p, &element));
        EXPECT_EQ(UNDEFINED_SIZE_T, element);
    }
}

TEST(ElementsQuery, PointSearchAndScalarMapping)
{
    QueryTestTetrahedra tets;
    ElementsQuery query(tets.elements.get(), tets.nodes.get());
    const Vec3d sharedFace(1.0 / 3.0, 1.0 / 3.0, -1.0 / 3.0);

    size_t element = 0;
    EXPECT_TRUE(query.elementContainingCoordinate(Vec3d(0, 0, 0), &element));
    EXPECT_EQ(0u, element);
    EXPECT_TRUE(query.elementContainingCoordinate(sharedFace, &element));
    // The point belongs to both tetrahedra, so either answer is right; the test does not fix which
    // one the search meets first.
    EXPECT_TRUE(element == 0 || element == 1);
    EXPECT_FALSE(query.elementContainingCoordinate(Vec3d(0, 0, 5), &element));
    EXPECT_EQ(UNDEFINED_SIZE_T, element);

    const PtrRef<DataPartScalar> perNode = queryTestScalars({1, 2, 3, 4, 5});
    const PtrRef<DataPartScalar> perElement = queryTestScalars({10, 20});
    // Values follow the connectivity, four for each element. Element 0 lists nodes 0, 2, 1, 3, so
    // node 2 at (-1, 1, -1) takes the second value, 2.
    const PtrRef<DataPartScalar> perElementNode = queryTestScalars({1, 2, 3, 4, 5, 6, 7, 8});
    const PtrRef<DataPartScalar> shortPerNode = queryTestScalars({1, 2, 3});
    const PtrRef<DataPartScalar> undefinedCorner = queryTestScalars({1, 2, 3, QUERY_TEST_UNDEFINED, 5});
    // The part is a raw pointer: the PtrRef variables above must outlive the table.
    struct MapCase
    {
        const char* name;
        const DataPartScalar* part;
        ResultMapping mapping;
        Vec3d point;
        double expected;
    };
    // At the centroid the four corners weigh the same: (1 + 2 + 3 + 4) / 4 = 2.5. One missing or
    // undefined corner makes that mean undefined. Exactly at a node only its own value counts, so
    // node 0 still gives 1 although node 3 has no usable value.
    const std::vector<MapCase> cases = {
        {"node value at a node", perNode.get(), PER_NODE, Vec3d(1, -1, -1), 2.0},
        {"mean at the centroid", perNode.get(), PER_NODE, Vec3d(0, 0, 0), 2.5},
        {"element value", perElement.get(), PER_ELEMENT, Vec3d(0, 0, 0), 10.0},
        {"element node at its node", perElementNode.get(), PER_ELEMENT_NODE, Vec3d(-1, 1, -1), 2.0},
        {"element node mean", perElementNode.get(), PER_ELEMENT_NODE, Vec3d(0, 0, 0), 2.5},
        {"surface mapping", perNode.get(), PER_ELEMENT_SURFACE, Vec3d(0, 0, 0), QUERY_TEST_UNDEFINED},
        {"part shorter than the nodes", shortPerNode.get(), PER_NODE, Vec3d(0, 0, 0), QUERY_TEST_UNDEFINED},
        {"short part at a node it has", shortPerNode.get(), PER_NODE, Vec3d(1, 1, 1), 1.0},
        {"undefined corner", undefinedCorner.get(), PER_NODE, Vec3d(0, 0, 0), QUERY_TEST_UNDEFINED},
        {"defined node beside an undefined corner", undefinedCorner.get(), PER_NODE, Vec3d(1, 1, 1), 1.0},
        {"the undefined node itself", undefinedCorner.get(), PER_NODE, Vec3d(-1, -1, 1), QUERY_TEST_UNDEFINED},
    };
    for (const MapCase& c : cases)
    {
        // The element is given, so no search takes part. The undefined value passes only when it
        // is returned exactly, since neighbouring doubles of that size lie far more than 1e-12
        // apart.
        EXPECT_NEAR(c.expected, query.mapScalarResult(0, c.point, c.part, c.mapping), 1e-12) << c.name;
    }

    // The second point lies outside: its entry keeps the 0 of the resize.
    std::vector<double> values;
    // Here the element of each point is searched for. The third point lies halfway between the
    // centroid of element 0 and its node 3, hence inside element 0.
    query.mapScalarResults({Vec3d(0, 0, 0), Vec3d(0, 0, 5), Vec3d(-0.5, -0.5, 0.5)}, perElement.get(), PER_ELEMENT, &values);
    EXPECT_EQ((std::vector<double>{10.0, 0.0, 10.0}), values);
}

TEST(ElementsQuery, NewDisplacementsRenewTheSearchTree)
{
    QueryTestTetrahedra tets;
    ElementsQuery query(tets.elements.get(), tets.nodes.get());
    size_t element = 0;
    // Searching at the old positions first matters: a tree kept from this call would still find
    // the origin after the nodes have moved by 100.
    ASSERT_TRUE(query.elementContainingCoordinate(Vec3d(0, 0, 0), &element));

    const PtrRef<DataPartDisplacement> moved = queryTestDisplaced(*tets.nodes, Vec3d(100, 0, 0), 5);
    query.setDisplacements(moved.get());
    EXPECT_FALSE(query.elementContainingCoordinate(Vec3d(0, 0, 0), &element));
    EXPECT_TRUE(query.elementContainingCoordinate(Vec3d(100, 0, 0), &element));
    EXPECT_EQ(0u, element);
    EXPECT_EQ(Vec3d(101, 1, 1), query.nodeCoordinate(0));

    // A query made over displaced positions from the start.
    ElementsQuery displaced(tets.elements.get(), moved.get());
    EXPECT_TRUE(displaced.elementContainingCoordinate(Vec3d(100, 0, 0), &element));
}

TEST(ElementsQuery, NodeArrayShorterThanTheConnectivity)
{
    QueryTestHexBlock block;
    // Positions for the bottom layer only (nodes 0..11): the top-layer entries name no position.
    const PtrRef<DataPartDisplacement> bottom = queryTestDisplaced(*block.nodes, Vec3d(), 12);
    ElementsQuery query(block.elements.get(), bottom.get());

    std::vector<size_t> found;
    // Node 5 has a position and is found. Node 17 appears in the connectivity of the same four
    // elements but lies past the 12 positions, so it is treated as an unknown node.
    EXPECT_TRUE(query.elementsContainingNode(5, &found));
    EXPECT_EQ((std::vector<size_t>{0, 1, 3, 4}), found);
    EXPECT_FALSE(query.elementsContainingNode(17, &found));
    EXPECT_TRUE(found.empty());

    zrf::LogCaptureScope capture("orv.comp.UnstructGrid");
    size_t element = 0;
    // The centre of element 0 in the full block. Every hexahedron needs four top nodes, numbered
    // 12 or higher, so none can be placed in the search.
    EXPECT_FALSE(query.elementContainingCoordinate(Vec3d(0.5, 0.5, 0.5), &element));
    EXPECT_TRUE(ugLogged(capture, "beyond the 12 positions"));
    EXPECT_EQ(QUERY_TEST_UNDEFINED, query.elementVolume(0));
    EXPECT_EQ(orv::UNDEFINED_VECTOR, query.elementCentroid(0));
    // All 24 nodes have a value, so the undefined result can only come from the missing positions.
    const PtrRef<DataPartScalar> values = queryTestScalars(std::vector<double>(24, 1.0));
    EXPECT_EQ(QUERY_TEST_UNDEFINED, query.mapScalarResult(0, Vec3d(0.5, 0.5, 0.5), values.get(), PER_NODE));
}

TEST(ElementsQuery, ModeShapeFramePositionsLieAtTheFactor)
{
    PtrRef<DataSourceXQF> source = gridmodeltest::openFirstPictureSource();
    ASSERT_TRUE(source.notNull());
    PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(source.get());
    gridmodeltest::Generation modeShape;
    modeShape.stateIds = {2};
    modeShape.modeShapeFrames = 4;
    ASSERT_TRUE(gridmodeltest::generateFrames(*model, modeShape));
    XQFrame* frame = model->internal_xqFrameSet()->GetFrame(1);
    ASSERT_EQ(XQ_FRAME_MODE_SHAPE, frame->GetFrameType());
    // Set before the query is made. With factor 0.5 the expected position is halfway from base to
    // displaced node, (b + c) / 2.
    frame->SetModeShapeInterpolationFactor(0.5f);
    const XQPart* part = frame->GetPartByID(XQPartInstanceID(-1, 0, -1, first_picture::BLOCK_PART));
    ASSERT_TRUE(part);
    bool displaced = false;
    const XQNodes* current = part->GetCurrentNodes(&displaced);
    ASSERT_TRUE(displaced);
    const XQNodes* base = part->GetNodes();

    ElementsQuery query(model.get(), 1, 0, first_picture::BLOCK_PART);
    // The first node, one in between and the last one.
    for (int n : {0, 7, base->GetNumNodes() - 1})
    {
        const XQVector b = base->GetNodeCoordinates(n);
        const XQVector c = current->GetNodeCoordinates(n);
        const Vec3d halfway((b.x + c.x) / 2, (b.y + c.y) / 2, (b.z + c.z) / 2);
        const Vec3d got = query.nodeCoordinate(static_cast<size_t>(n));
        EXPECT_NEAR(halfway.x(), got.x(), 1e-6) << n;
        EXPECT_NEAR(halfway.y(), got.y(), 1e-6) << n;
        EXPECT_NEAR(halfway.z(), got.z(), 1e-6) << n;
        // Guards the checks above: if base and displaced x were equal, a query that ignored the
        // factor would pass as well.
        EXPECT_NE(c.x, b.x) << n;
    }
    // Element coordinates must apply the same factor as single node positions.
    const Vec3d firstHalfway = query.elementCoordinates(0)[0];
    EXPECT_NEAR(firstHalfway.x(), query.nodeCoordinate(query.elementVertices(0)[0]).x(), 1e-12);
    // Volumes use the displaced nodes as they are.
    const XQDataFEMElements* elements = part->GetDataPart()->GetElements();
    EXPECT_DOUBLE_EQ(elements->GetElementVolume(0, current), query.elementVolume(0));

    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    // Four frames are numbered 0 to 3, so 4 is the first index past the end. The query object can
    // still be called and answers with the undefined index.
    ElementsQuery beyond(model.get(), 4, 0, first_picture::BLOCK_PART);
    EXPECT_TRUE(ugLogged(capture, "frameIndex out of range"));
    EXPECT_EQ(UNDEFINED_SIZE_T, beyond.elementStartIndex(0));
    ElementsQuery missing(model.get(), 1, 0, 77);
    EXPECT_TRUE(ugLogged(capture, "part"));
}
