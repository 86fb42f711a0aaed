#include "LibUnstructGrid/Derived/XQIsecSurfBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace {

// Scattered node numbers over a million nodes, as a renumbered mesh gives them.
int ScatteredNode(int i)
{
    return static_cast<int>((static_cast<uint64_t>(i) * 2654435761u) % 1000003u);
}

// The vertices listed under each node, oldest first: the newest within a distance is found by looking at
// each of them.
struct VerticesByNode
{
    std::unordered_map<int, std::vector<int>> vertices;
    std::vector<XQVector> positions;

    void Insert(int node, XQVector const& position)
    {
        vertices[node].push_back(static_cast<int>(positions.size()));
        positions.push_back(position);
    }
    int Newest(int node, XQVector const& v, double squaredThreshold) const
    {
        const auto listed = vertices.find(node);
        if (listed == vertices.end()) {
            return -1;
        }
        for (auto i = listed->second.rbegin(); i != listed->second.rend(); ++i) {
            XQVector const& u = positions[static_cast<size_t>(*i)];
            const double dx = u.x - v.x;
            const double dy = u.y - v.y;
            const double dz = u.z - v.z;
            if (dx * dx + dy * dy + dz * dz <= squaredThreshold) {
                return *i;
            }
        }
        return -1;
    }
};

} // namespace

// Nodes that share a chain (their low bits agree), several vertices per node, and a node's vertices far
// apart: a find takes the newest vertex of its own node within the distance.
TEST(XQIsecSurfBufferTest, TableFindsTheNewestVertexOfTheNodeWithinTheDistance)
{
    XQNodeVertexTable table;
    table.Init(1, 1 << 20);
    const double threshold = 1e-6;
    struct Listed
    {
        int node;
        XQVector position;
    };
    // Node 3 and 3 + 2^16 share a chain while the table has few heads.
    Listed const listed[] = {{3, XQVector(0, 0, 0)},       {3 + (1 << 16), XQVector(0, 0, 0)},
                             {3, XQVector(1, 0, 0)},       {3, XQVector(0, 0, 0.0005)},
                             {7, XQVector(0, 0, 0)},       {-1, XQVector(0, 0, 0)}};
    for (int i = 0; i < 6; ++i) {
        table.Insert(listed[i].node, 10 + i, listed[i].position);
    }
    EXPECT_EQ(6, table.GetNumVertices());
    struct Case
    {
        int node;
        XQVector v;
        int expected;
    };
    Case const cases[] = {
        {3, XQVector(0, 0, 0), 13},             // the newest within the distance, not the first listed
        {3, XQVector(0, 0, 0.002), -1},         // beyond the distance of every vertex of node 3
        {3, XQVector(1, 0, 0.0001), 12},        // the one vertex of node 3 near (1, 0, 0)
        {3 + (1 << 16), XQVector(0, 0, 0), 11}, // the other node of the chain
        {7, XQVector(0, 0, 0.0009), 14},        // within the distance
        {8, XQVector(0, 0, 0), -1},             // a node without vertices
        {-1, XQVector(0, 0, 0), -1},            // a vertex without a node is found by no node
    };
    for (Case const& c : cases) {
        EXPECT_EQ(c.expected, table.Find(c.node, c.v, threshold)) << c.node;
    }
    // A vertex out of turn is not listed.
    table.Insert(9, 30, XQVector(0, 0, 0));
    EXPECT_EQ(-1, table.Find(9, XQVector(0, 0, 0), threshold));
    EXPECT_EQ(6, table.GetNumVertices());
}

// The table starts small and grows with the vertices (heads relinked, entries and positions moved): after
// every growth each vertex is still found, and where two vertices of a node lie together the newer one. The
// next table, which takes over the arrays, finds none of them.
TEST(XQIsecSurfBufferTest, TableGrownFarPastItsFirstSizeFindsAsAScanDoes)
{
    const int numVertices = 120000;
    const double threshold = 1e-8;
    VerticesByNode listed;
    std::vector<int> nodes;
    {
        XQNodeVertexTable table;
        table.Init(10, 1000003, 10);
        for (int i = 0; i < numVertices; ++i) {
            // Every fifth vertex repeats an earlier one's node and position.
            const int source = i % 5 == 4 ? i / 2 : i;
            const int node = ScatteredNode(source);
            const XQVector position(source * 0.001, 1.0, source % 7);
            nodes.push_back(node);
            listed.Insert(node, position);
            table.Insert(node, i, position);
            if (i % 9973 == 0 || i == numVertices - 1) {
                // Probes while the table grows, of vertices listed so far.
                for (int k = 0; k <= i; k += 37) {
                    XQVector const& v = listed.positions[static_cast<size_t>(k)];
                    const int probed = nodes[static_cast<size_t>(k)];
                    ASSERT_EQ(listed.Newest(probed, v, threshold), table.Find(probed, v, threshold))
                        << "vertex " << k << " after " << i;
                }
            }
        }
        EXPECT_EQ(numVertices, table.GetNumVertices());
    }
    // The next table takes the arrays the first one left, and starts empty all the same.
    XQNodeVertexTable next;
    next.Init(10, 1000003, 10);
    EXPECT_EQ(0, next.GetNumVertices());
    for (int k = 0; k < numVertices; k += 101) {
        ASSERT_EQ(-1, next.Find(nodes[static_cast<size_t>(k)], listed.positions[static_cast<size_t>(k)], threshold));
    }
    next.Insert(nodes[5], 0, listed.positions[5]);
    EXPECT_EQ(0, next.Find(nodes[5], listed.positions[5], threshold));
}

// Batches of few corners (fewer than the finds asked for ahead) and of many, appended one after the other:
// coincident corners share one output vertex, across batches too, and the per-node values follow the
// vertices in the order they were first placed.
TEST(XQIsecSurfBufferTest, BatchesMergeCoincidentCornersIntoTheOutputs)
{
    XQNodeVertexTable table;
    table.Init(4, 1000003, 4);
    XQVectorArray outVertices;
    XQIntArray outConnectivity;
    XQUbyteArray outSizes;
    XQIntArray outSources;
    XQRealArray outScalars;
    // Corner c of the whole run lies at one of 40 points, each point with its nearest node.
    auto point = [](int c) { return (c * 7) % 40; };
    std::vector<int> expectedConnectivity;
    std::vector<int> firstPlaced;
    int corner = 0;
    for (int numPolygons : {1, 2, 150, 1, 60}) {
        XQIsecSurfBuffer buffer;
        buffer.Configure(true, false, false);
        buffer.Alloc(numPolygons, 3 * numPolygons);
        for (int p = 0; p < numPolygons; ++p) {
            for (int k = 0; k < 3; ++k, ++corner) {
                const int q = point(corner);
                buffer.GetVertices()->AddGrow(XQVector(q, 0.5 * q, 1.0));
                buffer.GetNearestNodes()->AddGrow(ScatteredNode(q));
                buffer.GetMappedScalars()->AddGrow(10.0 * q);
                buffer.GetConnectivity()->AddGrow(buffer.GetVertices()->GetNumItems() - 1);
                const auto placed = std::find(firstPlaced.begin(), firstPlaced.end(), q);
                expectedConnectivity.push_back(static_cast<int>(placed - firstPlaced.begin()));
                if (placed == firstPlaced.end()) {
                    firstPlaced.push_back(q);
                }
            }
            buffer.GetPolygonSizes()->AddGrow(3);
            buffer.GetSourceElements()->AddGrow(corner);
        }
        buffer.ExtractPolygonsNoDups(&table, 1e-12, &outVertices, &outConnectivity, &outSizes, &outSources,
                                     XQFEM_RESMAPPING_NODES, &outScalars, XQFEM_RESMAPPING_UNKNOWN, nullptr,
                                     XQFEM_RESMAPPING_UNKNOWN, nullptr);
    }
    ASSERT_EQ(static_cast<int>(firstPlaced.size()), outVertices.GetNumItems());
    ASSERT_EQ(outVertices.GetNumItems(), outScalars.GetNumItems());
    for (int i = 0; i < outVertices.GetNumItems(); ++i) {
        const int q = firstPlaced[static_cast<size_t>(i)];
        EXPECT_EQ(q, outVertices[i].x) << i;
        EXPECT_EQ(10.0 * q, outScalars[i]) << i;
    }
    ASSERT_EQ(static_cast<int>(expectedConnectivity.size()), outConnectivity.GetNumItems());
    for (int k = 0; k < outConnectivity.GetNumItems(); ++k) {
        EXPECT_EQ(expectedConnectivity[static_cast<size_t>(k)], outConnectivity[k]) << k;
    }
    EXPECT_EQ(214, outSizes.GetNumItems());
    EXPECT_EQ(214, outSources.GetNumItems());
}
