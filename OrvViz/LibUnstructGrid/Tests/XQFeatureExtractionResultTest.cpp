/*
 * Checks how an extraction result, made of vertices, triangle and line index lists and mapped
 * scalar or vector values, is averaged, split, appended and sampled. Each test fills the public
 * members by hand with a tiny mesh, so expected numbers can be worked out on paper, then calls one
 * operation and reads the members back. The result mapping steers the outcome: element and
 * element-node values give node averages and per-corner copies, while node values are used at the
 * vertices directly. Value order matters throughout: triangle values come first, line values after
 * them.
 */
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Tests/XQExtractionTestModels.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

using UIntArray = zrf::Array<unsigned int>;

// Builds the flat index list that m_triangles reads in threes and m_lines in twos. The vector in
// between turns the braced values into something the array can be built from.
zrf::ref<UIntArray> Indices(std::initializer_list<unsigned int> values)
{
    return new UIntArray(std::vector<unsigned int>(values));
}

zrf::ref<zrf::Array<zrf::Vec3f>> Points(std::initializer_list<zrf::Vec3f> points)
{
    return new zrf::Array<zrf::Vec3f>(std::vector<zrf::Vec3f>(points));
}

// Two triangles sharing the edge 1-2 in the plane z = 0, and vertex 4 used by nothing.
void MakeTwoTriangles(XQFeatureExtractionResult* r)
{
    // An element result for this mesh needs two values, one for each triangle, while a node result
    // needs five, one for each vertex, including the unused one.
    r->m_vertices = Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {5, 5, 5}});
    r->m_triangles = Indices({0, 1, 2, 1, 3, 2});
}

} // namespace

TEST(XQFeatureExtractionResultTest, ElementValuesAverageOntoVertices)
{
    XQFeatureExtractionResult r;
    MakeTwoTriangles(&r);
    // Triangle 0-1-2 carries 10 and triangle 1-3-2 carries 20. Vertices 1 and 2 touch both and get
    // (10 + 20) / 2 = 15, vertices 0 and 3 touch one triangle and keep its value, and vertex 4
    // touches none and stays undefined.
    r.m_mapScalarResult = XQExtractionTestModels::ScalarResult(XQFEM_RESMAPPING_ELEMENT, {10, 20});
    r.ComputeNodeAverageValues();
    XQRealArray const* avg = r.m_mapScalarResult->GetNodeAverageResults();
    ASSERT_NE(nullptr, avg);
    ASSERT_EQ(5, avg->GetNumItems());
    EXPECT_DOUBLE_EQ(10.0, (*avg)[0]);
    EXPECT_DOUBLE_EQ(15.0, (*avg)[1]);
    EXPECT_DOUBLE_EQ(15.0, (*avg)[2]);
    EXPECT_DOUBLE_EQ(20.0, (*avg)[3]);
    EXPECT_EQ(XQ_UNDEFINED_REAL, (*avg)[4]);

    // Undefined contributions are skipped: the shared vertices take the defined value only, and a vertex
    // without any defined value stays undefined.
    r.m_mapScalarResult->SetValue(1, XQ_UNDEFINED_REAL);
    // Averages do not follow SetValue by themselves, so they are computed again, and the array is
    // fetched anew instead of relying on the earlier pointer.
    r.ComputeNodeAverageValues();
    avg = r.m_mapScalarResult->GetNodeAverageResults();
    EXPECT_DOUBLE_EQ(10.0, (*avg)[1]);
    EXPECT_DOUBLE_EQ(10.0, (*avg)[2]);
    EXPECT_EQ(XQ_UNDEFINED_REAL, (*avg)[3]);

    // Values that already sit on the vertices need no averaging, so no average array is made and
    // the getter returns null.
    XQFeatureExtractionResult perNode;
    MakeTwoTriangles(&perNode);
    perNode.m_mapScalarResult = XQExtractionTestModels::ScalarResult(XQFEM_RESMAPPING_NODES, {1, 2, 3, 4, 5});
    perNode.ComputeNodeAverageValues();
    EXPECT_EQ(nullptr, perNode.m_mapScalarResult->GetNodeAverageResults());
}

TEST(XQFeatureExtractionResultTest, ElementNodeValuesOfLinesAverageOntoTheirEnds)
{
    XQFeatureExtractionResult r;
    r.m_vertices = Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}});
    r.m_triangles = Indices({0, 1, 2});
    r.m_lines = Indices({1, 3});
    // Element-node values run corner by corner: 1, 2, 3 belong to triangle corners 0, 1, 2, and 6,
    // 7 to the line ends 1 and 3. Vertex 1 thus averages 2 from the triangle and 6 from the line
    // to 4, and vertex 3 gets only 7.
    r.m_mapScalarResult = XQExtractionTestModels::ScalarResult(XQFEM_RESMAPPING_ELEMENT_NODES, {1, 2, 3, 6, 7});
    r.ComputeNodeAverageValues();
    XQRealArray const* avg = r.m_mapScalarResult->GetNodeAverageResults();
    EXPECT_DOUBLE_EQ(1.0, (*avg)[0]);
    EXPECT_DOUBLE_EQ(4.0, (*avg)[1]);
    EXPECT_DOUBLE_EQ(7.0, (*avg)[3]);
}

TEST(XQFeatureExtractionResultTest, PerCornerSplitGivesEveryCornerItsOwnVertex)
{
    XQFeatureExtractionResult r;
    MakeTwoTriangles(&r);
    r.m_lines = Indices({0, 3});
    // The third value belongs to the line. With one value per element a shared vertex cannot carry
    // a single value, so each corner gets its own copy: 2 * 3 triangle corners + 2 line ends = 8
    // vertices.
    r.m_mapScalarResult = XQExtractionTestModels::ScalarResult(XQFEM_RESMAPPING_ELEMENT, {10, 20, 30});
    r.splitNodes();
    ASSERT_TRUE(r.m_splittedNodes);
    EXPECT_EQ(8u, r.m_splittedVertices->size());
    EXPECT_EQ(r.m_splittedVertices.p(), r.CurrentVertexArray());
    std::vector<unsigned int> triangles(r.m_triangles->ptr(), r.m_triangles->ptr() + r.m_triangles->size());
    EXPECT_EQ((std::vector<unsigned int>{0, 1, 2, 3, 4, 5}), triangles);
    // Line ends are numbered after the six triangle corners.
    EXPECT_EQ(6u, (*r.m_lines)[0]);
    EXPECT_EQ(7u, (*r.m_lines)[1]);
    // Maps each copy back to the vertex it came from, in corner order: copies 1 and 3 both come
    // from vertex 1, and the line's copies 6 and 7 from vertices 0 and 3.
    std::vector<unsigned int> sources(r.m_splittedVertexSourceIndices->ptr(),
                                      r.m_splittedVertexSourceIndices->ptr() + 8);
    EXPECT_EQ((std::vector<unsigned int>{0, 1, 2, 1, 3, 2, 0, 3}), sources);
    // The index list from before the split is kept: position 4 is the middle corner of the second
    // triangle, vertex 3.
    EXPECT_EQ(3u, (*r.m_unsplitTriangles)[4]);

    // A second split must keep the arrays of the first. Splitting again would take the copies for
    // original vertices and spoil the source indices.
    zrf::Array<zrf::Vec3f>* before = r.m_splittedVertices.p();
    r.splitNodes();
    EXPECT_EQ(before, r.m_splittedVertices.p());

    // New vertices make the old copies stale, so setting them drops the split state as well.
    r.SetVertexArray(Points({{0, 0, 0}}).p());
    EXPECT_FALSE(r.m_splittedNodes);
    EXPECT_TRUE(r.m_splittedVertices.isNull());
}

TEST(XQFeatureExtractionResultTest, CreaseSplitSeparatesOnlySharpEdges)
{
    // Without a mapped result the split goes by the angle between triangles. The three fan
    // triangles lie in one plane and are wound alike, so the five vertices stay five, yet the
    // result still counts as split.
    XQFeatureExtractionResult fan;
    fan.m_vertices = Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 1, 0}});
    fan.m_triangles = Indices({0, 1, 2, 0, 2, 3, 0, 3, 4});
    fan.splitNodes();
    ASSERT_TRUE(fan.m_splittedNodes);
    EXPECT_EQ(5u, fan.m_splittedVertices->size());

    // The closed surface of a cube: every corner is split into three copies.
    XQFeatureExtractionResult cube;
    cube.m_vertices = Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
    // Two triangles for each face, wound to face outwards: 0-3-2 points to -z and 4-5-6 to +z.
    // Triangles of one face share their copies, so each of the 8 corners gets one copy for each of
    // its 3 faces, 24 in all.
    cube.m_triangles = Indices({0, 3, 2, 0, 2, 1, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 0, 4, 7, 0, 7, 3});
    cube.splitNodes();
    EXPECT_EQ(24u, cube.m_splittedVertices->size());
    EXPECT_EQ(24u, cube.m_splittedVertexSourceIndices->size());

    // Without triangles there are no creases, and the result stays unsplit.
    XQFeatureExtractionResult linesOnly;
    linesOnly.m_vertices = Points({{0, 0, 0}, {1, 0, 0}});
    linesOnly.m_lines = Indices({0, 1});
    linesOnly.splitNodes();
    EXPECT_FALSE(linesOnly.m_splittedNodes);
}

TEST(XQFeatureExtractionResultTest, AppendReindexesAndRefusesNothing)
{
    XQFeatureExtractionResult r;
    // Ten vertices already present make the index offset visible: the appended triangle 0-1-2 must
    // become 10-11-12.
    r.m_vertices = new zrf::Array<zrf::Vec3f>(std::vector<zrf::Vec3f>(10, zrf::Vec3f(0, 0, 0)));
    r.m_mapScalarResult = XQExtractionTestModels::ScalarResult(XQFEM_RESMAPPING_ELEMENT, {});
    XQFeatureExtractionResult other;
    other.m_vertices = Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    other.m_triangles = Indices({0, 1, 2});
    other.m_triangleSourceElements = Indices({7});
    other.m_mapScalarResult = XQExtractionTestModels::ScalarResult(XQFEM_RESMAPPING_ELEMENT, {4.5});
    other.m_mapVectorResult = new XQDataPartVectorResult;
    other.m_mapVectorResult->SetNumVectors(1);
    other.m_mapVectorResult->SetVector(0, XQVector(1, 2, 3));

    ASSERT_TRUE(r.Append(other));
    EXPECT_EQ(14u, r.m_vertices->size());
    ASSERT_EQ(3u, r.m_triangles->size());
    EXPECT_EQ(10u, (*r.m_triangles)[0]);
    EXPECT_EQ(12u, (*r.m_triangles)[2]);
    // Source element numbers refer to the model and not to the vertex array, so they are not
    // shifted.
    EXPECT_EQ(7u, (*r.m_triangleSourceElements)[0]);
    EXPECT_EQ(4.5, r.m_mapScalarResult->GetValue(0));
    // The target had no vector result before, so Append has to create one to keep the other's
    // vector.
    ASSERT_NE(nullptr, r.m_mapVectorResult);
    EXPECT_EQ(XQVector(1, 2, 3), r.m_mapVectorResult->GetVector(0));

    // An empty result has nothing to add: Append returns false and the vertex count stays at 14.
    XQFeatureExtractionResult empty;
    EXPECT_FALSE(r.Append(empty));
    EXPECT_EQ(14u, r.m_vertices->size());
}

TEST(XQFeatureExtractionResultTest, SamplingLocatesAndInterpolates)
{
    XQFeatureExtractionResult r;
    r.m_vertices = Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    r.m_triangles = Indices({0, 1, 2});
    r.m_mapScalarResult = XQExtractionTestModels::ScalarResult(XQFEM_RESMAPPING_NODES, {1, 2, 3});
    const double tolerance = 1e-3;

    // Unsplit results are sampled from their own triangles.
    EXPECT_EQ(2.0, r.SampleScalarValue(XQVector(1, 0, 0), 0, tolerance));
    EXPECT_NE(XQ_UNDEFINED_REAL, r.SampleScalarValue(XQVector(0.2, 0.2, 0), -1, tolerance));
    r.splitNodes();
    // At twice the tolerance from the plane the point misses the triangle, while half the
    // tolerance, used below, still hits it.
    EXPECT_EQ(XQ_UNDEFINED_REAL, r.SampleScalarValue(XQVector(0.2, 0.2, 2 * tolerance), -1, tolerance));
    EXPECT_EQ(3.0, r.SampleScalarValue(XQVector(0, 1, 0), 0, tolerance));
    // Linear weights 0.5, 0.25 and 0.25 would give 1.75, but the test asks only for a value
    // strictly between the smallest and largest corner value.
    const double inside = r.SampleScalarValue(XQVector(0.25, 0.25, 0.5 * tolerance), -1, tolerance);
    EXPECT_GT(inside, 1.0);
    EXPECT_LT(inside, 3.0);
    EXPECT_EQ(0, r.polygonFromPoint(XQVector(0.25, 0.25, 0), tolerance));
    EXPECT_EQ(-1, r.polygonFromPoint(XQVector(2, 2, 0), tolerance));
    // There is no vector result here, so sampling one gives an undefined vector even though the
    // point hits a triangle.
    EXPECT_TRUE(r.SampleVectorValue(XQVector(0.25, 0.25, 0), -1).IsUndefined());

    XQFeatureExtractionResult perCorner;
    perCorner.m_vertices = Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    perCorner.m_triangles = Indices({0, 1, 2});
    // Values 4, 5, 6 belong to the corners in order, and sampling must find the same corner value
    // before and after the split.
    perCorner.m_mapScalarResult = XQExtractionTestModels::ScalarResult(XQFEM_RESMAPPING_ELEMENT_NODES, {4, 5, 6});
    EXPECT_EQ(5.0, perCorner.SampleScalarValue(XQVector(1, 0, 0), 0, tolerance));
    perCorner.splitNodes();
    EXPECT_EQ(6.0, perCorner.SampleScalarValue(XQVector(0, 1, 0), 0, tolerance));
    // Index 3 lies beyond the only triangle and yields the undefined value instead of a read
    // outside the list.
    EXPECT_EQ(XQ_UNDEFINED_REAL, perCorner.SampleScalarValue(XQVector(0, 1, 0), 3, tolerance));
}
