/*
 * Times the basic operations of the array classes: appending singly and in bulk, searching for the
 * extremes, compacting indices, merging and storing pointers. Each benchmark takes its size from
 * the registered argument and prepares shared input before the timed loop. Arrays that an
 * operation changes are created anew inside the loop, so no iteration inherits the capacity or
 * contents of the one before.
 */
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"

#include <benchmark/benchmark.h>

static void BM_IntArrayAddGrowOneByOne(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Built inside the loop so that each iteration pays for the whole growth from an empty
        // array.
        XQIntArray a;
        for (int k = 0; k < n; ++k) {
            a.AddGrow(k);
        }
        benchmark::DoNotOptimize(a.GetData());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
// Appending one by one reallocates every 1024 items once the capacity passes 8192, so the cost grows
// quadratically; callers that know the size Alloc first (see the bulk case below).
BENCHMARK(BM_IntArrayAddGrowOneByOne)->Arg(1 << 14)->Arg(1 << 16)->Arg(1 << 18);

static void BM_VectorArrayBulkAppend(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    XQVectorArray src;
    src.Alloc(n, -1, true);
    src.SetAllItems(XQVector(1, 2, 3));
    for (auto _ : state) {
        XQVectorArray a;
        // One item goes in first, so the bulk append has to place its data behind existing
        // content.
        a.AddGrow(XQVector());
        a.AddGrow(src);
        benchmark::DoNotOptimize(a.GetData());
    }
    state.SetBytesProcessed(state.iterations() * n * static_cast<int64_t>(sizeof(XQVector)));
}
BENCHMARK(BM_VectorArrayBulkAppend)->Arg(1 << 20);

static void BM_RealArrayFindMinMax(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    XQRealArray a;
    a.Alloc(n, -1, true);
    for (int k = 0; k < n; ++k) {
        a[k] = (k % 97 == 0) ? 1.7976931348623157e308 : static_cast<double>((k * 7919) % 100003);
    }
    for (auto _ : state) {
        double mn = 0, mx = 0;
        benchmark::DoNotOptimize(a.FindMinMax(&mn, &mx, 0, -1, true));
        benchmark::DoNotOptimize(mx);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RealArrayFindMinMax)->Arg(1 << 20);

static void BM_IntArrayCompactIndices(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    XQIntArray source;
    source.Alloc(n, -1, true);
    for (int k = 0; k < n; ++k) {
        // With n = 2^20 the factor 7 shares no divisor with 2n, so the n values are distinct and
        // leave half of the range 0 to 2n - 1 unused. They wrap out of order: k = 299593 gives
        // 2097151 and k = 299594 gives 6.
        source[k] = (k * 7) % (2 * n);
    }
    for (auto _ : state) {
        // The copy of the source is made with the clock stopped; the destruction of both arrays at
        // the end of the iteration is still timed.
        state.PauseTiming();
        XQIntArray a(source);
        XQIntArray map;
        state.ResumeTiming();
        int maxNew = 0;
        benchmark::DoNotOptimize(a.CompactIndices(-1, &map, &maxNew));
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_IntArrayCompactIndices)->Arg(1 << 20);

static void BM_IntArrayUnion(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    XQIntArray a, b;
    // Both inputs ascend without duplicates and have the multiples of 6 below 2n in common.
    for (int k = 0; k < n; ++k) {
        a.AddGrow(2 * k);
        b.AddGrow(3 * k);
    }
    for (auto _ : state) {
        // The copy of a is part of the measured time.
        XQIntArray u(a);
        u.Union(b);
        benchmark::DoNotOptimize(u.GetData());
    }
    // Counts the items of both inputs, not the size of the result.
    state.SetItemsProcessed(state.iterations() * 2 * n);
}
BENCHMARK(BM_IntArrayUnion)->Arg(1 << 18);

static void BM_OArrayAddPointers(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    int dummy = 0;
    for (auto _ : state) {
        XQOArray<int*, int*> a;
        for (int k = 0; k < n; ++k) {
            a.Add(&dummy);
        }
        benchmark::DoNotOptimize(a.GetData());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_OArrayAddPointers)->Arg(1 << 16)->Arg(1 << 18);
