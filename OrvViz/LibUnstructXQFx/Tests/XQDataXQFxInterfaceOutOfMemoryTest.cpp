// Container reader out of memory: allocations of a state load fail in turn, and the results database is left as
// it was, with nothing leaked. Every allocation on a small model; on a model whose arrays take huge page
// buffers, allocations spread over the whole load.

#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfLogger.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQHugePageBuffers.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQKeptMemoryStore.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQDataResultInfo.h"
#include "LibUnstructGrid/Data/XQDataSetManager.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructGrid/Tests/XQHeapCounter.h"
#include "LibUnstructGrid/Tests/XQStateLoadFailures.h"
#include "LibUnstructXQFx/Tests/XQDataXQFxInterfaceTestContainer.h"
#include "LibUnstructXQFx/Xqfx/XQFxSetBlock.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

using xqfxgeomtest::Container;
using xqfxgeomtest::Result;
using xqfxgeomtest::Values;

namespace
{

// One layer of nx by ny hexahedra over (nx + 1) * (ny + 1) * 2 nodes, a node scalar and a node vector of state 1
// and an element set, opened in a database with no state loaded; load() asks for all of them.
class HexLayer
{
public:
    // Writes the model into the container block by block, then opens it through a reader and fills
    // m_spec from the metadata, so that load() needs no further setup.
    HexLayer(int nx, int ny)
    {
        const int px = nx + 1;
        const int py = ny + 1;
        const int numNodes = px * py * 2;
        std::vector<XQVectorFloat> nodes;
        nodes.reserve(static_cast<size_t>(numNodes));
        // Nodes run along x first, then y, then z, and node() below must number them the same way.
        // With nx = 3 and ny = 2, px is 4 and py is 3, so i = 17 lies at (1, 1, 1), and node(1, 1,
        // 1) gives 1 + 4 * (1 + 3 * 1) = 17.
        for (int i = 0; i < numNodes; ++i)
            nodes.emplace_back(static_cast<float>(i % px), static_cast<float>((i / px) % py), static_cast<float>(i / (px * py)));
        m_c.AddNodes(1, nodes);
        auto node = [px, py](int x, int y, int z) { return x + px * (y + py * z); };
        std::vector<int> connects;
        connects.reserve(static_cast<size_t>(nx) * ny * 8);
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x)
                connects.insert(connects.end(), {node(x, y, 0), node(x + 1, y, 0), node(x + 1, y + 1, 0), node(x, y + 1, 0),
                                                 node(x, y, 1), node(x + 1, y, 1), node(x + 1, y + 1, 1), node(x, y + 1, 1)});
        m_c.AddElements(1, 1, XQFEM_HEXAHEDRONS, connects);
        m_c.AddGeometry({1}, {{1, {XQFxGeometryPart(1, 1, XQFX_BLOCK_ELEMENTS)}}});

        Result scalar;
        scalar.m_blockID = 1;
        scalar.m_type = XQ_RESTYPE_SCALAR;
        scalar.m_resultID = 1;
        scalar.m_name = "Temperature";
        // State 1 refers to values 1, the ID given to scalarValues below; the vector result refers
        // to values 2 in the same way.
        scalar.m_states = {{1, {1}}};
        m_c.AddResult(scalar);
        Values scalarValues;
        scalarValues.m_id = 1;
        for (int i = 0; i < numNodes; ++i)
            scalarValues.m_values.push_back(static_cast<float>(i % 97));
        m_c.AddValues(scalarValues);
        Result vector;
        vector.m_blockID = 2;
        vector.m_type = XQ_RESTYPE_VECTOR;
        vector.m_resultID = 2;
        vector.m_name = "Velocity";
        vector.m_states = {{1, {2}}};
        m_c.AddResult(vector);
        Values vectorValues;
        vectorValues.m_id = 2;
        vectorValues.m_dimension = 3;
        for (int i = 0; i < numNodes; ++i)
            vectorValues.m_values.insert(vectorValues.m_values.end(),
                                         {static_cast<float>(i % 7), static_cast<float>(i % 11), 1.0f});
        m_c.AddValues(vectorValues);

        zrf::ref<XQFxSetBlock> set(new XQFxSetBlock(m_c.Db(), 11));
        set->SetSetID(1);
        set->SetName(XQString("Corner"));
        // Items are zero-based element positions here, not IDs, so e starts at 0; std::min keeps
        // it inside a layer of fewer than three elements.
        set->SetItemsSpecifiedAsIDs(false);
        for (int e = 0; e < std::min(3, nx * ny); ++e)
            EXPECT_TRUE(set->AddItem(e, 1));
        EXPECT_TRUE(set->WriteBlock());

        auto* reader = new XQDataXQFxInterface;
        m_database = new XQDatabase(reader);
        XQError error;
        EXPECT_TRUE(m_c.Open(reader, nullptr));
        EXPECT_TRUE(m_database->UpdateMetaData(nullptr, &error));
        XQDatabaseMetaData const& meta = *m_database->GetMetaData();
        // A constructor cannot use the ASSERT macros, which return from the function, so the sizes
        // are checked again before the first info is read.
        EXPECT_GE(meta.m_scalarInfos.GetSize(), 1);
        EXPECT_GE(meta.m_vectorInfos.GetSize(), 1);
        if (meta.m_scalarInfos.GetSize() > 0)
            m_scalars.AddGrow(XQResultID(meta.m_scalarInfos[0]->m_id, -1));
        if (meta.m_vectorInfos.GetSize() > 0)
            m_vectors.AddGrow(XQResultID(meta.m_vectorInfos[0]->m_id, -1));
        m_sets.AddGrow(1);
        // The spec holds pointers to this object's own arrays, so a copied HexLayer would still
        // point into the original.
        m_spec.m_pScalarResultIDs = &m_scalars;
        m_spec.m_pVectorResultIDs = &m_vectors;
        m_spec.m_pSetIDs = &m_sets;
    }

    XQDatabase& Database() { return *m_database; }
    bool Load(bool force) { return m_database->AddState(1, m_spec, force, nullptr, &m_error); }
    // Drops the loaded data but keeps the database open with its metadata, so that load() can run
    // again from an empty start.
    void Unload()
    {
        m_database->GetStates().RemoveAll();
        m_database->GetSetManager()->SetNumSets(0);
    }
    // What a whole load leaves: one state with its model, geometry and both results, and the set.
    bool Whole()
    {
        // The 7 belongs to exactly what m_spec asks for; a change to the requested results or sets
        // has to change it too.
        return m_database->GetNumStates() == 1 && m_database->GetSetManager()->GetNumSets() == 1 &&
               XQStateLoadFailures::Held(*m_database).size() == 7;
    }

private:
    // Members are destroyed in reverse order, so the spec goes before the arrays it points to, and
    // the database before the container it was read from.
    Container m_c;
    zrf::ref<XQDatabase> m_database;
    XQResultIDArray m_scalars;
    XQResultIDArray m_vectors;
    XQIntArray m_sets;
    XQStateSpec m_spec;
    XQError m_error;
};

} // namespace

TEST(XQDataXQFxInterfaceOutOfMemory, EveryAllocationOfAStateLoadFailsCleanly)
{
    HexLayer model(3, 2);
    zrf::LogCaptureScope errors(zrf::String(), zrf::Logger::LEVEL_ERROR);
    // One load with memory to spare shows that the model loads at all, so later failures come from
    // the allocations made to fail.
    ASSERT_TRUE(model.Load(false));
    ASSERT_TRUE(model.Whole());
    auto unload = [&] { model.Unload(); };
    // Start condition for the forced reload: a state must be there already. A reload that failed
    // leaves the old one in place, so loading is needed only when none is left. An ASSERT inside a
    // lambda leaves just the lambda.
    auto loaded = [&] {
        if (model.Database().GetNumStates() == 0)
        {
            ASSERT_TRUE(model.Load(false));
        }
    };
    auto load = [&] { return model.Load(false); };
    auto reload = [&] { return model.Load(true); };
    auto whole = [&] { return model.Whole(); };
    for (bool onward : {false, true})
    {
        SCOPED_TRACE(onward ? "no memory after the failure" : "memory back after the failure");
        EXPECT_GT(XQStateLoadFailures::FailEveryAllocation(model.Database(), unload, load, whole, onward), 0);
        EXPECT_GT(XQStateLoadFailures::FailEveryAllocation(model.Database(), loaded, reload, whole, onward), 0);
    }
    const std::vector<zrf::String> messages = errors.messages();
    // One match among the captured messages is enough; it shows that running out of memory is
    // reported as such and not just returned as a failed load.
    EXPECT_NE(std::find(messages.begin(), messages.end(), zrf::String("Out of memory loading state ID: 1")), messages.end());
}

TEST(XQDataXQFxInterfaceOutOfMemory, HugePageStateLoadFailsCleanlyThroughout)
{
    // 90,000 nodes: their coordinates and the vector per node take 24 bytes a node in the database, just over
    // a huge page buffer each.
    HexLayer model(299, 149);
    zrf::LogCaptureScope errors(zrf::String(), zrf::Logger::LEVEL_ERROR);
    // Memory kept from earlier work is given back first, so the check after the unload below
    // reflects this model.
    XQReturnFreedMemory();
    ASSERT_TRUE(model.Load(false));
    ASSERT_TRUE(model.Whole());
    model.Unload();
    // Huge page buffers must have been in use for some to be kept after the unload; without this
    // check the test could pass on ordinary allocations alone. The coordinates alone take 90,000 *
    // 24 = 2,160,000 bytes.
    ASSERT_GT(XQDetail::keptHugePageBufferBytes(), 0u);

    using XQHeapCounter::FailAt;
    for (bool force : {false, true})
    {
        SCOPED_TRACE(force ? "forced reload" : "first load");
        int64_t allocations = 0;
        {
            if (force)
                ASSERT_TRUE(model.Load(false));
            // Position 0 makes nothing fail, so this only counts the allocations of one good load.
            // The first load for a forced pass is made before it, to stay out of the count.
            FailAt count(0);
            ASSERT_TRUE(model.Load(force));
            allocations = count.Allocations();
        }
        ASSERT_GT(allocations, 0);
        // A stride prime to the load's repeated groups of allocations, through to the last one.
        constexpr int64_t stride = 7;
        // The bound runs past the end and std::min pulls the last step back, so the final
        // allocation is tried whatever the count. With 20 allocations, n is 1, 8, 15 and 22, and
        // the positions are 1, 8, 15 and 20.
        for (int64_t n = 1; n <= allocations + stride - 1; n += stride)
        {
            const int64_t at = std::min(n, allocations);
            SCOPED_TRACE("allocation " + std::to_string(at));
            // Each round starts afresh, since the round before may have ended with a whole state
            // or with none.
            model.Unload();
            if (force)
                ASSERT_TRUE(model.Load(false));
            // These are addresses, so the comparison below asks for the very same objects, not
            // equal ones: the old state for a forced reload, and what an unloaded database holds
            // for a first load.
            const std::vector<void const*> before = XQStateLoadFailures::Held(model.Database());
            bool loaded = false;
            bool failed = false;
            {
                // The failure is armed for the load alone; the scope ends before the checks, whose
                // own allocations must not fail or be counted.
                FailAt fail(at);
                try
                {
                    loaded = model.Load(force);
                }
                catch (std::bad_alloc const&)
                {
                    // A load has to report lack of memory through its return value, so an
                    // exception arriving here is an error even if the database is unchanged.
                    ADD_FAILURE() << "the load let the failure out";
                }
                failed = fail.Failed();
            }
            // The errors logged by failed loads take memory too, so the last allocations may not be reached.
            EXPECT_TRUE(failed || at > allocations - stride);
            // A load may get over a failed allocation and succeed, and then the state must be
            // whole. If nothing failed, it has to succeed. Only a load that failed is compared
            // with the state before.
            if (loaded || !failed)
                EXPECT_TRUE(loaded && model.Whole());
            else
                EXPECT_EQ(XQStateLoadFailures::Held(model.Database()), before);
        }
    }
}
