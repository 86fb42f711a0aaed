/*
 * Checks the queries that elements answer about their faces, edges, volume, centroids and box.
 * Connectivity lives in the elements and coordinates in a separate node object, so the measuring
 * calls take both while the counting calls need the elements alone. Some queries come in two
 * forms, one returning a new array that the caller deletes and one filling a caller's buffer of
 * given capacity. Expected values come from a 20-node hexahedron, a unit cube and a small mix of
 * element types.
 */
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/FemTestModels.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// One Hexahedron_20 over 20 distinct nodes 0..19.
zrf::ref<XQDataFEMElements> MakeHex20()
{
    zrf::ref<XQDataFEMElements> elements = new XQDataFEMElements;
    int nodes[20];
    for (int i = 0; i < 20; ++i)
        nodes[i] = i;
    elements->AddElement(XQFEM_HEXAHEDRONS_20, nodes, 20, -1, -1);
    return elements;
}

} // namespace

TEST(XQDataFEMQueries, Hexahedron20Surface)
{
    zrf::ref<XQDataFEMElements> elements = MakeHex20();
    XQIntArray full;
    // A face of this type has 4 corner nodes and 4 mid-edge nodes, hence 8.
    ASSERT_TRUE(elements->GetElementSurface(0, 0, &full));
    EXPECT_EQ(full.GetNumItems(), 8);
    // 255 is no face of the element, so the query fails.
    EXPECT_FALSE(elements->GetElementSurface(0, 255, &full));

    int buffer[8];
    int count = 0;
    // The last argument limits the result to the corner nodes, which halves the count to 4.
    ASSERT_TRUE(elements->GetElementSurface(0, 0, buffer, 8, &count, true));
    EXPECT_EQ(count, 4);
    ASSERT_TRUE(elements->GetElementSurface(0, 0, buffer, 8, &count, false));
    EXPECT_EQ(count, 8);
    // The capacity is honoured: too little room writes nothing and tells the room needed.
    buffer[0] = -7;
    EXPECT_FALSE(elements->GetElementSurface(0, 0, buffer, 4, &count, false));
    EXPECT_EQ(count, 8);
    EXPECT_EQ(buffer[0], -7);

    XQIntArray* triangles = elements->GetElementSurfaceTriangles(0, 1);
    // Six triangles per second-order face, three indices each. The array belongs to the caller.
    EXPECT_EQ(triangles->GetNumItems(), 18);
    delete triangles;
    int small[9];
    // Room for nine indices is half of what is needed; the call fails but still reports 18.
    EXPECT_FALSE(elements->GetElementSurfaceTriangles(0, 1, small, 9, &count));
    EXPECT_EQ(count, 18);
    // Six faces of 8 nodes; nodes shared between faces count once per face.
    EXPECT_EQ(elements->GetNumElementSurfaceNodes(0), 48);
}

TEST(XQDataFEMQueries, CubeMeasures)
{
    zrf::ref<XQNodes> nodes = FemTestModels::CreateGridNodes(1, 1, 1);
    zrf::ref<XQDataFEMElements> elements = FemTestModels::CreateHexahedronElements(1, 1, 1);
    EXPECT_NEAR(elements->GetElementVolume(0, nodes.p()), 1.0, 1e-12);

    XQVector centroid;
    elements->GetElementCentroid(0, nodes.p(), &centroid);
    EXPECT_EQ(centroid, XQVector(0.5, 0.5, 0.5));
    const double shrink = 0.5;
    // The factor scales the distance from the element's centroid to the face's: 0.5 + 0.5 * (1 -
    // 0.5) = 0.75 in z. A null factor leaves the face centroid where it is.
    elements->GetElementSurfaceCentroid(0, 1, nodes.p(), &centroid, &shrink); // top face, centre (0.5, 0.5, 1)
    EXPECT_NEAR(centroid.z, 0.75, 1e-12);
    EXPECT_NEAR(centroid.x, 0.5, 1e-12);
    elements->GetElementSurfaceCentroid(0, 1, nodes.p(), &centroid, nullptr);
    EXPECT_NEAR(centroid.z, 1.0, 1e-12);
    // With 255 in place of a face the centroid of the whole element is returned.
    elements->GetElementSurfaceCentroid(0, 255, nodes.p(), &centroid, nullptr);
    EXPECT_NEAR(centroid.z, 0.5, 1e-12);

    XQBox box;
    box.Reset();
    elements->GetBoundingBox(0, nodes.p(), &box);
    EXPECT_EQ(box.GetMin(), XQVector(0, 0, 0));
    EXPECT_EQ(box.GetMax(), XQVector(1, 1, 1));

    // An inverted element has a negative volume.
    int* connects = elements->GetElementNodes(0);
    // The pointer leads into the elements' own storage, so the swaps change the element itself.
    // They reverse the winding of the bottom and top faces, which flips the sign.
    std::swap(connects[1], connects[3]);
    std::swap(connects[5], connects[7]);
    EXPECT_NEAR(elements->GetElementVolume(0, nodes.p()), -1.0, 1e-12);
}

TEST(XQDataFEMQueries, CountsOverMixedBlocks)
{
    zrf::ref<XQDataFEMElements> elements = new XQDataFEMElements;
    const int tet[4] = {0, 1, 2, 3};
    const int quad[4] = {0, 1, 2, 3};
    elements->AddElement(XQFEM_TETRAHEDRONS, tet, 4, -1, -1);
    elements->AddElement(XQFEM_QUADS, quad, 4, -1, -1);
    // An element index of -1 asks for the total. The tetrahedron has 4 faces and 6 edges, the quad
    // 1 face and 4 edges.
    EXPECT_EQ(elements->GetNumElementSurfaces(-1), 5);
    EXPECT_EQ(elements->GetNumElementEdges(-1), 10);
    // Four triangles and one quad: 4 * 3 + 4 = 16.
    EXPECT_EQ(elements->GetNumElementSurfaceNodes(-1), 16);
    // The quad's face nodes follow the tetrahedron's 12; face 2 of the tetrahedron starts at 2 * 3
    // = 6.
    EXPECT_EQ(elements->GetElementSurfaceNodeStart(1, 0), 12);
    EXPECT_EQ(elements->GetElementSurfaceNodeStart(0, 2), 6);
    XQIntArray starts;
    elements->ComputeElementSurfaceNodeStartArray(&starts);
    // One start per face, with no closing entry for the total.
    ASSERT_EQ(starts.GetNumItems(), 5);
    EXPECT_EQ(starts[4], 12);
    EXPECT_EQ(starts[3], 9);

    const int beam[2] = {5, 6};
    const int point[1] = {7};
    elements->AddElement(XQFEM_BEAMS, beam, 2, -1, -1);
    elements->AddElement(XQFEM_POINT, point, 1, -1, -1);
    // Edges come as pairs of node indices, so a beam yields its two nodes.
    XQIntArray* edges = elements->GetElementEdges(2);
    ASSERT_EQ(edges->GetNumItems(), 2);
    EXPECT_EQ((*edges)[0], 5);
    EXPECT_EQ((*edges)[1], 6);
    delete edges;
    edges = elements->GetElementEdges(3);
    // A point has no edges, and the result is an empty array rather than null.
    EXPECT_EQ(edges->GetNumItems(), 0);
    delete edges;
    unsigned char a = 0;
    unsigned char b = 0;
    // The tetrahedron's edges run from 0 to 5. The outputs are local node positions, not node
    // indices.
    EXPECT_TRUE(elements->GetElementEdge(0, 5, &a, &b));
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);
    EXPECT_FALSE(elements->GetElementEdge(0, 6, &a, &b));

    XQIntArray untouched;
    untouched.AddGrow(9);
    zrf::ref<XQDataFEMElements> empty = new XQDataFEMElements;
    // With no elements the call returns early and the caller's old content stays.
    empty->ComputeElementSurfaceNodeStartArray(&untouched);
    EXPECT_EQ(untouched.GetNumItems(), 1);
}
