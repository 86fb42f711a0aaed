// Element references by node ID resolved while a part is built: IDs counting up by one (resolved by
// subtraction) and IDs in any other order (resolved through the ID table), every node or a subset in use,
// and references to IDs outside the block; the test of IDs counting up, near the ends of the int range too;
// and a block file of the project's writer large enough that its
// references and values are read in several chunks each.

#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataScalarResult.h"
#include "LibUnstructGrid/Data/XQDataValueScan.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/XQFTestSupport.h"
#include "LibUnstructGrid/Tests/XqfResultTestFiles.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/Xqf/XQFElementBlock.h"
#include "LibUnstructGrid/Xqf/XQFNodeBlock.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFInterface.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFInterfaceSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

struct NodeIDCase
{
    char const* m_name;
    // Node lines "ID x y z": node ID k sits at x = k.
    char const* m_nodes;
    // One triangle line of node IDs.
    char const* m_triangle;
    // Nodes of the part, or -1 when the part is refused for a reference to m_bad.
    int m_numNodes;
    int m_bad;
};

class NodeIDReferenceTest : public ::testing::TestWithParam<NodeIDCase>
{
};

TEST_P(NodeIDReferenceTest, ReferencesResolveToTheNodeWithTheID)
{
    NodeIDCase const& c = GetParam();
    std::string const path = XQFTestSupport::TextFile(std::string("*XQF-1\n*NODES 1\n%WITH_ID\n") + c.m_nodes +
                                                          "\n*ELEMENTS 1\n%NODES #1\n%NO_ID\n%TRIANGLES\n" +
                                                          c.m_triangle + "\n\n*LUMARQGEOMETRY 1\n%STEP 1\n%ELEMENTS\n1\n\n",
                                                      "reader-nodeids");
    zrf::LogCaptureScope capture(XQFTestSupport::XqfLogger());
    XQDataXQFInterface reader;
    XQError error;
    zrf::ref<XQDataFEMGeometry> geometry(new XQDataFEMGeometry());
    bool const loaded = XqfResultTestFiles::LoadGeometryOfState1(reader, path, geometry.p(), &error);
    std::remove(path.c_str());
    if (c.m_numNodes < 0)
    {
        EXPECT_FALSE(loaded);
        EXPECT_EQ(XQError::XQ_ERR_INVALID_FORMAT, error.GetError());
        EXPECT_TRUE(XQFTestSupport::HasMessageStartingWith(
            capture, "Element block 1 with Node block 1 has a reference to node " + std::to_string(c.m_bad)));
        return;
    }
    ASSERT_TRUE(loaded);
    ASSERT_EQ(1, geometry->GetNumParts());
    XQDataFEMPart const* part = geometry->GetPart(0);
    ASSERT_EQ(c.m_numNodes, part->GetNumNodes());
    ASSERT_EQ(1, part->GetNumElements());
    // Every corner is the node of the ID the file gives, at x = ID.
    int ids[3] = {0, 0, 0};
    ASSERT_EQ(3, std::sscanf(c.m_triangle, "%d %d %d", &ids[0], &ids[1], &ids[2]));
    int const* corners = part->GetElements()->GetElementNodes(0);
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ(ids[k], part->GetNodes()->GetID(corners[k])) << k;
        EXPECT_EQ(ids[k], part->GetNodes()->GetNodeCoordinates(corners[k]).x) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NodeIDReferenceTest,
    ::testing::Values(NodeIDCase{"ConsecutiveAllUsed", "11 11 0 0\n12 12 1 0\n13 13 0 1\n", "13 11 12", 3, 0},
                      NodeIDCase{"ConsecutiveSubset", "11 11 0 0\n12 12 1 0\n13 13 0 1\n14 14 1 1\n", "14 12 13", 3, 0},
                      NodeIDCase{"ConsecutiveAboveLast", "11 11 0 0\n12 12 1 0\n13 13 0 1\n", "11 12 14", -1, 14},
                      NodeIDCase{"ConsecutiveBelowFirst", "11 11 0 0\n12 12 1 0\n13 13 0 1\n", "10 12 13", -1, 10},
                      NodeIDCase{"PermutedAllUsed", "13 13 0 0\n11 11 1 0\n12 12 0 1\n", "11 12 13", 3, 0},
                      NodeIDCase{"GapsSubset", "5 5 0 0\n20 20 1 0\n7 7 0 1\n9 9 1 1\n", "9 5 20", 3, 0},
                      NodeIDCase{"GapsMissing", "5 5 0 0\n20 20 1 0\n7 7 0 1\n", "5 6 7", -1, 6}),
    [](::testing::TestParamInfo<NodeIDCase> const& info) { return std::string(info.param.m_name); });

// How the nodes of a large grid are named.
enum class Naming
{
    COUNTING_UP,  // user IDs from 7 up by one
    DESCENDING,   // user IDs 3 apart, falling: resolved through the ID table
    INDICES       // no IDs: references are node indices (1-based in the file)
};

struct ChunkCase
{
    char const* m_name;
    Naming m_naming;
    // Nodes after the grid's that no element uses: the part's nodes are then a compacted subset.
    int m_unused;
    // The very last reference names no node.
    bool m_badLast;
    XqfTestFiles::Format m_format;
    bool m_swapped;
};

class ChunkedReadTest : public ::testing::TestWithParam<ChunkCase>
{
};

TEST_P(ChunkedReadTest, ReferencesAndValuesAcrossReadChunksLoadAsWritten)
{
    ChunkCase const& c = GetParam();
    // 30^3 hexahedra: 216000 references and 29791 grid nodes, several read chunks of each.
    int const cells = 30;
    int const side = cells + 1;
    int const numNodes = side * side * side + c.m_unused;
    auto const idOf = [&](int node) {
        return c.m_naming == Naming::COUNTING_UP ? 7 + node : c.m_naming == Naming::DESCENDING ? 3 * (numNodes - node) : -1;
    };
    // Held 0-based in memory, written 1-based.
    auto const referenceOf = [&](int node) { return c.m_naming == Naming::INDICES ? node : idOf(node); };
    // A node's value; every fifth is the float form's undefined value, and the extremes recur in every read
    // chunk (the first of each counts).
    auto const valueOf = [](int node) { return node % 5 == 3 ? FLT_MAX : 0.25f * static_cast<float>(node * 7 % 1000); };
    std::vector<int> expected;
    for (int z = 0; z < cells; ++z)
        for (int y = 0; y < cells; ++y)
            for (int x = 0; x < cells; ++x)
                for (int corner = 0; corner < 8; ++corner)
                    expected.push_back(x + (corner & 1) + side * (y + ((corner >> 1) & 1) + side * (z + (corner >> 2))));
    int const numElements = cells * cells * cells;
    int const badReference = c.m_naming == Naming::DESCENDING ? 1 : referenceOf(numNodes);

    std::string const path = XqfTestFiles::TempPath("reader-chunks");
    ASSERT_TRUE(XqfTestFiles::WriteFile(path, c.m_format, c.m_swapped, [&](XQFParser& parser) {
        auto* nodes = new XQFNodeBlock(&parser, 1);
        nodes->Allocate(numNodes, c.m_naming != Naming::INDICES);
        for (int i = 0; i < numNodes; ++i)
            nodes->AddNode(XQVector(i, 0, 0), idOf(i));
        std::vector<int> references(expected.size());
        for (size_t r = 0; r < expected.size(); ++r)
            references[r] = referenceOf(expected[r]);
        if (c.m_badLast)
            references.back() = badReference;
        auto* elements = new XQFElementBlock(&parser, 1);
        elements->SetNodeBlockID(1);
        elements->SetElementNodeIDMapping(c.m_naming == Naming::INDICES ? zrf::TS_FALSE : zrf::TS_TRUE);
        bool ok = elements->AddElements(XQFEM_HEXAHEDRONS, references.data(), numElements, nullptr, -1, -1);
        std::vector<float> values(static_cast<size_t>(numNodes));
        for (int i = 0; i < numNodes; ++i)
            values[static_cast<size_t>(i)] = valueOf(i);
        ok = XqfTestFiles::AddModelBlocks(parser, nodes, elements) && ok;
        return XqfTestFiles::AddNodeScalarOfState1(parser, values.data(), numNodes, 1, L"s") && ok;
    }));

    zrf::LogCaptureScope capture(XQFTestSupport::XqfLogger());
    XqfResultTestFiles::Reader reader;
    XQError error;
    zrf::ref<XQDataFEMGeometry> geometry(new XQDataFEMGeometry());
    bool const loaded = XqfResultTestFiles::LoadGeometryOfState1(reader, path, geometry.p(), &error);
    if (c.m_badLast)
    {
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(XQFTestSupport::HasMessageStartingWith(
            capture, "Element block 1 with Node block 1 has a reference to node " + std::to_string(badReference)));
        std::remove(path.c_str());
        return;
    }
    ASSERT_TRUE(loaded);
    ASSERT_EQ(1, geometry->GetNumParts());
    XQDataFEMPart const* part = geometry->GetPart(0);
    int const numUsed = side * side * side;
    ASSERT_EQ(numUsed, part->GetNumNodes());
    ASSERT_EQ(numElements, part->GetNumElements());
    // The grid's nodes come first in the node block: the part numbers them as the block does.
    int const* corners = part->GetElements()->GetElementNodes(0);
    for (size_t r = 0; r < expected.size(); ++r)
        ASSERT_EQ(expected[r], corners[r]) << r;
    EXPECT_EQ(numUsed - 1, part->GetNodes()->GetNodeCoordinates(numUsed - 1).x);

    zrf::ref<XQDataScalarResult> result(new XQDataScalarResult());
    ASSERT_TRUE(XqfResultTestFiles::LoadScalarOfState1(reader, geometry.p(), 1, result.p(), &error));
    XQDataPartScalarResult const* values = result->GetPart(0);
    ASSERT_TRUE(values);
    ASSERT_EQ(numUsed, values->GetNumResults());
    double const* read = values->GetResults()->GetData();
    for (int i = 0; i < numUsed; ++i)
        ASSERT_EQ(valueOf(i) == FLT_MAX ? XQ_UNDEFINED_REAL : static_cast<double>(valueOf(i)), read[i]) << i;
    // The extremes are those a scan of the values finds: 0 at node 0, 249.75 first at node 857.
    XQRealMinMax rescanned;
    XQDataScanMinMax(read, numUsed, &rescanned);
    EXPECT_EQ(rescanned, values->GetMinMax());
    EXPECT_EQ(0, values->GetMinMax().GetMinIndex());
    EXPECT_EQ(857, values->GetMinMax().GetMaxIndex());
    EXPECT_EQ(249.75, values->GetMinMax().GetMax());
    std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChunkedReadTest,
    ::testing::Values(ChunkCase{"CountingUp", Naming::COUNTING_UP, 0, false, XqfTestFiles::BINARY, false},
                      ChunkCase{"CountingUpSubsetSwapped", Naming::COUNTING_UP, 40, false, XqfTestFiles::BINARY, true},
                      ChunkCase{"CountingUpBadLast", Naming::COUNTING_UP, 0, true, XqfTestFiles::BINARY, false},
                      ChunkCase{"Descending", Naming::DESCENDING, 0, false, XqfTestFiles::COMPRESSED, false},
                      ChunkCase{"DescendingSubsetBadLast", Naming::DESCENDING, 40, true, XqfTestFiles::BINARY, false},
                      ChunkCase{"Indices", Naming::INDICES, 0, false, XqfTestFiles::BINARY, true},
                      ChunkCase{"IndicesSubset", Naming::INDICES, 40, false, XqfTestFiles::COMPRESSED, true},
                      ChunkCase{"IndicesBadLast", Naming::INDICES, 0, true, XqfTestFiles::BINARY, false},
                      ChunkCase{"Text", Naming::COUNTING_UP, 40, false, XqfTestFiles::TEXT, false}),
    [](::testing::TestParamInfo<ChunkCase> const& info) { return std::string(info.param.m_name); });

// Whether IDs count up by one from a first ID: exact at the ends of the int range, where a run that leaves
// it or a first ID outside it agrees with the values modulo 2^32 only; and across the scan's chunks.
TEST(XQDataXQFInterfaceNodeIDTest, CountingUpIsExactNearTheEndsOfTheIntRange)
{
    struct Case
    {
        char const* name;
        std::vector<int> values;
        int64_t first;
        bool countsUp;
    };
    Case const cases[] = {
        {"none", {}, 5, true},
        {"from five", {5, 6, 7}, 5, true},
        {"a gap", {5, 6, 8}, 5, false},
        {"up to the largest int", {INT_MAX - 2, INT_MAX - 1, INT_MAX}, INT_MAX - 2, true},
        {"past the largest int", {INT_MAX - 1, INT_MAX, INT_MIN}, INT_MAX - 1, false},
        {"from the smallest int", {INT_MIN, INT_MIN + 1}, INT_MIN, true},
        {"first above the int range", {INT_MIN, INT_MIN + 1}, int64_t(INT_MAX) + 1, false},
        {"first below the int range", {INT_MAX}, int64_t(INT_MIN) - 1, false},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(c.countsUp, XQFReaderSupport::CountsUpFrom(c.values.data(), static_cast<int>(c.values.size()), c.first))
            << c.name;
    }
    std::vector<int> run(10000);
    for (size_t i = 0; i < run.size(); ++i)
    {
        run[i] = 100 + static_cast<int>(i);
    }
    EXPECT_TRUE(XQFReaderSupport::CountsUpFrom(run.data(), static_cast<int>(run.size()), 100));
    for (size_t at : {size_t(0), size_t(4095), size_t(4096), run.size() - 1})
    {
        std::vector<int> off = run;
        off[at] += 1;
        EXPECT_FALSE(XQFReaderSupport::CountsUpFrom(off.data(), static_cast<int>(off.size()), 100)) << at;
    }
}

} // namespace
