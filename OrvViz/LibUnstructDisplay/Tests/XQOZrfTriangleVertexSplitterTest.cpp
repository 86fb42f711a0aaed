/*
 * Checks how mesh triangles that share nodes are given their own vertices where the surface
 * creases, so that each side of an edge keeps its own normal. The tests work on one small
 * five-node mesh, hand the splitter a crease angle in radians, a flat index list with three
 * entries per triangle and the nodes, and then read the results through its accessors. Those
 * results belong together: the new triangle list indexes the new vertices, and the original
 * indices lead from a new vertex back to its node.
 */
#include "LibUnstructDisplay/XQOZrfTriangleVertexSplitter.h"

#include "LibCore/zrfMath.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using SplitterIndices = std::vector<unsigned int>;
using zrf::Vec3f;

const double SPLITTER_DEG = 3.14159265358979323846 / 180.0;

// Nodes 0..3: triangles (0,1,2) and (2,1,3) lie flat in z = 0, or are folded by 90 degrees along edge 1-2.
// Node 4 lies on the line 0-1, so (0,1,4) has no area.
zrf::ref<XQNodes> SplitterSquare(bool folded)
{
    zrf::ref<XQNodes> nodes = new XQNodes;
    nodes->AddGrow(XQVector(0, 0, 0));
    nodes->AddGrow(XQVector(1, 0, 0));
    nodes->AddGrow(XQVector(0, 1, 0));
    // The folded node stands straight above (0.5, 0.5, 0), the middle of edge 1-2. Triangle
    // (2,1,3) then has the edges (1, -1, 0) and (0.5, -0.5, 0.707), whose cross product points
    // along (-1, -1, 0), at right angles to z.
    nodes->AddGrow(folded ? XQVector(0.5, 0.5, std::sqrt(0.5)) : XQVector(1, 1, 0));
    nodes->AddGrow(XQVector(2, 0, 0));
    return nodes;
}

SplitterIndices SplitterValues(const zrf::Array<unsigned int>& a)
{
    return SplitterIndices(a.ptr(), a.ptr() + a.size());
}

void ExpectSplitterNear(const Vec3f& expected, const Vec3f& actual, const char* what)
{
    EXPECT_NEAR(expected.x(), actual.x(), 1e-5f) << what;
    EXPECT_NEAR(expected.y(), actual.y(), 1e-5f) << what;
    EXPECT_NEAR(expected.z(), actual.z(), 1e-5f) << what;
}

} // namespace

TEST(XQZrfTriangleVertexSplitter, SplitsNodesAtCreases)
{
    const Vec3f up(0, 0, 1);
    const Vec3f side = Vec3f(-1, -1, 0).normalized();
    const Vec3f zero(0, 0, 0);
    const struct
    {
        const char* name;
        bool folded;
        // Vertices are shared only when the angle between the normals is below this value: at 0
        // degrees even flat neighbours split, while at 100 the folded triangles share nodes 1 and
        // 2 with the normal (-0.5, -0.5, 0.707).
        double creaseDegrees;
        SplitterIndices input;
        SplitterIndices triangles;
        // Entry v is the node behind new vertex v, so original[triangles[i]] equals input[i] in
        // each case.
        SplitterIndices original;
        std::vector<Vec3f> normals;
    } cases[] = {
        {"coplanar", false, 60, {0, 1, 2, 2, 1, 3}, {0, 1, 2, 2, 1, 3}, {0, 1, 2, 3}, {up, up, up, up}},
        {"90 degree fold at 60", true, 60, {0, 1, 2, 2, 1, 3}, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 2, 1, 3},
         {up, up, up, side, side, side}},
        {"fold within the crease angle", true, 100, {0, 1, 2, 2, 1, 3}, {0, 1, 2, 2, 1, 3}, {0, 1, 2, 3},
         {up, (up + side).normalized(), (up + side).normalized(), side}},
        {"flat at exactly the crease angle", false, 0, {0, 1, 2, 2, 1, 3}, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 2, 1, 3},
         {up, up, up, up, up, up}},
        {"degenerate triangle", false, 60, {0, 1, 2, 0, 1, 4}, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 0, 1, 4},
         {up, up, up, zero, zero, zero}},
    };
    for (const auto& c : cases) {
        const zrf::ref<XQNodes> nodes = SplitterSquare(c.folded);
        const zrf::Array<unsigned int> input(c.input);
        std::vector<Vec3f> triangleNormals;
        XQZrfTriangleVertexSplitter splitter(c.creaseDegrees * SPLITTER_DEG, input, nodes.p(), &triangleNormals);
        EXPECT_EQ(c.triangles, SplitterValues(*splitter.triangleIndices())) << c.name;
        EXPECT_EQ(c.original, SplitterValues(*splitter.perVertexOriginalIndices())) << c.name;
        const zrf::ref<zrf::Array<Vec3f>> normals = splitter.vertexNormals();
        const zrf::ref<zrf::Array<Vec3f>> vertices = splitter.vertexArray();
        // The size checks must be ASSERT, because the loop below indexes these arrays by the
        // expected count.
        ASSERT_EQ(c.normals.size(), normals->size()) << c.name;
        ASSERT_EQ(c.original.size(), vertices->size()) << c.name;
        for (size_t v = 0; v < c.normals.size(); ++v) {
            ExpectSplitterNear(c.normals[v], (*normals)[v], c.name);
            const XQVector& p = nodes->GetNodeCoordinates(static_cast<int>(c.original[v]));
            ExpectSplitterNear(Vec3f(float(p.x), float(p.y), float(p.z)), (*vertices)[v], c.name);
        }
        // The triangle without area also delivers an entry, so the list stays parallel to the
        // input triangles.
        EXPECT_EQ(2u, triangleNormals.size()) << c.name;
    }
}

TEST(XQZrfTriangleVertexSplitter, EmptyInputGivesEmptyOutputs)
{
    const zrf::ref<XQNodes> nodes = SplitterSquare(false);
    const zrf::Array<unsigned int> input;
    XQZrfTriangleVertexSplitter splitter(1.0, input, nodes.p(), nullptr);
    EXPECT_EQ(0u, splitter.triangleIndices()->size());
    EXPECT_EQ(0u, splitter.vertexArray()->size());
    EXPECT_EQ(0u, splitter.perVertexOriginalIndices()->size());
    EXPECT_EQ(0u, splitter.vertexNormals()->size());
}

TEST(XQZrfTriangleVertexSplitter, SplitsOnceAndReturnsNewCopies)
{
    const zrf::ref<XQNodes> nodes = SplitterSquare(true);
    const zrf::Array<unsigned int> input(SplitterIndices{0, 1, 2, 2, 1, 3});
    std::vector<Vec3f> triangleNormals;
    XQZrfTriangleVertexSplitter splitter(60 * SPLITTER_DEG, input, nodes.p(), &triangleNormals);
    const zrf::ref<zrf::Array<Vec3f>> first = splitter.vertexArray();
    const zrf::ref<zrf::Array<Vec3f>> second = splitter.vertexArray();
    // Both arrays are still held here, so different addresses prove two separate objects. The
    // triangle list below is one object handed out again.
    EXPECT_NE(first.p(), second.p());
    ASSERT_EQ(6u, first->size());
    ASSERT_EQ(first->size(), second->size());
    for (size_t v = 0; v < first->size(); ++v) ExpectSplitterNear((*first)[v], (*second)[v], "copy");
    EXPECT_EQ(splitter.triangleIndices().p(), splitter.triangleIndices().p());
    // A second split would have appended the triangle normals again.
    EXPECT_EQ(2u, triangleNormals.size());
}

TEST(XQZrfTriangleVertexSplitter, DropsTrianglesBeyondTheNodes)
{
    zrf::Assert::ScopedFailedAction keepGoing(zrf::Assert::CONTINUE);
    const zrf::ref<XQNodes> nodes = SplitterSquare(false);
    // The mesh ends at node 4, so index 9 removes the whole first triangle although its nodes 0
    // and 1 exist. The remaining triangle is numbered from 0, with no gap for the dropped one.
    const zrf::Array<unsigned int> input(SplitterIndices{0, 1, 9, 2, 1, 3});
    XQZrfTriangleVertexSplitter splitter(1.0, input, nodes.p(), nullptr);
    EXPECT_EQ((SplitterIndices{0, 1, 2}), SplitterValues(*splitter.triangleIndices()));
    EXPECT_EQ((SplitterIndices{2, 1, 3}), SplitterValues(*splitter.perVertexOriginalIndices()));
}
