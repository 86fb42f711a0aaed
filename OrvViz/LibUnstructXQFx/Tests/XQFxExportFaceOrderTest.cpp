#include "LibUnstructXQFx/XqfxExport/PartSurfaceElementGenerator.h"

#include "LibCore/zrfArray.h"
#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOVizPartBundle.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/FemTestModels.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxElementBlock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A part of one element whose display shows one face as a triangle fan over all its nodes, one display
// vertex per face node (or the given node list when the display holds fewer vertices than the face).
struct XQFxFaceOrderCase
{
    zrf::ref<XQDataFEMPart> dataPart;
    std::unique_ptr<XQPart> part;
};

XQFxFaceOrderCase xqfxFaceOrderPart(zrf::ref<XQDataFEMElements> const& elements, unsigned char face,
                                    std::vector<int> const& shownNodes = {})
{
    XQFxFaceOrderCase result;
    result.dataPart = new XQDataFEMPart;
    result.dataPart->SetNodes(FemTestModels::CreateGridNodes(3, 3, 3).p());
    result.dataPart->SetElements(elements.p());

    std::vector<int> nodes = shownNodes;
    if (nodes.empty())
    {
        XQIntArray surface;
        EXPECT_TRUE(elements->GetElementSurface(0, face, &surface));
        for (int i = 0; i < surface.GetNumItems(); ++i) nodes.push_back(surface[i]);
    }
    std::vector<unsigned int> triangles;
    std::vector<unsigned int> triangleElements;
    std::vector<unsigned char> triangleFaces;
    std::vector<unsigned int> sourceNodes(nodes.begin(), nodes.end());
    std::vector<zrf::Vector3<float>> positions;
    for (size_t i = 0; i < nodes.size(); ++i) positions.push_back(zrf::Vector3<float>(static_cast<float>(i), 0.0f, 0.0f));
    for (size_t i = 1; i + 1 < nodes.size(); ++i)
    {
        for (size_t v : {size_t(0), i, i + 1}) triangles.push_back(static_cast<unsigned int>(v));
        triangleElements.push_back(0);
        triangleFaces.push_back(face);
    }
    zrf::ref<XQVizDataIFS> ifs(new XQVizDataIFS);
    ifs->trianglesSourceElementIndices = new zrf::Array<unsigned int>(triangleElements);
    ifs->trianglesSourceElementSurfaceLocalIndices = new zrf::Array<unsigned char>(triangleFaces);
    ifs->trianglesSourceNodeIndices = new zrf::Array<unsigned int>(sourceNodes);
    zrf::ref<zrf::Array<unsigned int>> indices(new zrf::Array<unsigned int>(triangles));
    ifs->setTriangleIndices(indices.p(), nodes.size() - 1);
    zrf::ref<XQVizDataVertices> vertices(new XQVizDataVertices);
    zrf::ref<zrf::Array<zrf::Vector3<float>>> vertexArray(new zrf::Array<zrf::Vector3<float>>(positions));
    vertices->setTrianglesVertexArray(vertexArray.p());

    result.part = std::make_unique<XQPart>();
    result.part->SetDataPart(result.dataPart.p());
    result.part->SetVizDataIFS(ifs.p());
    result.part->SetVizDataVertices(vertices.p());
    return result;
}

zrf::ref<XQDataFEMElements> xqfxFaceOrderElement(XQFEMElementType type, int nodeCount)
{
    zrf::ref<XQDataFEMElements> elements(new XQDataFEMElements(true, true, false, 0));
    std::vector<int> nodes;
    for (int i = 0; i < nodeCount; ++i) nodes.push_back(i);
    EXPECT_TRUE(elements->AddElement(type, nodes.data(), nodeCount, 7));
    return elements;
}

std::vector<int> xqfxFaceOrderValues(XQIntArray const& values)
{
    std::vector<int> out;
    for (int i = 0; i < values.GetNumItems(); ++i) out.push_back(values[i]);
    return out;
}

// The element the generator makes of the shown face: its type, its element nodes, its display vertices.
struct XQFxFaceOrderResult
{
    XQFEMElementType type = XQFEM_UNKNOWN;
    std::vector<int> elementNodes;
    std::vector<int> connects;
};

XQFxFaceOrderResult xqfxFaceOrderGenerate(XQFxFaceOrderCase const& c)
{
    XQFxFaceOrderResult result;
    PartSurfaceElementGenerator generator(c.part.get());
    EXPECT_EQ(1u, generator.elementCount());
    XQIntArray elementNodes;
    generator.setElementNodeIndices(&elementNodes);
    result.elementNodes = xqfxFaceOrderValues(elementNodes);
    XQFxAccess access;
    XQFxDatabase database(&access);
    XQFxElementBlock block(&database, 1);
    EXPECT_TRUE(generator.addElementBlocks(&block));
    EXPECT_EQ(1, block.GetNumElementGroups());
    if (block.GetNumElementGroups() == 1)
    {
        result.type = block.GetElementGroup(0)->m_elementType;
        result.connects = xqfxFaceOrderValues(block.GetElementGroup(0)->m_connects);
        EXPECT_EQ(7, block.GetElementGroup(0)->m_ids[0]);
    }
    return result;
}

} // namespace

TEST(XQFxExportFaceOrderTest, Hexahedron20FacesStartAtACornerAndListMidsideNodesAfterTheCorners)
{
    zrf::ref<XQDataFEMElements> hexahedron = xqfxFaceOrderElement(XQFEM_HEXAHEDRONS_20, 20);
    XQIntArray surface;
    ASSERT_TRUE(hexahedron->GetElementSurface(0, 0, &surface));
    ASSERT_EQ((std::vector<int>{0, 11, 3, 10, 2, 9, 1, 8}), xqfxFaceOrderValues(surface));

    XQFxFaceOrderResult const face0 = xqfxFaceOrderGenerate(xqfxFaceOrderPart(hexahedron, 0));
    EXPECT_EQ(XQFEM_QUADS_8, face0.type);
    EXPECT_EQ((std::vector<int>{3, 2, 1, 0, 10, 9, 8, 11}), face0.elementNodes);
    // Display vertex k shows surface node k: vertices 2, 4, 6, 0 are the corners 3, 2, 1, 0.
    EXPECT_EQ((std::vector<int>{2, 4, 6, 0, 3, 5, 7, 1}), face0.connects);

    XQFxFaceOrderResult const face1 = xqfxFaceOrderGenerate(xqfxFaceOrderPart(hexahedron, 1));
    EXPECT_EQ(XQFEM_QUADS_8, face1.type);
    EXPECT_EQ((std::vector<int>{4, 5, 6, 7, 12, 13, 14, 15}), face1.elementNodes);
}

TEST(XQFxExportFaceOrderTest, SecondOrderShellFacesListCornersThenMidsideNodes)
{
    XQFxFaceOrderResult const triangle = xqfxFaceOrderGenerate(xqfxFaceOrderPart(xqfxFaceOrderElement(XQFEM_TRIANGLES_6, 6), 0));
    EXPECT_EQ(XQFEM_TRIANGLES_6, triangle.type);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5}), triangle.elementNodes);

    XQFxFaceOrderResult const quad9 = xqfxFaceOrderGenerate(xqfxFaceOrderPart(xqfxFaceOrderElement(XQFEM_QUADS_9, 9), 0));
    EXPECT_EQ(XQFEM_QUADS_8, quad9.type);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}), quad9.elementNodes);
    EXPECT_EQ(8u, quad9.connects.size());
}

TEST(XQFxExportFaceOrderTest, QuadWhoseFourthNodeRepeatsItsThirdKeepsIt)
{
    zrf::ref<XQDataFEMElements> elements(new XQDataFEMElements(true, true, false, 0));
    int const nodes[4] = {0, 1, 2, 2};
    ASSERT_TRUE(elements->AddElement(XQFEM_QUADS, nodes, 4, 7));
    // The display shows the degenerate quad as one triangle over three vertices.
    XQFxFaceOrderResult const quad = xqfxFaceOrderGenerate(xqfxFaceOrderPart(elements, 0, {0, 1, 2}));
    EXPECT_EQ(XQFEM_QUADS, quad.type);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 2}), quad.connects);
    ASSERT_EQ(4u, quad.elementNodes.size());
    EXPECT_EQ(quad.elementNodes[2], quad.elementNodes[3]);
}

TEST(XQFxExportFaceOrderTest, PolyhedronFacesStayPolyhedraUnlessTheyHaveFourNodes)
{
    // A heptagonal prism: two heptagons (faces 0 and 1), then seven quadrilateral sides.
    zrf::ref<XQDataFEMElements> elements(new XQDataFEMElements(true, true, false, 0));
    std::vector<int> nodes;
    for (int i = 0; i < 14; ++i) nodes.push_back(i);
    ASSERT_TRUE(elements->AddElement(XQFEM_POLYHEDRONS, nodes.data(), 14, 7));
    std::vector<unsigned char> localNodes;
    std::vector<unsigned char> faceNodeCounts;
    for (int i = 0; i < 7; ++i) localNodes.push_back(static_cast<unsigned char>(6 - i));
    for (int i = 0; i < 7; ++i) localNodes.push_back(static_cast<unsigned char>(7 + i));
    faceNodeCounts = {7, 7};
    for (int i = 0; i < 7; ++i)
    {
        int const j = (i + 1) % 7;
        for (int n : {i, j, 7 + j, 7 + i}) localNodes.push_back(static_cast<unsigned char>(n));
        faceNodeCounts.push_back(4);
    }
    elements->SetNumPolyhedrons(1);
    elements->SetPolyhedronFaceCounts({9});
    elements->SetElementPolyhedronIndex(0, 0);
    elements->SetPolyhedronFaceLocalNodes(localNodes);
    elements->SetPolyhedronFaceNodeCounts(faceNodeCounts);
    ASSERT_TRUE(elements->ComputeDerivedPolyhedronData());

    XQFxFaceOrderResult const heptagon = xqfxFaceOrderGenerate(xqfxFaceOrderPart(elements, 1));
    EXPECT_EQ(XQFEM_POLYHEDRONS, heptagon.type);
    EXPECT_EQ((std::vector<int>{7, 8, 9, 10, 11, 12, 13}), heptagon.elementNodes);

    XQFxFaceOrderResult const side = xqfxFaceOrderGenerate(xqfxFaceOrderPart(elements, 2));
    EXPECT_EQ(XQFEM_QUADS, side.type);
    EXPECT_EQ((std::vector<int>{0, 1, 8, 7}), side.elementNodes);
}

TEST(XQFxExportFaceOrderTest, TrianglesOfAFaceTheElementLacksReportBothAssertionsAndMakeNoElement)
{
    zrf::Assert::ScopedFailedAction const keepGoing(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    // A hexahedron has faces 0 to 5: triangles said to lie on face 7 find none of their nodes on it.
    XQFxFaceOrderCase const c = xqfxFaceOrderPart(xqfxFaceOrderElement(XQFEM_HEXAHEDRONS, 8), 7, {0, 1, 2});
    PartSurfaceElementGenerator generator(c.part.get());
    EXPECT_EQ(0u, generator.elementCount());
    std::string logged;
    for (zrf::String const& message : capture.messages()) logged += message.toUtf8String() + "\n";
    EXPECT_NE(std::string::npos, logged.find("(localSurfConn0 >= 0) && (localSurfConn1 >= 0) && (localSurfConn2 >= 0)")) << logged;
    EXPECT_NE(std::string::npos, logged.find("numSurfaceConnects >= 3")) << logged;
}
