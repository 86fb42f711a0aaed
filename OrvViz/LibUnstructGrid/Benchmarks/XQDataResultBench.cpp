/*
 * Times node averaging, min/max scanning and blending of part results on synthetic data. The
 * averaging benchmarks build a cube of hexahedra with MakeHexGrid, size a result from its element
 * count and call ComputeNodeAverage on that same result in each iteration. The min/max and
 * blending benchmarks need no mesh and take their value count straight from the benchmark
 * argument. Setup stays outside the timed loops, and each loop hands its outcome to DoNotOptimize
 * so that the compiler can't drop the work.
 */
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

#include "LibCore/zrfRef.h"

#include <benchmark/benchmark.h>

namespace {

// A part of n x n x n unit hexahedra.
zrf::ref<XQDataFEMPart> MakeHexGrid(int n)
{
    // An edge of n cells has n + 1 nodes: n = 50 gives 51^3 = 132,651 nodes for 125,000 elements.
    const int m = n + 1;
    auto* nodes = new XQNodes;
    nodes->GetNodeArray()->Alloc(m * m * m, -1, true);
    XQVector* p = nodes->GetNodePtr();
    for (int k = 0; k < m; ++k) {
        for (int j = 0; j < m; ++j) {
            for (int i = 0; i < m; ++i) {
                // x runs fastest, then y, then z. With m = 3, node (1, 2, 1) lands at 1 + 3 * (2 +
                // 3 * 1) = 16. The connectivity below uses the same formula, so the two must
                // change together.
                p[i + m * (j + m * k)] = XQVector(i, j, k);
            }
        }
    }
    // The coordinates went in through a raw pointer, so the change has to be announced by hand.
    nodes->Modified();
    const int numElements = n * n * n;
    auto* elements = new XQDataFEMElements;
    elements->Allocate(numElements, 8 * numElements, false, false, false, 0, true);
    elements->SetSingleElementType(XQFEM_HEXAHEDRONS);
    elements->SetNumElementNodes(8 * numElements);
    // Fetched after the sizes are set; the loops below write exactly 8 * numElements connects and
    // numElements starts through these pointers, with no bounds check.
    int* connects = elements->GetElementNodeArray().GetData();
    int* starts = elements->GetElementStartArray().GetData();
    int e = 0;
    for (int k = 0; k < n; ++k) {
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i, ++e) {
                // Lowest corner of the cell; adding 1, m or m * m steps one node in x, y or z. The
                // loops end at n, not m, so these steps stay inside the grid. With m = 3, the
                // first cell gets nodes 0, 1, 4, 3, 9, 10, 13, 12: around the bottom face, then
                // the top face in the same order.
                const int base = i + m * (j + m * k);
                const int corners[8] = {base,         base + 1,         base + 1 + m,         base + m,
                                        base + m * m, base + 1 + m * m, base + 1 + m + m * m, base + m + m * m};
                // Offset of the element's first entry in connects; element 3 starts at 24.
                starts[e] = 8 * e;
                for (int c = 0; c < 8; ++c) {
                    connects[8 * e + c] = corners[c];
                }
            }
        }
    }
    zrf::ref<XQDataFEMPart> part(new XQDataFEMPart);
    part->SetNodes(nodes);
    part->SetElements(elements);
    return part;
}

// The caller must choose a count that fits the mapping: for hexahedra, one value per element, 8
// for element nodes or 6 for element faces.
zrf::ref<XQDataPartScalarResult> MakeScalar(XQFEMResultMappingType mapping, int count)
{
    zrf::ref<XQDataPartScalarResult> result(new XQDataPartScalarResult);
    result->SetResultMapping(mapping);
    result->SetNumResults(count);
    double* values = result->GetResults()->GetData();
    for (int i = 0; i < count; ++i) {
        // Every 97th value, starting with index 0, is undefined, so the measured code also meets
        // gaps in the data. The rest cycle through 0 to 506 in steps of 0.5; index 1014, for
        // example, gets 0.5 * 1 = 0.5.
        values[i] = i % 97 == 0 ? XQ_UNDEFINED_REAL : 0.5 * (i % 1013);
    }
    // Has to follow the fill, since the values were written behind the result's back.
    result->RecomputeMinMax();
    return result;
}

} // namespace

// Node averaging of per-element values: one pass over the elements and their connectivity.
static void BM_ScalarNodeAverageElement(benchmark::State& state)
{
    const zrf::ref<XQDataFEMPart> part = MakeHexGrid(static_cast<int>(state.range(0)));
    const zrf::ref<XQDataPartScalarResult> result = MakeScalar(XQFEM_RESMAPPING_ELEMENT, part->GetNumElements());
    for (auto _ : state) {
        result->ComputeNodeAverage(part.p());
        benchmark::DoNotOptimize(result->GetNodeAverageResults());
    }
    // Items are elements, not values, so the rates of the different mappings compare directly on
    // the same mesh.
    state.SetItemsProcessed(state.iterations() * part->GetNumElements());
}
// The argument is cells per edge: 125,000 and 1,000,000 elements.
BENCHMARK(BM_ScalarNodeAverageElement)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

// Node averaging of per-element-node values.
static void BM_ScalarNodeAverageElementNodes(benchmark::State& state)
{
    const zrf::ref<XQDataFEMPart> part = MakeHexGrid(static_cast<int>(state.range(0)));
    const zrf::ref<XQDataPartScalarResult> result = MakeScalar(XQFEM_RESMAPPING_ELEMENT_NODES, 8 * part->GetNumElements());
    for (auto _ : state) {
        result->ComputeNodeAverage(part.p());
        benchmark::DoNotOptimize(result->GetNodeAverageResults());
    }
    state.SetItemsProcessed(state.iterations() * part->GetNumElements());
}
BENCHMARK(BM_ScalarNodeAverageElementNodes)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

// Node averaging of per-face values (table faces of every element).
static void BM_ScalarNodeAverageFaces(benchmark::State& state)
{
    const zrf::ref<XQDataFEMPart> part = MakeHexGrid(static_cast<int>(state.range(0)));
    // Faces are counted per element, so a face between two neighbours has two values, one from
    // each side.
    const zrf::ref<XQDataPartScalarResult> result = MakeScalar(XQFEM_RESMAPPING_ELEMENT_FACE, 6 * part->GetNumElements());
    for (auto _ : state) {
        result->ComputeNodeAverage(part.p());
        benchmark::DoNotOptimize(result->GetNodeAverageResults());
    }
    state.SetItemsProcessed(state.iterations() * part->GetNumElements());
}
BENCHMARK(BM_ScalarNodeAverageFaces)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

// Minimum and maximum scan of the values.
static void BM_ScalarMinMax(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const zrf::ref<XQDataPartScalarResult> result = MakeScalar(XQFEM_RESMAPPING_NODES, n);
    for (auto _ : state) {
        result->RecomputeMinMax();
        benchmark::DoNotOptimize(result->GetMinMax().GetMax());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ScalarMinMax)->Arg(1 << 20)->Arg(1 << 23)->Unit(benchmark::kMillisecond);

// Blending two results for an in-between frame.
static void BM_ScalarInterpolate(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    // Both inputs come from the same fill, so their undefined values sit at the same indices and
    // never meet a defined partner.
    const zrf::ref<XQDataPartScalarResult> a = MakeScalar(XQFEM_RESMAPPING_NODES, n);
    const zrf::ref<XQDataPartScalarResult> b = MakeScalar(XQFEM_RESMAPPING_NODES, n);
    // Kept outside the loop, so each iteration blends into the same object.
    XQDataPartScalarResult blend;
    for (auto _ : state) {
        blend.CreateInterpolatedResult(*a, *b, 0.3);
        benchmark::DoNotOptimize(blend.GetResults()->GetData());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ScalarInterpolate)->Arg(1 << 20)->Arg(1 << 23)->Unit(benchmark::kMillisecond);

// Node averaging of per-element vectors.
static void BM_VectorNodeAverageElement(benchmark::State& state)
{
    const zrf::ref<XQDataFEMPart> part = MakeHexGrid(static_cast<int>(state.range(0)));
    zrf::ref<XQDataPartVectorResult> result(new XQDataPartVectorResult);
    result->SetResultMapping(XQFEM_RESMAPPING_ELEMENT);
    result->SetNumVectors(part->GetNumElements());
    XQVector* v = result->GetVectors()->GetData();
    for (int i = 0; i < part->GetNumElements(); ++i) {
        // Only x varies, from 0 to 6, and no vector is undefined, unlike in the scalar fill.
        v[i] = XQVector(i % 7, 1, 2);
    }
    result->RecomputeMinMax();
    for (auto _ : state) {
        result->ComputeNodeAverage(part.p());
        benchmark::DoNotOptimize(result->GetNodeAverageResults());
    }
    state.SetItemsProcessed(state.iterations() * part->GetNumElements());
}
BENCHMARK(BM_VectorNodeAverageElement)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
