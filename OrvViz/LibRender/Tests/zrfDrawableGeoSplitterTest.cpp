/*
 * Exercises the cutting of a geometry into batches of primitives, and the uniform grid that files
 * primitives under cells. makeRow builds sources whose coordinates, normals and indices follow
 * from the primitive number, so expected results can be worked out by hand. One splitter object
 * serves several cuts in a row and holds the geometries of the latest one, so what must be
 * compared later is copied out first. Batches captured from one cut can be handed back to repeat
 * it on the same or another geometry.
 */
#include "LibCore/zrfArray.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfDrawableGeoSplitter.h"
#include "LibRender/zrfPrimitiveSetIndexedUInt.h"
#include "LibRender/zrfPrimitiveSetIndexedUShort.h"
#include "LibRender/zrfUniformGrid.h"
#include "LibRender/zrfVertexBundle.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zrf;

namespace {

// count primitives of the type in a row along x, each with its own vertices (n per primitive).
ref<DrawableGeo> makeRow(PrimitiveType type, size_t count, float spacing, bool withNormals)
{
    // Any type other than points and lines is taken to use three vertices, so this suits separate
    // triangles but not strips or loops, whose primitives share vertices.
    const size_t n = type == PT_POINTS ? 1 : (type == PT_LINES ? 2 : 3);
    ref<Array<Vec3f>> vertices = new Array<Vec3f>(count * n);
    ref<Array<Vec3f>> normals = new Array<Vec3f>(count * n);
    ref<Array<unsigned int>> indices = new Array<unsigned int>(count * n);
    for (size_t p = 0; p < count; ++p)
    {
        for (size_t j = 0; j < n; ++j)
        {
            // Primitive 2 of a triangle row owns vertices 6, 7 and 8, and the z of each normal
            // repeats that number.
            const size_t v = p * n + j;
            (*vertices)[v] = Vec3f(spacing * static_cast<float>(p), 0.1f * static_cast<float>(j), 0.0f);
            (*normals)[v] = Vec3f(0, 0, static_cast<float>(v));
            (*indices)[v] = static_cast<unsigned int>(v);
        }
    }
    ref<DrawableGeo> geo = new DrawableGeo;
    geo->setVertexArray(vertices.p());
    if (withNormals) geo->setNormalArray(normals.p());
    geo->addPrimitiveSet(new PrimitiveSetIndexedUInt(type, indices.p()));
    return geo;
}

// Looks at primitive set 0 alone, so each geometry must have one. For separate points, lines and
// triangles the face count is the primitive count.
std::vector<size_t> primitiveCounts(DrawableGeoSplitter& splitter)
{
    std::vector<size_t> counts;
    for (size_t i = 0; i < splitter.geoCount(); ++i) counts.push_back(splitter.geo(i)->primitiveSet(0)->faceCount());
    return counts;
}

// Copies the vertices, so the list stays usable after the splitter has replaced its geometries.
std::vector<Vec3f> vertexList(const DrawableGeo& geo)
{
    const Array<Vec3f>& v = *geo.vertexArray();
    return std::vector<Vec3f>(v.ptr(), v.ptr() + v.size());
}

} // namespace

TEST(DrawableGeoSplitter, BatchSizesIndexWidthAndArrays)
{
    ref<DrawableGeo> geo = makeRow(PT_TRIANGLES, 10, 1.0f, true);
    DrawableGeoSplitter splitter;
    // Ten triangles at four per batch give 4 + 4 and a last batch with the remaining 2.
    splitter.split(*geo, 4, nullptr);
    EXPECT_EQ((std::vector<size_t>{4, 4, 2}), primitiveCounts(splitter));
    // A limit equal to the primitive count must not leave an empty batch behind the full one.
    splitter.split(*geo, 10, nullptr);
    EXPECT_EQ((std::vector<size_t>{10}), primitiveCounts(splitter));

    // Within one cell primitives come newest first; vertices in order of first reference.
    DrawableGeo* batch = splitter.geo(0);
    ASSERT_TRUE(dynamic_cast<const PrimitiveSetIndexedUShort*>(batch->primitiveSet(0)));
    EXPECT_EQ(30u, batch->vertexCount());
    // Vertices are renumbered by first use, so the first triangle listed has indices 0, 1 and 2
    // whichever source triangle it was.
    EXPECT_EQ(0u, batch->primitiveSet(0)->index(0));
    EXPECT_EQ(2u, batch->primitiveSet(0)->index(2));
    ASSERT_NE(nullptr, batch->normalArray());
    EXPECT_EQ(30u, batch->normalArray()->size());
    EXPECT_EQ(nullptr, batch->textureCoordArray());

    // A source without normals gives geometries without them; no primitives give no geometry.
    splitter.split(*makeRow(PT_LINES, 7, 1.0f, false), 3, nullptr);
    EXPECT_EQ((std::vector<size_t>{3, 3, 1}), primitiveCounts(splitter));
    EXPECT_EQ(nullptr, splitter.geo(0)->normalArray());
    ref<DrawableGeo> none = new DrawableGeo;
    none->setVertexArray(new Array<Vec3f>(3));
    // Three vertices but no indices make no primitive. The three geometries of the split before
    // must be gone as well.
    none->addPrimitiveSet(new PrimitiveSetIndexedUInt(PT_TRIANGLES, new Array<unsigned int>));
    EXPECT_TRUE(splitter.splitAndCaptureBatches(*none, 4).empty());
    EXPECT_EQ(0u, splitter.geoCount());
}

TEST(DrawableGeoSplitter, GenericAttributesOfThreeFloatsFollowTheirVertices)
{
    // A twin one unit above every vertex, and an attribute one element short that cannot follow.
    ref<DrawableGeo> geo = makeRow(PT_TRIANGLES, 10, 1.0f, true);
    const Array<Vec3f>& vertices = *geo->vertexArray();
    ref<Array<Vec3f>> twins = new Array<Vec3f>(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) (*twins)[i] = vertices[i] + Vec3f(0, 0, 1);
    geo->setVertexAttribute(new Vec3fVertexAttribute("a_twin", twins.p()));
    // 29 values for 30 vertices: the attribute is left out of the batches, which is why one
    // generic attribute is expected below.
    geo->setVertexAttribute(new Vec3fVertexAttribute("a_short", new Array<Vec3f>(vertices.size() - 1)));

    DrawableGeoSplitter splitter;
    const DrawableGeoSplitter::BatchList batches = splitter.splitAndCaptureBatches(*geo, 4);
    // The false pass has to come first: it examines the geometries still held from the capturing
    // split, which the true pass then replaces.
    for (const bool prescribed : {false, true})
    {
        SCOPED_TRACE(prescribed ? "prescribed batches" : "captured batches");
        if (prescribed) splitter.splitUsingPrescribedBatches(*geo, batches);
        ASSERT_EQ(3u, splitter.geoCount());
        for (size_t g = 0; g < splitter.geoCount(); ++g)
        {
            const DrawableGeo& batch = *splitter.geo(g);
            const VertexBundle& bundle = *batch.vertexBundle();
            ASSERT_EQ(1u, bundle.genericAttributeCount());
            const auto* twin = dynamic_cast<const Vec3fVertexAttribute*>(bundle.genericAttribute(0));
            ASSERT_NE(nullptr, twin);
            EXPECT_STREQ("a_twin", twin->name());
            ASSERT_EQ(batch.vertexCount(), twin->values()->size());
            for (size_t i = 0; i < twin->values()->size(); ++i)
            {
                // The offset of one unit in z holds in whatever order a batch lists its vertices,
                // so a match shows that the values moved along with them.
                EXPECT_EQ((*batch.vertexArray())[i] + Vec3f(0, 0, 1), (*twin->values())[i]) << "batch " << g << " vertex " << i;
            }
        }
    }
}

TEST(DrawableGeoSplitter, SixteenBitIndicesUpTo65534Vertices)
{
    DrawableGeoSplitter splitter;
    // The limit of 70000 exceeds both point counts, so one geometry results and its vertex count
    // alone decides the index width. 65534 points need indices up to 65533; one point more changes
    // to 32 bits.
    splitter.split(*makeRow(PT_POINTS, 65534, 0.001f, false), 70000, nullptr);
    ASSERT_EQ(1u, splitter.geoCount());
    EXPECT_TRUE(dynamic_cast<const PrimitiveSetIndexedUShort*>(splitter.geo(0)->primitiveSet(0)));

    splitter.split(*makeRow(PT_POINTS, 65535, 0.001f, false), 70000, nullptr);
    ASSERT_EQ(1u, splitter.geoCount());
    EXPECT_TRUE(dynamic_cast<const PrimitiveSetIndexedUInt*>(splitter.geo(0)->primitiveSet(0)));
    EXPECT_EQ(65535u, splitter.geo(0)->vertexCount());
}

TEST(DrawableGeoSplitter, CapturedBatchesReproduceTheSplitAndBadOnesSplitAfresh)
{
    // A spread of triangles over two rows so that cells matter.
    ref<DrawableGeo> source = makeRow(PT_TRIANGLES, 50, 0.3f, true);
    DrawableGeoSplitter splitter;
    const DrawableGeoSplitter::BatchList batches = splitter.splitAndCaptureBatches(*source, 8);
    // 50 triangles at 8 per batch: six full batches and one of 2.
    ASSERT_EQ(7u, batches.size());
    std::vector<std::vector<Vec3f>> original;
    for (size_t i = 0; i < splitter.geoCount(); ++i) original.push_back(vertexList(*splitter.geo(i)));

    // The same layout with other coordinates (squeezed along x) is cut batch for batch alike.
    ref<DrawableGeo> other = makeRow(PT_TRIANGLES, 50, 0.01f, true);
    // The cut has to come from the given batches here, not from the new positions.
    splitter.splitUsingPrescribedBatches(*other, batches);
    ASSERT_EQ(batches.size(), splitter.geoCount());
    for (size_t i = 0; i < batches.size(); ++i)
    {
        const std::vector<Vec3f> vertices = vertexList(*splitter.geo(i));
        ASSERT_EQ(original[i].size(), vertices.size());
        // The spacings 0.3 and 0.01 differ by a factor of 30: triangle 49 starts at x = 14.7 in
        // the source and at 0.49 here.
        for (size_t k = 0; k < vertices.size(); ++k) EXPECT_NEAR(original[i][k].x() / 30.0f, vertices[k].x(), 1e-5f);
    }
    splitter.splitUsingPrescribedBatches(*source, batches);
    for (size_t i = 0; i < batches.size(); ++i) EXPECT_EQ(original[i], vertexList(*splitter.geo(i)));

    // A primitive the geometry lacks, or an empty batch: logged, then a fresh split of batch size 8.
    for (DrawableGeoSplitter::BatchList bad : {DrawableGeoSplitter::BatchList{{0, 1}, {50}}, DrawableGeoSplitter::BatchList{{0, 1}, {}}})
    {
        // A new scope for each bad list, so that the single message counted belongs to that list.
        LogCaptureScope capture;
        // Eight entries make this the longest batch, and the fresh split takes its size from that,
        // giving seven geometries again. In the first list, 50 is one past the last primitive, 49.
        bad.push_back(std::vector<unsigned int>(8, 3));
        splitter.splitUsingPrescribedBatches(*source, bad);
        EXPECT_EQ(1u, capture.messages().size());
        EXPECT_EQ(7u, splitter.geoCount());
    }
}

TEST(DrawableGeoSplitter, FlatAndCoincidentModels)
{
    // All vertices on one spot: one cell holding every primitive.
    ref<Array<Vec3f>> vertices = new Array<Vec3f>(6);
    for (size_t i = 0; i < 6; ++i) (*vertices)[i] = Vec3f(1, 2, 3);
    ref<DrawableGeo> geo = new DrawableGeo;
    geo->setVertexArray(vertices.p());
    geo->addPrimitiveSet(new PrimitiveSetIndexedUInt(PT_LINES, new Array<unsigned int>(std::vector<unsigned int>{0, 1, 2, 3, 4, 5})));
    DrawableGeoSplitter splitter;
    const DrawableGeoSplitter::BatchList batches = splitter.splitAndCaptureBatches(*geo, 2);
    EXPECT_EQ((DrawableGeoSplitter::BatchList{{2, 1}, {0}}), batches);

    UniformGrid grid;
    // Neither the box nor the cell size has any extent, so the count cannot come from dividing one
    // by the other; one cell is the least a grid has.
    grid.initialize(geo->boundingBox(), 0.0);
    EXPECT_EQ(1u, grid.cellCount());
}

TEST(UniformGrid, ClampingAndNeighbourOrder)
{
    UniformGrid grid;
    // An extent of 3 with cells of size 1 gives three cells per axis. The index runs as i + 3j +
    // 9k, so the centre cell (1, 1, 1) is 13.
    grid.initialize(BoundingBox(Vec3d(0, 0, 0), Vec3d(3, 3, 3)), 1.0);
    ASSERT_EQ(27u, grid.cellCount());
    uint32_t i = 0;
    uint32_t j = 0;
    uint32_t k = 0;
    // A coordinate on the border between two cells belongs to the upper one, so x = 2.0 is in cell
    // 2.
    EXPECT_TRUE(grid.cellIJKFromCoordinate(Vec3f(2.0f, 0.5f, 0.0f), &i, &j, &k));
    EXPECT_EQ(2u, i);
    // z = 3.0 lies on the far face and would be cell 3. It is clamped to 2, and false reports the
    // clamping although the indices are still filled in.
    EXPECT_FALSE(grid.cellIJKFromCoordinate(Vec3f(2.5f, 0.5f, 3.0f), &i, &j, &k));
    EXPECT_EQ(2u, i);
    EXPECT_EQ(2u, k);
    EXPECT_FALSE(grid.cellIJKFromCoordinate(Vec3f(-1.0f, 0.5f, 0.5f), &i, &j, &k));
    EXPECT_EQ(0u, i);

    // A fully occupied grid: the six face neighbours of the centre come first, by cell index.
    for (uint32_t c = 0; c < 27; ++c) grid.addPrimitiveToCell(c, c);
    std::vector<uint8_t> excluded(27, 0);
    const std::vector<size_t> order = grid.sortedNonEmptyCells(13, excluded);
    // 26 and not 27, because the cell asked about is left out of its own neighbours.
    ASSERT_EQ(26u, order.size());
    EXPECT_EQ((std::vector<size_t>{4, 10, 12, 14, 16, 22}), std::vector<size_t>(order.begin(), order.begin() + 6));
    // A nonzero flag takes a cell out of the order, so 10 moves up to the front.
    excluded[4] = 1;
    EXPECT_EQ(10u, grid.sortedNonEmptyCells(13, excluded)[0]);
    EXPECT_EQ(0u, grid.nonEmptyCellsDistanceSorted(Vec3d(-5, -5, -5))[0]);

    std::vector<size_t> primitives;
    // Cell 5 already holds primitive 5 from the loop above; the later 100 is listed before it.
    grid.addPrimitiveToCell(5, 100);
    EXPECT_EQ(2u, grid.primitivesInCell(5, &primitives));
    EXPECT_EQ((std::vector<size_t>{100, 5}), primitives);
}
