/*
 * Checks two classes that renumber vertices. The compactor tests hand over an index list and a
 * vertex array, then compare the new indices, the kept positions and the map back to the old
 * numbers. The welder tests first call initialize() with a weld distance and a cell size, then
 * feed positions one at a time and compare the returned indices, so the order of the calls decides
 * the expected numbers. AssertCounter lets the misuse cases count asserts.
 */
#include "LibGeometry/zrfVertexCompactor.h"
#include "LibGeometry/zrfVertexWelder.h"

#include "zrfGeometryTestHelpers.h"

#include <gtest/gtest.h>

using zrf::Array;
using zrf::Vec3f;
using zrf::VertexCompactor;
using zrf::VertexWelder;
using zrftest::AssertCounter;
using zrftest::makeArray;
using zrftest::toVector;

namespace {

typedef std::vector<unsigned int> UIntVec;

// The x coordinate of each vertex equals its index, so a position found in a result tells which
// original vertex it came from.
zrf::ref<Array<Vec3f>> numberedVertices(size_t count)
{
    zrf::ref<Array<Vec3f>> v = new Array<Vec3f>(count);
    for (size_t i = 0; i < count; ++i) (*v)[i] = Vec3f(float(i), 0, 0);
    return v;
}

} // namespace

TEST(ZrfVertexCompactor, DropsUnusedVertices)
{
    zrf::ref<Array<Vec3f>> vertices = numberedVertices(10);
    // The distinct indices in ascending order are 2, 5, 7, 9, which become 0, 1, 2, 3. The list 5,
    // 2, 7, 2, 7, 9 therefore turns into 1, 0, 2, 0, 2, 3.
    zrf::ref<Array<unsigned int>> indices = makeArray(UIntVec{5, 2, 7, 2, 7, 9});
    VertexCompactor compactor(*indices, *vertices);

    EXPECT_EQ((UIntVec{2, 5, 7, 9}), toVector(*compactor.perVertexOriginalIndices()));
    EXPECT_EQ((UIntVec{1, 0, 2, 0, 2, 3}), toVector(*compactor.indices()));
    EXPECT_EQ((std::vector<Vec3f>{Vec3f(2, 0, 0), Vec3f(5, 0, 0), Vec3f(7, 0, 0), Vec3f(9, 0, 0)}),
              toVector(*compactor.vertexArray()));
    // Asking twice must give the same array object, not an equal copy.
    EXPECT_EQ(compactor.indices().p(), compactor.indices().p());
    EXPECT_EQ(compactor.perVertexOriginalIndices().p(), compactor.perVertexOriginalIndices().p());
}

TEST(ZrfVertexCompactor, EmptyAndBadInput)
{
    zrf::ref<Array<Vec3f>> vertices = numberedVertices(4);
    Array<unsigned int> none;
    VertexCompactor empty(none, *vertices);
    EXPECT_EQ(0u, empty.indices()->size());
    EXPECT_EQ(0u, empty.perVertexOriginalIndices()->size());
    EXPECT_EQ(0u, empty.vertexArray()->size());

    Array<Vec3f> noVertices;
    zrf::ref<Array<unsigned int>> indices = makeArray(UIntVec{0, 1, 2});
    VertexCompactor noVertexArray(*indices, noVertices);
    EXPECT_EQ(0u, noVertexArray.vertexArray()->size());

    AssertCounter asserts;
    // With four vertices the valid indices are 0 to 3, so the 4 spoils the first triangle. The
    // second one, 1, 3, 3, survives and is renumbered to 0, 1, 1.
    zrf::ref<Array<unsigned int>> bad = makeArray(UIntVec{3, 1, 4, 1, 3, 3});
    VertexCompactor compactor(*bad, *vertices);
    // The triangle with the bad corner is left out, and with it the vertices only it used.
    EXPECT_EQ((UIntVec{0, 1, 1}), toVector(*compactor.indices()));
    EXPECT_EQ((std::vector<Vec3f>{Vec3f(1, 0, 0), Vec3f(3, 0, 0)}), toVector(*compactor.vertexArray()));
    EXPECT_EQ(1u, asserts.count());
}

TEST(ZrfVertexWelder, WeldsWithinTheDistanceOnly)
{
    VertexWelder welder;
    welder.initialize(0.5, 2.0, 1000);
    const struct
    {
        Vec3f vertex;
        unsigned int index;
        bool welded;
    } steps[] = {
        {Vec3f(0, 0, 0), 0, false},
        {Vec3f(0.25f, 0, 0), 0, true},
        {Vec3f(1, 0, 0), 1, false},
        {Vec3f(0.5f, 0, 0), 2, false}, // exactly 0.5 from both: not below the distance
        {Vec3f(1.2f, 0.1f, -0.1f), 1, true},
    };
    // The steps depend on each other: each one is compared with the vertices stored by those
    // before it. The last lies about 0.245 from vertex 1 and about 0.71 from vertex 2, so it welds
    // to 1.
    for (const auto& s : steps) {
        // Starting from the opposite of the expected flag proves that weldVertex() writes it in
        // both cases.
        bool welded = !s.welded;
        EXPECT_EQ(s.index, welder.weldVertex(s.vertex, &welded));
        EXPECT_EQ(s.welded, welded);
    }
    EXPECT_EQ(1u, welder.weldVertex(Vec3f(1, 0, 0), nullptr));
    EXPECT_EQ(3u, welder.vertexCount());
    EXPECT_EQ(Vec3f(0.5f, 0, 0), welder.vertex(2));
    // Welding does not move a stored vertex: 0.25 was welded to vertex 0, which still lies at the
    // origin.
    EXPECT_EQ((std::vector<Vec3f>{Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0.5f, 0, 0)}),
              toVector(*welder.createVertexArray()));
}

TEST(ZrfVertexWelder, SearchesNeighbourCellsAndCellsAroundZero)
{
    VertexWelder welder;
    welder.initialize(0.01, 1.0, 1000);
    bool welded = true;
    // With a cell size of 1 these two positions fall on different sides of the cell border at x =
    // 1, though they are only 0.006 apart. The weld succeeds only if neighbouring cells are
    // searched too.
    EXPECT_EQ(0u, welder.weldVertex(Vec3f(1.001f, 0, 0), &welded));
    EXPECT_FALSE(welded);
    EXPECT_EQ(0u, welder.weldVertex(Vec3f(0.995f, 0, 0), &welded));
    EXPECT_TRUE(welded);

    // Cell 0 spans from minus one cell size to plus one.
    welder.weldVertex(Vec3f(-0.5f, 0, 0), nullptr);
    welder.weldVertex(Vec3f(0.5f, 0, 0), nullptr);
    const unsigned int cellZero = welder.getGridCellBucket(0, 0, 0);
    EXPECT_EQ(1u, welder.locateVertexInBucket(Vec3f(-0.5f, 0, 0), cellZero));
    EXPECT_EQ(2u, welder.locateVertexInBucket(Vec3f(0.5f, 0, 0), cellZero));
}

TEST(ZrfVertexWelder, CellSizeIsAtLeastTwoPointOneDistances)
{
    // 2.07 lies in cell 0 with a cell size of 2.1 and in cell 1 with 2.05.
    VertexWelder widened;
    widened.initialize(1.0, 2.05, 1000);
    widened.weldVertex(Vec3f(2.07f, 0, 0), nullptr);
    EXPECT_EQ(0u, widened.locateVertexInBucket(Vec3f(2.07f, 0, 0), widened.getGridCellBucket(0, 0, 0)));

    VertexWelder kept;
    kept.initialize(1.0, 3.0, 1000);
    // 5.9 / 3.0 is below 2, so the vertex is in cell 1; had the size been replaced by 2.1, it
    // would be in cell 2.
    kept.weldVertex(Vec3f(5.9f, 0, 0), nullptr);
    EXPECT_EQ(0u, kept.locateVertexInBucket(Vec3f(5.9f, 0, 0), kept.getGridCellBucket(1, 0, 0)));
}

TEST(ZrfVertexWelder, WeldsAMeshOfSeparateQuads)
{
    const unsigned int n = 60;
    VertexWelder welder;
    welder.initialize(1e-4, 0.5, 4*n*n);
    welder.reserveVertices((n + 1)*(n + 1));
    std::vector<unsigned int> indices;
    for (unsigned int j = 0; j < n; ++j) {
        for (unsigned int i = 0; i < n; ++i) {
            const Vec3f corners[] = {Vec3f(i*0.1f, j*0.1f, 1), Vec3f((i + 1)*0.1f, j*0.1f, 1),
                                     Vec3f((i + 1)*0.1f, (j + 1)*0.1f, 1), Vec3f(i*0.1f, (j + 1)*0.1f, 1)};
            // Each quad brings its own four corners, 14400 in all, of which 61 * 61 = 3721
            // positions are distinct. The grid step of 0.1 is far above the weld distance, so
            // different grid points stay apart.
            for (const Vec3f& c : corners) indices.push_back(welder.weldVertex(c, nullptr));
        }
    }
    EXPECT_EQ((n + 1)*(n + 1), welder.vertexCount());
    // The shared corner of the first two quads is one vertex.
    EXPECT_EQ(indices[1], indices[4]);
}

TEST(ZrfVertexWelder, MisuseAsserts)
{
    AssertCounter asserts;
    VertexWelder uninitialised;
    bool welded = true;
    EXPECT_EQ(zrf::UNDEFINED_UINT, uninitialised.weldVertex(Vec3f(0, 0, 0), &welded));
    EXPECT_FALSE(welded);
    EXPECT_EQ(0u, uninitialised.vertexCount());
    EXPECT_EQ(1u, asserts.count());

    VertexWelder welder;
    welder.initialize(1.0, 1.5, 10); // cell size below twice the distance: asserted, widened to 2.1
    // The count runs on through the whole test: one assert from the uninitialised welder, one from
    // initialize(), then one for each of the three bad calls below, giving 5.
    EXPECT_EQ(2u, asserts.count());
    EXPECT_EQ(zrf::UNDEFINED_UINT, welder.addVertexToBucket(Vec3f(0, 0, 0), 10));
    EXPECT_EQ(zrf::UNDEFINED_UINT, welder.locateVertexInBucket(Vec3f(0, 0, 0), 99));
    EXPECT_TRUE(welder.vertex(5).isUndefined());
    EXPECT_EQ(5u, asserts.count());

    // Huge coordinates do not overflow the cell computation.
    EXPECT_EQ(0u, welder.weldVertex(Vec3f(3e38f, -3e38f, 0), nullptr));
    EXPECT_EQ(0u, welder.weldVertex(Vec3f(3e38f, -3e38f, 0), nullptr));
}
