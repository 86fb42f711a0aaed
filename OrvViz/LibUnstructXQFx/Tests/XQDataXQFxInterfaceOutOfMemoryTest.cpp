// Container reader out of memory: every allocation of a state load on a model whose arrays take huge page
// buffers fails in turn, and the results database is left as it was.

#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQDataResultInfo.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructGrid/Tests/XQStateLoadFailures.h"
#include "LibUnstructXQFx/Tests/XQDataXQFxInterfaceTestContainer.h"
#include "LibUnstructXQFx/Xqfx/XQFxSetBlock.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include <gtest/gtest.h>

#include <vector>

using xqfxgeomtest::Container;
using xqfxgeomtest::Result;
using xqfxgeomtest::Values;

TEST(XQDataXQFxInterfaceOutOfMemory, LargeStateLoadLeavesTheDatabaseAsItWas)
{
    // 90,000 nodes in two layers under 44,551 hexahedra (node coordinates and a vector per node take 24 bytes a
    // node in the database), a node scalar and a node vector of state 1, and an element set.
    constexpr int nx = 299;
    constexpr int ny = 149;
    constexpr int px = nx + 1;
    constexpr int py = ny + 1;
    constexpr int numNodes = px * py * 2;
    Container c;
    std::vector<XQVectorFloat> nodes;
    nodes.reserve(numNodes);
    for (int i = 0; i < numNodes; ++i)
        nodes.emplace_back(static_cast<float>(i % px), static_cast<float>((i / px) % py), static_cast<float>(i / (px * py)));
    c.AddNodes(1, nodes);
    auto node = [](int x, int y, int z) { return x + px * (y + py * z); };
    std::vector<int> connects;
    connects.reserve(static_cast<size_t>(nx) * ny * 8);
    for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x)
            connects.insert(connects.end(), {node(x, y, 0), node(x + 1, y, 0), node(x + 1, y + 1, 0), node(x, y + 1, 0),
                                             node(x, y, 1), node(x + 1, y, 1), node(x + 1, y + 1, 1), node(x, y + 1, 1)});
    c.AddElements(1, 1, XQFEM_HEXAHEDRONS, connects);
    c.AddGeometry({1}, {{1, {XQFxGeometryPart(1, 1, XQFX_BLOCK_ELEMENTS)}}});

    Result scalar;
    scalar.m_blockID = 1;
    scalar.m_type = XQ_RESTYPE_SCALAR;
    scalar.m_resultID = 1;
    scalar.m_name = "Temperature";
    scalar.m_states = {{1, {1}}};
    c.AddResult(scalar);
    Values scalarValues;
    scalarValues.m_id = 1;
    for (int i = 0; i < numNodes; ++i)
        scalarValues.m_values.push_back(static_cast<float>(i % 97));
    c.AddValues(scalarValues);
    Result vector;
    vector.m_blockID = 2;
    vector.m_type = XQ_RESTYPE_VECTOR;
    vector.m_resultID = 2;
    vector.m_name = "Velocity";
    vector.m_states = {{1, {2}}};
    c.AddResult(vector);
    Values vectorValues;
    vectorValues.m_id = 2;
    vectorValues.m_dimension = 3;
    for (int i = 0; i < numNodes; ++i)
        vectorValues.m_values.insert(vectorValues.m_values.end(),
                                     {static_cast<float>(i % 7), static_cast<float>(i % 11), 1.0f});
    c.AddValues(vectorValues);

    zrf::ref<XQFxSetBlock> set(new XQFxSetBlock(c.Db(), 11));
    set->SetSetID(1);
    set->SetName(XQString("Corner"));
    set->SetItemsSpecifiedAsIDs(false);
    for (int e = 0; e < 3; ++e)
        ASSERT_TRUE(set->AddItem(e, 1));
    ASSERT_TRUE(set->WriteBlock());

    auto* reader = new XQDataXQFxInterface;
    zrf::ref<XQDatabase> database(new XQDatabase(reader));
    XQError error;
    ASSERT_TRUE(c.Open(reader, nullptr));
    ASSERT_TRUE(database->UpdateMetaData(nullptr, &error));
    XQDatabaseMetaData const& meta = *database->GetMetaData();
    ASSERT_GE(meta.m_scalarInfos.GetSize(), 1);
    ASSERT_GE(meta.m_vectorInfos.GetSize(), 1);
    XQResultIDArray scalars;
    scalars.AddGrow(XQResultID(meta.m_scalarInfos[0]->m_id, -1));
    XQResultIDArray vectors;
    vectors.AddGrow(XQResultID(meta.m_vectorInfos[0]->m_id, -1));
    XQIntArray sets;
    sets.AddGrow(1);
    XQStateSpec spec;
    spec.m_pScalarResultIDs = &scalars;
    spec.m_pVectorResultIDs = &vectors;
    spec.m_pSetIDs = &sets;
    XQStateLoadFailures::ExpectEveryFailedLoadLeavesTheDatabase(*database, 1, spec);
}
