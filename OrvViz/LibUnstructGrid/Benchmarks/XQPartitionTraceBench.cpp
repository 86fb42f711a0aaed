// Element-set extraction of a view frustum covering about half of a 100 x 100 x 100 hexahedron block, and
// basic-method particle stepping through the same block in a uniform velocity field.

#include "LibUnstructGrid/Base/XQFloatRect.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Data/XQDataSet.h"
#include "LibUnstructGrid/Derived/XQBasicParticle.h"
#include "LibUnstructGrid/Derived/XQParticleComputeStatus.h"
#include "LibUnstructGrid/Derived/XQParticlePartParams.h"
#include "LibUnstructGrid/Derived/XQPartitionerPlanes.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/FemTestModels.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

// The part and its neighbour information are built on the first call and shared by the benchmarks
// here. The static reference keeps the part alive, so callers use the raw pointer without
// releasing it, and a change made to the part would carry over into later runs.
XQDataFEMPart* PartitionTraceBlock()
{
    static zrf::ref<XQDataFEMPart> part = [] {
        zrf::ref<XQDataFEMPart> p = FemTestModels::CreateHexahedronBlockPart(100, 100, 100, 1);
        p->GetElements()->ComputeNeighbourInformation();
        return p;
    }();
    return part.p();
}

// An eye high above the block's centre line x = 50 seeing x from far below 0 up to 50: the half x < 50.
XQPartitionerPlanes HalfBlockFrustum(unsigned char mask)
{
    XQMatrix4 view;
    // Moves the eye to (50, 50, 1000). The window reaches from -1 to 0 in x at distance 1, so at z
    // = 0, a distance of 1000, it spans x = -950 to 50.
    view.Translate(-50.0, -50.0, -1000.0);
    XQPartitionerPlanes frustum;
    frustum.SetupFromViewSpec(XQFloatRect(-1.0f, -1.0f, 0.0f, 1.0f), 1.0f, 2000.0f, view);
    for (int i = 0; i < frustum.GetNumPlanes(); ++i)
        frustum.GetPlane(i)->SetPositionMask(mask);
    return frustum;
}

// The frustum is set up before the loop, so the time covers the extraction and the creation of the
// set. The mask is the one thing the two callers vary.
void ExtractSetFrustum(benchmark::State& state, unsigned char mask)
{
    XQDataFEMPart* part = PartitionTraceBlock();
    const XQPartitionerPlanes frustum = HalfBlockFrustum(mask);
    int selected = 0;
    for (auto _ : state)
    {
        // A new set for each iteration keeps selections from adding up across iterations.
        zrf::ref<XQDataSet> set = new XQDataSet;
        part->ExtractSet(&frustum, set.p(), nullptr, 0, 0, nullptr);
        selected = set->GetNumItems();
        benchmark::DoNotOptimize(selected);
    }
    // The rate counts the elements of the whole part, selected or not; the "selected" counter
    // shows how many the frustum took.
    state.SetItemsProcessed(state.iterations() * part->GetNumElements());
    state.counters["selected"] = static_cast<double>(selected);
}

void BM_ExtractSetHalfBlockPointTest(benchmark::State& state)
{
    ExtractSetFrustum(state, XQPartitionPlane::FRONT);
}

// Same block and planes as the point test, with ON added to the accepted positions, so the two
// results differ through the mask alone.
void BM_ExtractSetHalfBlockElementTest(benchmark::State& state)
{
    ExtractSetFrustum(state, XQPartitionPlane::FRONT | XQPartitionPlane::ON);
}

// 5000 steps of the per-part loop; a particle leaving the block starts again at the seed.
void BM_BasicParticleTrace5000(benchmark::State& state)
{
    XQDataFEMPart* part = PartitionTraceBlock();
    // Equal velocities at the nodes make the particle's path straight; x grows fastest, so from
    // the seed it leaves through the face x = 100.
    std::vector<XQVector> velocities(static_cast<size_t>(part->GetNumNodes()), XQVector(1.0, 0.7, 0.4));
    int standIn = 0;
    XQParticlePartParams params;
    // No XQPart or XQDataState lives at this address, so neither pointer may be dereferenced by
    // anything that receives params.
    params.m_part = reinterpret_cast<XQPart*>(&standIn);
    params.m_dataState = reinterpret_cast<XQDataState*>(&standIn);
    params.m_elements = part->GetElements();
    params.m_nodes = part->GetNodes();
    params.m_nodePositions = part->GetNodes()->GetNodePtr();
    params.m_nodeVelocities = velocities.data();

    XQParticleComputeStatus seed;
    seed.m_position = XQVector(0.31, 0.47, 0.53);
    // The location has to agree with the position: the seed lies in the first cell, so moving it
    // to another cell means changing the indices too.
    seed.SetLocation(0, 0, -1);
    seed.SetStatus(0.0, XQPARTICLE_IN_PART);
    XQBasicParticle method;
    constexpr int numPoints = 5000;
    int restarts = 0;
    for (auto _ : state)
    {
        XQParticleComputeStatus current = seed;
        XQParticleComputeStatus next;
        // The seed is the first of the 5000 points, which leaves 4999 steps; the item count below
        // uses the same numPoints - 1.
        for (int i = 1; i < numPoints; ++i)
        {
            if (!method.ComputePoint(params, false, current, &next, nullptr))
            {
                state.SkipWithError("step failed");
                return;
            }
            // Leaving the block is no failure: ComputePoint returns true and reports it through
            // the status. The step still counts, and the next one starts from the seed.
            if (next.m_status != XQPARTICLE_IN_PART)
            {
                current = seed;
                ++restarts;
                continue;
            }
            current = next;
        }
        benchmark::DoNotOptimize(current.m_position);
    }
    state.SetItemsProcessed(state.iterations() * (numPoints - 1));
    // restarts adds up over the whole run, so it is divided by the iterations to give the figure
    // for one trace.
    state.counters["restarts/iteration"] =
        benchmark::Counter(static_cast<double>(restarts) / static_cast<double>(state.iterations()));
}

} // namespace

BENCHMARK(BM_ExtractSetHalfBlockPointTest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractSetHalfBlockElementTest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BasicParticleTrace5000)->Unit(benchmark::kMillisecond);
