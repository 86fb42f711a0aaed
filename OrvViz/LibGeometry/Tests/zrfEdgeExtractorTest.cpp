/*
 * Tests three ways of turning faces into line indices, along with the edge key they are checked
 * with. MeshEdgeExtractor yields unique edges in sorted order, while the outline and keyed
 * extractors yield them in the order first met, so expected lists can differ in order for the same
 * mesh. Small hand-made meshes pin down the rules for angles, keys, degenerate faces and bad
 * input. Larger random meshes are compared with an ordered set or with ReferenceEdges, which
 * applies the same rules one edge at a time. Assert counts are cumulative within a test.
 */
#include "LibGeometry/zrfEdgeKey.h"
#include "LibGeometry/zrfMeshEdgeExtractor.h"
#include "LibGeometry/zrfOutlineEdgeExtractor.h"
#include "LibGeometry/zrfTriangleMeshEdgeExtractor.h"

#include "zrfGeometryTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

using zrf::Array;
using zrf::EdgeKey;
using zrf::MeshEdgeExtractor;
using zrf::OutlineEdgeExtractor;
using zrf::TriangleMeshEdgeExtractor;
using zrf::Vec3f;
using zrftest::AssertCounter;
using zrftest::makeArray;
using zrftest::toVector;

namespace {

typedef std::vector<unsigned int> UIntVec;

const double DEG = 3.141592653589793/180.0;

// Callers keep the returned ref in a local declared before the extractor, so the array outlives
// the extractor that was given a reference to it.
zrf::ref<Array<Vec3f>> vertexArray(const std::vector<Vec3f>& v)
{
    return new Array<Vec3f>(v);
}

// Two triangles (0,1,2) and (2,1,3) sharing edge 1-2, flat in z = 0.
std::vector<Vec3f> flatSquare()
{
    return {Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0, 1, 0), Vec3f(1, 1, 0)};
}

// The same two triangles folded by 90 degrees along edge 1-2.
std::vector<Vec3f> foldedSquare()
{
    // Puts vertex 3 straight above the middle of edge 1-2, at height sqrt(0.5). That is as far
    // from the edge as (1, 1, 0) is, so the triangle is turned and not stretched.
    const float h = 0.5f;
    return {Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0, 1, 0), Vec3f(h, h, std::sqrt(0.5f))};
}

// The first triangle runs along the shared edge from 1 to 2 and the second from 2 to 1, so their
// normals agree when the square is flat.
const UIntVec TWO_TRIANGLES = {0, 1, 2, 2, 1, 3};

// Runs one outline extraction with angles in degrees. A negative maxDegrees leaves the extractor's
// own upper limit untouched.
UIntVec outline(const std::vector<Vec3f>& positions, const UIntVec& triangles, double creaseDegrees,
                double maxDegrees = -1.0)
{
    zrf::ref<Array<Vec3f>> vertices = vertexArray(positions);
    OutlineEdgeExtractor extractor(creaseDegrees*DEG, *vertices);
    if (maxDegrees >= 0.0) extractor.setMaxAngleForOutlineEdge(maxDegrees*DEG);
    extractor.addPrimitives(3, *makeArray(triangles));
    return toVector(*extractor.lineIndices());
}

} // namespace

// The smaller index is put in the upper 32 bits, so ordering goes by smaller index first and then
// by larger: (4, 2) becomes (2, 4) and sorts after (2, 3). Decoding a value with its halves
// swapped restores the order too.
TEST(ZrfEdgeKey, IsIndependentOfDirection)
{
    EXPECT_EQ(EdgeKey(7, 3), EdgeKey(3, 7));
    EXPECT_EQ((int64_t(3) << 32) + 7, EdgeKey(7, 3).toKeyVal());
    EXPECT_EQ(EdgeKey(3, 7), EdgeKey::fromkeyVal(EdgeKey(7, 3).toKeyVal()));
    EXPECT_EQ(3u, EdgeKey::fromkeyVal((int64_t(7) << 32) + 3).index1());
    EXPECT_TRUE(EdgeKey(1, 9) < EdgeKey(2, 3));
    EXPECT_TRUE(EdgeKey(2, 3) < EdgeKey(4, 2));
    EXPECT_FALSE(EdgeKey(3, 2) < EdgeKey(2, 3));
}

TEST(ZrfMeshEdgeExtractor, YieldsEveryEdgeOnceSorted)
{
    MeshEdgeExtractor extractor;
    extractor.addPrimitives(3, *makeArray(TWO_TRIANGLES));
    EXPECT_EQ((UIntVec{0, 1, 0, 2, 1, 2, 1, 3, 2, 3}), toVector(*extractor.lineIndices()));

    // Adding more keeps the set unique and sorted; a degenerate triangle adds only its real edge.
    extractor.addPrimitives(3, *makeArray(UIntVec{3, 2, 1, 5, 5, 0, 9}));
    // The seven indices form (3, 2, 1) and (5, 5, 0), and the 9 left over adds nothing. In the
    // second triangle 5-5 is dropped, while 5-0 and 0-5 are one edge.
    EXPECT_EQ((UIntVec{0, 1, 0, 2, 0, 5, 1, 2, 1, 3, 2, 3}), toVector(*extractor.lineIndices()));
}

TEST(ZrfMeshEdgeExtractor, FaceLists)
{
    MeshEdgeExtractor extractor;
    // A face list gives each face as a vertex count followed by its indices: here a triangle and
    // the quad (2, 1, 3, 4), whose closing edge is 4-2.
    extractor.addFaceList(*makeArray(UIntVec{3, 0, 1, 2, 4, 2, 1, 3, 4}));
    EXPECT_EQ((UIntVec{0, 1, 0, 2, 1, 2, 1, 3, 2, 4, 3, 4}), toVector(*extractor.lineIndices()));

    AssertCounter asserts;
    MeshEdgeExtractor truncated;
    // The count promises three indices but two follow, so the face is dropped as a whole and
    // asserts once.
    truncated.addFaceList(*makeArray(UIntVec{3, 0, 1}));
    EXPECT_EQ(0u, truncated.lineIndices()->size());
    EXPECT_EQ(1u, asserts.count());

    MeshEdgeExtractor withEmptyFace;
    // An empty face asserts but does not stop the reading: the next face, with two vertices, still
    // gives edge 4-5.
    withEmptyFace.addFaceList(*makeArray(UIntVec{0, 2, 4, 5}));
    EXPECT_EQ((UIntVec{4, 5}), toVector(*withEmptyFace.lineIndices()));
    EXPECT_EQ(2u, asserts.count());

    // Zero vertices per primitive and a null index pointer each assert once, which takes the count
    // from 2 to 4.
    withEmptyFace.addPrimitives(0, *makeArray(UIntVec{1, 2, 3}));
    withEmptyFace.addPrimitives(3, nullptr, 3);
    EXPECT_EQ(4u, asserts.count());
}

// Stresses one vertex that takes part in 20,000 edges. The modulo closes the fan, so there are n
// spokes and n rim edges, 2n edges or 4n indices in all.
TEST(ZrfMeshEdgeExtractor, LargeFanAroundOneVertex)
{
    const unsigned int n = 20000;
    UIntVec triangles;
    for (unsigned int k = 0; k < n; ++k) {
        triangles.insert(triangles.end(), {0, 1 + k, 1 + (k + 1) % n});
    }
    MeshEdgeExtractor extractor;
    extractor.addPrimitives(3, *makeArray(triangles));
    const UIntVec lines = toVector(*extractor.lineIndices());
    ASSERT_EQ(4u*n, lines.size());
    // A strict "less than" between neighbours proves both that the edges are sorted and that none
    // appears twice.
    for (size_t e = 1; e < lines.size()/2; ++e) {
        EXPECT_TRUE(EdgeKey(lines[2*e - 2], lines[2*e - 1]) < EdgeKey(lines[2*e], lines[2*e + 1]));
    }
}

// The set of (smaller, larger) pairs sorts just as EdgeKey does, so its contents can be compared
// with the output directly. A small range gives many repeated edges, a large one mostly distinct
// edges with big indices.
TEST(ZrfMeshEdgeExtractor, MatchesAnOrderedSetForSparseAndDenseIndices)
{
    for (unsigned int range : {50u, 5000u, 100000000u, 4000000000u}) {
        UIntVec triangles;
        std::set<std::pair<unsigned int, unsigned int>> expected;
        uint64_t seed = 12345;
        for (int i = 0; i < 3000; ++i) {
            // A fixed seed makes each run repeatable. The upper 31 bits of the state are used, so
            // a value is below 2,147,483,648 before the modulo.
            seed = seed*6364136223846793005ull + 1442695040888963407ull;
            triangles.push_back(static_cast<unsigned int>((seed >> 33) % range));
        }
        for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
            for (int k = 0; k < 3; ++k) {
                const unsigned int a = triangles[t + k];
                const unsigned int b = triangles[t + (k + 1) % 3];
                if (a != b) expected.insert(std::make_pair(std::min(a, b), std::max(a, b)));
            }
        }
        UIntVec expectedLines;
        for (const auto& edge : expected) expectedLines.insert(expectedLines.end(), {edge.first, edge.second});

        MeshEdgeExtractor extractor;
        // Splits after 1500 indices, a multiple of 3, so no triangle is cut. Asking for the lines
        // between the two halves checks that reading a result does not disturb what has been
        // collected.
        extractor.addPrimitives(3, *makeArray(UIntVec(triangles.begin(), triangles.begin() + 1500)));
        EXPECT_EQ(0u, extractor.lineIndices()->size() % 2);
        extractor.addPrimitives(3, *makeArray(UIntVec(triangles.begin() + 1500, triangles.end())));
        EXPECT_EQ(expectedLines, toVector(*extractor.lineIndices())) << range;
    }
}

// Equal keys hide the shared edge 1-2 and different keys keep it. The key 0xFFFFFFFF is also the
// mark for a hidden edge, so a triangle with that key shows none of its edges, not even the one it
// shares with key 6.
TEST(ZrfTriangleMeshEdgeExtractor, HidesEdgesBetweenTrianglesOfOneKey)
{
    const struct
    {
        UIntVec keys;
        UIntVec expected;
    } cases[] = {
        {{5, 5}, {0, 1, 0, 2, 1, 3, 2, 3}},
        {{5, 6}, {0, 1, 1, 2, 0, 2, 1, 3, 2, 3}},
        {{0xFFFFFFFF, 6}, {1, 3, 2, 3}},
    };
    for (const auto& c : cases) {
        TriangleMeshEdgeExtractor extractor;
        extractor.setTriangles(*makeArray(TWO_TRIANGLES), *makeArray(c.keys));
        EXPECT_EQ(c.expected, toVector(*extractor.lineIndices()));
    }

    AssertCounter asserts;
    TriangleMeshEdgeExtractor tooFewKeys;
    // The second triangle has no key, so it is left out and the first one's three edges remain.
    tooFewKeys.setTriangles(*makeArray(TWO_TRIANGLES), *makeArray(UIntVec{5}));
    EXPECT_EQ((UIntVec{0, 1, 1, 2, 0, 2}), toVector(*tooFewKeys.lineIndices()));
    EXPECT_EQ(1u, asserts.count());
}

// The fold is 90 degrees: it is drawn when the crease limit is 30, but not when it is 100. An
// upper limit of 80 hides it again, whereas 100 lets it through. Border edges belong to one face
// and are output whatever the angles.
TEST(ZrfOutlineEdgeExtractor, OutlinesByAngle)
{
    const UIntVec border = {0, 1, 0, 2, 1, 3, 2, 3};
    const UIntVec borderAndCrease = {0, 1, 1, 2, 0, 2, 1, 3, 2, 3};
    EXPECT_EQ(border, outline(flatSquare(), TWO_TRIANGLES, 30));
    EXPECT_EQ(borderAndCrease, outline(foldedSquare(), TWO_TRIANGLES, 30));
    EXPECT_EQ(border, outline(foldedSquare(), TWO_TRIANGLES, 30, 80));
    EXPECT_EQ(borderAndCrease, outline(foldedSquare(), TWO_TRIANGLES, 30, 100));
    EXPECT_EQ(border, outline(foldedSquare(), TWO_TRIANGLES, 100));

    // A degenerate second triangle has a zero normal: a 90 degree fold.
    std::vector<Vec3f> collinear = flatSquare();
    // Vertex 3 now lies on the line through vertices 1 and 2, so the triangle has no area. The dot
    // product with a zero normal is 0, the cosine of 90 degrees.
    collinear[3] = Vec3f(2, -1, 0);
    EXPECT_EQ(borderAndCrease, outline(collinear, TWO_TRIANGLES, 30));
}

TEST(ZrfOutlineEdgeExtractor, EdgeOfThreeFacesIsAlwaysOutput)
{
    // Triangles 0 and 1 are coplanar across edge 0-1; triangle 2 is a fin on the same edge.
    const std::vector<Vec3f> positions = {Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0.5f, 1, 0), Vec3f(0.5f, -1, 0),
                                          Vec3f(0.5f, 0, 1)};
    // With two coplanar faces, edge 0-1 is hidden. Adding the fin brings it back, and it comes
    // first because it was met first.
    EXPECT_EQ((UIntVec{1, 2, 0, 2, 0, 3, 1, 3}), outline(positions, {0, 1, 2, 1, 0, 3}, 30));
    const UIntVec lines = outline(positions, {0, 1, 2, 1, 0, 3, 0, 1, 4}, 30);
    EXPECT_EQ((UIntVec{0, 1, 1, 2, 0, 2, 0, 3, 1, 3, 1, 4, 0, 4}), lines);
}

TEST(ZrfOutlineEdgeExtractor, UsesGivenFaceNormalsAndFaceLists)
{
    zrf::ref<Array<Vec3f>> vertices = vertexArray(flatSquare());
    OutlineEdgeExtractor given(30*DEG, *vertices);
    const std::vector<Vec3f> normals = {Vec3f(0, 0, 1), Vec3f(1, 0, 0)};
    // The normals passed in win over the geometry: the square is flat, yet two perpendicular
    // normals make edge 1-2 a crease.
    given.addPrimitives(3, *makeArray(TWO_TRIANGLES), &normals);
    EXPECT_EQ((UIntVec{0, 1, 1, 2, 0, 2, 1, 3, 2, 3}), toVector(*given.lineIndices()));
    EXPECT_EQ(normals, given.faceNormals());

    std::vector<Vec3f> five = flatSquare();
    five.push_back(Vec3f(0.5f, 2, 0));
    zrf::ref<Array<Vec3f>> fiveVertices = vertexArray(five);
    OutlineEdgeExtractor faces(30*DEG, *fiveVertices);
    faces.addFaceList(*makeArray(UIntVec{3, 0, 1, 2, 4, 2, 1, 3, 4}));
    ASSERT_EQ(2u, faces.faceNormals().size());
    EXPECT_EQ(Vec3f(0, 0, 1), faces.faceNormals()[0]);
    EXPECT_EQ(Vec3f(0, 0, 1), faces.faceNormals()[1]);
    EXPECT_EQ((UIntVec{0, 1, 0, 2, 1, 3, 3, 4, 2, 4}), toVector(*faces.lineIndices()));

    // The corners run anticlockwise around the outline, giving a normal along +z. Two vertices
    // span no plane and give a zero normal.
    const unsigned int pentagon[] = {0, 1, 3, 4, 2};
    EXPECT_EQ(Vec3f(0, 0, 1), faces.computeFaceNormal(pentagon, 5));
    EXPECT_EQ(Vec3f(0, 0, 0), faces.computeFaceNormal(pentagon, 2));
}

// Bad primitives are skipped and good ones in the same call are kept. The expected assert total
// rises through the test: 2 after the empty vertex array, then one more for each of the three
// later cases.
TEST(ZrfOutlineEdgeExtractor, BadInputAssertsWithoutCrashing)
{
    AssertCounter asserts;

    // An empty vertex array: every primitive names a missing vertex.
    Array<Vec3f> none;
    OutlineEdgeExtractor empty(30*DEG, none);
    empty.addPrimitives(3, *makeArray(TWO_TRIANGLES));
    empty.addFaceList(*makeArray(UIntVec{3, 0, 1, 2}));
    EXPECT_EQ(0u, empty.lineIndices()->size());
    EXPECT_EQ(0u, empty.faceNormals().size());
    EXPECT_EQ(2u, asserts.count());

    // Fewer face normals than primitives: the ones without a normal are not added.
    zrf::ref<Array<Vec3f>> vertices = vertexArray(flatSquare());
    OutlineEdgeExtractor fewNormals(30*DEG, *vertices);
    const std::vector<Vec3f> oneNormal = {Vec3f(0, 0, 1)};
    fewNormals.addPrimitives(3, *makeArray(TWO_TRIANGLES), &oneNormal);
    EXPECT_EQ((UIntVec{0, 1, 1, 2, 0, 2}), toVector(*fewNormals.lineIndices()));
    EXPECT_EQ(3u, asserts.count());

    // A triangle naming a vertex beyond the array is skipped.
    OutlineEdgeExtractor badIndex(30*DEG, *vertices);
    badIndex.addPrimitives(3, *makeArray(UIntVec{0, 1, 2, 2, 1, 99}));
    EXPECT_EQ((UIntVec{0, 1, 1, 2, 0, 2}), toVector(*badIndex.lineIndices()));
    // A skipped triangle leaves no entry in the face normals either.
    EXPECT_EQ(1u, badIndex.faceNormals().size());
    EXPECT_EQ(4u, asserts.count());

    const unsigned int outside[] = {0, 1, 7};
    EXPECT_EQ(Vec3f(0, 0, 0), badIndex.computeFaceNormal(outside, 3));
    EXPECT_EQ(5u, asserts.count());
}

// All triangles lie in z = 0, so the n spokes are hidden and the n rim edges give 2n indices.
// Vertex 0 is the hub, so its absence shows that no spoke got through.
TEST(ZrfOutlineEdgeExtractor, FlatFanOutlinesOnlyItsRim)
{
    const unsigned int n = 5000;
    std::vector<Vec3f> positions(1, Vec3f(0, 0, 0));
    UIntVec triangles;
    for (unsigned int k = 0; k < n; ++k) {
        const double angle = 2*3.141592653589793*k/n;
        positions.push_back(Vec3f(float(std::cos(angle)), float(std::sin(angle)), 0));
        triangles.insert(triangles.end(), {0, 1 + k, 1 + (k + 1) % n});
    }
    const UIntVec lines = outline(positions, triangles, 10);
    ASSERT_EQ(2u*n, lines.size());
    for (unsigned int index : lines) EXPECT_NE(0u, index);
}

namespace {

// The edge-table rules applied one edge at a time, in the order met, as a reference.
struct ReferenceEdges
{
    std::vector<std::pair<unsigned int, unsigned int>> edges;
    std::vector<unsigned int> values;
    std::map<std::pair<unsigned int, unsigned int>, size_t> index;

    // The first face on an edge stores its value; each later one replaces it with combine(stored,
    // new). The key is the sorted pair, so direction does not matter, and an edge from a vertex to
    // itself is ignored.
    template <typename Combine>
    void add(unsigned int a, unsigned int b, unsigned int value, Combine combine)
    {
        if (a == b) return;
        const auto key = std::make_pair(std::min(a, b), std::max(a, b));
        const auto it = index.find(key);
        if (it == index.end()) {
            index[key] = edges.size();
            edges.push_back(key);
            values.push_back(value);
        } else {
            values[it->second] = combine(values[it->second], value);
        }
    }
    // The index map sorts by key, so the output walks the edges vector instead to keep the order
    // of first meeting. Edges whose final value equals the hidden mark are left out.
    UIntVec lines(unsigned int hidden) const
    {
        UIntVec result;
        for (size_t e = 0; e < edges.size(); ++e) {
            if (values[e] != hidden) result.insert(result.end(), {edges[e].first, edges[e].second});
        }
        return result;
    }
};

// Gives the same sequence for the same seed, which keeps the random meshes repeatable.
UIntVec randomIndices(size_t count, unsigned int range, uint64_t seed)
{
    UIntVec indices(count);
    for (unsigned int& index : indices) {
        seed = seed*6364136223846793005ull + 1442695040888963407ull;
        index = static_cast<unsigned int>((seed >> 33) % range);
    }
    return indices;
}

} // namespace

// Six vertices allow only 15 different edges, so 2000 triangles pile many faces on each; 100,000
// vertices leave most edges with a single face. Adding the triangles in two calls checks that face
// numbers carry on from one call to the next.
TEST(ZrfOutlineEdgeExtractor, MatchesEdgeByEdgeRulesOnRandomMeshes)
{
    for (unsigned int range : {6u, 40u, 100000u}) {
        const UIntVec triangles = randomIndices(3*2000, range, range);
        std::vector<Vec3f> positions(range);
        // Coordinates are whole numbers from 0 to 6, which makes coplanar, collinear and
        // coincident points common.
        const UIntVec coordinates = randomIndices(3*size_t(range), 7, 99);
        for (unsigned int v = 0; v < range; ++v) {
            positions[v] = Vec3f(float(coordinates[3*v]), float(coordinates[3*v + 1]), float(coordinates[3*v + 2]));
        }
        zrf::ref<Array<Vec3f>> vertices = vertexArray(positions);
        OutlineEdgeExtractor extractor(40*DEG, *vertices);
        extractor.setMaxAngleForOutlineEdge(150*DEG);
        extractor.addPrimitives(3, *makeArray(UIntVec(triangles.begin(), triangles.begin() + 3000)));
        extractor.addPrimitives(3, *makeArray(UIntVec(triangles.begin() + 3000, triangles.end())));

        const std::vector<Vec3f>& normals = extractor.faceNormals();
        // Triangles without area must also have an entry, since the reference uses the triangle
        // number as index into the normals.
        ASSERT_EQ(2000u, normals.size());
        const double cosCrease = std::cos(40*DEG);
        const double cosMax = std::cos(150*DEG);
        // A stored value is a face number while one face has been seen. The second face turns it
        // into 0xFFFFFFFE (hidden) or 0xFFFFFFFF (shown), and a third or later one into
        // 0xFFFFFFFD, which is shown even if the edge was hidden before. Cosine falls as the angle
        // grows, so c >= cosCrease means at most 40 degrees and c <= cosMax at least 150.
        auto combine = [&](unsigned int v, unsigned int f) -> unsigned int {
            if (v > 0xFFFFFFFCu) return 0xFFFFFFFDu;
            const double c = normals[f].x()*normals[v].x() + normals[f].y()*normals[v].y() +
                             normals[f].z()*normals[v].z();
            return c >= cosCrease || c <= cosMax ? 0xFFFFFFFEu : 0xFFFFFFFFu;
        };
        ReferenceEdges reference;
        for (unsigned int f = 0; f < 2000; ++f) {
            // The edges must be added in this order, because the comparison includes the order of
            // the output.
            reference.add(triangles[3*f], triangles[3*f + 1], f, combine);
            reference.add(triangles[3*f + 1], triangles[3*f + 2], f, combine);
            reference.add(triangles[3*f + 2], triangles[3*f], f, combine);
        }
        EXPECT_EQ(reference.lines(0xFFFFFFFEu), toVector(*extractor.lineIndices())) << range;
    }
}

TEST(ZrfTriangleMeshEdgeExtractor, MatchesEdgeByEdgeRulesOnRandomMeshes)
{
    for (unsigned int range : {6u, 40u, 4000000000u}) {
        const UIntVec triangles = randomIndices(3*3000, range, range + 1);
        const UIntVec keys = randomIndices(3000, 3, 7);
        TriangleMeshEdgeExtractor extractor;
        extractor.setTriangles(*makeArray(triangles), *makeArray(keys));

        // An edge keeps its first key until the same key comes again, which hides it for good.
        // Keys 1, 2, 1 on one edge hide it, but 2, 1, 1 do not, because only the first key is
        // remembered.
        auto combine = [](unsigned int v, unsigned int k) { return v == k ? 0xFFFFFFFFu : v; };
        ReferenceEdges reference;
        for (size_t t = 0; t < 3000; ++t) {
            reference.add(triangles[3*t], triangles[3*t + 1], keys[t], combine);
            reference.add(triangles[3*t + 1], triangles[3*t + 2], keys[t], combine);
            reference.add(triangles[3*t], triangles[3*t + 2], keys[t], combine);
        }
        EXPECT_EQ(reference.lines(0xFFFFFFFFu), toVector(*extractor.lineIndices())) << range;
    }
}
