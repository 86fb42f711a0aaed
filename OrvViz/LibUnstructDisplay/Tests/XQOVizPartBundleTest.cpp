/*
 * Checks the data behind a part's drawable geometry: index arrays with optional 16-bit copies,
 * vertex arrays with normals and undisplaced positions, and the bundle of typed rendering parts.
 * Source maps tie these together, since each drawn vertex or primitive can be traced back to a
 * node or element. Undisplaced positions are therefore looked up through the index data's node
 * maps and not taken from the current vertices. The last test follows a polygon set through to its
 * triangles, lines, points and source elements.
 */
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOVizPartBundle.h"
#include "LibUnstructDisplay/Tests/XQOPartTestSupport.h"

#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"

#include <gtest/gtest.h>

using partTestSupport::UIntArray;
using partTestSupport::Vec3fArray;

TEST(XQVizDataIFS, SixteenBitCopiesUpTo65534)
{
    struct Case
    {
        unsigned long max;
        bool copy;
    };
    // 65534 is the largest maximum that still gets a 16-bit copy; 65535 would fit in the type but
    // is kept out.
    for (const Case& c : {Case{65534, true}, Case{65535, false}, Case{4294967295UL, false}}) {
        XQVizDataIFS ifs;
        // The index 70000 is larger than the first stated maximum on purpose. The setter goes by
        // the maximum it is handed and does not scan the array, so the copy is made and the value
        // is cut to its low 16 bits, 4464. Callers must pass a true maximum.
        ifs.setTriangleIndices(UIntArray({0, 1, 70000}).p(), c.max);
        EXPECT_EQ(ifs.trianglesIndicesUShort() != nullptr, c.copy) << c.max;
        EXPECT_EQ(ifs.triangleMaxVertexIndex(), c.max);
        if (c.copy) {
            EXPECT_EQ((*ifs.trianglesIndicesUShort())[2], static_cast<unsigned short>(70000 & 0xFFFF));
        }
    }

    XQVizDataIFS mesh;
    // Unlike the triangle setter, the mesh setters take no maximum and find it in the indices,
    // here 65535, which rules out the short copy.
    mesh.setElementMeshIndices(UIntArray({3, 65535, 2, 1}).p());
    EXPECT_EQ(mesh.elementMeshMaxVertexIndex(), 65535u);
    EXPECT_EQ(mesh.elementMeshIndicesUShort(), nullptr);
    mesh.setOutlineMeshIndices(UIntArray({3, 65534}).p());
    ASSERT_NE(mesh.outlineMeshIndicesUShort(), nullptr);
    EXPECT_EQ((*mesh.outlineMeshIndicesUShort())[1], 65534);
    // An empty array replaces the earlier one and resets the maximum from 65535 to 0, with no
    // short copy made.
    mesh.setElementMeshIndices(new zrf::Array<unsigned int>);
    EXPECT_EQ(mesh.elementMeshMaxVertexIndex(), 0u);
    EXPECT_EQ(mesh.elementMeshIndicesUShort(), nullptr);
}

TEST(XQVizDataIFS, CountsTreatNullAndEmptyAlike)
{
    XQVizDataIFS ifs;
    EXPECT_EQ(ifs.triangleCount(), 0u);
    EXPECT_FALSE(ifs.hasTriangles());
    // The lines go from a null array to an empty one, and both must read as no lines.
    ifs.linesIndices = new zrf::Array<unsigned int>;
    EXPECT_FALSE(ifs.hasLines());
    EXPECT_EQ(ifs.lineCount(), 0u);
    // Seven indices make two whole triangles, and the leftover index is ignored by the count.
    ifs.setTriangleIndices(UIntArray({0, 1, 2, 2, 1, 3, 4}).p(), 4);
    ifs.pointsIndices = UIntArray({5, 6});
    EXPECT_EQ(ifs.triangleCount(), 2u);
    EXPECT_EQ(ifs.pointCount(), 2u);
    // Raw indices are added up, 7 for triangles and 2 for points, so the leftover triangle index
    // is included.
    EXPECT_EQ(ifs.totalIndexCount(), 9u);

    XQVizDataIFS other;
    other.reuseTriangleDataFrom(&ifs);
    // Pointer equality shows that the arrays are shared, not copied, so a change made in place
    // through one object would be seen by the other.
    EXPECT_EQ(other.trianglesIndices(), ifs.trianglesIndices());
    EXPECT_EQ(other.trianglesIndicesUShort(), ifs.trianglesIndicesUShort());
    EXPECT_EQ(other.triangleMaxVertexIndex(), 4u);
}

TEST(XQVizDataVertices, NormalsAverageUnitFaceNormalsDegenerateOnesCount)
{
    XQVizDataVertices v;
    // Triangle (0,1,2) in the xy plane; triangle (0,3,3) is degenerate and adds a zero normal to vertex 0.
    v.setTrianglesVertexArray(Vec3fArray({zrf::Vec3f(0, 0, 0), zrf::Vec3f(2, 0, 0), zrf::Vec3f(0, 2, 0), zrf::Vec3f(5, 5, 5)}).p());
    v.computeTriangleNormals(UIntArray({0, 1, 2, 0, 3, 3}).p());
    ASSERT_EQ(v.trianglesNormalArray->size(), 4u);
    // Vertex 0 belongs to two triangles with normals (0, 0, 1) and (0, 0, 0), so the average is
    // (0, 0, 0.5). The result is not scaled back to unit length, and the degenerate triangle still
    // counts in the divisor.
    EXPECT_EQ((*v.trianglesNormalArray)[0], zrf::Vec3f(0, 0, 0.5f));
    EXPECT_EQ((*v.trianglesNormalArray)[1], zrf::Vec3f(0, 0, 1));
    // Only the degenerate triangle uses vertex 3, so its normal is zero and not NaN.
    EXPECT_EQ((*v.trianglesNormalArray)[3], zrf::Vec3f(0, 0, 0));
    // The box covers every triangle vertex, including the one whose only triangle has no area.
    EXPECT_EQ(v.boundingBox().max(), zrf::Vec3d(5, 5, 5));
    EXPECT_EQ(v.totalVertexCount(), 4u);

    XQVizDataVertices shared;
    shared.reuseTriangleDataFrom(&v);
    EXPECT_EQ(shared.trianglesVertexArray(), v.trianglesVertexArray());
    EXPECT_EQ(shared.trianglesNormalArray.p(), v.trianglesNormalArray.p());
}

TEST(XQVizDataVertices, UndisplacedVerticesFromSourceNodes)
{
    zrf::ref<XQNodes> nodes = partTestSupport::MakeNodes({XQVector(0, 0, 0), XQVector(1, 2, 3), XQVector(4, 5, 6)});
    XQVizDataIFS ifs;
    ifs.trianglesSourceNodeIndices = UIntArray({2, 1, 0});
    ifs.pointsSourceNodeIndices = UIntArray({1});
    XQVizDataVertices v;
    // The current positions match no node, so a result copied from them would be noticed.
    v.setTrianglesVertexArray(Vec3fArray({zrf::Vec3f(9, 9, 9), zrf::Vec3f(9, 9, 9), zrf::Vec3f(9, 9, 9)}).p());
    v.pointsVertexArray = Vec3fArray({zrf::Vec3f(7, 7, 7)});
    v.updateUndisplacedVertexData(*nodes, ifs);
    // Vertex 0 maps to node 2, which lies at (4, 5, 6); the map is indexed by vertex and holds
    // node indices.
    EXPECT_EQ((*v.undisplacedTrianglesVertexArray)[0], zrf::Vec3f(4, 5, 6));
    EXPECT_EQ((*v.undisplacedPointsVertexArray)[0], zrf::Vec3f(1, 2, 3));
    // There were no line vertices, so no undisplaced array is made for them.
    EXPECT_TRUE(v.undisplacedLinesVertexArray.isNull());
}

TEST(XQVizDataVertices, UndisplacedVerticesOnlyWhereTheMapNamesNodesGiven)
{
    // Three nodes; each kind of primitive once with a map that does not back its vertices.
    struct Case
    {
        const char* what;
        zrf::ref<zrf::Array<unsigned int>> triangles;
        zrf::ref<zrf::Array<unsigned int>> lines;
        zrf::ref<zrf::Array<unsigned int>> points;
        bool trianglesKept;
        bool linesKept;
        bool pointsKept;
    };
    // With three nodes the valid indices are 0 to 2, so the 3 in the first row is one too many.
    // Each row spoils at most one map, which shows that a bad map costs only its own kind of
    // primitive and leaves the other two in place.
    const Case cases[] = {
        {"triangle node past the nodes", UIntArray({2, 3, 0}), UIntArray({0, 1}), UIntArray({1}), false, true, true},
        {"line map missing", UIntArray({2, 1, 0}), nullptr, UIntArray({1}), true, false, true},
        {"point map shorter than the points", UIntArray({2, 1, 0}), UIntArray({0, 1}), UIntArray({}), true, true, false},
        {"all backed", UIntArray({2, 1, 0}), UIntArray({0, 1}), UIntArray({1}), true, true, true},
    };
    zrf::ref<XQNodes> nodes = partTestSupport::MakeNodes({XQVector(0, 0, 0), XQVector(1, 2, 3), XQVector(4, 5, 6)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XQVizDataIFS ifs;
        ifs.trianglesSourceNodeIndices = c.triangles;
        ifs.linesSourceNodeIndices = c.lines;
        ifs.pointsSourceNodeIndices = c.points;
        XQVizDataVertices v;
        v.setTrianglesVertexArray(Vec3fArray({zrf::Vec3f(9, 9, 9), zrf::Vec3f(9, 9, 9), zrf::Vec3f(9, 9, 9)}).p());
        v.linesVertexArray = Vec3fArray({zrf::Vec3f(8, 8, 8), zrf::Vec3f(8, 8, 8)});
        v.pointsVertexArray = Vec3fArray({zrf::Vec3f(7, 7, 7)});
        // The capture has to be in place before the update, because that call is what writes the
        // messages.
        zrf::LogCaptureScope capture(zrf::String(), 1);
        v.updateUndisplacedVertexData(*nodes, ifs);
        // Called in every row, also when the undisplaced triangle vertices were dropped; in that
        // case it must leave the normals null too.
        v.computeUndisplacedTriangleNormals(nullptr);
        EXPECT_EQ(c.trianglesKept, v.undisplacedTrianglesVertexArray.notNull());
        EXPECT_EQ(c.trianglesKept, v.undisplacedTrianglesNormalArray.notNull());
        EXPECT_EQ(c.linesKept, v.undisplacedLinesVertexArray.notNull());
        EXPECT_EQ(c.pointsKept, v.undisplacedPointsVertexArray.notNull());
        // The array is null when the triangles were dropped, so it may only be read under this
        // check.
        if (c.trianglesKept) {
            EXPECT_EQ(zrf::Vec3f(4, 5, 6), (*v.undisplacedTrianglesVertexArray)[0]);
        }
        if (c.linesKept) {
            EXPECT_EQ(zrf::Vec3f(1, 2, 3), (*v.undisplacedLinesVertexArray)[1]);
        }
        const bool allKept = c.trianglesKept && c.linesKept && c.pointsKept;
        bool logged = false;
        for (const zrf::String& line : capture.lines()) {
            // Both texts must be in the same line, and the 3 is the node count of this test. The
            // message is expected for a missing or short map as well as for an index out of range.
            logged = logged || (line.toStdString().find("ERROR: ") == 0 &&
                                line.toStdString().find("past the 3 nodes") != std::string::npos);
        }
        EXPECT_EQ(!allKept, logged);
    }
}

TEST(XQVizPartBundle, TypedPartsEffectsPrioritiesAndRemoval)
{
    XQVizPartBundle bundle;
    zrf::ref<zrf::Part> surface = new zrf::Part;
    zrf::ref<zrf::Part> lines = new zrf::Part;
    bundle.addPart(surface.p(), XQVizPartBundle::TRIANGLES);
    bundle.addPart(lines.p(), XQVizPartBundle::LINES);
    EXPECT_TRUE(bundle.hasPartType(XQVizPartBundle::LINES));
    EXPECT_FALSE(bundle.hasPartType(XQVizPartBundle::VECTORS));
    // The priority goes only to parts added under the given type, so the surface keeps its own.
    bundle.setPriorityOnParts(XQVizPartBundle::LINES, 100000);
    EXPECT_EQ(lines->priority(), 100000);
    EXPECT_NE(surface->priority(), 100000);

    zrf::ref<zrf::ModelBasicList> model = new zrf::ModelBasicList;
    bundle.appendVisiblePartsToModel(model.p());
    ASSERT_EQ(model->partCount(), 2u);
    // Parts reach the model in the order they were added to the bundle, so the lines come second.
    EXPECT_EQ(model->part(1), lines.p());

    bundle.removeAllParts();
    EXPECT_EQ(bundle.partCount(), 0u);
    // Removal must clear the type records along with the parts, or the bundle would still claim to
    // have triangles.
    EXPECT_FALSE(bundle.hasPartType(XQVizPartBundle::TRIANGLES));
}

TEST(XQPart, SetFromIFSMakesFanTrianglesLinesPointsAndSources)
{
    XQIFS ifs;
    // The source array is attached before any polygon is added, so that the last argument of each
    // AddGrowPolygon call, 7, 8 or 9, has a place to be stored.
    ifs.SetSourceIndices(new XQIntArray);
    const int quad[] = {0, 1, 2, 3};
    const int line[] = {4, 5};
    const int point[] = {6};
    ifs.AddGrowPolygon(quad, 4, 7);
    ifs.AddGrowPolygon(line, 2, 8);
    ifs.AddGrowPolygon(point, 1, 9);
    ASSERT_NE(ifs.GetSourceIndices(), nullptr);

    XQPart part;
    zrf::ref<zrf::Array<unsigned int>> sources = new zrf::Array<unsigned int>;
    part.SetFromIFS(ifs, sources.p());
    const XQVizDataIFS* data = part.GetVizDataIFS();
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->triangleCount(), 2u);
    // The quad becomes a fan around its first corner, (0, 1, 2) and (0, 2, 3), so positions 3 and
    // 5 hold 0 and 3.
    EXPECT_EQ((*data->trianglesIndices())[3], 0u);
    EXPECT_EQ((*data->trianglesIndices())[5], 3u);
    // The indices are small, but the stated maximum is the largest 32-bit value, so no 16-bit copy
    // is made.
    EXPECT_EQ(data->trianglesIndicesUShort(), nullptr);
    EXPECT_EQ(data->triangleMaxVertexIndex(), 4294967295UL);
    EXPECT_EQ(data->lineCount(), 1u);
    EXPECT_EQ(data->pointCount(), 1u);
    EXPECT_EQ((*data->pointsIndices)[0], 6u);
    // The caller's array gets one entry per triangle, not per polygon, so the quad accounts for
    // both.
    ASSERT_EQ(sources->size(), 2u);
    EXPECT_EQ((*data->trianglesSourceElementIndices)[1], 7u);
    EXPECT_EQ((*data->linesSourceElementIndices)[0], 8u);
    EXPECT_EQ((*data->pointsSourceElementIndices)[0], 9u);
    // Polygons are numbered across the drawn primitives, triangles first, then lines, then points.
    // The quad takes 0 and 1, so 2 is the line from source 8 and 3 is the point from source 9.
    EXPECT_EQ(part.GetElementFromPolygon(2), 8);
    EXPECT_EQ(part.GetElementFromPolygon(3), 9);
}
