// Element references by node ID resolved while a part is built: IDs counting up by one (resolved by
// subtraction) and IDs in any other order (resolved through the ID table), every node or a subset in use,
// and references to IDs outside the block.

#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Data/XQFEMGeometrySpec.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/XQFTestSupport.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFInterface.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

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
    ASSERT_TRUE(reader.Open(XQFTestSupport::FileList(path), nullptr, &error));
    XQFEMGeometrySpec spec;
    spec.m_stateID = 1;
    spec.m_geometryID = 1;
    zrf::ref<XQDataFEMGeometry> geometry(new XQDataFEMGeometry());
    bool const loaded = reader.GetGeometry(spec, geometry.p(), nullptr, &error);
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

} // namespace
