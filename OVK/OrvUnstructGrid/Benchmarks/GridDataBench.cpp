// A 100 x 100 x 100 hexahedron grid built through the public data API, each bulk step next to a plain
// memcpy of the same bytes into a new array. Run with --benchmark_repetitions=10 for the median and the
// range (min, max) of the tensor benchmarks.

#include "CubeGridBench.h"
#include "GridBenchSupport.h"

#include "OrvUnstructGrid/DataElements.h"
#include "OrvUnstructGrid/DataNodes.h"
#include "OrvUnstructGrid/DataPartScalar.h"
#include "OrvUnstructGrid/DataPartSymmetricTensor.h"

#include "OrvCore/PtrRef.h"
#include "OrvCore/SymmetricTensor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

const unsigned int GRID_CELLS = 100;
const unsigned int GRID_NODES = GRID_CELLS + 1;
const size_t GRID_NODE_COUNT = static_cast<size_t>(GRID_NODES) * GRID_NODES * GRID_NODES;
const size_t GRID_ELEMENT_COUNT = static_cast<size_t>(GRID_CELLS) * GRID_CELLS * GRID_CELLS;

const std::vector<double>& gridCoordinates()
{
    static const std::vector<double> xyz = ugbench::cubeGridCoordinates(GRID_CELLS);
    return xyz;
}

const std::vector<unsigned int>& gridConnectivity()
{
    static const std::vector<unsigned int> nodes = ugbench::cubeGridHexahedra(GRID_CELLS);
    return nodes;
}

// With --benchmark_repetitions: the fastest and slowest repetition beside the median, for a range.
void withRangeStatistics(benchmark::internal::Benchmark* benchmark)
{
    ugbench::addRangeStatistics(benchmark);
}

// The baseline: one allocation left uninitialised and one copy of the bytes, as a bulk setter at best does.
void memcpyBytes(benchmark::State& state, size_t byteCount)
{
    const std::vector<char> source(byteCount, 1);
    for (auto _ : state)
    {
        ugbench::copyIntoNewArray(source.data(), byteCount);
    }
}

void BM_SetNodes(benchmark::State& state)
{
    const std::vector<double>& xyz = gridCoordinates();
    for (auto _ : state)
    {
        orv::PtrRef<orv::ug::DataNodes> nodes = new orv::ug::DataNodes(false);
        nodes->setNodes(xyz.data(), GRID_NODE_COUNT);
        benchmark::DoNotOptimize(nodes->rawNodesPointer());
    }
}
BENCHMARK(BM_SetNodes)->Unit(benchmark::kMillisecond);

void BM_SetNodesMemcpy(benchmark::State& state)
{
    memcpyBytes(state, GRID_NODE_COUNT * 3 * sizeof(double));
}
BENCHMARK(BM_SetNodesMemcpy)->Unit(benchmark::kMillisecond);

void BM_AddHexahedra(benchmark::State& state)
{
    const std::vector<unsigned int>& connectivity = gridConnectivity();
    for (auto _ : state)
    {
        orv::PtrRef<orv::ug::DataElements> elements = new orv::ug::DataElements(false, 0);
        elements->addElements(orv::ug::Element::HEXAHEDRONS, GRID_ELEMENT_COUNT, connectivity.data(),
                              connectivity.size());
        benchmark::DoNotOptimize(elements->elementCount());
    }
}
BENCHMARK(BM_AddHexahedra)->Unit(benchmark::kMillisecond);

void BM_AddHexahedraMemcpy(benchmark::State& state)
{
    memcpyBytes(state, GRID_ELEMENT_COUNT * 8 * sizeof(int));
}
BENCHMARK(BM_AddHexahedraMemcpy)->Unit(benchmark::kMillisecond);

void BM_SetScalars(benchmark::State& state)
{
    std::vector<double> values(GRID_ELEMENT_COUNT);
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i % 977);
    for (auto _ : state)
    {
        orv::PtrRef<orv::ug::DataPartScalar> part = new orv::ug::DataPartScalar;
        part->setValues(values.data(), values.size());
        benchmark::DoNotOptimize(part->rawValuePointer());
    }
}
BENCHMARK(BM_SetScalars)->Unit(benchmark::kMillisecond);

void BM_SetScalarsMemcpy(benchmark::State& state)
{
    memcpyBytes(state, GRID_ELEMENT_COUNT * sizeof(double));
}
BENCHMARK(BM_SetScalarsMemcpy)->Unit(benchmark::kMillisecond);

void BM_SetTensors(benchmark::State& state)
{
    std::vector<double> values(6 * GRID_ELEMENT_COUNT);
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i % 977);
    for (auto _ : state)
    {
        orv::PtrRef<orv::ug::DataPartSymmetricTensor> part = new orv::ug::DataPartSymmetricTensor;
        part->setValues(values.data(), GRID_ELEMENT_COUNT);
        benchmark::DoNotOptimize(part->rawValuePointer());
    }
}
BENCHMARK(BM_SetTensors)->Unit(benchmark::kMillisecond)->Apply(withRangeStatistics);

void BM_SetTensorsMemcpy(benchmark::State& state)
{
    memcpyBytes(state, GRID_ELEMENT_COUNT * 6 * sizeof(double));
}
BENCHMARK(BM_SetTensorsMemcpy)->Unit(benchmark::kMillisecond)->Apply(withRangeStatistics);

// The list form, then the views of the first and last tensor: the count changes every iteration.
void BM_SetTensorListAndReadViews(benchmark::State& state)
{
    std::vector<orv::SymmetricTensor> tensors;
    tensors.reserve(GRID_ELEMENT_COUNT);
    for (size_t i = 0; i < GRID_ELEMENT_COUNT; ++i)
    {
        const double v = static_cast<double>(i % 977);
        tensors.emplace_back(v, v + 1, v + 2, v + 3, v + 4, v + 5);
    }
    for (auto _ : state)
    {
        orv::PtrRef<orv::ug::DataPartSymmetricTensor> part = new orv::ug::DataPartSymmetricTensor;
        part->setValues(tensors);
        benchmark::DoNotOptimize(part->value(0).xx());
        benchmark::DoNotOptimize(part->value(GRID_ELEMENT_COUNT - 1).zx());
    }
}
BENCHMARK(BM_SetTensorListAndReadViews)->Unit(benchmark::kMillisecond)->Apply(withRangeStatistics);

// The pointer form, then the views of the first and last tensor.
void BM_SetTensorsAndReadViews(benchmark::State& state)
{
    std::vector<double> values(6 * GRID_ELEMENT_COUNT);
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i % 977);
    for (auto _ : state)
    {
        orv::PtrRef<orv::ug::DataPartSymmetricTensor> part = new orv::ug::DataPartSymmetricTensor;
        part->setValues(values.data(), GRID_ELEMENT_COUNT);
        benchmark::DoNotOptimize(part->value(0).xx());
        benchmark::DoNotOptimize(part->value(GRID_ELEMENT_COUNT - 1).zx());
    }
}
BENCHMARK(BM_SetTensorsAndReadViews)->Unit(benchmark::kMillisecond)->Apply(withRangeStatistics);

} // namespace

int main(int argc, char** argv)
{
    // Arrays of tens of megabytes are made and freed every iteration. By default glibc hands each one to
    // the kernel and faults the pages back in on the next, which costs more than the copy and varies with
    // the heap's layout; keep freed memory in the process for every benchmark and the baseline alike.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
