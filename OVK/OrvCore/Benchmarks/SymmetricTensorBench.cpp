// Derived results from tensor arrays: one shared-memory tensor moved over six doubles per item, as
// the grid component derives von Mises and principal values.

#include "OrvCore/SharedMemorySymmetricTensor.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

const size_t TENSOR_BENCH_ITEM_COUNT = 100000;

// Reproducible stress-like tensors, some hydrostatic and some in-plane.
std::vector<double> makeTensorItems()
{
    std::vector<double> data(6 * TENSOR_BENCH_ITEM_COUNT);
    uint64_t state = 0x9E3779B97F4A7C15ull;
    for (size_t i = 0; i < data.size(); ++i)
    {
        // A linear congruential step; the unsigned product wraps modulo 2^64, so each run gets the
        // same data.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The shift leaves 53 bits, so the signed value is not negative. The remainder lies in 0
        // to 2000000, which gives components from -1000 to 1000.
        data[i] = static_cast<double>(static_cast<int64_t>(state >> 11) % 2000001 - 1000000) * 1e-3;
    }
    // Items 0, 10, 20 and so on get three equal normal components and no shear, so their principal
    // values coincide.
    for (size_t item = 0; item < TENSOR_BENCH_ITEM_COUNT; item += 10)
    {
        double* t = &data[6 * item];
        t[1] = t[2] = t[0];
        t[3] = t[4] = t[5] = 0.0;
    }
    // Starting at 5 keeps these items (5, 15, 25) apart from the hydrostatic ones; components 0, 1
    // and 3 stay.
    for (size_t item = 5; item < TENSOR_BENCH_ITEM_COUNT; item += 10)
    {
        double* t = &data[6 * item];
        t[2] = t[4] = t[5] = 0.0;
    }
    return data;
}

template <typename Query>
void runOverItems(benchmark::State& state, Query query)
{
    std::vector<double> data = makeTensorItems();
    // The data is built before the timed loop and outlives the tensor, which is only pointed at
    // the next six doubles for each item.
    orv::SharedMemorySymmetricTensor tensor(data.data());
    for (auto _ : state)
    {
        double sum = 0.0;
        for (size_t item = 0; item < TENSOR_BENCH_ITEM_COUNT; ++item)
        {
            tensor.setSharedData(&data[6 * item]);
            sum += query(tensor);
        }
        // Keeps the compiler from dropping the queries as unused work.
        benchmark::DoNotOptimize(sum);
    }
    // Counts tensors, not passes: 3 iterations report 300000 items.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * TENSOR_BENCH_ITEM_COUNT));
}

void BM_TensorVonMises(benchmark::State& state)
{
    runOverItems(state, [](const orv::SymmetricTensor& t) { return t.vonMises(); });
}
BENCHMARK(BM_TensorVonMises);

void BM_TensorFirstPrincipalValue(benchmark::State& state)
{
    runOverItems(state, [](const orv::SymmetricTensor& t) { return t.firstPrincipalValue(); });
}
BENCHMARK(BM_TensorFirstPrincipalValue);

void BM_TensorAllPrincipalValues(benchmark::State& state)
{
    // Adding up all three values makes each query's result count.
    runOverItems(state, [](const orv::SymmetricTensor& t) {
        return t.firstPrincipalValue() + t.secondPrincipalValue() + t.thirdPrincipalValue();
    });
}
BENCHMARK(BM_TensorAllPrincipalValues);

void BM_TensorFirstPrincipalVector(benchmark::State& state)
{
    runOverItems(state, [](const orv::SymmetricTensor& t) { return t.firstPrincipalVector().x(); });
}
BENCHMARK(BM_TensorFirstPrincipalVector);

} // namespace

BENCHMARK_MAIN();
