// Drawables, texture coordinates, arrows, crinkle cut and picking of feature-extraction results.

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfRay.h"
#include "LibGeometry/zrfArrowGenerator.h"
#include "LibGeometry/zrfGeometryBuilderTriangles.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfDrawableVectors.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQPickResult.h"
#include "LibUnstructGrid/Tests/XQDerivedTestMapper.h"
#include "LibUnstructGrid/Tests/XQExtractionTestModels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace {

using UIntArray = zrf::Array<unsigned int>;

// The new array is handed straight to the returned reference, which shares ownership with whatever
// member it is assigned to.
zrf::ref<UIntArray> FexIndices(std::initializer_list<unsigned int> values)
{
    return new UIntArray(std::vector<unsigned int>(values));
}

zrf::ref<zrf::Array<zrf::Vec3f>> FexPoints(std::initializer_list<zrf::Vec3f> points)
{
    return new zrf::Array<zrf::Vec3f>(std::vector<zrf::Vec3f>(points));
}

// Builds a vector result whose vectors keep the order of the list; the mapping decides whether
// that order means nodes, elements or element corners. The callers assign the raw pointer directly
// to a section's m_mapVectorResult.
XQDataPartVectorResult* FexVectors(XQFEMResultMappingType mapping, std::vector<XQVector> const& vectors)
{
    XQDataPartVectorResult* r = new XQDataPartVectorResult;
    XQVectorArray* a = new XQVectorArray;
    for (XQVector const& v : vectors) {
        a->AddGrow(v);
    }
    r->SetVectors(a);
    r->SetResultMapping(mapping);
    return r;
}

// Two triangles of the unit square in z = 0 (elements 5 and 6) and one line from (2, 0, 0) to (2, 1, 0)
// (element 9).
void MakeSquareAndLine(XQFeatureExtractionResult* r)
{
    // Vertices 0 to 3 are the square and 4 and 5 the line, so the triangles share the diagonal
    // 0-2. Values given per element run over the triangles first and then the line, three in all.
    // Values given per element node run 3 + 3 + 2 = 8.
    r->m_vertices = FexPoints({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}});
    r->m_triangles = FexIndices({0, 1, 2, 0, 2, 3});
    r->m_triangleSourceElements = FexIndices({5, 6});
    r->m_lines = FexIndices({4, 5});
    r->m_lineSourceElements = FexIndices({9});
}

// The default height 5 makes a hit in the plane z = 0 lie at distance 5. The direction has unit
// length, so distances along the ray are model lengths.
zrf::Ray DownRay(double x, double y, double z = 5.0)
{
    zrf::Ray ray;
    ray.setOrigin(zrf::Vec3d(x, y, z));
    ray.setDirection(zrf::Vec3d(0, 0, -1));
    return ray;
}

void ExpectCoord(zrf::Vec2f const& expected, zrf::Vec2f const& actual, std::string const& what)
{
    EXPECT_FLOAT_EQ(expected.x(), actual.x()) << what;
    EXPECT_FLOAT_EQ(expected.y(), actual.y()) << what;
}

// Counts messages that contain the text, not occurrences of it: a message holding the text twice
// adds one.
int CountMessages(zrf::LogCaptureScope& capture, char const* text)
{
    int n = 0;
    for (zrf::String const& m : capture.messages()) {
        n += m.find(text) != zrf::String::npos ? 1 : 0;
    }
    return n;
}

// Segments of a line drawable as (smaller, larger) vertex index pairs.
std::set<std::pair<unsigned int, unsigned int>> Segments(zrf::DrawableGeo const& geo)
{
    std::set<std::pair<unsigned int, unsigned int>> segments;
    zrf::PrimitiveSet const* set = geo.primitiveSet(0);
    // Testing k + 1 against the count, rather than subtracting from it, keeps the unsigned
    // arithmetic from wrapping when the set is empty, and it also skips an unpaired last index.
    // Repeated segments collapse in the set, so tests that care about the number of lines look at
    // faceCount instead.
    for (size_t k = 0; k + 1 < set->indexCount(); k += 2) {
        const unsigned int a = set->index(k);
        const unsigned int b = set->index(k + 1);
        segments.insert({std::min(a, b), std::max(a, b)});
    }
    return segments;
}

} // namespace

TEST(XQFeatureExtractionDrawablesTest, TrianglesWithoutTrianglesGiveNullAndClearCrinkleElements)
{
    XQFeatureExtractionResult r;
    r.m_vertices = FexPoints({{0, 0, 0}, {1, 0, 0}});
    r.m_lines = FexIndices({0, 1});
    // Filled by hand as if an earlier crinkle cut had left it behind. The call must clear it even
    // though there are no triangles and it returns null.
    r.m_crinkleCutTriangleSourceElements = FexIndices({3, 3});
    XQDerivedTestMapper mapper(0, 10);
    EXPECT_TRUE(r.CreateTrianglesDrawableGeo(&mapper, false).isNull());
    EXPECT_TRUE(r.m_crinkleCutTriangleSourceElements.isNull());
    // A section made of lines alone still has mesh lines; a section with no geometry gives null
    // from the three line functions below.
    EXPECT_TRUE(r.CreateMeshLinesDrawableGeo().notNull());
    EXPECT_TRUE(XQFeatureExtractionResult().CreateLinesDrawableGeo(&mapper, false).isNull());
    EXPECT_TRUE(XQFeatureExtractionResult().CreateMeshLinesDrawableGeo().isNull());
    EXPECT_TRUE(XQFeatureExtractionResult().CreateOutlineMeshLinesDrawableGeo().isNull());
}

TEST(XQFeatureExtractionDrawablesTest, TriangleTextureCoordinatesFollowTheMapping)
{
    XQDerivedTestMapper mapper(0, 10);
    struct Case
    {
        char const* name;
        XQFEMResultMappingType mapping;
        std::vector<double> values;
        bool allEqual;
    };
    // The values 2 and 7 belong to the triangles and 4 to the line. With all values equal a single
    // entry stands for every element, and an empty per-node list is legal and must lead to the
    // undefined coordinate.
    const Case cases[] = {
        {"per element", XQFEM_RESMAPPING_ELEMENT, {2, 7, 4}, false},
        {"per element, all equal", XQFEM_RESMAPPING_ELEMENT, {3}, true},
        {"per node", XQFEM_RESMAPPING_NODES, {1, 2, 3, 4, 5, 6}, false},
        {"per node, empty", XQFEM_RESMAPPING_NODES, {}, false},
        {"per element node", XQFEM_RESMAPPING_ELEMENT_NODES, {1, 2, 3, 4, 5, 6, 7, 8}, false},
    };
    for (Case const& c : cases) {
        XQFeatureExtractionResult r;
        MakeSquareAndLine(&r);
        r.m_mapScalarResult = XQExtractionTestModels::ScalarResult(c.mapping, c.values);
        r.m_mapScalarResultAllEqual = c.allEqual;
        // The triangles share vertices 0 and 2 but can need different values there, for example 2
        // and 7 per element, so corners are looked up as split vertices rather than as section
        // vertices.
        zrf::ref<zrf::DrawableGeo> geo = r.CreateTrianglesDrawableGeo(&mapper, true);
        ASSERT_TRUE(geo.notNull()) << c.name;
        EXPECT_EQ(zrf::DrawableGeo::GPU_BUFFERS, geo->renderMode());
        EXPECT_EQ(2u, geo->triangleCount());
        ASSERT_NE(nullptr, geo->normalArray()) << c.name;
        zrf::Array<zrf::Vec2f> const* tc = geo->textureCoordArray();
        ASSERT_NE(nullptr, tc) << c.name;
        ASSERT_EQ(geo->vertexCount(), tc->size()) << c.name;
        zrf::PrimitiveSet const* set = geo->primitiveSet(0);
        for (size_t t = 0; t < 2; ++t) {
            for (size_t k = 0; k < 3; ++k) {
                const unsigned int v = set->index(3 * t + k);
                // Stays undefined when the per-node list is empty, since none of the branches
                // below then applies.
                double expected = XQ_UNDEFINED_REAL;
                if (c.mapping == XQFEM_RESMAPPING_ELEMENT) {
                    // With one shared value the index must stay 0; triangle 1 would otherwise read
                    // past the end of the list.
                    expected = c.values[c.allEqual ? 0 : t];
                } else if (c.mapping == XQFEM_RESMAPPING_ELEMENT_NODES) {
                    expected = c.values[v]; // split vertex v carries element-node value v
                } else if (!c.values.empty()) {
                    // A split vertex leads back to its section vertex through
                    // m_splittedVertexSourceIndices. The last corner of the second triangle comes
                    // from vertex 3, for instance, and so takes the value 4.
                    expected = c.values[(*r.m_splittedVertexSourceIndices)[v]];
                }
                ExpectCoord(mapper.mapToTextureCoord(expected), (*tc)[v], c.name);
            }
        }

        // The line drawable: per element, its line takes the value after the triangle values.
        zrf::ref<zrf::DrawableGeo> lines = r.CreateLinesDrawableGeo(&mapper, false);
        ASSERT_TRUE(lines.notNull());
        EXPECT_EQ(1u, lines->faceCount());
        ASSERT_NE(nullptr, lines->textureCoordArray());
        if (c.mapping == XQFEM_RESMAPPING_ELEMENT) {
            // Two triangles come before the line, so its value is at index 2, which is 4 in the
            // first case.
            const zrf::Vec2f expected = mapper.mapToTextureCoord(c.values[c.allEqual ? 0 : 2]);
            for (size_t k = 0; k < 2; ++k) {
                ExpectCoord(expected, (*lines->textureCoordArray())[lines->primitiveSet(0)->index(k)], c.name);
            }
        }
    }
}

TEST(XQFeatureExtractionDrawablesTest, UnsupportedMappingIsReportedAndGivesTheUndefinedCoordinate)
{
    // The unsupported mapping trips an assertion. It is set to continue for this scope so that the
    // test can go on and look at the message and the coordinates.
    zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture("orv.zrf");
    XQDerivedTestMapper mapper(0, 10);
    XQFeatureExtractionResult r;
    MakeSquareAndLine(&r);
    r.m_mapScalarResult = XQExtractionTestModels::ScalarResult(XQFEM_RESMAPPING_UNKNOWN, {1, 2, 3, 4});
    zrf::ref<zrf::DrawableGeo> geo = r.CreateTrianglesDrawableGeo(&mapper, false);
    ASSERT_TRUE(geo.notNull());
    for (size_t i = 0; i < geo->textureCoordArray()->size(); ++i) {
        ExpectCoord(mapper.mapToTextureCoord(XQ_UNDEFINED_REAL), (*geo->textureCoordArray())[i], "unknown");
    }
    EXPECT_EQ(1, CountMessages(capture, "Cut/iso: Unsupported result mapping"));

    r.m_mapVectorResult = FexVectors(XQFEM_RESMAPPING_UNKNOWN, {{1, 0, 0}});
    // Both ranges are given as minimum 1 and maximum 0, which turns clamping and filtering off.
    // The missing arrows are therefore due to the mapping alone: the drawable exists but holds
    // none.
    zrf::ref<zrf::DrawableVectors> arrows = r.CreateDrawableVectors(nullptr, 1, 1, 0, 1, 0, 0.03, 0.08, 0.2);
    ASSERT_TRUE(arrows.notNull());
    EXPECT_EQ(0u, arrows->vectorCount());
    // The search text is shorter here and also matches the earlier "Cut/iso" message. Two matches
    // less that one leave exactly one message from the arrows.
    EXPECT_EQ(1, CountMessages(capture, "Unsupported result mapping") - 1);
}

TEST(XQFeatureExtractionDrawablesTest, LineStyleTextureCoordinatesUseNodeAverages)
{
    XQDerivedTestMapper mapper(0, 10);
    XQFeatureExtractionResult r;
    MakeSquareAndLine(&r);
    r.m_lines = nullptr;
    r.m_lineSourceElements = nullptr;
    // Both triangles now come from one element, so the diagonal between them is not drawn and four
    // edges remain. The line is removed above so that it adds no face. The values 2 and 6 still go
    // by triangle, not by element number.
    r.m_triangleSourceElements = FexIndices({5, 5});
    r.m_mapScalarResult = XQExtractionTestModels::ScalarResult(XQFEM_RESMAPPING_ELEMENT, {2, 6});
    // Must run before the line drawable is made: with an element mapping, its vertices take their
    // values from these averages.
    r.ComputeNodeAverageValues();
    zrf::ref<zrf::DrawableGeo> lines = r.CreateDrawStyleLinesDrawableGeo(&mapper);
    ASSERT_TRUE(lines.notNull());
    EXPECT_EQ(4u, lines->faceCount());
    zrf::Array<zrf::Vec2f> const* tc = lines->textureCoordArray();
    ASSERT_NE(nullptr, tc);
    // Vertices 0 and 2 are shared (average 4), 1 belongs to the first triangle, 3 to the second.
    const double expected[4] = {4, 2, 4, 6};
    for (unsigned int v = 0; v < 4; ++v) {
        ExpectCoord(mapper.mapToTextureCoord(expected[v]), (*tc)[v], "vertex " + std::to_string(v));
    }

    XQFeatureExtractionResult perNode;
    MakeSquareAndLine(&perNode);
    // Each node's value equals its index, so the expected coordinate for vertex v is simply that
    // of v. Nodal values need no averaging step first.
    perNode.m_mapScalarResult = XQExtractionTestModels::ScalarResult(XQFEM_RESMAPPING_NODES, {0, 1, 2, 3, 4, 5});
    zrf::ref<zrf::DrawableGeo> outline = perNode.CreateDrawStyleOutlineDrawableGeo(&mapper);
    ASSERT_TRUE(outline.notNull());
    for (unsigned int v = 0; v < 4; ++v) {
        ExpectCoord(mapper.mapToTextureCoord(v), (*outline->textureCoordArray())[v], "node " + std::to_string(v));
    }
}

TEST(XQFeatureExtractionDrawablesTest, MeshLinesDropFanDiagonalsAndOutlinesFollowTheCreaseAngle)
{
    // A quad of one element fanned into two triangles: the diagonal 0-2 is no mesh line.
    XQFeatureExtractionResult quad;
    MakeSquareAndLine(&quad);
    quad.m_triangleSourceElements = FexIndices({4, 4});
    zrf::ref<zrf::DrawableGeo> mesh = quad.CreateMeshLinesDrawableGeo();
    ASSERT_TRUE(mesh.notNull());
    using Seg = std::pair<unsigned int, unsigned int>;
    EXPECT_EQ((std::set<Seg>{{0, 1}, {1, 2}, {2, 3}, {0, 3}}), Segments(*mesh));
    // The drawable refers to the section's vertex array itself, which is why its indices can be
    // compared with section vertex numbers.
    EXPECT_EQ(quad.m_vertices.p(), mesh->vertexArray());
    // Two elements, or no source elements: every triangle edge.
    quad.m_triangleSourceElements = FexIndices({4, 5});
    // Two triangles have 6 edges, and the shared one is drawn once, which gives 5. The same count
    // is expected without source elements, as nothing then marks the diagonal as internal.
    EXPECT_EQ(5u, quad.CreateMeshLinesDrawableGeo()->faceCount());
    quad.m_triangleSourceElements = nullptr;
    EXPECT_EQ(5u, quad.CreateMeshLinesDrawableGeo()->faceCount());

    // Two triangles folded along 0-2: the shared edge is an outline edge only beyond 60 degrees.
    for (double fold : {30.0, 59.0, 61.0, 90.0}) {
        const double a = fold * 3.141592653589793 / 180.0;
        XQFeatureExtractionResult r;
        r.m_vertices = FexPoints({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}});
        // The fourth vertex lies across the diagonal 1-2, rotated out of the plane by the fold angle.
        const float h = 0.5f;
        const zrf::Vec3f mid(h, h, 0);
        // The offset from the middle of the fold edge has the length sqrt(0.5), about 0.707, at
        // any angle, so the triangle turns without changing shape. At 0 degrees the vertex would
        // be at (1, 1, 0), and at 90 it is at (0.5, 0.5, 0.707).
        const zrf::Vec3f out(static_cast<float>(std::cos(a) * h), static_cast<float>(std::cos(a) * h),
                             static_cast<float>(std::sin(a) * std::sqrt(0.5)));
        (*r.m_vertices)[3] = mid + out;
        // The edge shared here is 1-2. It runs from 1 to 2 in the first triangle and from 2 to 1
        // in the second, so both are wound the same way and the angle between their normals equals
        // the fold angle.
        r.m_triangles = FexIndices({0, 1, 2, 1, 3, 2});
        zrf::ref<zrf::DrawableGeo> outline = r.CreateOutlineMeshLinesDrawableGeo();
        ASSERT_TRUE(outline.notNull());
        const bool crease = Segments(*outline).count(Seg(1, 2)) == 1;
        EXPECT_EQ(fold > 60.0, crease) << fold;
        // Six triangle edges with the shared one counted once give 5 lines; without the crease the
        // shared edge is left out and 4 remain.
        EXPECT_EQ(crease ? 5u : 4u, outline->faceCount()) << fold;
    }
}

TEST(XQFeatureExtractionDrawablesTest, ArrowsAreFilteredClampedAndScaled)
{
    struct Case
    {
        char const* name;
        double clampMin, clampMax, filterMin, filterMax;
        double expectedLength;
    };
    // Filtering or clamping is off when the minimum lies above the maximum.
    const Case cases[] = {
        {"filtered out", 1, 0, 1, 2, 0.0},
        {"clamped to 2", 1, 2, 1, 0, 2.0 * 1.5},
        {"inside filter, clamped", 1, 2, 2, 4, 2.0 * 1.5},
        {"neither", 1, 0, 1, 0, 3.0 * 1.5},
        {"raised to 4", 4, 5, 1, 0, 4.0 * 1.5},
    };
    for (Case const& c : cases) {
        XQFeatureExtractionResult r;
        r.m_vertices = FexPoints({{1, 2, 3}});
        r.m_mapVectorResult = FexVectors(XQFEM_RESMAPPING_NODES, {{0, 3, 0}});
        zrf::ref<zrf::DrawableVectors> arrows =
            r.CreateDrawableVectors(nullptr, 1.5, c.clampMin, c.clampMax, c.filterMin, c.filterMax, 0.03, 0.08, 0.2);
        ASSERT_TRUE(arrows.notNull());
        // A filtered arrow keeps its place with length zero, so arrows stay matched with their
        // start points.
        ASSERT_EQ(1u, arrows->vectorCount()) << c.name;
        zrf::Vec3f const& v = (*arrows->vectorArray())[0];
        EXPECT_FLOAT_EQ(0.0f, v.x()) << c.name;
        EXPECT_FLOAT_EQ(static_cast<float>(c.expectedLength), v.y()) << c.name;
        // Without a mapper there are no colours. Per-node arrows start at the section's vertices,
        // and the array is shared rather than copied.
        EXPECT_EQ(nullptr, arrows->colorArray());
        EXPECT_EQ(r.m_vertices.p(), arrows->vertexArray());
    }
    XQFeatureExtractionResult none;
    none.m_vertices = FexPoints({{1, 2, 3}});
    EXPECT_TRUE(none.CreateDrawableVectors(nullptr, 1, 1, 0, 1, 0, 0.03, 0.08, 0.2).isNull());
}

TEST(XQFeatureExtractionDrawablesTest, ArrowStartPointsColoursAndGlyph)
{
    XQDerivedTestMapper mapper(0, 10);
    XQFeatureExtractionResult r;
    MakeSquareAndLine(&r);
    // One vector per element: two triangles and the line. The scalar values use the same order, so
    // each colour belongs to the arrow of the same index.
    r.m_mapVectorResult = FexVectors(XQFEM_RESMAPPING_ELEMENT, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    r.m_mapScalarResult = XQExtractionTestModels::ScalarResult(XQFEM_RESMAPPING_ELEMENT, {1, 9, 2});
    zrf::ref<zrf::DrawableVectors> arrows = r.CreateDrawableVectors(&mapper, 1, 1, 0, 1, 0, 0.03, 0.08, 0.2);
    ASSERT_TRUE(arrows.notNull());
    ASSERT_EQ(3u, arrows->vectorCount());
    zrf::Array<zrf::Vec3f> const& starts = *arrows->vertexArray();
    // Arrows of elements start at the mean of their corners. For the first triangle x is (0 + 1 +
    // 1) / 3 = 2/3 and y is (0 + 0 + 1) / 3 = 1/3; the line gives its midpoint (2, 0.5, 0).
    const zrf::Vec3f expected[3] = {{2.0f / 3, 1.0f / 3, 0}, {1.0f / 3, 2.0f / 3, 0}, {2, 0.5f, 0}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(expected[i].x(), starts[i].x(), 1e-6) << i;
        EXPECT_NEAR(expected[i].y(), starts[i].y(), 1e-6) << i;
        EXPECT_NEAR(expected[i].z(), starts[i].z(), 1e-6) << i;
    }
    ASSERT_NE(nullptr, arrows->colorArray());
    ASSERT_EQ(3u, arrows->colorArray()->size());
    // The values 1 and 2 fall to the lower colour and 9 to the upper one, so a mix-up in the order
    // of the elements would show.
    EXPECT_EQ(zrf::Color3f(XQDerivedTestMapper::BELOW), (*arrows->colorArray())[0]);
    EXPECT_EQ(zrf::Color3f(XQDerivedTestMapper::ABOVE), (*arrows->colorArray())[1]);
    EXPECT_EQ(zrf::Color3f(XQDerivedTestMapper::BELOW), (*arrows->colorArray())[2]);

    // The glyph is a 20-slice arrow whatever the relative sizes.
    for (double shaft : {0.01, 0.2}) {
        zrf::ref<zrf::DrawableVectors> glyphs = r.CreateDrawableVectors(&mapper, 1, 1, 0, 1, 0, shaft, 3 * shaft, 0.4);
        zrf::ArrowGenerator generator;
        generator.setNumSlices(20);
        // A reference arrow is generated with 20 slices and its indices divided by 3 to get
        // triangles. Three arrows must give three times that number, which would change if the
        // slice count depended on the shaft size.
        zrf::GeometryBuilderTriangles builder;
        generator.generate(&builder);
        EXPECT_EQ(3 * (builder.triangles()->size() / 3), glyphs->triangleCount()) << shaft;
    }

    // More vectors than start points (element-node vectors of triangles and a line): the arrows of the
    // triangle corners are drawn, each with its colour.
    r.m_mapVectorResult->SetResultMapping(XQFEM_RESMAPPING_ELEMENT_NODES);
    XQVectorArray* many = new XQVectorArray;
    // The lengths 1 to 8 number the vectors. The first six belong to the triangle corners and the
    // last two to the line, so the arrow at index 5 has length 6.
    for (int i = 0; i < 8; ++i) {
        many->AddGrow(XQVector(0, 0, i + 1));
    }
    r.m_mapVectorResult->SetVectors(many);
    r.m_mapScalarResult->SetResultMapping(XQFEM_RESMAPPING_ELEMENT_NODES);
    zrf::ref<zrf::DrawableVectors> corners = r.CreateDrawableVectors(&mapper, 1, 1, 0, 1, 0, 0.03, 0.08, 0.2);
    ASSERT_EQ(6u, corners->vectorCount());
    EXPECT_EQ(6u, corners->colorArray()->size());
    EXPECT_FLOAT_EQ(6.0f, (*corners->vectorArray())[5].z());
    // Corner 2 is the last one of the first triangle, which is vertex 2 at (1, 1, 0).
    EXPECT_EQ(zrf::Vec3f(1, 1, 0), (*corners->vertexArray())[2]);
}

namespace {

// Keeps the part together with its section, because the tests pass the part's elements and nodes
// back to the section after the cut. Members are destroyed in reverse order, so the section goes
// before the part.
struct FexHexCut
{
    zrf::ref<XQDataFEMPart> part;
    std::unique_ptr<XQFeatureExtractionResult> result;
};

// Cuts one hexahedron with a slightly tilted plane and takes ownership of the returned section.
// The result can be empty, so callers check it first; values may be null when no mapping is
// needed.
FexHexCut CutOneHexahedron(XQFEMResultMappingType mapping, XQRealArray const* values)
{
    FexHexCut cut;
    cut.part = XQExtractionTestModels::MakeSingleElement(XQFEM_HEXAHEDRONS);
    XQCutPlaneParameters params;
    params.SetPos(XQVector(0.5, 0.5, 0.5));
    // Over x and y from 0 to 1 the plane's height stays between 0.35 and 0.65, so it passes clear
    // of corners at z = 0 and z = 1. At x = y = 0, for example, it is 0.5 + 0.1 + 0.05 = 0.65.
    params.SetNormal(XQVector(0.2, 0.1, 1.0));
    cut.result.reset(cut.part->ComputeCutPlane(params, mapping, XQFEM_RESMAPPING_NODES, *cut.part->GetNodes(), nullptr,
                                               values, nullptr, XQFEM_RESMAPPING_NODES, nullptr));
    return cut;
}

} // namespace

TEST(XQFeatureExtractionDrawablesTest, CrinkleCutOfOneHexahedron)
{
    XQRealArray nodeValues;
    for (int i = 0; i < 8; ++i) {
        // Each node's value is its own index, so a value found at a corner tells which node it
        // came from.
        nodeValues.AddGrow(i);
    }
    FexHexCut cut = CutOneHexahedron(XQFEM_RESMAPPING_NODES, &nodeValues);
    ASSERT_TRUE(cut.result);
    ASSERT_TRUE(cut.result->m_triangleSourceElements.notNull());
    XQDataFEMElements const* elements = cut.part->GetElements();
    XQNodes const* nodes = cut.part->GetNodes();
    XQDataPartScalarResult scalar;
    scalar.CopyResults(nodeValues);
    scalar.SetResultMapping(XQFEM_RESMAPPING_NODES);

    std::vector<zrf::Vec3f> vertices;
    std::vector<unsigned int> elementIndices;
    std::vector<double> values;
    cut.result->GetCrinkleCutGeometry(elements, nodes, &scalar, &vertices, &elementIndices, &values);
    // The crinkle cut shows the outer faces of the whole element that the plane meets: 6 faces of
    // 2 triangles make 12 triangles and 36 corners. Corners are not shared, so vertices and values
    // have one entry per corner.
    ASSERT_EQ(36u, vertices.size());
    ASSERT_EQ(12u, elementIndices.size());
    ASSERT_EQ(36u, values.size());
    for (unsigned int e : elementIndices) {
        EXPECT_EQ(0u, e);
    }
    // Every corner is a node of the hexahedron and carries that node's value.
    for (size_t k = 0; k < vertices.size(); ++k) {
        const zrf::Vec3f& p = vertices[k];
        int node = -1;
        for (int n = 0; n < 8; ++n) {
            XQVector const& q = nodes->GetNodePtr()[n];
            // Exact comparison is intended: crinkle corners are copies of the nodes and not
            // computed intersection points.
            if (q.x == p.x() && q.y == p.y() && q.z == p.z()) {
                node = n;
            }
        }
        ASSERT_GE(node, 0) << k;
        EXPECT_EQ(static_cast<double>(node), values[k]);
    }
    // Any of the lists may be left out; they are appended to.
    cut.result->GetCrinkleCutGeometry(elements, nodes, &scalar, nullptr, &elementIndices, nullptr);
    // The list still held 12 entries from the first call and gains 12 more. This is why the later
    // checks clear their lists before they reuse them.
    EXPECT_EQ(24u, elementIndices.size());

    XQDerivedTestMapper mapper(0, 10);
    zrf::ref<zrf::DrawableGeo> geo =
        cut.result->CreateCrinkleCutTrianglesDrawableGeo(elements, nodes, &scalar, &mapper, false);
    ASSERT_TRUE(geo.notNull());
    EXPECT_EQ(12u, geo->triangleCount());
    EXPECT_EQ(36u, geo->vertexCount());
    ASSERT_NE(nullptr, geo->textureCoordArray());
    ExpectCoord(mapper.mapToTextureCoord(values[5]), (*geo->textureCoordArray())[5], "corner 5");
    ASSERT_TRUE(cut.result->m_crinkleCutTriangleSourceElements.notNull());
    EXPECT_EQ(12u, cut.result->m_crinkleCutTriangleSourceElements->size());

    zrf::ref<zrf::DrawableGeo> lines = cut.result->CreateCrinkleCutMeshLinesDrawableGeo(elements, nodes);
    ASSERT_TRUE(lines.notNull());
    // Each of the 6 faces contributes its 4 edges. Edges shared by two faces are not merged, so
    // there are 24 lines and not 12.
    EXPECT_EQ(24u, lines->faceCount());

    // Per element: every corner takes the element's value; no mapped values: the undefined value.
    XQFeatureExtractionResult perElement;
    perElement.m_triangles = cut.result->m_triangles;
    perElement.m_vertices = cut.result->m_vertices;
    perElement.m_triangleSourceElements = cut.result->m_triangleSourceElements;
    // Sets the mapping that decides how corners are looked up. Its value 4 must not appear in the
    // output; the values come from the scalar result passed to the call, which holds 42.
    perElement.m_mapScalarResult = XQExtractionTestModels::ScalarResult(XQFEM_RESMAPPING_ELEMENT, {4});
    XQDataPartScalarResult elementScalar;
    XQRealArray one;
    one.AddGrow(42.0);
    elementScalar.CopyResults(one);
    values.clear();
    perElement.GetCrinkleCutGeometry(elements, nodes, &elementScalar, nullptr, nullptr, &values);
    ASSERT_EQ(36u, values.size());
    EXPECT_EQ(42.0, values[17]);
    values.clear();
    perElement.GetCrinkleCutGeometry(elements, nodes, nullptr, nullptr, nullptr, &values);
    EXPECT_EQ(XQ_UNDEFINED_REAL, values[0]);

    // A node-mapped section over an element result: every corner takes the result's average at its node.
    XQDataPartScalarResult averaged;
    averaged.SetResultMapping(XQFEM_RESMAPPING_ELEMENT);
    averaged.CopyResults(one);
    auto* averages = new XQRealArray;
    for (int i = 0; i < 8; ++i) {
        averages->AddGrow(2.0 * i);
    }
    // The element value 42 and the averages 0, 2, 4 and so on are kept apart on purpose. The
    // section is mapped by node, so corner values must come from the averages: node 3 gives 6.
    averaged.SetNodeAverageResult(averages);
    vertices.clear();
    values.clear();
    cut.result->GetCrinkleCutGeometry(elements, nodes, &averaged, &vertices, nullptr, &values);
    ASSERT_EQ(36u, values.size());
    for (size_t k = 0; k < vertices.size(); ++k) {
        int node = -1;
        for (int n = 0; n < 8; ++n) {
            XQVector const& q = nodes->GetNodePtr()[n];
            if (q.x == vertices[k].x() && q.y == vertices[k].y() && q.z == vertices[k].z()) {
                node = n;
            }
        }
        ASSERT_GE(node, 0) << k;
        EXPECT_EQ(2.0 * node, values[k]) << k;
    }

    // The plain triangle drawable forgets the crinkle-cut elements.
    EXPECT_TRUE(cut.result->CreateTrianglesDrawableGeo(&mapper, false).notNull());
    EXPECT_TRUE(cut.result->m_crinkleCutTriangleSourceElements.isNull());
}

// Checks the reported item in full first, then a translated section, then one whose matrix cannot
// be inverted. The drawable is built once and reused, as it holds the geometry before the
// transformation.
TEST(XQFeatureExtractionDrawablesTest, PickReportsTheDrawablesHitInModelSpace)
{
    XQFeatureExtractionResult r;
    MakeSquareAndLine(&r);
    r.m_partIndex = 3;
    r.m_partInstanceID.Set(11, 12, 13, 14);
    zrf::ref<zrf::DrawableGeo> geo = r.CreateTrianglesDrawableGeo(nullptr, false);
    ASSERT_TRUE(geo.notNull());

    XQPickResult picks;
    // The point (0.25, 0.75) lies above the diagonal, in the second triangle. Its index 1 is added
    // to the offset 100, which gives polygon 101, and its source element is 6.
    ASSERT_TRUE(r.Pick(geo.p(), DownRay(0.25, 0.75), &picks, XQ_ITEM_POLYGON, 100));
    ASSERT_EQ(1, picks.GetNumItems());
    XQPickItem const* item = picks.GetFirstItem();
    EXPECT_DOUBLE_EQ(5.0, item->GetDistance());
    EXPECT_EQ(XQVector(0.25, 0.75, 0), item->GetIntersectionPoint());
    EXPECT_EQ(XQVector(0, 0, 1), item->GetIntersectionNormal());
    EXPECT_EQ(101, item->GetPolygonIndex());
    EXPECT_EQ(6, item->GetElement().GetIndex());
    EXPECT_EQ(3, item->GetPart().GetIndex());
    EXPECT_EQ(14, item->GetPart().GetID());
    EXPECT_EQ(13, item->GetGeometryID());
    EXPECT_EQ(12, item->GetFEMModelID());

    // Translated by (1, 0, 0): the ray is moved back before the test and the point forward after it.
    r.m_transformationMatrix = zrf::Mat4d::fromTranslation(zrf::Vec3d(1, 0, 0));
    XQPickResult moved;
    // The square now covers x from 1 to 2, so the old position misses. The point (1.75, 0.25)
    // becomes (0.75, 0.25) in the section's own space, which lies in the first triangle and so in
    // element 5.
    EXPECT_FALSE(r.Pick(geo.p(), DownRay(0.25, 0.75), &moved, XQ_ITEM_POLYGON, 0));
    ASSERT_TRUE(r.Pick(geo.p(), DownRay(1.75, 0.25), &moved, XQ_ITEM_POLYGON, 0));
    EXPECT_EQ(XQVector(1.75, 0.25, 0), moved.GetFirstItem()->GetIntersectionPoint());
    EXPECT_EQ(0, moved.GetFirstItem()->GetPolygonIndex());
    EXPECT_EQ(5, moved.GetFirstItem()->GetElement().GetIndex());

    // A singular matrix gives no hit.
    r.m_transformationMatrix = zrf::Mat4d::fromScaling(zrf::Vec3d(1, 1, 0));
    XQPickResult none;
    EXPECT_FALSE(r.Pick(geo.p(), DownRay(0.25, 0.75), &none, XQ_ITEM_POLYGON, 0));
    EXPECT_FALSE(r.PickSourceTriangles(DownRay(0.25, 0.75), &none, XQ_ITEM_POLYGON, 0));
    EXPECT_EQ(0, none.GetNumItems());
}

TEST(XQFeatureExtractionDrawablesTest, PickMapsFacesThroughTheElementsOfTheDrawablePicked)
{
    FexHexCut cut = CutOneHexahedron(XQFEM_RESMAPPING_NODES, nullptr);
    ASSERT_TRUE(cut.result);
    XQFeatureExtractionResult& r = *cut.result;
    // The order matters: making the smooth drawable clears the crinkle-cut elements, so the
    // crinkle drawable has to be made second for both lists to be held during the picks.
    zrf::ref<zrf::DrawableGeo> smooth = r.CreateTrianglesDrawableGeo(nullptr, false);
    zrf::ref<zrf::DrawableGeo> crinkle =
        r.CreateCrinkleCutTrianglesDrawableGeo(cut.part->GetElements(), cut.part->GetNodes(), nullptr, nullptr, false);
    ASSERT_TRUE(smooth.notNull());
    ASSERT_TRUE(crinkle.notNull());
    // Mark the smooth cut's triangles with elements of their own after the crinkle cut was made.
    const size_t numTriangles = r.m_triangles->size() / 3;
    // The smooth triangles get the numbers 70, 71 and so on, while the crinkle elements stay 0.
    // The element in a pick result then shows which list was used.
    for (size_t t = 0; t < numTriangles; ++t) {
        (*r.m_triangleSourceElements)[t] = 70 + static_cast<unsigned int>(t);
    }

    // The crinkle cut's top face (z = 1) is hit first from above; its faces map through the crinkle elements.
    XQPickResult picks;
    ASSERT_TRUE(r.Pick(crinkle.p(), DownRay(0.3, 0.6), &picks, XQ_ITEM_POLYGON, 0));
    EXPECT_EQ(0, picks.GetFirstItem()->GetElement().GetIndex());
    EXPECT_DOUBLE_EQ(1.0, picks.GetFirstItem()->GetIntersectionPoint().z);

    // The smooth cut, picked while the crinkle-cut elements are still held, maps through its own elements.
    XQPickResult smoothPicks;
    ASSERT_TRUE(r.Pick(smooth.p(), DownRay(0.3, 0.6), &smoothPicks, XQ_ITEM_POLYGON, 0));
    XQPickItem const* item = smoothPicks.GetFirstItem();
    EXPECT_EQ(70 + item->GetPolygonIndex(), item->GetElement().GetIndex());
    // The smooth hit lies on the cutting plane: at (0.3, 0.6) its height is 0.5 + 0.04 - 0.01 =
    // 0.53, below the top face of the crinkle cut.
    EXPECT_LT(item->GetIntersectionPoint().z, 1.0);

    // A line drawable maps through the line elements; an index past them leaves the element unset.
    XQFeatureExtractionResult lines;
    lines.m_vertices = FexPoints({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    lines.m_lines = FexIndices({0, 1, 0, 2});
    // One source element for two lines, so the second line has no entry. The triangle elements are
    // set to 3 as a decoy: a lookup in the wrong list would report 3.
    lines.m_lineSourceElements = FexIndices({8});
    lines.m_triangleSourceElements = FexIndices({3, 3});
    zrf::ref<zrf::DrawableGeo> lineGeo = lines.CreateLinesDrawableGeo(nullptr, false);
    ASSERT_TRUE(lineGeo.notNull());
    zrf::Ray ray = DownRay(0.5, 0.0);
    // A line has no area to hit, so the ray carries a pixel height and a view direction that give
    // lines a thickness for the test.
    zrf::RayPointLineData thickness;
    thickness.frontPlanePixelHeight = 0.01;
    thickness.viewDirection = zrf::Vec3d(0, 0, -1);
    ray.setPointLineData(thickness);
    XQPickResult linePicks;
    ASSERT_TRUE(lines.Pick(lineGeo.p(), ray, &linePicks, XQ_ITEM_POLYGON, 0));
    EXPECT_EQ(8, linePicks.GetFirstItem()->GetElement().GetIndex());
    // Moving the origin keeps the direction and the line data. The ray now meets the second line,
    // whose index 1 is past the single source element, so the hit is still reported but its
    // element stays -1.
    ray.setOrigin(zrf::Vec3d(0.0, 0.5, 5.0));
    XQPickResult secondLine;
    ASSERT_TRUE(lines.Pick(lineGeo.p(), ray, &secondLine, XQ_ITEM_POLYGON, 0));
    EXPECT_EQ(1, secondLine.GetFirstItem()->GetPolygonIndex());
    EXPECT_EQ(-1, secondLine.GetFirstItem()->GetElement().GetIndex());
}

// Picks directly in the section's triangles, with no drawable involved. The two triangles lie
// above each other at z = 0 and z = 1, so a vertical ray meets both and the nearer one has to win.
TEST(XQFeatureExtractionDrawablesTest, PickSourceTrianglesReportsTheNearerTriangle)
{
    XQFeatureExtractionResult r;
    r.m_vertices = FexPoints({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}});
    r.m_triangles = FexIndices({0, 1, 2, 3, 4, 5});
    r.m_triangleSourceElements = FexIndices({21, 22});
    XQPickResult picks;
    // From z = 5 the upper triangle is at distance 4 and the lower at 5. The upper one has index
    // 1, which with the offset 40 gives polygon 41 and element 22.
    ASSERT_TRUE(r.PickSourceTriangles(DownRay(0.2, 0.3), &picks, XQ_ITEM_POLYGON, 40));
    ASSERT_EQ(1, picks.GetNumItems());
    XQPickItem const* item = picks.GetFirstItem();
    EXPECT_EQ(41, item->GetPolygonIndex());
    EXPECT_EQ(22, item->GetElement().GetIndex());
    EXPECT_DOUBLE_EQ(4.0, item->GetDistance());
    EXPECT_EQ(XQVector(0.2, 0.3, 1), item->GetIntersectionPoint());

    // From below the other one is nearer; with a translation the point moves along.
    r.m_transformationMatrix = zrf::Mat4d::fromTranslation(zrf::Vec3d(0, 0, 10));
    // Starts at z = 0 and looks up. The translation puts the triangles at z = 10 and z = 11, so
    // the one with index 0 comes first and the point is reported at z = 10.
    zrf::Ray up = DownRay(0.2, 0.3, 0.0);
    up.setDirection(zrf::Vec3d(0, 0, 1));
    XQPickResult fromBelow;
    ASSERT_TRUE(r.PickSourceTriangles(up, &fromBelow, XQ_ITEM_POLYGON, 0));
    EXPECT_EQ(0, fromBelow.GetFirstItem()->GetPolygonIndex());
    EXPECT_EQ(XQVector(0.2, 0.3, 10), fromBelow.GetFirstItem()->GetIntersectionPoint());
    // The normal is turned towards the ray: the triangle's winding alone would give (0, 0, 1), but
    // seen from below it is (0, 0, -1).
    EXPECT_EQ(XQVector(0, 0, -1), fromBelow.GetFirstItem()->GetIntersectionNormal());
    EXPECT_FALSE(r.PickSourceTriangles(DownRay(2, 2), &fromBelow, XQ_ITEM_POLYGON, 0));
}
