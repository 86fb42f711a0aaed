/*
 * Checks how elements are turned into triangles, lines and points for drawing. The extractor works
 * on elements it is given by reference and uses their neighbour information to leave out faces
 * between two solids. Its settings stay in force from one call to the next, so the order of the
 * steps within a test matters. Optional output arrays tell which element and face a primitive came
 * from, and null skips them.
 */
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQUbyteArray.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionCylinder.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMSurfaceExtractor.h"
#include "LibUnstructGrid/Fem/XQElementExpansionManager.h"
#include "LibUnstructGrid/Tests/FemTestModels.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

// The array is a flat list of node indices, three per triangle.
size_t NumTriangles(zrf::ref<zrf::Array<unsigned int>> const& triangles)
{
    return triangles->size() / 3;
}

} // namespace

TEST(XQDataFEMSurfaceExtractor, TwoHexahedra)
{
    zrf::ref<XQDataFEMElements> elements = FemTestModels::CreateHexahedronElements(2, 1, 1);
    elements->ComputeNeighbourInformation();
    XQDataFEMSurfaceExtractor extractor(*elements);
    zrf::ref<zrf::Array<unsigned int>> sourceElements = new zrf::Array<unsigned int>;
    zrf::ref<zrf::Array<unsigned int>> sourceSurfaces = new zrf::Array<unsigned int>;
    zrf::ref<zrf::Array<unsigned char>> localSurfaces = new zrf::Array<unsigned char>;
    zrf::ref<zrf::Array<unsigned int>> triangles =
        extractor.generateTriangles(sourceElements.p(), sourceSurfaces.p(), localSurfaces.p());
    // Two cubes have 12 faces; without the two that touch, 10 faces of two triangles remain.
    EXPECT_EQ(NumTriangles(triangles), 20u);
    ASSERT_EQ(sourceElements->size(), 20u);
    ASSERT_EQ(sourceSurfaces->size(), 20u);
    for (size_t t = 0; t < 20; ++t)
    {
        // Surfaces are numbered through the elements in order, six per hexahedron. Face 5 of
        // element 1 is thus 6 * 1 + 5 = 11.
        EXPECT_EQ((*sourceSurfaces)[t], 6 * (*sourceElements)[t] + (*localSurfaces)[t]);
        // The shared faces (3 of element 0, 5 of element 1) are left out.
        EXPECT_NE((*sourceSurfaces)[t], 3u);
        EXPECT_NE((*sourceSurfaces)[t], 11u);
    }

    extractor.setRemoveInnerSurfaces(false);
    // With the inner faces kept, 12 faces give 24 triangles.
    EXPECT_EQ(NumTriangles(extractor.generateTriangles(nullptr, nullptr, nullptr)), 24u);

    extractor.setRemoveInnerSurfaces(true);
    const unsigned char flags[2] = {0, 1};
    // Keeps the elements whose flag, masked with 1, equals 0; that leaves element 0.
    extractor.setElementFlagsFilter(flags, 1, 0);
    triangles = extractor.generateTriangles(sourceElements.p(), nullptr, nullptr);
    // All six faces of element 0 are drawn, including the shared one: its neighbour is filtered
    // out and no longer covers it.
    EXPECT_EQ(NumTriangles(triangles), 12u);
    for (size_t t = 0; t < sourceElements->size(); ++t)
        EXPECT_EQ((*sourceElements)[t], 0u);
}

TEST(XQDataFEMSurfaceExtractor, ComputesNeighboursOnDemand)
{
    zrf::ref<XQDataFEMElements> elements = FemTestModels::CreateHexahedronElements(2, 2, 2);
    // The precondition matters: were the neighbours known already, the test would say nothing
    // about computing them on demand.
    ASSERT_FALSE(elements->IsNeighbourInformationComputed());
    XQDataFEMSurfaceExtractor extractor(*elements);
    // Each of the six sides of the 2x2x2 block shows four faces of two triangles: 6 * 4 * 2 = 48.
    EXPECT_EQ(NumTriangles(extractor.generateTriangles(nullptr, nullptr, nullptr)), 48u);
    EXPECT_TRUE(elements->IsNeighbourInformationComputed());
}

TEST(XQDataFEMSurfaceExtractor, SecondOrderFacesAndMasks)
{
    zrf::ref<XQDataFEMElements> elements = new XQDataFEMElements;
    int nodes[20];
    for (int i = 0; i < 20; ++i)
        nodes[i] = i;
    elements->AddElement(XQFEM_HEXAHEDRONS_20, nodes, 20, -1, -1);
    XQDataFEMSurfaceExtractor extractor(*elements);
    // A face with 8 nodes is split into six triangles, so six faces give 36.
    EXPECT_EQ(NumTriangles(extractor.generateTriangles(nullptr, nullptr, nullptr)), 36u);
    extractor.setUseFirstOrderSurfaces(true);
    zrf::ref<zrf::Array<unsigned int>> triangles = extractor.generateTriangles(nullptr, nullptr, nullptr);
    // First-order faces use the corners alone, two triangles per face. The corners are nodes 0 to
    // 7, hence the bound of 8 below.
    EXPECT_EQ(NumTriangles(triangles), 12u);
    for (size_t i = 0; i < triangles->size(); ++i)
        EXPECT_LT((*triangles)[i], 8u);

    XQUbyteArray masks;
    // One byte per element, one bit per face: bit 0 shows face 0 and the cleared bits hide the
    // others.
    masks.AddGrow(0x01);
    extractor.setElementSurfaceVisibilityMasks(masks);
    zrf::ref<zrf::Array<unsigned char>> local = new zrf::Array<unsigned char>;
    EXPECT_EQ(NumTriangles(extractor.generateTriangles(nullptr, nullptr, local.p())), 2u);
    ASSERT_EQ(local->size(), 2u);
    EXPECT_EQ((*local)[0], 0);
    EXPECT_TRUE(extractor.elementSurfaceVisible(0, 0));
    EXPECT_FALSE(extractor.elementSurfaceVisible(0, 1));
    // A hexahedron has no face 9; a face number out of range counts as hidden.
    EXPECT_FALSE(extractor.elementSurfaceVisible(0, 9));
    // An empty array switches the masks off. First-order faces are still set, so the count is 12
    // and not 36.
    extractor.setElementSurfaceVisibilityMasks(XQUbyteArray());
    EXPECT_EQ(NumTriangles(extractor.generateTriangles(nullptr, nullptr, nullptr)), 12u);
}

TEST(XQDataFEMSurfaceExtractor, ShellsLinesAndPoints)
{
    zrf::ref<XQDataFEMElements> elements = new XQDataFEMElements;
    const int quad[4] = {0, 1, 2, 3};
    const int beam3[3] = {4, 5, 6};
    const int beam[2] = {7, 8};
    const int point[1] = {9};
    elements->AddElement(XQFEM_SHELL, quad, 4, -1, -1);
    // A second shell on the same four nodes. Shells do not hide each other as solids do, so both
    // are drawn with two triangles each.
    elements->AddElement(XQFEM_SHELL, quad, 4, -1, -1);
    elements->AddElement(XQFEM_BEAMS_3, beam3, 3, -1, -1);
    elements->AddElement(XQFEM_BEAMS, beam, 2, -1, -1);
    elements->AddElement(XQFEM_POINT, point, 1, -1, -1);
    elements->ComputeNeighbourInformation();
    XQDataFEMSurfaceExtractor extractor(*elements);
    EXPECT_EQ(NumTriangles(extractor.generateTriangles(nullptr, nullptr, nullptr)), 4u);

    zrf::ref<zrf::Array<unsigned int>> sourceElements = new zrf::Array<unsigned int>;
    zrf::ref<zrf::Array<unsigned int>> lines = extractor.generateLines(sourceElements.p());
    // The three-node beam becomes the segments 4-5 and 5-6, the other beam 7-8: three segments,
    // six indices.
    ASSERT_EQ(lines->size(), 6u);
    EXPECT_EQ((*lines)[2], 5u);
    EXPECT_EQ((*lines)[3], 6u);
    ASSERT_EQ(sourceElements->size(), 3u);
    // There is one source entry per segment, so element 2 appears twice, followed by element 3.
    EXPECT_EQ((*sourceElements)[1], 2u);
    EXPECT_EQ((*sourceElements)[2], 3u);

    zrf::ref<zrf::Array<unsigned int>> points = extractor.generatePoints(sourceElements.p());
    ASSERT_EQ(points->size(), 1u);
    EXPECT_EQ((*points)[0], 9u);
    // The array passed in is refilled, not appended to: entry 0 now names the point element.
    EXPECT_EQ((*sourceElements)[0], 4u);

    // A beam with a cross-section is drawn as a solid elsewhere.
    auto* manager = new XQElementExpansionManager(false, 0);
    manager->SetNumItems(elements->GetNumElements(), true);
    // Element 3 is the two-node beam. Once it is mapped to a cross-section its segment drops out,
    // and the two segments of element 2 leave four indices.
    manager->SetMapping(3, manager->AddExpansion(new XQBeamCrossSectionCylinder));
    elements->SetExpansionManager(manager);
    EXPECT_EQ(extractor.generateLines(nullptr)->size(), 4u);
}
