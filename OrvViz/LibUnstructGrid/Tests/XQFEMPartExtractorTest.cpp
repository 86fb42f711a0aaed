/*
 * Tests cutting planes, iso surfaces and iso volumes of finite element parts, and the resampling
 * of results onto a surface. Most tests build a small block, evaluate a field at its nodes,
 * extract a surface through CutPlane, IsoSurface or IsoVolume, and measure the triangles against
 * areas and volumes known in closed form. Others extract the same surface in two ways (renumbered,
 * in batches, with element flags, with a type per element) and compare the outcome, partly through
 * XQFEMPartExtractor and its raw arrays. Results arrive as raw pointers that the tests put into
 * ResultPtr, and null means that nothing was cut. Neighbour information has to be computed on the
 * elements before faces between elements can be found.
 */
#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQUbyteArray.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructGrid/Derived/XQCutSurfaceResult.h"
#include "LibUnstructGrid/Derived/XQFEMPartExtractor.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Derived/XQIsoSurfaceIntersector.h"
#include "LibUnstructGrid/Derived/XQIsoSurfaceParameters.h"
#include "LibUnstructGrid/Derived/XQIsoVolumeParameters.h"
#include "LibUnstructGrid/Derived/XQPlaneIntersector.h"
#include "LibUnstructGrid/Tests/FemTestModels.h"
#include "LibUnstructGrid/Tests/XQDerivedTestMapper.h"
#include "LibUnstructGrid/Tests/XQExtractionTestModels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>
#include <random>
#include <set>
#include <vector>

using namespace XQExtractionTestModels;
using FemTestModels::GridNode;

namespace {

// h is the edge length of a cell, so nx cells span nx * h: 16 cells of 0.25 make a cube of side 4.
zrf::ref<XQDataFEMPart> MakeHexBlock(int nx, int ny, int nz, double h = 1.0)
{
    return FemTestModels::CreateHexahedronBlockPart(nx, ny, nz, 1, h);
}

zrf::ref<XQDataFEMPart> MakeTetBlock(int nx, int ny, int nz, double h = 1.0)
{
    return FemTestModels::CreateTetrahedronBlockPart(nx, ny, nz, 1, h);
}

} // namespace

namespace {

using ResultPtr = std::unique_ptr<XQFeatureExtractionResult>;

// Result vertices are stored in single precision and widened here. That is why most position
// checks allow 1e-5 or 1e-6, and exact ones are used only for coordinates such as 1.0 that a float
// holds exactly.
XQVector Vertex(XQFeatureExtractionResult const& r, unsigned int i)
{
    zrf::Vec3f const& v = (*r.m_vertices)[i];
    return XQVector(v.x(), v.y(), v.z());
}

// The index array is null, not empty, when a result has no triangles, for instance when only
// shells were cut.
size_t NumTriangles(XQFeatureExtractionResult const& r) { return r.m_triangles.notNull() ? r.m_triangles->size() / 3 : 0; }

// (b - a) x (c - a) of triangle t (twice its area, along its normal).
XQVector TriangleCross(XQFeatureExtractionResult const& r, size_t t)
{
    // Three consecutive indices make a triangle, and their order sets the sign of the result;
    // several tests use that sign to check the orientation.
    const XQVector a = Vertex(r, (*r.m_triangles)[3 * t]);
    const XQVector b = Vertex(r, (*r.m_triangles)[3 * t + 1]);
    const XQVector c = Vertex(r, (*r.m_triangles)[3 * t + 2]);
    return (b - a).Cross(c - a);
}

double TotalArea(XQFeatureExtractionResult const& r)
{
    double area = 0.0;
    for (size_t t = 0; t < NumTriangles(r); ++t) {
        area += 0.5 * TriangleCross(r, t).Length();
    }
    return area;
}

// Volume enclosed by a closed, outward-oriented triangle mesh (divergence theorem).
double EnclosedVolume(XQFeatureExtractionResult const& r)
{
    // Sums signed tetrahedra from the origin to each triangle. For the unit cube the three faces
    // through the origin add nothing and the other three add 1/3 each. The value means something
    // only when the mesh is closed and wound one way.
    double volume = 0.0;
    for (size_t t = 0; t < NumTriangles(r); ++t) {
        const XQVector a = Vertex(r, (*r.m_triangles)[3 * t]);
        volume += a.Dot(TriangleCross(r, t)) / 6.0;
    }
    return volume;
}

// Sum of the area-weighted normals; zero for a closed surface.
XQVector NormalSum(XQFeatureExtractionResult const& r)
{
    // A hole or a flipped triangle leaves its own area vector in the sum, so this catches faults
    // that an area total would miss. Taken with the volume it tells whether a boundary is closed.
    XQVector sum;
    for (size_t t = 0; t < NumTriangles(r); ++t) {
        sum += 0.5 * TriangleCross(r, t);
    }
    return sum;
}

// Cuts with the part's own nodes, without element flags or vectors. The caller owns the returned
// object, which is null when the plane misses the part.
XQFeatureExtractionResult* CutPlane(XQDataFEMPart const& part, XQVector const& pos, XQVector const& normal,
                                    XQFEMResultMappingType scalarMapping = XQFEM_RESMAPPING_NODES,
                                    XQRealArray const* scalars = nullptr)
{
    XQCutPlaneParameters params;
    params.SetPos(pos);
    params.SetNormal(normal);
    return part.ComputeCutPlane(params, scalarMapping, XQFEM_RESMAPPING_NODES, *part.GetNodes(), nullptr,
                                                    scalars, nullptr, XQFEM_RESMAPPING_NODES, nullptr);
}

XQFeatureExtractionResult* IsoSurface(XQDataFEMPart const& part, XQRealArray const& iso, double level,
                                      XQRealArray const* mapped = nullptr, XQRealArray const* contour = nullptr,
                                      XQFEMResultMappingType isoMapping = XQFEM_RESMAPPING_NODES)
{
    XQIsoSurfaceParameters params;
    // The ids decide what is mapped. Without a separate array the mapped id equals the iso id, and
    // the iso values stand in for the mapped ones; with an array the id must differ, or the array
    // would be named as the iso scalar.
    params.SetIsoScalarID(XQResultID(1, -1));
    params.SetMapScalarID(mapped ? XQResultID(2, -1) : XQResultID(1, -1));
    params.SetIsoScalarValue(level);
    return part.ComputeIsoSurface(params, isoMapping, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_NODES,
                                                      *part.GetNodes(), &iso, nullptr, mapped, nullptr,
                                                      XQFEM_RESMAPPING_NODES, contour);
}

// No scalar ids are set here, so a call without mapped values gives a result that has no mapped
// scalar at all.
XQFeatureExtractionResult* IsoVolume(XQDataFEMPart const& part, XQRealArray const& iso, double min, double max,
                                     XQFEMResultMappingType isoMapping = XQFEM_RESMAPPING_NODES,
                                     XQFEMResultMappingType scalarMapping = XQFEM_RESMAPPING_NODES,
                                     XQRealArray const* mapped = nullptr)
{
    XQIsoVolumeParameters params;
    params.SetMinIsoScalarValue(min);
    params.SetMaxIsoScalarValue(max);
    return part.ComputeIsoVolume(params, isoMapping, scalarMapping, XQFEM_RESMAPPING_NODES,
                                                     *part.GetNodes(), &iso, nullptr, mapped, nullptr);
}

// Area of the section of the cube [0, a]^3 by the plane x + y + z = c.
double CubeSectionArea(double a, double c)
{
    // Starts from the triangle the plane cuts off the positive octant, removes the three corners
    // that stick out past x, y or z = a, and adds back what was removed twice. For a = 1 and c =
    // 1.5 this is 2.25 - 3 * 0.25 = 1.5, times sqrt(3) / 2, about 1.299. The clamp in sq switches
    // off terms that do not apply yet.
    auto sq = [](double x) { return x > 0.0 ? x * x : 0.0; };
    return std::sqrt(3.0) / 2.0 * (sq(c) - 3.0 * sq(c - a) + 3.0 * sq(c - 2.0 * a) - sq(c - 3.0 * a));
}

// Volume of the part of the cube [0, a]^3 where x + y + z <= c.
double CubeVolumeBelow(double a, double c)
{
    // The same inclusion and exclusion with cubes in place of squares: for a = 1 and c = 1.5,
    // (3.375 - 3 * 0.125) / 6 = 0.5, half of the cube.
    auto cube = [](double x) { return x > 0.0 ? x * x * x : 0.0; };
    return (cube(c) - 3.0 * cube(c - a) + 3.0 * cube(c - 2.0 * a) - cube(c - 3.0 * a)) / 6.0;
}

// A linear field whose level sets are the planes x + y + z = c. Interpolation along edges
// reproduces it, so its surfaces can be compared with the two formulas above.
double Sum(XQVector const& p) { return p.x + p.y + p.z; }

} // namespace

TEST(XQFEMPartExtractorTest, HexahedronCutOnItsDiagonalPlaneGivesAHexagonOfFourTriangles)
{
    zrf::ref<XQDataFEMPart> hex = MakeSingleElement(XQFEM_HEXAHEDRONS);
    const XQRealArray x = NodeField(*hex, [](XQVector const& p) { return p.x; });
    ResultPtr r(CutPlane(*hex, XQVector(0.5, 0.5, 0.5), XQVector(1, 1, 1), XQFEM_RESMAPPING_NODES, &x));
    ASSERT_TRUE(r);
    // The plane crosses six of the twelve edges, each in its middle, and a hexagon splits into 6 -
    // 2 = 4 triangles.
    EXPECT_EQ(6u, r->m_vertices->size());
    ASSERT_EQ(4u, NumTriangles(*r));
    EXPECT_TRUE(r->m_lines.isNull());
    for (size_t t = 0; t < 4; ++t) {
        // The triangles face the way of the plane's normal, whatever the order of the element's
        // edges.
        EXPECT_GT(TriangleCross(*r, t).Dot(XQVector(1, 1, 1)), 0.0);
        EXPECT_EQ(0u, (*r->m_triangleSourceElements)[t]);
    }
    // A regular hexagon with side sqrt(0.5) has the area 3 * sqrt(3) / 2 * 0.5. CubeSectionArea(1,
    // 1.5) gives the same number.
    EXPECT_NEAR(3.0 * std::sqrt(3.0) / 4.0, TotalArea(*r), 1e-6);
    EXPECT_EQ(1, r->m_partInstanceID.GetPartID());
    EXPECT_EQ(-1, r->m_partInstanceID.GetGeometryID());

    // Per-node values follow the vertices.
    ASSERT_NE(nullptr, r->m_mapScalarResult);
    ASSERT_EQ(6, r->m_mapScalarResult->GetNumResults());
    for (unsigned int i = 0; i < 6; ++i) {
        EXPECT_NEAR(Vertex(*r, i).x, r->m_mapScalarResult->GetValue(static_cast<int>(i)), 1e-6);
    }

    // Per-element values give one per triangle, per-element-node values three per triangle.
    XQRealArray perElement;
    perElement.AddGrow(7.0);
    ResultPtr byElement(CutPlane(*hex, XQVector(0.5, 0.5, 0.5), XQVector(1, 1, 1), XQFEM_RESMAPPING_ELEMENT, &perElement));
    // One element value becomes four values, one for each triangle made from that element.
    ASSERT_EQ(4, byElement->m_mapScalarResult->GetNumResults());
    EXPECT_EQ(7.0, byElement->m_mapScalarResult->GetValue(3));
    ASSERT_NE(nullptr, byElement->m_mapScalarResult->GetNodeAverageResults());
    // Index 5 is the last of the six vertices, so the averages are kept per vertex even though the
    // values themselves are per triangle.
    EXPECT_EQ(7.0, byElement->m_mapScalarResult->GetNodeAverageValue(5));
    // With a single element the eight node values can double as eight corner values. Three values
    // for each of four triangles give 12, as corners are not shared in this mapping.
    ResultPtr byCorner(CutPlane(*hex, XQVector(0.5, 0.5, 0.5), XQVector(1, 1, 1), XQFEM_RESMAPPING_ELEMENT_NODES, &x));
    EXPECT_EQ(12, byCorner->m_mapScalarResult->GetNumResults());
}

TEST(XQFEMPartExtractorTest, IsoSurfaceOfALinearFieldLiesOnTheLevelWithThePlaneArea)
{
    // The nodes of the block have whole-number sums, so this level passes through none of them. It
    // lies between 3 and 6, where the section is a hexagon: sqrt(3) / 2 * (17.64 - 3 * 1.44),
    // about 11.54.
    const double level = 4.2;
    for (bool tets : {false, true}) {
        zrf::ref<XQDataFEMPart> block = tets ? MakeTetBlock(3, 3, 3) : MakeHexBlock(3, 3, 3);
        const XQRealArray f = NodeField(*block, Sum);
        // The iso field is also given as contour values, so that both the mapped and the contour
        // results can be checked against the level.
        ResultPtr r(IsoSurface(*block, f, level, nullptr, &f));
        ASSERT_TRUE(r);
        EXPECT_NEAR(CubeSectionArea(3.0, level), TotalArea(*r), 1e-4) << tets;
        for (unsigned int i = 0; i < r->m_vertices->size(); ++i) {
            EXPECT_NEAR(level, Sum(Vertex(*r, i)), 1e-5);
        }
        for (size_t t = 0; t < NumTriangles(*r); ++t) {
            EXPECT_GT(TriangleCross(*r, t).Dot(XQVector(1, 1, 1)), 0.0); // towards higher values
        }
        // Without a mapped scalar the iso scalar is mapped: exactly the level everywhere.
        ASSERT_NE(nullptr, r->m_mapScalarResult);
        EXPECT_EQ(static_cast<int>(r->m_vertices->size()), r->m_mapScalarResult->GetNumResults());
        for (int i = 0; i < r->m_mapScalarResult->GetNumResults(); ++i) {
            // An exact comparison: the level itself is stored, not a value interpolated along the
            // edge, which could be off by rounding.
            EXPECT_EQ(level, r->m_mapScalarResult->GetValue(i));
            EXPECT_EQ(level, r->m_contourLinesScalarResult->GetValue(i));
        }
        EXPECT_TRUE(r->m_mapScalarResultAllEqual);

        // A separate mapped scalar is interpolated linearly along the cut edges.
        const XQRealArray g = NodeField(*block, [](XQVector const& p) { return 2.0 * p.x - p.y; });
        ResultPtr mapped(IsoSurface(*block, f, level, &g));
        ASSERT_TRUE(mapped);
        // The second field varies over the plane, so the flag for a constant result must not be
        // set.
        EXPECT_FALSE(mapped->m_mapScalarResultAllEqual);
        for (unsigned int i = 0; i < mapped->m_vertices->size(); ++i) {
            const XQVector p = Vertex(*mapped, i);
            // The field is linear, so its value at a cut point is also given by the point's
            // coordinates, apart from the rounding of the stored floats.
            EXPECT_NEAR(2.0 * p.x - p.y, mapped->m_mapScalarResult->GetValue(static_cast<int>(i)), 1e-5);
        }
    }
}

TEST(XQFEMPartExtractorTest, PlaneThroughANodeLayerCutsAtTheNodes)
{
    zrf::ref<XQDataFEMPart> block = MakeHexBlock(2, 2, 2);
    // The layer z = 1 is the face between the lower and the upper four hexahedra. Each of its four
    // squares must appear once, not once from either side: 9 nodes and 4 * 2 triangles.
    ResultPtr r(CutPlane(*block, XQVector(0, 0, 1), XQVector(0, 0, 1)));
    ASSERT_TRUE(r);
    EXPECT_EQ(9u, r->m_vertices->size());
    EXPECT_EQ(8u, NumTriangles(*r));
    for (unsigned int i = 0; i < 9; ++i) {
        const XQVector p = Vertex(*r, i);
        // Exact values show that the vertices were taken at the nodes and not computed from a
        // ratio close to 0 or 1.
        EXPECT_EQ(1.0, p.z);
        EXPECT_EQ(std::round(p.x), p.x);
        EXPECT_EQ(std::round(p.y), p.y);
    }
    EXPECT_NEAR(4.0, TotalArea(*r), 1e-9);

    // A plane through edge midpoints: neighbouring hexahedra run the shared edges in opposite directions,
    // yet every cut point is one vertex.
    zrf::ref<XQDataFEMPart> cube = MakeHexBlock(3, 3, 3);
    ResultPtr middle(CutPlane(*cube, XQVector(1.5, 0, 0), XQVector(1, 0, 0)));
    ASSERT_TRUE(middle);
    // The plane crosses the 4 * 4 edges that run along x, giving 16 vertices, and 3 * 3 hexahedra,
    // giving nine squares of two triangles.
    EXPECT_EQ(16u, middle->m_vertices->size());
    EXPECT_EQ(18u, NumTriangles(*middle));
}

// The part with its nodes (and the values of field, which move with them) and its elements in shuffled order.
struct RenumberedPart
{
    zrf::ref<XQDataFEMPart> part;
    XQRealArray field;
};

// Builds a part of the same shape whose node and element numbers no longer follow the position in
// space. The seed is fixed so that a failure can be repeated.
RenumberedPart Renumbered(XQDataFEMPart const& block, XQRealArray const& field, unsigned seed)
{
    XQVectorArray const& coordinates = *block.GetNodes()->GetNodeArray();
    XQDataFEMElements const& elements = *block.GetElements();
    const int numNodes = coordinates.GetNumItems();
    std::vector<int> nodeOrder(static_cast<size_t>(numNodes));
    std::vector<int> elementOrder(static_cast<size_t>(elements.GetNumElements()));
    std::iota(nodeOrder.begin(), nodeOrder.end(), 0);
    std::iota(elementOrder.begin(), elementOrder.end(), 0);
    std::mt19937 random(seed);
    std::shuffle(nodeOrder.begin(), nodeOrder.end(), random);
    std::shuffle(elementOrder.begin(), elementOrder.end(), random);
    std::vector<int> newNode(static_cast<size_t>(numNodes));
    std::vector<XQVector> positions(static_cast<size_t>(numNodes));
    RenumberedPart out;
    out.field.Alloc(numNodes, -1, true);
    // nodeOrder leads from new to old numbers and newNode back again. With nodeOrder {2, 0, 1}
    // node 2 becomes node 0, so newNode[2] = 0. The coordinates and the field value move with the
    // node.
    for (int p = 0; p < numNodes; ++p) {
        const int old = nodeOrder[static_cast<size_t>(p)];
        newNode[static_cast<size_t>(old)] = p;
        positions[static_cast<size_t>(p)] = coordinates[old];
        out.field[p] = field[old];
    }
    std::vector<std::vector<int>> connectivity;
    for (int old : elementOrder) {
        int const* nodes = elements.GetElementNodes(old);
        std::vector<int> corners(nodes, nodes + elements.GetNumElementNodes(old));
        for (int& node : corners) {
            // Only the numbers change; the order of the corners within the element stays, so its
            // shape and orientation do too.
            node = newNode[static_cast<size_t>(node)];
        }
        connectivity.push_back(corners);
    }
    // The type of element 0 is used for the whole part, so this works only for blocks of a single
    // type.
    out.part = MakePart(positions, {elements.GetElementType(0)}, connectivity);
    return out;
}

// Each triangle as its corners' positions and mapped values (to 1e-5: a vertex shared by elements on either side
// is placed by the first of them, and both run the edge from their own end), corners rotated to start at the
// least, sorted: the surface whatever order its triangles and vertices come in.
std::vector<std::vector<double>> TriangleSet(XQFeatureExtractionResult const& r)
{
    std::vector<std::vector<double>> triangles;
    // Without mapped values each corner gets 0, and the comparison rests on positions alone.
    // Values are read by vertex index, so they have to be mapped per node.
    XQRealArray const* values = r.m_mapScalarResult ? r.m_mapScalarResult->GetResults() : nullptr;
    for (size_t t = 0; t < NumTriangles(r); ++t) {
        std::vector<std::vector<double>> corners;
        for (size_t c = 0; c < 3; ++c) {
            const unsigned int v = (*r.m_triangles)[3 * t + c];
            const XQVector p = Vertex(r, v);
            const double value = values && values->GetNumItems() > 0 ? (*values)[static_cast<int>(v)] : 0.0;
            corners.push_back({std::round(1e5 * p.x), std::round(1e5 * p.y), std::round(1e5 * p.z),
                               std::round(1e5 * value)});
        }
        // Rotating keeps the winding, so a flipped triangle still compares as different; sorting
        // the three corners would hide that.
        std::rotate(corners.begin(), std::min_element(corners.begin(), corners.end()), corners.end());
        std::vector<double> triangle;
        for (auto const& corner : corners) {
            triangle.insert(triangle.end(), corner.begin(), corner.end());
        }
        triangles.push_back(triangle);
    }
    std::sort(triangles.begin(), triangles.end());
    return triangles;
}

TEST(XQFEMPartExtractorTest, ScatteredNumberingGivesTheSameSurfaces)
{
    // Blocks large enough for the element pass to take its path for nodes numbered in no spatial order, the
    // last with more elements than it lists in one go.
    zrf::ref<XQDataFEMPart> blocks[] = {MakeTetBlock(16, 16, 16, 0.25), MakeHexBlock(16, 16, 16, 0.25),
                                        MakeHexBlock(52, 52, 52, 4.0 / 52.0)};
    for (zrf::ref<XQDataFEMPart> const& block : blocks) {
        // A curved field, so the surface passes through the elements in many different ways
        // instead of along one plane.
        const XQRealArray f = NodeField(*block, [](XQVector const& p) {
            return std::sin(1.3 * p.x) * std::cos(0.9 * p.y) + 0.4 * p.z;
        });
        const RenumberedPart scattered = Renumbered(*block, f, 7);
        ResultPtr isoInOrder(IsoSurface(*block, f, 0.9));
        ResultPtr isoScattered(IsoSurface(*scattered.part, scattered.field, 0.9));
        // An oblique plane, and one through a layer of nodes.
        ResultPtr cutInOrder(CutPlane(*block, XQVector(2.1, 1.9, 2.0), XQVector(1, 2, 3), XQFEM_RESMAPPING_NODES, &f));
        ResultPtr cutScattered(CutPlane(*scattered.part, XQVector(2.1, 1.9, 2.0), XQVector(1, 2, 3),
                                        XQFEM_RESMAPPING_NODES, &scattered.field));
        // This plane is x + y + z = 6. It passes through nodes in all three blocks: 6 is 24 steps
        // of 0.25, and 78 steps of 4 / 52.
        ResultPtr layerInOrder(CutPlane(*block, XQVector(2, 2, 2), XQVector(1, 1, 1), XQFEM_RESMAPPING_NODES, &f));
        ResultPtr layerScattered(CutPlane(*scattered.part, XQVector(2, 2, 2), XQVector(1, 1, 1),
                                          XQFEM_RESMAPPING_NODES, &scattered.field));
        std::pair<ResultPtr const*, ResultPtr const*> const pairs[] = {
            {&isoInOrder, &isoScattered}, {&cutInOrder, &cutScattered}, {&layerInOrder, &layerScattered}};
        for (auto const& pair : pairs) {
            ASSERT_TRUE(*pair.first && *pair.second);
            XQFeatureExtractionResult const& inOrder = **pair.first;
            XQFeatureExtractionResult const& renumbered = **pair.second;
            // Makes sure that a real surface is compared, as two empty results would also be
            // equal.
            EXPECT_GT(NumTriangles(inOrder), 300u);
            EXPECT_EQ(inOrder.m_vertices->size(), renumbered.m_vertices->size());
            // Compared inside EXPECT_TRUE so that a failure does not print thousands of
            // coordinates.
            EXPECT_TRUE(TriangleSet(inOrder) == TriangleSet(renumbered));
        }
    }
}

// The arrays FindIntersectionsAndGenSurf fills.
struct SurfaceArrays
{
    XQVectorArray vertices;
    // Indices into vertices for all polygons, one polygon after another; sizes tells where each
    // one ends.
    XQIntArray connectivity;
    XQUbyteArray sizes;
    // The index in the part of the element that each polygon came from, one entry per polygon.
    XQIntArray sources;
    // This and the next two arrays stay empty when null is passed for them, which the comparison
    // then treats as equal.
    XQRealArray scalars;
    XQVectorArray vectors;
    XQRealArray contour;
};

// On nodes numbered in no spatial order the candidates are cut by a copy of the intersector that holds only
// their nodes; the element pass that element flags select reads the part's own arrays. Both give the same
// polygons, vertices and values, bit for bit: per-node values gathered, element-node values read in place, the
// level itself where the mapped or contour values are the iso values. Elements naming nodes that do not exist
// give nothing either way.
TEST(XQFEMPartExtractorTest, GatheredNodesAreCutAsTheElementPassCutsThem)
{
    for (const bool tetrahedra : {true, false}) {
        zrf::ref<XQDataFEMPart> block = tetrahedra ? MakeTetBlock(16, 16, 16, 0.25) : MakeHexBlock(16, 16, 16, 0.25);
        const XQRealArray blockField = NodeField(*block, [](XQVector const& p) {
            return std::sin(1.3 * p.x) * std::cos(0.9 * p.y) + 0.4 * p.z;
        });
        const RenumberedPart scattered = Renumbered(*block, blockField, 11);
        XQDataFEMElements const& scatteredElements = *scattered.part->GetElements();
        XQVectorArray const& scatteredNodes = *scattered.part->GetNodes()->GetNodeArray();
        const int numNodes = scatteredNodes.GetNumItems();
        std::vector<std::vector<int>> connectivity;
        for (int e = 0; e < scatteredElements.GetNumElements(); ++e) {
            int const* nodes = scatteredElements.GetElementNodes(e);
            connectivity.emplace_back(nodes, nodes + scatteredElements.GetNumElementNodes(e));
            // Behind elements 100 and 2000 a copy is inserted whose second corner names a node
            // past the end or a negative one. The originals stay, so the surface itself is
            // unchanged and only the numbers of later elements shift.
            if (e == 100 || e == 2000) {
                std::vector<int> bad = connectivity.back();
                bad[1] = e == 100 ? numNodes + 3 : -2;
                connectivity.push_back(bad);
            }
        }
        std::vector<XQVector> positions(scatteredNodes.GetData(), scatteredNodes.GetData() + numNodes);
        zrf::ref<XQDataFEMPart> part = MakePart(positions, {scatteredElements.GetElementType(0)}, connectivity);
        XQVectorArray const* coordinates = part->GetNodes()->GetNodeArray();
        XQDataFEMElements const& elements = *part->GetElements();
        const int numElements = elements.GetNumElements();
        XQRealArray const& field = scattered.field;
        // Evaluated on the new part, whose nodes have the order of the scattered one, so it can be
        // used together with field.
        const XQRealArray other = NodeField(*part, [](XQVector const& p) { return p.x - 2.0 * p.y; });
        XQVectorArray vectors;
        vectors.Alloc(numNodes, -1, true);
        for (int i = 0; i < numNodes; ++i) {
            vectors[i] = 2.0 * (*coordinates)[i] + XQVector(1.0, 0.0, 0.0);
        }
        XQRealArray cornerValues;
        // The count returned for -1 is used as the total number of corners of all elements, since
        // values per element node need one entry for each.
        const int numCorners = elements.GetNumElementNodes(-1);
        cornerValues.Alloc(numCorners, -1, true);
        for (int i = 0; i < numCorners; ++i) {
            // Each corner gets a value of its own, so reading from a wrong offset changes the
            // result.
            cornerValues[i] = 0.001 * i;
        }
        XQFEMPartExtractor extractor(*part);
        // Flags of 1 with the mask and value 1 select every element. The selection is the same as
        // without flags, but the flags send the extractor down its other path.
        const std::vector<unsigned char> all(static_cast<size_t>(numElements), 1);
        // Runs the extractor once without and once with the flags, and compares all the output
        // arrays. An assertion that fails in here leaves only the lambda, so the next intersector
        // is still tried.
        auto expectSameBothWays = [&](XQSurfaceIntersector const& intersector, char const* what) {
            SurfaceArrays gathered;
            SurfaceArrays inPlace;
            for (SurfaceArrays* o : {&gathered, &inPlace}) {
                ASSERT_TRUE(extractor.FindIntersectionsAndGenSurf(
                    intersector, o == &gathered ? nullptr : all.data(), 1, 1, &o->vertices, &o->connectivity, &o->sizes,
                    &o->sources, intersector.GetMappedScalars() ? &o->scalars : nullptr,
                    intersector.GetMappedVectors() ? &o->vectors : nullptr,
                    intersector.GetContourValues() ? &o->contour : nullptr));
            }
            // At least 200 polygons are demanded, so the equal arrays below are not equal because
            // they are empty.
            EXPECT_GT(gathered.sizes.GetNumItems(), 200) << what;
            EXPECT_TRUE(gathered.vertices == inPlace.vertices) << what;
            EXPECT_TRUE(gathered.connectivity == inPlace.connectivity) << what;
            EXPECT_TRUE(gathered.sizes == inPlace.sizes) << what;
            EXPECT_TRUE(gathered.sources == inPlace.sources) << what;
            EXPECT_TRUE(gathered.scalars == inPlace.scalars) << what;
            EXPECT_TRUE(gathered.vectors == inPlace.vectors) << what;
            EXPECT_TRUE(gathered.contour == inPlace.contour) << what;
        };
        XQIsoSurfaceParameters level;
        level.SetIsoScalarValue(0.9);
        // The same array is given as iso and as mapped values, so the level itself should come
        // out; the contour values are per element node, a different mapping in the same call.
        XQIsoSurfaceIntersector iso(level, &field, &field, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_NODES, &vectors,
                                    XQFEM_RESMAPPING_NODES, &cornerValues, XQFEM_RESMAPPING_ELEMENT_NODES, coordinates,
                                    nullptr);
        iso.SetLevelTolerance(1e-6);
        expectSameBothWays(iso, "isosurface, the iso values mapped");
        // Here the iso array returns as contour values while another field is mapped, so both
        // roles of the iso values are covered.
        XQIsoSurfaceIntersector isoContour(level, &field, &other, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_NODES,
                                           nullptr, XQFEM_RESMAPPING_UNKNOWN, &field, XQFEM_RESMAPPING_NODES,
                                           coordinates, nullptr);
        isoContour.SetLevelTolerance(1e-6);
        expectSameBothWays(isoContour, "isosurface, the iso values as contour values");
        // A plane through a layer of nodes.
        XQCutPlaneParameters plane;
        // x + y + z = 6 runs through a layer of nodes, where many candidates are cut exactly at
        // their corners.
        plane.SetPos(XQVector(2, 2, 2));
        plane.SetNormal(XQVector(1, 1, 1));
        XQPlaneIntersector cut(plane, &other, XQFEM_RESMAPPING_NODES, &cornerValues, XQFEM_RESMAPPING_ELEMENT_NODES,
                               &vectors, XQFEM_RESMAPPING_NODES, coordinates, nullptr);
        cut.SetSideTolerance(4e-6);
        expectSameBothWays(cut, "cutting plane");
    }
}

TEST(XQFEMPartExtractorTest, ResultsDoNotDependOnTheBatchSize)
{
    zrf::ref<XQDataFEMPart> block = MakeHexBlock(12, 12, 12, 0.5);
    // The block has 12^3 = 1728 elements, so the smaller batch sizes below really split the work.
    ASSERT_GT(block->GetElements()->GetNumElements(), 1001);
    const XQRealArray f = NodeField(*block, [](XQVector const& p) {
        return std::sin(p.x) * std::cos(0.7 * p.y) + 0.3 * p.z;
    });
    XQIsoSurfaceParameters params;
    params.SetIsoScalarValue(0.8);
    XQIsoSurfaceIntersector intersector(params, &f, &f, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_NODES, nullptr, XQFEM_RESMAPPING_NODES,
                                        nullptr, XQFEM_RESMAPPING_UNKNOWN, block->GetNodes()->GetNodeArray(), nullptr);
    XQFEMPartExtractor extractor(*block);
    // All elements, and (through the element flags) two of every three.
    const int numElements = block->GetElements()->GetNumElements();
    std::vector<unsigned char> flags(static_cast<size_t>(numElements));
    for (int e = 0; e < numElements; ++e) {
        // Elements 0, 3, 6 and so on are left out, which spreads the gaps over every batch.
        flags[static_cast<size_t>(e)] = e % 3 == 0 ? 0 : 1;
    }
    unsigned char const* const selections[] = {nullptr, flags.data()};
    for (unsigned char const* selection : selections) {
        // The reference run: a batch of 1 << 20 is larger than the block, so all elements are
        // handled in one go.
        SurfaceArrays single;
        ASSERT_TRUE(extractor.FindIntersectionsAndGenSurf(intersector, selection, 1, 1, &single.vertices,
                                                          &single.connectivity, &single.sizes, &single.sources,
                                                          &single.scalars, nullptr, nullptr, 1 << 20));
        ASSERT_GT(single.sizes.GetNumItems(), 100);
        // A batch of 37 does not divide 1728 and leaves 26 elements for the last one; a batch of 1
        // puts every pair of neighbours into different batches, so vertices have to be shared
        // across them.
        for (int batch : {XQFEMPartExtractor::DEFAULT_BATCH_SIZE, 37, 1}) {
            SurfaceArrays o;
            ASSERT_TRUE(extractor.FindIntersectionsAndGenSurf(intersector, selection, 1, 1, &o.vertices,
                                                              &o.connectivity, &o.sizes, &o.sources, &o.scalars,
                                                              nullptr, nullptr, batch));
            EXPECT_TRUE(o.vertices == single.vertices) << batch;
            EXPECT_TRUE(o.connectivity == single.connectivity) << batch;
            EXPECT_TRUE(o.sizes == single.sizes) << batch;
            EXPECT_TRUE(o.sources == single.sources) << batch;
            EXPECT_TRUE(o.scalars == single.scalars) << batch;
        }
        // Shared vertices: far fewer vertices than polygon corners.
        EXPECT_LT(single.vertices.GetNumItems() * 2, single.connectivity.GetNumItems());
        if (selection) {
            for (int k = 0; k < single.sources.GetNumItems(); ++k) {
                // The sources must be numbers within the part. If they were positions in the list
                // of selected elements, multiples of 3 would occur.
                EXPECT_NE(0, single.sources[k] % 3);
            }
        }
    }
}

// The outputs grow as the surface outgrows the first estimate (one polygon per ten elements at most): a
// surface through about every element gives the same vertices and values from an entry point, which turns
// the arrays into a result, as in the arrays FindIntersectionsAndGenSurf fills.
TEST(XQFEMPartExtractorTest, LargeSurfacesOfTheEntryPointsMatchTheCallersArrays)
{
    for (bool tets : {false, true}) {
        SCOPED_TRACE(tets ? "tetrahedra" : "hexahedra");
        zrf::ref<XQDataFEMPart> block = tets ? MakeTetBlock(8, 8, 8) : MakeHexBlock(14, 14, 14);
        const int n = block->GetElements()->GetNumElements();
        // The product of sines changes sign many times across the block, so the surface runs
        // through a large share of the elements.
        const XQRealArray f = NodeField(*block, [](XQVector const& p) {
            return std::sin(2.1 * p.x) * std::sin(2.3 * p.y) * std::sin(1.9 * p.z);
        });
        const XQRealArray g = NodeField(*block, [](XQVector const& p) { return p.x - 2.0 * p.z; });
        ResultPtr r(IsoSurface(*block, f, 0.05, &g));
        ASSERT_TRUE(r);
        // More than n / 2 vertices means the first estimate of one polygon per ten elements was
        // exceeded, which is the case under test.
        ASSERT_GT(static_cast<int>(r->m_vertices->size()), n / 2);

        XQIsoSurfaceParameters params;
        params.SetIsoScalarValue(0.05);
        XQIsoSurfaceIntersector intersector(params, &f, &g, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_NODES, nullptr,
                                            XQFEM_RESMAPPING_NODES, nullptr, XQFEM_RESMAPPING_UNKNOWN,
                                            block->GetNodes()->GetNodeArray(), nullptr);
        // Nodes close to the level have to be classed as they are in the entry point; otherwise
        // the two vertex lists could differ in length.
        intersector.SetLevelTolerance(1e-6);
        XQVectorArray vertices;
        XQIntArray connectivity;
        XQUbyteArray sizes;
        XQIntArray sources;
        XQRealArray scalars;
        ASSERT_TRUE(XQFEMPartExtractor(*block).FindIntersectionsAndGenSurf(
            intersector, nullptr, 0, 0, &vertices, &connectivity, &sizes, &sources, &scalars, nullptr, nullptr));
        ASSERT_EQ(static_cast<int>(r->m_vertices->size()), vertices.GetNumItems());
        ASSERT_EQ(vertices.GetNumItems(), r->m_mapScalarResult->GetNumResults());
        for (int i = 0; i < vertices.GetNumItems(); ++i) {
            zrf::Vec3f const& v = (*r->m_vertices)[static_cast<size_t>(i)];
            // The result holds floats and the arrays hold doubles, so the array value is narrowed
            // first and the comparison can be exact. Mapped values remain doubles on both sides.
            EXPECT_EQ(static_cast<float>(vertices[i].x), v.x()) << i;
            EXPECT_EQ(static_cast<float>(vertices[i].z), v.z()) << i;
            EXPECT_EQ(scalars[i], r->m_mapScalarResult->GetValue(i)) << i;
        }
        // Every corner of the polygons is a triangle corner or was cleaned away: no index past the vertices.
        for (size_t k = 0; k < r->m_triangles->size(); ++k) {
            EXPECT_LT((*r->m_triangles)[k], r->m_vertices->size());
        }
        // The number of distinct source elements equals the number of polygons: no element gives
        // two polygons here, and no polygon loses all its triangles.
        EXPECT_EQ(static_cast<size_t>(sizes.GetNumItems()), std::set<unsigned int>(r->m_triangleSourceElements->ptr(),
            r->m_triangleSourceElements->ptr() + r->m_triangleSourceElements->size()).size());
    }
}

TEST(XQFEMPartExtractorTest, EveryVolumeTypeIsCutWithoutTwistedPolygons)
{
    std::vector<zrf::ref<XQDataFEMPart>> parts = {MakeSingleElement(XQFEM_TETRAHEDRONS),
                                                  MakeSingleElement(XQFEM_PENTAHEDRONS),
                                                  MakeSingleElement(XQFEM_PYRAMIDS),
                                                  MakeSingleElement(XQFEM_HEXAHEDRONS), MakeTetBlock(2, 2, 2, 0.5)};
    int cuts = 0;
    for (size_t p = 0; p < parts.size(); ++p) {
        XQDataFEMPart const& part = *parts[p];
        for (int a = 0; a < 7; ++a) {
            for (int b = 0; b < 5; ++b) {
                // A unit vector from two angles. The seven values of a go round the z axis, and
                // the five values of b tilt from near +z to near -z, so elements are cut from many
                // sides.
                const XQVector normal(std::cos(0.9 * a) * std::sin(0.7 * b + 0.2), std::sin(0.9 * a) * std::sin(0.7 * b + 0.2),
                                      std::cos(0.7 * b + 0.2));
                for (double offset : {0.15, 0.3, 0.45, 0.6}) {
                    ResultPtr r(CutPlane(part, XQVector(offset, 0.35, offset * 0.8), normal));
                    // A plane that misses the part gives null, which is no failure here; the count
                    // at the end makes sure that enough planes did hit.
                    if (!r) {
                        continue;
                    }
                    ++cuts;
                    for (size_t t = 0; t < NumTriangles(*r); ++t) {
                        const XQVector n = TriangleCross(*r, t);
                        // A triangle with almost no area has a direction made of rounding, so its
                        // sign says nothing about twisting.
                        if (n.Length() > 1e-9) {
                            EXPECT_GT(n.Dot(normal), 0.0) << "part " << p << " normal " << a << "," << b;
                        }
                    }
                }
            }
        }
    }
    // There are 5 parts * 7 * 5 normals * 4 offsets = 700 tries, of which more than 400 must cut
    // something.
    EXPECT_GT(cuts, 400);
}

TEST(XQFEMPartExtractorTest, ShellsAreCutIntoLines)
{
    std::vector<std::vector<int>> quads;
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            // The corners run counterclockwise in the plane z = 0, so neighbouring quads run along
            // their common edge in opposite directions.
            quads.push_back({GridNode(3, 3, i, j, 0), GridNode(3, 3, i + 1, j, 0), GridNode(3, 3, i + 1, j + 1, 0),
                             GridNode(3, 3, i, j + 1, 0)});
        }
    }
    zrf::ref<XQDataFEMPart> sheet = MakePart(GridPoints(3, 3, 0, 1.0), {XQFEM_QUADS}, quads);
    XQRealArray perElement;
    for (int e = 0; e < 9; ++e) {
        // The value is the element's own number, so the check at the end can compare each line's
        // value with its source element.
        perElement.AddGrow(e);
    }
    // The plane passes the middle of edges that neighbouring quads run in opposite directions; the cut
    // vertices are still shared.
    ResultPtr r(CutPlane(*sheet, XQVector(1.5, 0, 0), XQVector(1, 0, 0), XQFEM_RESMAPPING_ELEMENT, &perElement));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->m_triangles.isNull());
    ASSERT_TRUE(r->m_lines.notNull());
    // The plane x = 1.5 crosses the middle column of three quads: three lines with two indices
    // each, and four vertices because neighbouring lines share an end.
    EXPECT_EQ(6u, r->m_lines->size());
    EXPECT_EQ(4u, r->m_vertices->size());
    ASSERT_EQ(3, r->m_mapScalarResult->GetNumResults());
    for (int l = 0; l < 3; ++l) {
        EXPECT_EQ(static_cast<double>((*r->m_lineSourceElements)[static_cast<size_t>(l)]),
                  r->m_mapScalarResult->GetValue(l));
    }
}

TEST(XQFEMPartExtractorTest, IsoVolumeBoundaryIsClosedAroundTheAnalyticVolume)
{
    for (bool tets : {false, true}) {
        zrf::ref<XQDataFEMPart> block = tets ? MakeTetBlock(3, 3, 3) : MakeHexBlock(3, 3, 3);
        // Comes before the extraction, as in all the isovolume tests here: the boundary is made
        // partly of outer faces, which are those without a neighbour.
        block->GetElements()->ComputeNeighbourInformation();
        const XQRealArray f = NodeField(*block, Sum);
        ResultPtr r(IsoVolume(*block, f, 2.5, 5.0, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_NODES, &f));
        ASSERT_TRUE(r);
        // The layer between two parallel planes: (125 - 3 * 8) / 6 - 15.625 / 6, about 14.23. It
        // holds only if the cut surfaces and the clipped outer faces are all present and wound
        // outward.
        EXPECT_NEAR(CubeVolumeBelow(3.0, 5.0) - CubeVolumeBelow(3.0, 2.5), EnclosedVolume(*r), 1e-4) << tets;
        EXPECT_LT(NormalSum(*r).Length(), 1e-4) << tets;
        EXPECT_TRUE(r->m_lines.isNull());
        ASSERT_NE(nullptr, r->m_mapScalarResult);
        ASSERT_EQ(static_cast<int>(r->m_vertices->size()), r->m_mapScalarResult->GetNumResults());
        EXPECT_EQ(NumTriangles(*r), r->m_triangleSourceElements->size());
        for (unsigned int i = 0; i < r->m_vertices->size(); ++i) {
            // The mapped field is the iso field, so each value can be worked out from the vertex,
            // on the outer faces as well as on the two cut planes.
            EXPECT_NEAR(Sum(Vertex(*r, i)), r->m_mapScalarResult->GetValue(static_cast<int>(i)), 1e-5);
        }
    }

    // A range containing every value gives the whole outer surface; a range beside all values gives nothing.
    zrf::ref<XQDataFEMPart> block = MakeHexBlock(3, 3, 3);
    block->GetElements()->ComputeNeighbourInformation();
    const XQRealArray f = NodeField(*block, Sum);
    ResultPtr all(IsoVolume(*block, f, -1.0, 100.0));
    ASSERT_TRUE(all);
    // The block has six sides of nine squares, each split into two triangles. Faces between
    // elements must not appear.
    EXPECT_EQ(6u * 9u * 2u, NumTriangles(*all));
    // No mapped values were given and no scalar id was set, so there is no result object, not even
    // an empty one.
    EXPECT_EQ(nullptr, all->m_mapScalarResult);
    EXPECT_NEAR(27.0, EnclosedVolume(*all), 1e-9);
    // The values end at 9, so no element reaches this range. The returned pointer needs no owner,
    // since it is expected to be null.
    EXPECT_EQ(nullptr, IsoVolume(*block, f, 20.0, 30.0));
}

TEST(XQFEMPartExtractorTest, PerElementIsoVolumeIsTheFacesAroundTheElementsInRange)
{
    zrf::ref<XQDataFEMPart> row = MakeHexBlock(4, 1, 1);
    row->GetElements()->ComputeNeighbourInformation();
    XQRealArray perElement;
    // Only elements 1 and 3, with 2.0 and 2.2, are in the range from 1.5 to 2.5. Element 2 with
    // 5.0 keeps them apart, so they share no face.
    for (double v : {1.0, 2.0, 5.0, 2.2}) {
        perElement.AddGrow(v);
    }
    ResultPtr r(IsoVolume(*row, perElement, 1.5, 2.5, XQFEM_RESMAPPING_ELEMENT, XQFEM_RESMAPPING_ELEMENT, &perElement));
    ASSERT_TRUE(r);
    EXPECT_EQ(24u, NumTriangles(*r)); // two separate cubes of six faces
    EXPECT_NEAR(2.0, EnclosedVolume(*r), 1e-9);
    ASSERT_EQ(24, r->m_mapScalarResult->GetNumResults());
    // The first triangle comes from element 1, the lowest one in range, and carries that element's
    // value.
    EXPECT_EQ(2.0, r->m_mapScalarResult->GetValue(0));
}

TEST(XQFEMPartExtractorTest, IsoVolumeDropsLinesTogetherWithTheirValues)
{
    // Two hexahedra and a shell on their front face, cut by both levels; values per element.
    zrf::ref<XQDataFEMPart> block = MakeHexBlock(2, 1, 1);
    XQDataFEMElements* elements = block->GetElements();
    // One long quad on the side y = 0 that spans both hexahedra. It becomes element 2, the third
    // in the list of values below.
    const int shell[4] = {GridNode(2, 1, 0, 0, 0), GridNode(2, 1, 2, 0, 0), GridNode(2, 1, 2, 0, 1),
                          GridNode(2, 1, 0, 0, 1)};
    elements->AddElement(XQFEM_QUADS, shell, 4);
    elements->ComputeNeighbourInformation();
    const XQRealArray x = NodeField(*block, [](XQVector const& p) { return p.x; });
    XQRealArray perElement;
    // Three values for three elements; 30 belongs to the shell and would show up if line values
    // were left among those of the triangles.
    for (double v : {10.0, 20.0, 30.0}) {
        perElement.AddGrow(v);
    }
    ResultPtr r(IsoVolume(*block, x, 0.5, 1.5, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_ELEMENT, &perElement));
    ASSERT_TRUE(r);
    // Both levels cut the shell into lines, but an isovolume reports only its boundary triangles.
    EXPECT_TRUE(r->m_lines.isNull());
    ASSERT_NE(nullptr, r->m_mapScalarResult);
    // Per-element values are counted per triangle. If the lines went but their values stayed, the
    // count would be too high and later values would belong to the wrong triangle.
    EXPECT_EQ(static_cast<int>(NumTriangles(*r)), r->m_mapScalarResult->GetNumResults());
    for (size_t t = 0; t < NumTriangles(*r); ++t) {
        const unsigned int e = (*r->m_triangleSourceElements)[t];
        EXPECT_EQ(perElement[static_cast<int>(e)], r->m_mapScalarResult->GetValue(static_cast<int>(t)));
    }
}

TEST(XQFEMPartExtractorTest, PerElementIsoSurfaceTakesTheFacesBetweenTheSides)
{
    zrf::ref<XQDataFEMPart> row = MakeHexBlock(3, 1, 1);
    XQRealArray perElement;
    for (double v : {1.0, 2.0, 3.0}) {
        perElement.AddGrow(v);
    }
    // Without neighbour information no face separates two elements: an empty result, not null.
    ResultPtr none(IsoSurface(*row, perElement, 1.5, nullptr, nullptr, XQFEM_RESMAPPING_ELEMENT));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->m_triangles.isNull());

    row->GetElements()->ComputeNeighbourInformation();
    ResultPtr r(IsoSurface(*row, perElement, 1.5, nullptr, nullptr, XQFEM_RESMAPPING_ELEMENT));
    ASSERT_TRUE(r);
    // Element 0 is below 1.5 and elements 1 and 2 are above it, so a single face separates the
    // sides: the one at x = 1, split into two triangles.
    ASSERT_EQ(2u, NumTriangles(*r));
    // The face is credited to the element on the lower side.
    EXPECT_EQ(0u, (*r->m_triangleSourceElements)[0]);
    for (unsigned int i = 0; i < 6; ++i) {
        EXPECT_EQ(1.0, Vertex(*r, (*r->m_triangles)[i]).x);
    }
    EXPECT_NEAR(1.0, TotalArea(*r), 1e-12);
    EXPECT_EQ(nullptr, r->m_mapScalarResult);
}

TEST(XQFEMPartExtractorTest, MissingInputGivesNoResult)
{
    zrf::ref<XQDataFEMPart> block = MakeHexBlock(2, 2, 2);
    const XQRealArray f = NodeField(*block, Sum);
    // The plane z = 10 lies above the block, which ends at z = 2.
    EXPECT_EQ(nullptr, CutPlane(*block, XQVector(10, 10, 10), XQVector(0, 0, 1)));
    // The largest nodal sum in the block is 6, so no element reaches the level 100.
    EXPECT_EQ(nullptr, IsoSurface(*block, f, 100.0));
    XQIsoSurfaceParameters params;
    EXPECT_EQ(nullptr, XQFEMPartExtractor(*block).ComputeIsoSurface(params, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_NODES,
                                                                     XQFEM_RESMAPPING_NODES, *block->GetNodes(), nullptr,
                                                                     nullptr, nullptr, nullptr, XQFEM_RESMAPPING_NODES,
                                                                     nullptr));

    // One node and no elements: a valid part with nothing to cut.
    zrf::ref<XQDataFEMPart> empty = MakePart({{0, 0, 0}}, {XQFEM_HEXAHEDRONS}, {});
    EXPECT_EQ(nullptr, CutPlane(*empty, XQVector(0, 0, 0), XQVector(0, 0, 1)));
    XQRealArray one;
    one.AddGrow(1.0);
    // Values per element behave differently from node values: even without elements the result is
    // an object without surface, not null.
    ResultPtr perElement(IsoSurface(*empty, one, 0.5, nullptr, nullptr, XQFEM_RESMAPPING_ELEMENT));
    EXPECT_TRUE(perElement);

    // Elements touching an undefined iso value are not cut.
    XQRealArray partly = f;
    // The centre node belongs to all eight elements, so a single undefined value touches every one
    // of them. Its sum is 3, the level used below.
    partly[GridNode(2, 2, 1, 1, 1)] = XQ_UNDEFINED_REAL;
    ResultPtr holes(IsoSurface(*block, partly, 3.0));
    ResultPtr whole(IsoSurface(*block, f, 3.0));
    ASSERT_TRUE(whole);
    // Accepts no result at all as well as a smaller one; only a surface as large as the full one
    // fails.
    EXPECT_TRUE(!holes || NumTriangles(*holes) < NumTriangles(*whole));
}

TEST(XQFEMPartExtractorTest, ResamplingMatchesNodeValues)
{
    zrf::ref<XQDataFEMPart> block = MakeHexBlock(3, 3, 3);
    // Not linear in x, so only points at nodes can be checked exactly against the field.
    const XQRealArray f = NodeField(*block, [](XQVector const& p) { return p.x * p.x + 3.0 * p.y - p.z; });
    XQDataPartScalarResult perNode;
    perNode.CopyResults(f);
    perNode.SetResultMapping(XQFEM_RESMAPPING_NODES);
    XQDataPartVectorResult perElementVectors;
    perElementVectors.SetResultMapping(XQFEM_RESMAPPING_ELEMENT);
    // One vector for each of the 3^3 = 27 elements, with the element's number as x.
    perElementVectors.SetNumVectors(27);
    for (int e = 0; e < 27; ++e) {
        perElementVectors.SetVector(e, XQVector(e, 0, 0));
    }

    // Surface nodes given in a frame shifted by -1 in x; the matrix places them.
    XQVectorArray* points = new XQVectorArray;
    points->AddGrow(XQVector(0, 1, 2));      // node (1, 1, 2)
    points->AddGrow(XQVector(2, 3, 3));      // node (3, 3, 3), a corner of the block
    // The matrix moves this to (1.2, 0.5, 0.5), which is in the second cell along x, element 1.
    points->AddGrow(XQVector(0.2, 0.5, 0.5)); // inside element 1
    points->AddGrow(XQVector(9, 9, 9));      // outside
    zrf::ref<XQNodes> surface = new XQNodes(points, nullptr, nullptr);
    XQMatrix4 matrix;
    matrix.Translate(XQVector(1, 0, 0));

    XQDataPartScalarResult sampled;
    sampled.CopyResults(XQRealArray());
    sampled.SetNumResults(4);
    // A marker at the point that lies outside the block: sampling must leave the scalar of a point
    // it does not find alone.
    sampled.SetValue(3, 42.0);
    XQDataPartVectorResult sampledVectors;
    XQCutSurfaceResult target;
    target.m_nodes = surface.p();
    // The target only refers to the result objects, which are locals here, so they must outlive
    // its use.
    target.m_scalarResult = &sampled;
    target.m_vectorResult = &sampledVectors;

    // The first pass searches without a tree, the second with one; both have to find the same
    // elements. The tree then stays in place for the calls below.
    for (bool withTree : {false, true}) {
        if (withTree) {
            block->CreateSearchTree(false);
        }
        ASSERT_TRUE(block->ResampleResults(&target, &matrix, &perNode, &perElementVectors, nullptr));
        EXPECT_EQ(f[GridNode(3, 3, 1, 1, 2)], sampled.GetValue(0)) << withTree;
        EXPECT_EQ(f[GridNode(3, 3, 3, 3, 3)], sampled.GetValue(1)) << withTree;
        // Only the sign is checked, because the value between the nodes is interpolated: x * x
        // runs linearly from 1 to 4 and gives 1.6 at x = 1.2, not 1.44.
        EXPECT_GT(sampled.GetValue(2), 0.0);
        EXPECT_EQ(42.0, sampled.GetValue(3));
        // Vectors are sampled by their own mapping: per element the element's vector.
        EXPECT_EQ(XQVector(1, 0, 0), sampledVectors.GetVector(2)) << withTree;
        // Unlike the scalar above, the vector of a point outside is expected to read as undefined.
        EXPECT_TRUE(sampledVectors.GetVector(3).IsUndefined());
    }

    // Per-element values give the element's value; element-node values are not sampled.
    XQDataPartScalarResult perElement;
    XQRealArray values;
    for (int e = 0; e < 27; ++e) {
        values.AddGrow(100.0 + e);
    }
    perElement.CopyResults(values);
    perElement.SetResultMapping(XQFEM_RESMAPPING_ELEMENT);
    ASSERT_TRUE(block->ResampleResults(&target, &matrix, &perElement, nullptr, nullptr));
    // The point is in element 1, whose value is 100 + 1, wherever in the element it lies.
    EXPECT_EQ(101.0, sampled.GetValue(2));
    perElement.SetResultMapping(XQFEM_RESMAPPING_ELEMENT_NODES);
    ASSERT_TRUE(block->ResampleResults(&target, &matrix, &perElement, nullptr, nullptr));
    // The call still succeeds, but the value from the previous call is overwritten with the
    // undefined value, so no stale number remains.
    EXPECT_EQ(XQ_UNDEFINED_REAL, sampled.GetValue(2));

    // Deformed coordinates are searched directly: the block moved by +1 in y.
    XQVectorArray* moved = new XQVectorArray(*block->GetNodes()->GetNodeArray());
    // After the shift the node with grid position (1, 0, 2) is at (1, 1, 2), where the first
    // surface point looks. Using the part's own coordinates would return the value of node (1, 1,
    // 2).
    moved->Offset(0.0, 1.0, 0.0);
    zrf::ref<XQNodes> deformed = new XQNodes(moved, nullptr, nullptr);
    ASSERT_TRUE(block->ResampleResults(&target, &matrix, &perNode, nullptr, deformed.p()));
    EXPECT_EQ(f[GridNode(3, 3, 1, 0, 2)], sampled.GetValue(0));

    // A surface without nodes, or a result object missing, is refused.
    XQCutSurfaceResult incomplete;
    EXPECT_FALSE(block->ResampleResults(&incomplete, nullptr, &perNode, nullptr, nullptr));
}

TEST(XQFEMPartExtractorTest, ElementRangeAppendsUnmergedPolygons)
{
    zrf::ref<XQDataFEMPart> row = MakeHexBlock(3, 1, 1);
    // The field does not depend on x, so each element in the row is cut in the same way.
    const XQRealArray f = NodeField(*row, [](XQVector const& p) { return p.y + p.z; });
    XQIsoSurfaceParameters params;
    params.SetIsoScalarValue(1.0);
    XQIsoSurfaceIntersector intersector(params, &f, nullptr, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_NODES, nullptr,
                                        XQFEM_RESMAPPING_NODES, nullptr, XQFEM_RESMAPPING_UNKNOWN, row->GetNodes()->GetNodeArray(),
                                        nullptr);
    XQFEMPartExtractor extractor(*row);
    XQVectorArray vertices;
    XQIntArray nearest;
    XQIntArray connectivity;
    XQUbyteArray sizes;
    XQIntArray sources;
    int maxCutEdges = -1;
    // The range includes both ends, so 1 and 2 name the last two of the three elements.
    ASSERT_TRUE(extractor.FindIntersectionsAndGenSurfElementRange(intersector, 1, 2, nullptr, 0, 0, &vertices, &nearest,
                                                                  &connectivity, &sizes, &sources, nullptr, nullptr,
                                                                  nullptr, &maxCutEdges));
    // The level y + z = 1 cuts four edges of each element, all at their lower end: a rectangle per element.
    EXPECT_EQ(2, sizes.GetNumItems());
    // Only the corners with y = z = 1 are above the level; a corner exactly at the level counts as
    // not above. The four edges that lead to them are cut.
    EXPECT_EQ(4, sizes[0]);
    // Two polygons of four corners give eight vertices. The two points on the common face appear
    // twice, because merging is left to the caller of this function.
    EXPECT_EQ(8, vertices.GetNumItems());
    EXPECT_EQ(vertices.GetNumItems(), nearest.GetNumItems());
    EXPECT_EQ(1, sources[0]);
    EXPECT_EQ(2, sources[1]);
    EXPECT_EQ(4, maxCutEdges);
    // A range whose first element is past its last is refused.
    EXPECT_FALSE(extractor.FindIntersectionsAndGenSurfElementRange(intersector, 2, 1, nullptr, 0, 0, &vertices,
                                                                   &nearest, &connectivity, &sizes, &sources, nullptr,
                                                                   nullptr, nullptr, &maxCutEdges));
    // Element 3 does not exist in a row of three, so the range is refused as a whole rather than
    // shortened.
    EXPECT_FALSE(extractor.FindIntersectionsAndGenSurfElementRange(intersector, 0, 3, nullptr, 0, 0, &vertices,
                                                                   &nearest, &connectivity, &sizes, &sources, nullptr,
                                                                   nullptr, nullptr, &maxCutEdges));
}

namespace {

// Vertices closer than this fraction of the model size count as one position.
constexpr double SAME_POSITION = 1e-6;

// Number of vertex pairs at the same position (vertices sorted by x, neighbours within the distance).
int DuplicatePositions(XQFeatureExtractionResult const& r, double size)
{
    std::vector<XQVector> points;
    for (unsigned int i = 0; i < r.m_vertices->size(); ++i) {
        points.push_back(Vertex(r, i));
    }
    // Sorted by x, points near each other are also near in the list, and the inner loop can stop
    // as soon as the gap in x alone exceeds the distance. This avoids comparing all pairs.
    std::sort(points.begin(), points.end(), [](XQVector const& a, XQVector const& b) { return a.x < b.x; });
    const double d = SAME_POSITION * size;
    int duplicates = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        for (size_t j = i + 1; j < points.size() && points[j].x - points[i].x <= d; ++j) {
            // Pairs are counted, so three vertices in one place count as three.
            duplicates += (points[j] - points[i]).Length() <= d ? 1 : 0;
        }
    }
    return duplicates;
}

// Number of triangles whose area is zero next to their size.
int ZeroAreaTriangles(XQFeatureExtractionResult const& r)
{
    int count = 0;
    for (size_t t = 0; t < NumTriangles(r); ++t) {
        const XQVector a = Vertex(r, (*r.m_triangles)[3 * t]);
        const XQVector b = Vertex(r, (*r.m_triangles)[3 * t + 1]);
        const XQVector c = Vertex(r, (*r.m_triangles)[3 * t + 2]);
        const double longest = std::max({(b - a).Length(), (c - a).Length(), (c - b).Length()});
        // The cross product over the square of the longest side is the ratio of height to length,
        // which does not depend on the triangle's size. A triangle shrunk to a point gives 0 <= 0
        // and is counted too.
        count += TriangleCross(r, t).Length() <= 1e-6 * longest * longest ? 1 : 0;
    }
    return count;
}

} // namespace

// The plane x + y + z = 1.5 through a unit cube of n^3 cells (n even) passes through a layer of nodes whose
// coordinates carry the rounding of single precision, as read from a file. Those nodes lie on the cut: each
// is one vertex, and no polygon leaves a sliver between nodes of the layer. The iso surface of x + y + z
// (in single precision too) at 1.5 is the same surface.
TEST(XQFEMPartExtractorTest, SurfacesThroughANodeLayerHaveOneVertexPerPositionAndNoSlivers)
{
    // A step of 1 / 20 has no exact binary form, so coordinates carry rounding and the nodes of
    // the layer end up slightly to either side of the plane.
    const int n = 20;
    const double h = 1.0 / n;
    const double level = 1.5;
    const double area = CubeSectionArea(1.0, level);
    for (bool tets : {false, true}) {
        zrf::ref<XQDataFEMPart> block = tets ? MakeTetBlock(n, n, n, h) : MakeHexBlock(n, n, n, h);
        XQVectorArray stored(*block->GetNodes()->GetNodeArray());
        for (int i = 0; i < stored.GetNumItems(); ++i) {
            XQVector& p = stored[i];
            p.Set(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
        }
        // Has to happen before the fields are evaluated, so that f and g belong to the rounded
        // positions.
        block->GetNodes()->CopyNodeArray(stored);
        const XQRealArray f = NodeField(*block, [](XQVector const& p) { return static_cast<float>(Sum(p)); });
        const XQRealArray g = NodeField(*block, [](XQVector const& p) { return 2.0 * p.x - p.y; });
        ResultPtr cut(CutPlane(*block, XQVector(0.5, 0.5, 0.5), XQVector(1, 1, 1), XQFEM_RESMAPPING_NODES, &g));
        ResultPtr iso(IsoSurface(*block, f, level, &g));
        for (XQFeatureExtractionResult const* r : {cut.get(), iso.get()}) {
            ASSERT_TRUE(r) << tets;
            const bool isIso = r == iso.get();
            EXPECT_NEAR(area, TotalArea(*r), 1e-6) << tets << isIso;
            // A node of the layer is reached along edges from several elements. If some cuts were
            // placed at the node and others a rounding error away, there would be two vertices in
            // one spot.
            EXPECT_EQ(0, DuplicatePositions(*r, 1.0)) << tets << isIso;
            EXPECT_EQ(0, ZeroAreaTriangles(*r)) << tets << isIso;
            // Every vertex is used, lies on the surface and carries the linear field's value there.
            std::vector<bool> used(r->m_vertices->size(), false);
            for (size_t k = 0; k < r->m_triangles->size(); ++k) {
                // Marks each vertex some triangle refers to; vertices left over from removed
                // slivers would remain unmarked.
                used[(*r->m_triangles)[k]] = true;
            }
            for (unsigned int i = 0; i < r->m_vertices->size(); ++i) {
                const XQVector p = Vertex(*r, i);
                EXPECT_TRUE(used[i]) << i;
                EXPECT_NEAR(level, Sum(p), 1e-5);
                EXPECT_NEAR(2.0 * p.x - p.y, r->m_mapScalarResult->GetValue(static_cast<int>(i)), 1e-5);
            }
        }
        // The layer's nodes are vertices of the cut: (n + 1)(n + 2) / 2 - 3 of them lie inside the
        // triangle the plane makes with the cube, and on its border.
        int nodesOnLayer = 0;
        for (int i = 0; i <= n; ++i) {
            for (int j = 0; j <= n; ++j) {
                // With i and j given, the plane fixes k, and it counts when it is inside the cube.
                // For n = 20 the loops find 331 nodes with i + j + k = 30.
                const int k = 3 * n / 2 - i - j;
                nodesOnLayer += k >= 0 && k <= n ? 1 : 0;
            }
        }
        int verticesAtNodes = 0;
        for (unsigned int i = 0; i < cut->m_vertices->size(); ++i) {
            // Scaled by n, node positions become whole numbers, so the distance to the rounded
            // point tells whether a vertex is at a node. Other cut points lie clearly off the
            // grid.
            const XQVector p = static_cast<double>(n) * Vertex(*cut, i);
            verticesAtNodes += (p - XQVector(std::round(p.x), std::round(p.y), std::round(p.z))).Length() < 1e-4;
        }
        EXPECT_EQ(nodesOnLayer, verticesAtNodes) << tets;
    }
}

TEST(XQFEMPartExtractorTest, OnlyValuesWithinTheLevelToleranceAreAtTheLevel)
{
    // Node values of one element: 1, 1 + 1e-12 and 1 - 1e-12 are at level 1; 2 is above it.
    zrf::ref<XQDataFEMPart> tet = MakeTetBlock(1, 1, 1);
    XQRealArray values;
    values.Alloc(tet->GetNodes()->GetNumNodes(), -1, true);
    for (int i = 0; i < values.GetNumItems(); ++i) {
        // Three kinds of value in turn: exactly at the level, just above it, and just below it.
        // The difference of 1e-12 is far below the tolerance used later.
        values[i] = i % 3 == 0 ? 1.0 : (i % 3 == 1 ? 1.0 + 1e-12 : 1.0 - 1e-12);
    }
    values[values.GetNumItems() - 1] = 2.0;
    XQIsoSurfaceParameters params;
    params.SetIsoScalarValue(1.0);
    XQIsoSurfaceIntersector exact(params, &values, &values, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_NODES, nullptr,
                                  XQFEM_RESMAPPING_NODES, nullptr, XQFEM_RESMAPPING_NODES,
                                  tet->GetNodes()->GetNodeArray(), nullptr);
    // Unless it is set, the tolerance is zero and the values are compared with the level exactly.
    EXPECT_EQ(0.0, exact.GetLevelTolerance());
    XQIsoSurfaceIntersector tolerant(params, &values, &values, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_NODES,
                                     nullptr, XQFEM_RESMAPPING_NODES, nullptr, XQFEM_RESMAPPING_NODES,
                                     tet->GetNodes()->GetNodeArray(), nullptr);
    tolerant.SetLevelTolerance(1e-7);
    // The argument is relative: 1e-7 times the largest magnitude among the values, here 2.0.
    EXPECT_DOUBLE_EQ(2e-7, tolerant.GetLevelTolerance()); // of the largest value
    int count = 0;
    unsigned char const* exactSides = exact.GetNodeSides(&count);
    ASSERT_EQ(values.GetNumItems(), count);
    std::vector<unsigned char> before(exactSides, exactSides + count);
    unsigned char const* sides = tolerant.GetNodeSides(&count);
    for (int i = 0; i < count; ++i) {
        // With the tolerance only the node with value 2 is above the level; the nodes at 1 + 1e-12
        // count as being at it.
        EXPECT_EQ(i + 1 == count ? 1 : 0, sides[i]) << i;
        // Without it those nodes are above as well, which is where slivers between nodes at the
        // level would come from.
        EXPECT_EQ(i + 1 == count || i % 3 == 1 ? 1 : 0, before[static_cast<size_t>(i)]) << i;
    }
    // An edge from a node at the level is cut at the node itself, with the node's values.
    const int last = count - 1;
    XQVector position;
    double t = -1.0;
    double mapped = 0.0;
    // Node 1 holds 1 + 1e-12. Compared exactly, both ends of this edge would be above the level;
    // within the tolerance the cut is at node 1, the start of the edge.
    tolerant.IntersectEdge(1, last, 0, 0, 1, &position, &mapped, nullptr, nullptr, nullptr, &t);
    EXPECT_EQ(0.0, t);
    EXPECT_EQ(tet->GetNodes()->GetNodeCoordinates(1), position);
    // The same edge from its other end: the ratio becomes 1, and the position must still be the
    // node's own coordinates, so both directions give one vertex.
    tolerant.IntersectEdge(last, 1, 0, 1, 0, &position, &mapped, nullptr, nullptr, nullptr, &t);
    EXPECT_EQ(1.0, t);
    EXPECT_EQ(tet->GetNodes()->GetNodeCoordinates(1), position);
}

// Sides and tolerance come from one pass over the values, by blocks: a block holding a value above the level
// but within the tolerance is classified again. Both match a plain scan, with values within the tolerance in
// a full block, in the last values past the blocks of 16, and just outside it, undefined values, NaN and the
// largest magnitude below zero.
TEST(XQFEMPartExtractorTest, NodeSidesAndLevelToleranceMatchAPlainScan)
{
    const double level = 0.5;
    // Three stretches of 1024 plus 37. The total leaves 5 over when divided by 16, so the values
    // from 3104 on are handled outside the blocks of 16, and count - 3 is one of them.
    const int count = 3 * 1024 + 37;
    XQRealArray values;
    values.Alloc(count, -1, true);
    for (int i = 0; i < count; ++i) {
        // Stays between -2.5 and 3.5, so the -40 set below is the largest magnitude by a wide
        // margin.
        values[i] = level + 3.0 * std::sin(0.37 * i);
    }
    values[100] = -40.0;              // the largest magnitude: tolerance 0.04
    values[1500] = level + 0.02;      // within it, in a block of 16
    values[1501] = level;             // at the level
    values[2100] = level + 0.0400001; // just above it
    values[count - 3] = level + 0.01; // within it, among the last values
    values[3000] = XQ_UNDEFINED_REAL;
    values[3001] = std::numeric_limits<double>::quiet_NaN();
    // Together with the undefined value and NaN, this must not enter the largest magnitude, or the
    // tolerance would no longer be 0.04.
    values[3002] = -HUGE_VAL;
    XQIsoSurfaceParameters params;
    params.SetIsoScalarValue(level);
    // No coordinates are given, since classifying the nodes reads only their values.
    XQIsoSurfaceIntersector intersector(params, &values, &values, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_NODES,
                                        nullptr, XQFEM_RESMAPPING_NODES, nullptr, XQFEM_RESMAPPING_NODES, nullptr,
                                        nullptr);
    intersector.SetLevelTolerance(1e-3);
    int numSides = 0;
    unsigned char const* sides = intersector.GetNodeSides(&numSides);
    ASSERT_EQ(count, numSides);
    const double tolerance = 1e-3 * 40.0;
    EXPECT_EQ(tolerance, intersector.GetLevelTolerance());
    for (int i = 0; i < count; ++i) {
        const double v = values[i];
        // Side 2 marks an undefined value, 1 a value above the level by more than the tolerance,
        // and 0 the rest. NaN fails both comparisons and therefore gets 0.
        EXPECT_EQ(v > 1e308 ? 2 : (v > level + tolerance ? 1 : 0), sides[i]) << i << " " << v;
    }
    EXPECT_EQ(0, sides[1500]);
    EXPECT_EQ(0, sides[count - 3]);
    EXPECT_EQ(1, sides[2100]);
    EXPECT_EQ(2, sides[3000]);
}

// Blocks of one element type take the extraction's shortcuts (cut edges from the node sides, the listed
// element scan); the same block with a type per element takes the general path. Both give the same
// surfaces, bit for bit, with undefined values, a level through node layers and element flags.
TEST(XQFEMPartExtractorTest, OneTypeBlocksAreCutLikeBlocksWithATypePerElement)
{
    // Compares everything exactly, including the order of vertices and triangles, so the two paths
    // have to visit elements and edges in the same sequence.
    auto expectSame = [](XQFeatureExtractionResult const* a, XQFeatureExtractionResult const* b) {
        ASSERT_TRUE(a && b);
        ASSERT_TRUE(a->m_vertices.notNull() && b->m_vertices.notNull());
        ASSERT_EQ(a->m_vertices->size(), b->m_vertices->size());
        for (unsigned int i = 0; i < a->m_vertices->size(); ++i) {
            EXPECT_EQ(Vertex(*a, i), Vertex(*b, i));
        }
        ASSERT_EQ(NumTriangles(*a), NumTriangles(*b));
        // Rules out two results that agree only because neither has a triangle.
        ASSERT_GT(NumTriangles(*a), 0u);
        for (size_t i = 0; i < a->m_triangles->size(); ++i) {
            EXPECT_EQ((*a->m_triangles)[i], (*b->m_triangles)[i]);
        }
        ASSERT_TRUE(a->m_mapScalarResult && b->m_mapScalarResult);
        ASSERT_EQ(a->m_mapScalarResult->GetNumResults(), b->m_mapScalarResult->GetNumResults());
        for (int i = 0; i < a->m_mapScalarResult->GetNumResults(); ++i) {
            EXPECT_EQ((*a->m_mapScalarResult->GetResults())[i], (*b->m_mapScalarResult->GetResults())[i]);
        }
    };
    for (bool tetrahedra : {false, true}) {
        SCOPED_TRACE(tetrahedra ? "tetrahedra" : "hexahedra");
        zrf::ref<XQDataFEMPart> single = tetrahedra ? MakeTetBlock(5, 4, 3) : MakeHexBlock(5, 4, 3);
        zrf::ref<XQDataFEMPart> typed = tetrahedra ? MakeTetBlock(5, 4, 3) : MakeHexBlock(5, 4, 3);
        XQDataFEMElements* elements = typed->GetElements();
        const int n = elements->GetNumElements();
        const XQFEMElementType type = elements->GetElementType(0);
        // Giving each element its own entry, though all are equal, is what turns the block into
        // one with a type per element. The array is handed to the elements and not freed here.
        XQFEMElementType* types = new XQFEMElementType[static_cast<size_t>(n)];
        std::fill(types, types + n, type);
        elements->SetElementTypes(types);
        ASSERT_NE(nullptr, elements->GetElementTypes());

        XQRealArray field = NodeField(*single, [](XQVector const& p) { return p.x + 0.5 * p.y * p.y + p.z; });
        const XQRealArray mapped = NodeField(*single, [](XQVector const& p) { return p.x * p.y - p.z; });
        // Elements at this node must be left out on both paths, so the surfaces have a hole in the
        // same place.
        field[GridNode(5, 4, 2, 2, 1)] = XQ_UNDEFINED_REAL;
        // The field takes multiples of 0.5 at the nodes, so 3.0 passes through nodes such as (3,
        // 0, 0), while 4.3 passes through none.
        for (double level : {3.0, 4.3}) {
            ResultPtr a(IsoSurface(*single, field, level, &mapped));
            ResultPtr b(IsoSurface(*typed, field, level, &mapped));
            expectSame(a.get(), b.get());
        }
        ResultPtr a(CutPlane(*single, XQVector(1, 1, 1), XQVector(1, 1, 1), XQFEM_RESMAPPING_NODES, &mapped));
        ResultPtr b(CutPlane(*typed, XQVector(1, 1, 1), XQVector(1, 1, 1), XQFEM_RESMAPPING_NODES, &mapped));
        expectSame(a.get(), b.get());

        // Element flags select half of the elements: the flagged scan, with the same shortcuts.
        std::vector<unsigned char> flags(static_cast<size_t>(n));
        XQCutPlaneParameters params;
        params.SetPos(XQVector(2.5, 2.0, 1.5));
        params.SetNormal(XQVector(1.0, 0.7, 0.4));
        // Together with flags of 0 and 1 this selects the elements with odd numbers.
        params.SetElementVisibleMask(1, 1);
        for (int e = 0; e < n; ++e) {
            flags[static_cast<size_t>(e)] = static_cast<unsigned char>(e % 2);
        }
        ResultPtr c(single->ComputeCutPlane(params, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_NODES, *single->GetNodes(),
                                            flags.data(), &mapped, nullptr, XQFEM_RESMAPPING_NODES, nullptr));
        ResultPtr d(typed->ComputeCutPlane(params, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_NODES, *typed->GetNodes(),
                                           flags.data(), &mapped, nullptr, XQFEM_RESMAPPING_NODES, nullptr));
        expectSame(c.get(), d.get());
        ResultPtr all(CutPlane(*single, XQVector(2.5, 2.0, 1.5), XQVector(1.0, 0.7, 0.4), XQFEM_RESMAPPING_NODES,
                               &mapped));
        ASSERT_TRUE(all && c);
        // The comparison of c and d would also hold if both ignored the flags; fewer triangles
        // than in the full cut shows that the flags were applied.
        EXPECT_LT(NumTriangles(*c), NumTriangles(*all));
    }
}

// The parameters map scalar 2, whose values the part does not hold (none given, mapping unknown): plane,
// isosurface of node and of element values, and isovolume carry an empty mapped result, which a legend draws
// as undefined without a failed check; the iso values stand in only for the iso scalar itself.
TEST(XQFEMPartExtractorTest, MappedScalarThePartDoesNotHoldIsEmptyAndDrawnUndefined)
{
    // Lets the test run on after a failed check, so that the captured log can be searched at the
    // end.
    zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture("orv.zrf");
    zrf::ref<XQDataFEMPart> block = MakeHexBlock(3, 1, 1);
    block->GetElements()->ComputeNeighbourInformation();
    const XQRealArray x = NodeField(*block, [](XQVector const& p) { return p.x; });
    XQRealArray perElement;
    for (double v : {1.0, 2.0, 3.0}) {
        perElement.AddGrow(v);
    }
    // An id other than the iso scalar's. This difference keeps the iso values from being used in
    // place of the missing ones.
    const XQResultID absent(2, -1);
    const XQFEMResultMappingType unknown = XQFEM_RESMAPPING_UNKNOWN;
    XQCutPlaneParameters plane;
    plane.SetPos(XQVector(1.5, 0.5, 0.5));
    plane.SetNormal(XQVector(1, 0, 0));
    plane.SetMapScalarID(absent);
    XQIsoSurfaceParameters surface;
    surface.SetIsoScalarID(XQResultID(1, -1));
    surface.SetMapScalarID(absent);
    // Fits both fields: the plane x = 1.5 for the node values, and the face between the elements
    // with values 1 and 2 for the element values.
    surface.SetIsoScalarValue(1.5);
    XQIsoVolumeParameters volume;
    volume.SetIsoScalarID(XQResultID(1, -1));
    volume.SetMapScalarID(absent);
    volume.SetMinIsoScalarValue(0.5);
    volume.SetMaxIsoScalarValue(2.5);
    XQNodes const& nodes = *block->GetNodes();

    struct Case
    {
        const char* name;
        ResultPtr result;
    };
    // One case for each way a result is produced, all with a null mapped array and an unknown
    // mapping.
    Case cases[] = {
        {"plane", ResultPtr(block->ComputeCutPlane(plane, unknown, unknown, nodes, nullptr, nullptr, nullptr, unknown,
                                                   nullptr))},
        {"node isosurface", ResultPtr(block->ComputeIsoSurface(surface, XQFEM_RESMAPPING_NODES, unknown, unknown, nodes,
                                                               &x, nullptr, nullptr, nullptr, unknown, nullptr))},
        {"element isosurface",
         ResultPtr(block->ComputeIsoSurface(surface, XQFEM_RESMAPPING_ELEMENT, unknown, unknown, nodes, &perElement,
                                            nullptr, nullptr, nullptr, unknown, nullptr))},
        {"isovolume", ResultPtr(block->ComputeIsoVolume(volume, XQFEM_RESMAPPING_NODES, unknown, unknown, nodes, &x,
                                                        nullptr, nullptr, nullptr))},
    };
    XQDerivedTestMapper mapper(0, 10);
    // The texture coordinate that the mapper gives an undefined value; each drawn vertex is
    // compared with it below.
    const zrf::Vec2f undefined = mapper.mapToTextureCoord(XQ_UNDEFINED_REAL);
    for (Case& c : cases) {
        ASSERT_TRUE(c.result) << c.name;
        ASSERT_GT(NumTriangles(*c.result), 0u) << c.name;
        // Present but empty: a mapped scalar was asked for by id, so there is an object, and its
        // count of 0 tells that the part has no values for it.
        ASSERT_NE(nullptr, c.result->m_mapScalarResult) << c.name;
        EXPECT_EQ(0, c.result->m_mapScalarResult->GetNumResults()) << c.name;
        // Sampling at a corner of triangle 0 must cope with the empty array and report an
        // undefined value.
        EXPECT_EQ(XQ_UNDEFINED_REAL, c.result->SampleScalarValue(Vertex(*c.result, (*c.result->m_triangles)[0]), 0,
                                                                 1e-6))
            << c.name;
        // Building the drawable asks for texture coordinates from a result without values. Each
        // vertex still needs one, or the array would not fit the triangles.
        zrf::ref<zrf::DrawableGeo> geo = c.result->CreateTrianglesDrawableGeo(&mapper, false);
        ASSERT_TRUE(geo.notNull() && geo->textureCoordArray()) << c.name;
        for (size_t i = 0; i < geo->textureCoordArray()->size(); ++i) {
            EXPECT_EQ(undefined, (*geo->textureCoordArray())[i]) << c.name << " " << i;
        }
    }
    // A failed check would have left a message containing ASSERT; this is the only trace, since
    // the run goes on after it.
    for (zrf::String const& message : capture.messages()) {
        EXPECT_EQ(zrf::String::npos, message.find("ASSERT")) << message.toUtf8().ptr();
    }

    // Mapping the iso scalar itself, whose mapped values were not given, still maps the level.
    surface.SetMapScalarID(XQResultID(1, -1));
    // The same call as the node isosurface above except for the id, which now names the iso
    // scalar, so the level 1.5 is stored for the vertices.
    ResultPtr level(block->ComputeIsoSurface(surface, XQFEM_RESMAPPING_NODES, unknown, unknown, nodes, &x, nullptr,
                                             nullptr, nullptr, unknown, nullptr));
    ASSERT_TRUE(level);
    ASSERT_NE(nullptr, level->m_mapScalarResult);
    ASSERT_GT(level->m_mapScalarResult->GetNumResults(), 0);
    EXPECT_EQ(1.5, level->m_mapScalarResult->GetValue(0));
    EXPECT_TRUE(level->m_mapScalarResultAllEqual);
}
