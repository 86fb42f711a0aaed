// Neighbour computation and outer-surface extraction of large structured blocks: 100 x 100 x 100
// hexahedra and 100 x 100 x 20 cells of five tetrahedra (1,000,000 elements each), in the generator's order
// and scattered (elements and node indices shuffled, as a mesher numbers them).

#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMSurfaceExtractor.h"
#include "LibUnstructGrid/Tests/FemTestModels.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace
{

// A block of one element type with its elements in a shuffled order over shuffled node indices.
zrf::ref<XQDataFEMElements> Scattered(XQDataFEMElements const& block)
{
    const int count = block.GetNumElements();
    // Element 0 stands for all of them, which holds only because the block has a single element
    // type.
    const int perElement = block.GetNumElementNodes(0);
    XQIntArray const& connects = block.GetElementNodeArray();
    // One more than the highest node index in use, so newNode has an entry for every index in the
    // connectivity. The block must not be empty, as the maximum is dereferenced.
    const int numNodes = 1 + *std::max_element(connects.GetData(), connects.GetData() + count * perElement);
    // The fixed seed gives the same scatter in every run with the same standard library. Both
    // shuffles draw from this one generator, so swapping them would change both orders.
    std::mt19937 random(7);
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    std::vector<int> newNode(static_cast<size_t>(numNodes));
    std::iota(newNode.begin(), newNode.end(), 0);
    std::shuffle(newNode.begin(), newNode.end(), random);

    zrf::ref<XQDataFEMElements> scattered = new XQDataFEMElements;
    scattered->Allocate(count, count * perElement, false, false, false, 0, true);
    scattered->SetSingleElementType(block.GetElementType(0));
    int* to = scattered->GetElementNodeArray().GetData();
    int* starts = scattered->GetElementStartArray().GetData();
    for (int q = 0; q < count; ++q)
    {
        starts[q] = q * perElement;
        // Element q is a copy of element order[q], with its corners in their old sequence and only
        // the node numbers replaced. If order[3] is 50 in a hexahedron block, the nodes of element
        // 50 go, renumbered, to positions 24 to 31.
        int const* from = block.GetElementNodes(order[static_cast<size_t>(q)]);
        for (int k = 0; k < perElement; ++k)
            to[q * perElement + k] = newNode[static_cast<size_t>(from[k])];
    }
    scattered->SetNumElements(count);
    return scattered;
}

// The static reference builds the block on the first call and keeps it alive afterwards, so the
// raw pointer stays valid and all benchmarks on this block share one object.
XQDataFEMElements* HexBlock()
{
    static zrf::ref<XQDataFEMElements> elements = FemTestModels::CreateHexahedronElements(100, 100, 100, false);
    return elements.p();
}

XQDataFEMElements* TetBlock()
{
    static zrf::ref<XQDataFEMElements> elements = FemTestModels::CreateTetrahedronElements(100, 100, 20, false);
    return elements.p();
}

// The first call also builds the ordered block, if no benchmark has done so yet.
XQDataFEMElements* ScatteredHexBlock()
{
    static zrf::ref<XQDataFEMElements> elements = Scattered(*HexBlock());
    return elements.p();
}

XQDataFEMElements* ScatteredTetBlock()
{
    static zrf::ref<XQDataFEMElements> elements = Scattered(*TetBlock());
    return elements.p();
}

// Takes a function instead of a block, so that a block is built only when a benchmark using it
// runs, and before the timed loop starts.
void BM_Neighbours(benchmark::State& state, XQDataFEMElements* (*block)())
{
    XQDataFEMElements* elements = block();
    for (auto _ : state)
    {
        // The neighbours stay on the shared block between iterations and benchmarks, so they are
        // dropped to start each pass without them.
        elements->DeleteNeighbourInformation();
        elements->ComputeNeighbourInformation();
        benchmark::DoNotOptimize(elements->GetNeighbourArray());
    }
    state.SetItemsProcessed(state.iterations() * elements->GetNumElements());
}

// The time includes the neighbour computation; comparing with BM_Neighbours on the same block
// shows what the extraction adds.
void BM_OuterSurface(benchmark::State& state, XQDataFEMElements* (*block)())
{
    XQDataFEMElements* elements = block();
    size_t triangles = 0;
    for (auto _ : state)
    {
        elements->DeleteNeighbourInformation();
        elements->ComputeNeighbourInformation();
        XQDataFEMSurfaceExtractor extractor(*elements);
        zrf::ref<zrf::Array<unsigned int>> sourceElements = new zrf::Array<unsigned int>;
        zrf::ref<zrf::Array<unsigned int>> indices = extractor.generateTriangles(sourceElements.p(), nullptr, nullptr);
        // Three indices make one triangle. A cube of 100 cells per edge has 60,000 outer faces,
        // which is 120,000 triangles at two per face; the scattered block should report the same
        // count as the ordered one.
        triangles = indices->size() / 3;
        benchmark::DoNotOptimize(indices->ptr());
    }
    state.SetItemsProcessed(state.iterations() * elements->GetNumElements());
    state.counters["triangles"] = static_cast<double>(triangles);
}

} // namespace

BENCHMARK_CAPTURE(BM_Neighbours, HexBlock, &HexBlock)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OuterSurface, HexBlock, &HexBlock)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Neighbours, TetBlock, &TetBlock)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OuterSurface, TetBlock, &TetBlock)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Neighbours, ScatteredHexBlock, &ScatteredHexBlock)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OuterSurface, ScatteredHexBlock, &ScatteredHexBlock)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Neighbours, ScatteredTetBlock, &ScatteredTetBlock)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OuterSurface, ScatteredTetBlock, &ScatteredTetBlock)->Unit(benchmark::kMillisecond);
