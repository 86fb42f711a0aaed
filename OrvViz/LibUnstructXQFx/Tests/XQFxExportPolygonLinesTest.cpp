/*
 * Checks how the polygon-model export turns a part's displayed triangles, lines and points into
 * element blocks, node blocks and index maps. One builder makes a small part whose display arrays
 * are known by hand; two tests instead take a generated frame set and alter its arrays in place.
 * Tests that write use a container that is closed, parsed again and searched by block type and ID.
 * The expected numbers rest on one order: triangle or outline vertices first, then line vertices,
 * and in the display form the points last.
 */
#include "LibUnstructXQFx/XqfxExport/PartSurfaceElementGenerator.h"
#include "LibUnstructXQFx/XqfxExport/XQFxExport.h"
#include "LibUnstructXQFx/Tests/XQFxExportTestSupport.h"

#include "LibCore/zrfArray.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Tests/XQDatabaseTestSupport.h"
#include "LibUnstructDisplay/XQOVizPartBundle.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/FemTestModels.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxElementBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxNodeBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultValuesBlock.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Copies the array into a std::vector so that one EXPECT_EQ compares length and content and prints
// both sequences on failure. An empty array gives an empty vector.
std::vector<int> xqfxPolyLinesValues(XQIntArray const& values)
{
    std::vector<int> out;
    for (int i = 0; i < values.GetNumItems(); ++i) out.push_back(values[i]);
    return out;
}

// Ten tetrahedra (faces 0-39), then hexahedron 10 with ID 42, whose faces 0, 1 and 2 are shown as triangle
// fans; one display line over nodes 0 and 1 and one display point at node 4 of the hexahedron follow.
struct XQFxPolyLinesPart
{
    zrf::ref<XQDataFEMPart> dataPart;
    std::unique_ptr<XQPart> part;
    // FEM node index of each triangle vertex, in display vertex order: four entries per shown
    // face, 12 in all. Tests use it to get from a display vertex to its FEM node.
    std::vector<int> triangleNodes;
};

// Builds the FEM part first and then the display arrays that refer to it by element index, local
// face and node index. The FEM part also stays in the result, since the tests read its nodes and
// elements for their expected values.
XQFxPolyLinesPart xqfxPolyLinesPart()
{
    XQFxPolyLinesPart result;
    zrf::ref<XQDataFEMElements> elements(new XQDataFEMElements(true, true, false, 0));
    int const tetra[4] = {0, 1, 3, 9};
    // The tetrahedra all use the same four nodes; they are there to move the hexahedron away from
    // zero. Ten elements with 4 faces and 4 nodes each make its index 10, its first face 40 and
    // its first element node 40, so a forgotten offset shows up in the checks.
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(elements->AddElement(XQFEM_TETRAHEDRONS, tetra, 4, i + 1));
    int const hexa[8] = {0, 1, 4, 3, 9, 10, 13, 12};
    // Index 10 and ID 42 differ on purpose of the checks: element index arrays must show 10, while
    // the IDs in written groups must show 42.
    EXPECT_TRUE(elements->AddElement(XQFEM_HEXAHEDRONS, hexa, 8, 42));
    elements->ComputeNeighbourInformation();
    result.dataPart = new XQDataFEMPart;
    result.dataPart->SetNodes(FemTestModels::CreateGridNodes(3, 3, 3).p());
    result.dataPart->SetElements(elements.p());

    std::vector<unsigned int> triangles;
    std::vector<unsigned int> triangleElements;
    std::vector<unsigned char> triangleFaces;
    for (unsigned char face = 0; face < 3; ++face)
    {
        XQIntArray surface;
        EXPECT_TRUE(elements->GetElementSurface(10, face, &surface));
        // Vertices are not shared between faces, so each face starts its own run of four: 0, 4 and
        // 8.
        unsigned int const first = static_cast<unsigned int>(result.triangleNodes.size());
        for (int i = 0; i < surface.GetNumItems(); ++i) result.triangleNodes.push_back(surface[i]);
        // A face of four nodes gives the fan (0, 1, 2), (0, 2, 3) on top of its first vertex, so
        // face 1 becomes (4, 5, 6), (4, 6, 7). Both triangles record the same element and face,
        // and three faces give 6 triangles.
        for (int i = 1; i + 1 < surface.GetNumItems(); ++i)
        {
            for (int v : {0, i, i + 1}) triangles.push_back(first + static_cast<unsigned int>(v));
            triangleElements.push_back(10);
            triangleFaces.push_back(face);
        }
    }
    std::vector<zrf::Vector3<float>> positions(result.triangleNodes.size(), zrf::Vector3<float>(0.0f, 0.0f, 0.0f));
    // Vertex i is placed at (i, 0, 0), which has nothing to do with its FEM node. A test that
    // compares written coordinates with the FEM nodes can thus tell which of the two was exported.
    for (size_t i = 0; i < positions.size(); ++i) positions[i] = zrf::Vector3<float>(static_cast<float>(i), 0.0f, 0.0f);

    zrf::ref<XQVizDataIFS> ifs(new XQVizDataIFS);
    ifs->trianglesSourceElementIndices = new zrf::Array<unsigned int>(triangleElements);
    ifs->trianglesSourceElementSurfaceLocalIndices = new zrf::Array<unsigned char>(triangleFaces);
    ifs->trianglesSourceNodeIndices =
        new zrf::Array<unsigned int>(std::vector<unsigned int>(result.triangleNodes.begin(), result.triangleNodes.end()));
    zrf::ref<zrf::Array<unsigned int>> indices(new zrf::Array<unsigned int>(triangles));
    // The second argument is 11 here, the highest vertex index the triangles use: the last face
    // starts at 8 and ends at 8 + 3.
    ifs->setTriangleIndices(indices.p(), positions.size() - 1);
    // Lines and points have vertex arrays of their own, so their indices start again at 0. The
    // source node arrays name FEM nodes per vertex, and the source element arrays hold the element
    // index 10, not the ID.
    ifs->linesIndices = new zrf::Array<unsigned int>(std::vector<unsigned int>{0, 1});
    ifs->linesSourceElementIndices = new zrf::Array<unsigned int>(std::vector<unsigned int>{10});
    ifs->linesSourceNodeIndices = new zrf::Array<unsigned int>(std::vector<unsigned int>{0, 1});
    ifs->pointsIndices = new zrf::Array<unsigned int>(std::vector<unsigned int>{0});
    ifs->pointsSourceElementIndices = new zrf::Array<unsigned int>(std::vector<unsigned int>{10});
    ifs->pointsSourceNodeIndices = new zrf::Array<unsigned int>(std::vector<unsigned int>{4});

    zrf::ref<XQVizDataVertices> vertices(new XQVizDataVertices);
    zrf::ref<zrf::Array<zrf::Vector3<float>>> vertexArray(new zrf::Array<zrf::Vector3<float>>(positions));
    vertices->setTrianglesVertexArray(vertexArray.p());
    vertices->linesVertexArray = new zrf::Array<zrf::Vector3<float>>(
        std::vector<zrf::Vector3<float>>{zrf::Vector3<float>(0.0f, 0.0f, 0.0f), zrf::Vector3<float>(1.0f, 0.0f, 0.0f)});
    vertices->pointsVertexArray =
        new zrf::Array<zrf::Vector3<float>>(std::vector<zrf::Vector3<float>>{zrf::Vector3<float>(1.0f, 1.0f, 0.0f)});

    result.part = std::make_unique<XQPart>();
    result.part->SetDataPart(result.dataPart.p());
    result.part->SetVizDataIFS(ifs.p());
    result.part->SetVizDataVertices(vertices.p());
    return result;
}

} // namespace

// Follows one part through the generator's counts, its index arrays and finally the element
// groups. The two triangles of each shown face come back as one quad, so 6 triangles, a line and a
// point are 5 elements.
TEST(XQFxExportPolygonLinesTest, TrianglesLinesAndPointsComeInOrderWithOffsetNodesAndFaceIndices)
{
    XQFxPolyLinesPart const c = xqfxPolyLinesPart();
    ASSERT_EQ(12u, c.triangleNodes.size());
    PartSurfaceElementGenerator generator(c.part.get());
    ASSERT_EQ(5u, generator.elementCount());
    // Three quads with 4 nodes, a line with 2 and a point with 1 make 12 + 2 + 1 = 15.
    EXPECT_EQ(15u, generator.elementNodeCount());

    XQIntArray elementIndices;
    generator.setElementIndices(&elementIndices);
    EXPECT_EQ((std::vector<int>{10, 10, 10, 10, 10}), xqfxPolyLinesValues(elementIndices));

    // Display vertices: the 12 triangle vertices, then the line's two, then the point.
    XQIntArray nodeIndices;
    generator.setNodeIndices(&nodeIndices);
    std::vector<int> expectedNodes = c.triangleNodes;
    for (int n : {0, 1, 4}) expectedNodes.push_back(n);
    EXPECT_EQ(expectedNodes, xqfxPolyLinesValues(nodeIndices));

    // The hexahedron's faces start at 40: face 2 is 42.
    XQIntArray faceIndices;
    generator.setElementSurfaceIndices(&faceIndices, c.dataPart->GetElements());
    std::vector<int> const faces = xqfxPolyLinesValues(faceIndices);
    ASSERT_EQ(5u, faces.size());
    // Only the three quads' entries are compared; for the line and the point the test fixes that
    // an entry exists, not its value.
    EXPECT_EQ((std::vector<int>{40, 41, 42}), std::vector<int>(faces.begin(), faces.begin() + 3));

    // Line and point element nodes: the hexahedron's local nodes 0, 1 and 2 (FEM nodes 0, 1 and 4) after the
    // tetrahedra's 40.
    XQIntArray elementNodeIndices;
    generator.setElementNodeIndices(&elementNodeIndices);
    std::vector<int> const elementNodes = xqfxPolyLinesValues(elementNodeIndices);
    ASSERT_EQ(15u, elementNodes.size());
    EXPECT_EQ((std::vector<int>{40, 41, 42}), std::vector<int>(elementNodes.begin() + 12, elementNodes.end()));

    XQFxAccess access;
    XQFxDatabase database(&access);
    XQFxElementBlock block(&database, 1);
    ASSERT_TRUE(generator.addElementBlocks(&block));
    ASSERT_EQ(3, block.GetNumElementGroups());
    // The order of the groups is not assumed. Three groups with all three flags set mean that each
    // type occurs exactly once.
    bool seen[3] = {false, false, false};
    for (int g = 0; g < block.GetNumElementGroups(); ++g)
    {
        XQFxElementBlockGroup const* group = block.GetElementGroup(g);
        std::vector<int> const connects = xqfxPolyLinesValues(group->m_connects);
        std::vector<int> const ids = xqfxPolyLinesValues(group->m_ids);
        if (group->m_elementType == XQFEM_QUADS)
        {
            seen[0] = true;
            EXPECT_EQ(3, group->m_numElements);
            // Connectivity refers to the display vertices 0 to 11 and not to FEM nodes, and the
            // fans are joined back in their original vertex order.
            EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), connects);
            EXPECT_EQ((std::vector<int>{42, 42, 42}), ids);
        }
        else if (group->m_elementType == XQFEM_BEAMS)
        {
            seen[1] = true;
            // The line's own indices 0 and 1 are moved up by the 12 triangle vertices.
            EXPECT_EQ((std::vector<int>{12, 13}), connects);
            EXPECT_EQ((std::vector<int>{42}), ids);
        }
        else if (group->m_elementType == XQFEM_POINT)
        {
            seen[2] = true;
            // The point's index 0 follows 12 triangle and 2 line vertices, which gives 14.
            EXPECT_EQ((std::vector<int>{14}), connects);
            EXPECT_EQ((std::vector<int>{42}), ids);
        }
        else
        {
            ADD_FAILURE() << "unexpected element type " << group->m_elementType;
        }
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

// Compares the element face map of a generated part with values worked out from its triangles: the
// start of the element's faces plus the local face. An element whose faces start at 40 gives 42
// for local face 2.
TEST(XQFxExportPolygonLinesTest, DisplayFormFaceMapGivesBlockWideFacesAndMinusOneForUnmatchedFaces)
{
    zrf::ref<XQDatabase> database(new XQDatabase(new XQTestDataInterface));
    database->SetFilename(XQString(L"model.xqf"));
    database->Open(nullptr, nullptr);
    zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator*) {});
    ASSERT_GT(frameSet->GetNumFrames(), 0);
    ASSERT_TRUE(frameSet->GetPartAttributes(0)->GetPartAttributes().SetDrawStyle(XQ_DRAWSTYLE_LINES));
    XQPart* part = frameSet->GetFrame(0)->GetPart(0);
    XQVizDataIFS const* ifs = part->GetVizDataIFS();
    ASSERT_TRUE(ifs && ifs->trianglesSourceElementIndices.p() && ifs->trianglesSourceElementSurfaceLocalIndices.p());
    zrf::Array<unsigned int> const& triElements = *ifs->trianglesSourceElementIndices;
    // A non-const reference into the array the part itself uses, so the change below reaches the
    // exporter.
    zrf::Array<unsigned char>& triFaces = *ifs->trianglesSourceElementSurfaceLocalIndices.p();
    // The first triangle is about to lose its match, so at least one more is needed for the loop
    // to check anything.
    ASSERT_GT(triFaces.size(), 1u);
    triFaces[0] = 200;  // no element has a face 200
    XQDataFEMElements const* elements = part->GetDataPart()->GetElements();

    XQFxExport exporter;
    XQIntArray map;
    // The last argument chooses the form: false maps the display triangles, one entry per
    // triangle, while true maps the outline.
    exporter.GetResultToExportMap(part, XQFEM_RESMAPPING_ELEMENT_FACE, &map, false);
    ASSERT_EQ(static_cast<int>(triFaces.size()), map.GetNumItems());
    EXPECT_EQ(-1, map[0]);
    for (size_t t = 1; t < triFaces.size(); ++t)
    {
        int const e = static_cast<int>(triElements[t]);
        // A negative start would make the expected sum meaningless, so it is ruled out before the
        // comparison.
        ASSERT_GE(elements->GetElementSurfaceStart(e), 0);
        EXPECT_EQ(elements->GetElementSurfaceStart(e) + triFaces[t], map[static_cast<int>(t)]) << t;
    }
}

// Writes nodes and elements of the outline form under block ID 5 and reads them back. The two
// writers must number the used vertices alike, because the connectivity of one is resolved in the
// node list of the other.
TEST(XQFxExportPolygonLinesTest, OutlineFormWritesTheCompactedOutlineMeshThenTheLinesAsBeams)
{
    // Outline edges over the triangle vertices, each set over four distinct vertices: three edges 0-3, 3-7,
    // 7-4, and two edges 0-3, 7-4 (an index count that is no multiple of three).
    for (std::vector<unsigned int> const& outlineVertices :
         {std::vector<unsigned int>{0, 3, 3, 7, 7, 4}, std::vector<unsigned int>{0, 3, 7, 4}})
    {
    // The trace prints 6 or 4, which tells the two edge sets apart in a failure message.
    SCOPED_TRACE(outlineVertices.size());
    // The part is built anew in each pass, so the outline of the first set is not left over in the
    // second.
    XQFxPolyLinesPart const c = xqfxPolyLinesPart();
    zrf::ref<zrf::Array<unsigned int>> outline(new zrf::Array<unsigned int>(outlineVertices));
    // The part gives only const access to its display data. The object was created non-const by
    // the builder, so writing through the cast is well defined.
    const_cast<XQVizDataIFS*>(c.part->GetVizDataIFS())->setOutlineMeshIndices(outline.p());

    XQFxExpTestContainer container;
    ASSERT_TRUE(container.created);
    XQFxExport exporter;
    ASSERT_TRUE(exporter.WritePolygonModelNodes(&container.database, c.part.get(), c.part->GetVizDataVertices(), c.part->GetVizDataIFS(),
                                                5, nullptr, nullptr, true));
    ASSERT_TRUE(exporter.WritePolygonModelElements(&container.database, c.part.get(), 5, true));
    ASSERT_TRUE(container.Close());

    XQFxExpTestParsed read(container.file.p());
    ASSERT_TRUE(read.opened);
    auto* nodeBlock = XQFxExpTestBlock<XQFxNodeBlock>(read.database, XQFX_BLOCK_NODES, 5);
    ASSERT_NE(nullptr, nodeBlock);
    // Of the 12 triangle vertices only the 4 that the edges use are written, followed by the
    // line's 2. The display point has no node here, and the two groups expected below leave no
    // group for it either.
    ASSERT_EQ(6, nodeBlock->GetNumNodes());
    auto* elementBlock = XQFxExpTestBlock<XQFxElementBlock>(read.database, XQFX_BLOCK_ELEMENTS, 5);
    ASSERT_NE(nullptr, elementBlock);
    ASSERT_EQ(2, elementBlock->GetNumElementGroups());
    XQNodes const* femNodes = c.dataPart->GetNodes();
    // Expects a written node at the coordinates of a FEM node, narrowed to float as in the block.
    // Display positions such as (3, 0, 0) for vertex 3 are not what is compared.
    auto expectNodeAt = [&](int written, int femNode) {
        XQVector const& p = femNodes->GetNodeCoordinates(femNode);
        XQVectorFloat const& q = nodeBlock->GetNodes()[written];
        EXPECT_FLOAT_EQ(static_cast<float>(p.x), q.x) << written;
        EXPECT_FLOAT_EQ(static_cast<float>(p.y), q.y) << written;
        EXPECT_FLOAT_EQ(static_cast<float>(p.z), q.z) << written;
    };
    XQFxElementBlockGroup const* outlineGroup = elementBlock->GetElementGroup(0);
    EXPECT_EQ(XQFEM_BEAMS, outlineGroup->m_elementType);
    std::vector<int> const outlineConnects = xqfxPolyLinesValues(outlineGroup->m_connects);
    ASSERT_EQ(outlineVertices.size(), outlineConnects.size());
    for (size_t i = 0; i < outlineVertices.size(); ++i)
    {
        // The order inside the compacted list is left open: an index only has to lie in 0 to 3 and
        // lead to the right position. The range is asserted first because the index is then used
        // to read the node array.
        ASSERT_GE(outlineConnects[i], 0);
        ASSERT_LT(outlineConnects[i], 4);
        expectNodeAt(outlineConnects[i], c.triangleNodes[static_cast<size_t>(outlineVertices[i])]);
    }
    XQFxElementBlockGroup const* lineGroup = elementBlock->GetElementGroup(1);
    EXPECT_EQ(XQFEM_BEAMS, lineGroup->m_elementType);
    // The line's indices 0 and 1 follow the 4 compacted outline nodes, and its ends must lie at
    // FEM nodes 0 and 1.
    EXPECT_EQ((std::vector<int>{4, 5}), xqfxPolyLinesValues(lineGroup->m_connects));
    expectNodeAt(4, 0);
    expectNodeAt(5, 1);
    }
}

// Checks that the index maps drop the same edges as the element writer; otherwise results would be
// attached to the wrong beams after the first dropped edge.
TEST(XQFxExportPolygonLinesTest, OutlineIndexMapsFollowTheCompactedPairsTheElementBlockHolds)
{
    // Edges 0-3 and 7-4 are kept; 3-200 names no triangle vertex and the trailing 5 is no pair.
    XQFxPolyLinesPart const c = xqfxPolyLinesPart();
    // Taken in pairs these are 0-3, 3-200 and 7-4 with a single 5 left. There are only 12 triangle
    // vertices, so 200 is out of range, and two edges remain.
    zrf::ref<zrf::Array<unsigned int>> outline(new zrf::Array<unsigned int>(std::vector<unsigned int>{0, 3, 3, 200, 7, 4, 5}));
    const_cast<XQVizDataIFS*>(c.part->GetVizDataIFS())->setOutlineMeshIndices(outline.p());
    auto triangleNode = [&c](size_t vertex) { return c.triangleNodes[vertex]; };

    XQFxExpTestContainer container;
    ASSERT_TRUE(container.created);
    XQFxExport exporter;
    ASSERT_TRUE(exporter.WritePolygonModelElements(&container.database, c.part.get(), 5, true));
    ASSERT_TRUE(container.Close());
    XQFxExpTestParsed read(container.file.p());
    ASSERT_TRUE(read.opened);
    auto* elementBlock = XQFxExpTestBlock<XQFxElementBlock>(read.database, XQFX_BLOCK_ELEMENTS, 5);
    ASSERT_NE(nullptr, elementBlock);
    ASSERT_EQ(2, elementBlock->GetNumElementGroups());
    int const beams = elementBlock->GetElementGroup(0)->m_numElements + elementBlock->GetElementGroup(1)->m_numElements;
    // Two kept outline edges and one display line.
    ASSERT_EQ(3, beams);

    // One entry per beam (its first node), and one per beam end: the outline's pairs, then the display line.
    XQIntArray map;
    // For the element mapping the entries are FEM node indices, not element indices: the first
    // ends of 0-3, 7-4 and the line.
    exporter.GetResultToExportMap(c.part.get(), XQFEM_RESMAPPING_ELEMENT, &map, true);
    EXPECT_EQ((std::vector<int>{triangleNode(0), triangleNode(7), 0}), xqfxPolyLinesValues(map));
    // The same array is passed again with three entries in it. Exactly six are expected, so the
    // call has to replace the content and not append to it.
    exporter.GetResultToExportMap(c.part.get(), XQFEM_RESMAPPING_ELEMENT_NODES, &map, true);
    EXPECT_EQ((std::vector<int>{triangleNode(0), triangleNode(3), triangleNode(7), triangleNode(4), 0, 1}), xqfxPolyLinesValues(map));
}

// Adds a line and a point to a generated part and writes it in the display form. Here the
// triangles stay triangles, one element per display triangle, and are not joined to quads as in
// the generator test.
TEST(XQFxExportPolygonLinesTest, DisplayFormWithElementIdsGivesTriangleBeamAndPointGroupsThatAllCarryIds)
{
    zrf::ref<XQDatabase> database(new XQDatabase(new XQTestDataInterface));
    database->SetFilename(XQString(L"model.xqf"));
    database->Open(nullptr, nullptr);
    zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator*) {});
    ASSERT_GT(frameSet->GetNumFrames(), 0);
    ASSERT_TRUE(frameSet->GetPartAttributes(0)->GetPartAttributes().SetDrawStyle(XQ_DRAWSTYLE_LINES));
    XQPart* part = frameSet->GetFrame(0)->GetPart(0);
    XQDataFEMElements const* elements = part->GetDataPart()->GetElements();
    ASSERT_NE(nullptr, elements->GetElementIDArray());
    // The line below refers to element index 1, so the part needs at least two elements.
    ASSERT_GT(elements->GetNumElements(), 1);
    // One display line of element 1 and one display point of element 0 beside the triangles.
    auto* ifs = const_cast<XQVizDataIFS*>(part->GetVizDataIFS());
    auto* vertices = const_cast<XQVizDataVertices*>(part->GetVizDataVertices());
    ASSERT_TRUE(ifs && vertices && ifs->trianglesIndices() && ifs->trianglesSourceElementIndices.p() && vertices->trianglesVertexArray());
    // The line belongs to element 1 and the point to element 0, so swapped source arrays would
    // show in the IDs whenever those two differ.
    ifs->linesIndices = new zrf::Array<unsigned int>(std::vector<unsigned int>{0, 1});
    ifs->linesSourceElementIndices = new zrf::Array<unsigned int>(std::vector<unsigned int>{1});
    ifs->linesSourceNodeIndices = new zrf::Array<unsigned int>(std::vector<unsigned int>{0, 1});
    ifs->pointsIndices = new zrf::Array<unsigned int>(std::vector<unsigned int>{0});
    ifs->pointsSourceElementIndices = new zrf::Array<unsigned int>(std::vector<unsigned int>{0});
    ifs->pointsSourceNodeIndices = new zrf::Array<unsigned int>(std::vector<unsigned int>{2});
    vertices->linesVertexArray = new zrf::Array<zrf::Vector3<float>>(
        std::vector<zrf::Vector3<float>>{zrf::Vector3<float>(0.0f, 0.0f, 0.0f), zrf::Vector3<float>(1.0f, 0.0f, 0.0f)});
    vertices->pointsVertexArray =
        new zrf::Array<zrf::Vector3<float>>(std::vector<zrf::Vector3<float>>{zrf::Vector3<float>(1.0f, 1.0f, 0.0f)});
    ASSERT_TRUE(ifs->hasLines() && ifs->hasPoints());
    size_t const triangleCount = ifs->trianglesIndices()->size() / 3;
    // This count is the offset for what follows the triangles: with 24 triangle vertices the line
    // would use 24 and 25 and the point 26.
    unsigned int const triangleVertices = static_cast<unsigned int>(vertices->trianglesVertexArray()->size());

    XQFxExpTestContainer container;
    ASSERT_TRUE(container.created);
    XQFxExport exporter;
    ASSERT_TRUE(exporter.WritePolygonModelElements(&container.database, part, 5, false));
    ASSERT_TRUE(container.Close());
    XQFxExpTestParsed read(container.file.p());
    ASSERT_TRUE(read.opened);
    auto* block = XQFxExpTestBlock<XQFxElementBlock>(read.database, XQFX_BLOCK_ELEMENTS, 5);
    ASSERT_NE(nullptr, block);
    // Unlike in the generator test, the group order is fixed here: triangles, beams, points.
    ASSERT_EQ(3, block->GetNumElementGroups());

    XQFxElementBlockGroup const* triangles = block->GetElementGroup(0);
    EXPECT_EQ(XQFEM_TRIANGLES, triangles->m_elementType);
    // The size is asserted first, since the loop reads one ID per triangle.
    ASSERT_EQ(static_cast<int>(triangleCount), triangles->m_ids.GetNumItems());
    for (size_t t = 0; t < triangleCount; ++t)
        EXPECT_EQ(elements->GetElementID(static_cast<int>((*ifs->trianglesSourceElementIndices)[t])), triangles->m_ids[static_cast<int>(t)]) << t;

    XQFxElementBlockGroup const* beams = block->GetElementGroup(1);
    EXPECT_EQ(XQFEM_BEAMS, beams->m_elementType);
    // The beam takes the first two indices after the triangle vertices, so the point further down
    // gets the offset plus 2.
    EXPECT_EQ((std::vector<int>{static_cast<int>(triangleVertices), static_cast<int>(triangleVertices + 1)}),
              xqfxPolyLinesValues(beams->m_connects));
    EXPECT_EQ((std::vector<int>{elements->GetElementID(1)}), xqfxPolyLinesValues(beams->m_ids));

    XQFxElementBlockGroup const* points = block->GetElementGroup(2);
    EXPECT_EQ(XQFEM_POINT, points->m_elementType);
    EXPECT_EQ((std::vector<int>{static_cast<int>(triangleVertices + 2)}), xqfxPolyLinesValues(points->m_connects));
    EXPECT_EQ((std::vector<int>{elements->GetElementID(0)}), xqfxPolyLinesValues(points->m_ids));
}

// Writes a node scalar with three values for a mesh of five vertices, where the source index array
// tells which value each vertex takes.
TEST(XQFxExportPolygonLinesTest, SplitDerivedVerticesTakeTheirSourceVertexValues)
{
    XQFeatureExtractionResult r;
    r.m_mapScalarResult = new XQDataPartScalarResult;
    r.m_mapScalarResult->SetResultMapping(XQFEM_RESMAPPING_NODES);
    for (double value : {1.0, 2.0, 3.0}) r.m_mapScalarResult->GetResults()->AddGrow(value);
    // Vertices 3 and 4 are split copies of vertices 1 and 0.
    r.m_splittedVertexSourceIndices = new zrf::Array<unsigned int>(std::vector<unsigned int>{0, 1, 2, 1, 0});

    XQFxExpTestContainer container;
    ASSERT_TRUE(container.created);
    XQFxExport exporter;
    // The values go into block 6 and refer to block 5; both numbers are checked after reading
    // back.
    ASSERT_TRUE(exporter.WriteFeatureExtraction1DResults(&container.database, &r, 6, 5, XQRealRange(0.0, 10.0)));
    ASSERT_TRUE(container.Close());
    XQFxExpTestParsed read(container.file.p());
    ASSERT_TRUE(read.opened);
    auto* values = XQFxExpTestBlock<XQFxResultValuesBlock>(read.database, XQFX_BLOCK_RESULT_VALUES, 6);
    ASSERT_NE(nullptr, values);
    EXPECT_EQ(5, values->GetMapToBlockID());
    ASSERT_NE(nullptr, values->Get1DValues());
    std::vector<float> written;
    // The source doubles are read back as floats. Small whole numbers are exact in both types, so
    // the final comparison can be for equality.
    for (int i = 0; i < values->Get1DValues()->GetNumItems(); ++i) written.push_back((*values->Get1DValues())[i]);
    EXPECT_EQ((std::vector<float>{1.0f, 2.0f, 3.0f, 2.0f, 1.0f}), written);
}
