// Element queries on the block of 100^3 unit hexahedra (101^3 nodes) of the readers' benchmarks, written as a
// binary block file and loaded through DataSourceXQF: building the node-to-elements index, building the
// element search tree, 100,000 point searches and the per-node scalar mapped at 100,000 points, beside a
// memcpy of the block's connectivity (32 MB).
//
// Run with --benchmark_repetitions=5 for the median and the range (min, max) of each.

#include "GridBenchSupport.h"

#include "OrvUnstructGrid/DataElements.h"
#include "OrvUnstructGrid/DataGeometry.h"
#include "OrvUnstructGrid/DataNodes.h"
#include "OrvUnstructGrid/DataPart.h"
#include "OrvUnstructGrid/DataPartScalar.h"
#include "OrvUnstructGrid/DataResultGroup.h"
#include "OrvUnstructGrid/DataResultScalar.h"
#include "OrvUnstructGrid/DataSourceXQF.h"
#include "OrvUnstructGrid/DataState.h"
#include "OrvUnstructGrid/DataStateSpec.h"
#include "OrvUnstructGrid/ElementsQuery.h"

#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"

#include "LibCore/zrfLogManager.h"
#include "LibUnstructGrid/Benchmarks/XQHexModelBenchSupport.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using orv::PtrRef;
using orv::Vec3d;
using namespace orv::ug;

namespace {

constexpr int QUERY_BENCH_CELLS = 100;
constexpr int QUERY_BENCH_SCALAR_ID = 1;
constexpr size_t QUERY_BENCH_POINTS = 100000;

// The loaded block: the part's elements and nodes and its per-node scalar, with the points searched.
struct QueryBenchModel
{
    PtrRef<DataSourceXQF> source;
    const DataElements* elements = nullptr;
    const DataNodes* nodes = nullptr;
    const DataPartScalar* scalar = nullptr;
    std::vector<Vec3d> points;

    QueryBenchModel()
    {
        ugbench::quietGridLogs();
        const std::string path = XqfTestFiles::TempPath("ug-query-bench");
        const bool written = XQHexModelBench::WriteModel(
            path, QUERY_BENCH_CELLS, QUERY_BENCH_CELLS, QUERY_BENCH_CELLS, 1, QUERY_BENCH_SCALAR_ID, -1,
            [](int, int i, float* scalar, float*) { *scalar = static_cast<float>(i % 101); });
        source = new DataSourceXQF(1);
        DataStateSpec spec;
        spec.setScalarResultIds({QUERY_BENCH_SCALAR_ID});
        const bool loaded = written && source->open(orv::Str(path), nullptr) && source->loadState(1, spec, nullptr);
        std::remove(path.c_str());
        if (!loaded || source->stateCount() < 1) return;
        const DataState* state = source->state(0);
        const DataGeometry* geometry = state->geometry(0);
        if (!geometry || geometry->partCount() < 1) return;
        const DataPart* part = geometry->part(0);
        const DataResultGroup* results = state->results(geometry);
        const DataResultScalar* result = results ? results->scalar(results->scalarIndex(QUERY_BENCH_SCALAR_ID)) : nullptr;
        if (!result || !result->part(0)) return;
        elements = part->elements();
        nodes = part->nodes();
        scalar = result->part(0);

        // Points spread over the block's box (a fixed linear congruential sequence), a few outside it.
        Vec3d low(1e300, 1e300, 1e300);
        Vec3d high(-1e300, -1e300, -1e300);
        for (size_t n = 0; n < nodes->nodeCount(); ++n)
        {
            const Vec3d p = nodes->node(n);
            low.set(std::min(low.x(), p.x()), std::min(low.y(), p.y()), std::min(low.z(), p.z()));
            high.set(std::max(high.x(), p.x()), std::max(high.y(), p.y()), std::max(high.z(), p.z()));
        }
        uint64_t seed = 12345;
        auto next = [&seed]() {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            return static_cast<double>(seed >> 11) / static_cast<double>(1ULL << 53);
        };
        const Vec3d size = high - low;
        points.reserve(QUERY_BENCH_POINTS);
        for (size_t i = 0; i < QUERY_BENCH_POINTS; ++i)
        {
            const double u = next() * 1.02 - 0.01;
            const double v = next() * 1.02 - 0.01;
            const double w = next() * 1.02 - 0.01;
            points.push_back(Vec3d(low.x() + u * size.x(), low.y() + v * size.y(), low.z() + w * size.z()));
        }
    }
    bool ready() const { return elements && nodes && scalar; }
};

// The loaded block, or null after marking the benchmark skipped when it could not be loaded.
const QueryBenchModel* readyQueryBenchModel(benchmark::State& state)
{
    static QueryBenchModel model;
    if (model.ready()) return &model;
    state.SkipWithError("model not loaded");
    return nullptr;
}

// Builds the query's element tree with a first point search.
void buildQueryBenchTree(const QueryBenchModel& model, ElementsQuery& query)
{
    size_t element = 0;
    query.elementContainingCoordinate(model.points[0], &element);
}

// With --benchmark_repetitions: the fastest and slowest repetition beside the median, for a range.
void queryBenchRange(benchmark::internal::Benchmark* benchmark)
{
    ugbench::addRangeStatistics(benchmark)
        ->Unit(benchmark::kMillisecond);
}

// A new query and its first node lookup: the node-to-elements index over 8,000,000 connectivity entries.
void BM_QueryNodeIndex(benchmark::State& state)
{
    const QueryBenchModel* model = readyQueryBenchModel(state);
    if (!model) return;
    std::vector<size_t> found;
    for (auto _ : state)
    {
        ElementsQuery query(model->elements, model->nodes);
        benchmark::DoNotOptimize(query.elementsContainingNode(model->nodes->nodeCount() / 2, &found));
    }
    state.counters["Elements"] = static_cast<double>(found.size());
}
BENCHMARK(BM_QueryNodeIndex)->Apply(queryBenchRange);

// A new query and its first point search: the element tree over 1,000,000 element boxes.
void BM_QueryElementTree(benchmark::State& state)
{
    const QueryBenchModel* model = readyQueryBenchModel(state);
    if (!model) return;
    for (auto _ : state)
    {
        ElementsQuery query(model->elements, model->nodes);
        size_t element = 0;
        benchmark::DoNotOptimize(query.elementContainingCoordinate(model->points[0], &element));
    }
}
BENCHMARK(BM_QueryElementTree)->Apply(queryBenchRange);

// 100,000 point searches in a query whose tree is built.
void BM_QueryContainingCoordinate(benchmark::State& state)
{
    const QueryBenchModel* model = readyQueryBenchModel(state);
    if (!model) return;
    ElementsQuery query(model->elements, model->nodes);
    buildQueryBenchTree(*model, query);
    size_t element = 0;
    size_t hits = 0;
    for (auto _ : state)
    {
        hits = 0;
        for (const Vec3d& p : model->points) hits += query.elementContainingCoordinate(p, &element) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
    state.counters["Hits"] = static_cast<double>(hits);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(model->points.size()));
}
BENCHMARK(BM_QueryContainingCoordinate)->Apply(queryBenchRange);

// The per-node scalar mapped at 100,000 points in a query whose tree is built.
void BM_QueryMapScalarResults(benchmark::State& state)
{
    const QueryBenchModel* model = readyQueryBenchModel(state);
    if (!model) return;
    ElementsQuery query(model->elements, model->nodes);
    buildQueryBenchTree(*model, query);
    std::vector<double> values;
    for (auto _ : state)
    {
        values.clear();
        query.mapScalarResults(model->points, model->scalar, PER_NODE, &values);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(model->points.size()));
}
BENCHMARK(BM_QueryMapScalarResults)->Apply(queryBenchRange);

// The baseline: one copy of the block's connectivity (8 node indexes per element) into a buffer allocated
// once.
void BM_QueryConnectivityMemcpy(benchmark::State& state)
{
    const QueryBenchModel* model = readyQueryBenchModel(state);
    if (!model) return;
    const size_t count = model->elements->elementNodeCount();
    std::vector<int> source(count);
    for (size_t i = 0; i < count; ++i) source[i] = static_cast<int>(i);
    std::unique_ptr<int[]> target(new int[count]);
    for (auto _ : state)
    {
        std::memcpy(target.get(), source.data(), count * sizeof(int));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(count * sizeof(int)));
}
BENCHMARK(BM_QueryConnectivityMemcpy)->Apply(queryBenchRange);

} // namespace
