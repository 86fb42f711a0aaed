// Neighbour computation and outer-surface extraction of large structured blocks: 100 x 100 x 100
// hexahedra and 100 x 100 x 20 cells of five tetrahedra (1,000,000 elements each).

#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMSurfaceExtractor.h"
#include "LibUnstructGrid/Tests/FemTestModels.h"

#include <benchmark/benchmark.h>

namespace
{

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

void Neighbours(benchmark::State& state, XQDataFEMElements* elements)
{
    for (auto _ : state)
    {
        elements->DeleteNeighbourInformation();
        elements->ComputeNeighbourInformation();
        benchmark::DoNotOptimize(elements->GetNeighbourArray());
    }
    state.SetItemsProcessed(state.iterations() * elements->GetNumElements());
}

void OuterSurface(benchmark::State& state, XQDataFEMElements* elements)
{
    size_t triangles = 0;
    for (auto _ : state)
    {
        elements->DeleteNeighbourInformation();
        elements->ComputeNeighbourInformation();
        XQDataFEMSurfaceExtractor extractor(*elements);
        zrf::ref<zrf::Array<unsigned int>> sourceElements = new zrf::Array<unsigned int>;
        zrf::ref<zrf::Array<unsigned int>> indices = extractor.generateTriangles(sourceElements.p(), nullptr, nullptr);
        triangles = indices->size() / 3;
        benchmark::DoNotOptimize(indices->ptr());
    }
    state.SetItemsProcessed(state.iterations() * elements->GetNumElements());
    state.counters["triangles"] = static_cast<double>(triangles);
}

void BM_HexBlockNeighbours(benchmark::State& state)
{
    Neighbours(state, HexBlock());
}

void BM_HexBlockOuterSurface(benchmark::State& state)
{
    OuterSurface(state, HexBlock());
}

void BM_TetBlockNeighbours(benchmark::State& state)
{
    Neighbours(state, TetBlock());
}

void BM_TetBlockOuterSurface(benchmark::State& state)
{
    OuterSurface(state, TetBlock());
}

} // namespace

BENCHMARK(BM_HexBlockNeighbours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HexBlockOuterSurface)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TetBlockNeighbours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TetBlockOuterSurface)->Unit(benchmark::kMillisecond);
