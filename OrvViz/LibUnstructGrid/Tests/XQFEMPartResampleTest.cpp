/*
 * Checks how resampling a 20-node hexahedron onto one surface point treats undefined node values.
 * One part and one surface serve the whole test, while scalar and vector node results are rebuilt
 * on each pass with at most one undefined node. The cut surface result carries the point in and
 * holds pointers to the two arrays that ResampleResults fills.
 */
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Derived/XQCutSurfaceResult.h"
#include "LibUnstructGrid/Tests/XQExtractionTestModels.h"

#include <gtest/gtest.h>

#include <vector>

using namespace XQExtractionTestModels;

namespace {

// A unit 20-node hexahedron: the corners, then the midpoints of the edges 0-1, 1-2, 2-3, 3-0, 4-5, 5-6,
// 6-7, 7-4, 0-4, 1-5, 2-6, 3-7.
zrf::ref<XQDataFEMPart> MakeHexahedron20()
{
    std::vector<XQVector> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (auto const& edge : edges) {
        XQVector const& a = points[static_cast<size_t>(edge[0])];
        XQVector const& b = points[static_cast<size_t>(edge[1])];
        // All three coordinates are computed before emplace_back can reallocate points, so a and b
        // are not read after they may dangle. Edge 0-1 gives (0.5, 0, 0) as node 8.
        points.emplace_back((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
    }
    std::vector<int> connectivity;
    for (int i = 0; i < 20; ++i) {
        connectivity.push_back(i);
    }
    return MakePart(points, {XQFEM_HEXAHEDRONS_20}, {connectivity});
}

} // namespace

// Every node of the element counts, not only the first sixteen.
TEST(XQFEMPartResampleTest, UndefinedValueAtAnyNodeOfA20NodeElementGivesUndefined)
{
    zrf::ref<XQDataFEMPart> part = MakeHexahedron20();
    XQVectorArray* points = new XQVectorArray;
    points->AddGrow(XQVector(0.4, 0.5, 0.6));
    zrf::ref<XQNodes> surface = new XQNodes(points, nullptr, nullptr);

    // The -1 matches no index, so that pass is the control with every value defined. Nodes 15 and
    // 16, the midpoints of edges 7-4 and 0-4, lie on either side of the sixteen-node limit.
    for (int undefinedNode : {-1, 0, 15, 16, 18, 19}) {
        XQRealArray values;
        for (int i = 0; i < 20; ++i) {
            values.AddGrow(i == undefinedNode ? XQ_UNDEFINED_REAL : 2.0);
        }
        XQDataPartScalarResult scalars;
        scalars.CopyResults(values);
        scalars.SetResultMapping(XQFEM_RESMAPPING_NODES);
        XQDataPartVectorResult vectors;
        vectors.SetResultMapping(XQFEM_RESMAPPING_NODES);
        vectors.SetNumVectors(20);
        for (int i = 0; i < 20; ++i) {
            vectors.SetVector(i, i == undefinedNode ? XQ_UNDEFINED_VECTOR : XQVector(1, 2, 3));
        }

        XQDataPartScalarResult sampled;
        XQDataPartVectorResult sampledVectors;
        XQCutSurfaceResult target;
        target.m_nodes = surface.p();
        target.m_scalarResult = &sampled;
        target.m_vectorResult = &sampledVectors;
        // The call must succeed even when the outcome is undefined; the marker in the sampled
        // value reports that, not the return value.
        ASSERT_TRUE(part->ResampleResults(&target, nullptr, &scalars, &vectors, nullptr)) << undefinedNode;
        if (undefinedNode < 0) {
            EXPECT_DOUBLE_EQ(2.0, sampled.GetValue(0));
            EXPECT_FALSE(sampledVectors.GetVector(0).IsUndefined());
        } else {
            EXPECT_EQ(XQ_UNDEFINED_REAL, sampled.GetValue(0)) << undefinedNode;
            EXPECT_TRUE(sampledVectors.GetVector(0).IsUndefined()) << undefinedNode;
        }
    }
}
