/*
 * Measures a color legend on a million scalar values: texture coordinates, color indices and level
 * indices, plus the cost of generating the legend itself. The benchmarks take the legend kind as
 * their argument, 0 for interpolated and 1 for uneven levels, and the lookup ones share the same
 * reproducible input. Legend and input are prepared before the timed loop, so only the lookups or
 * the regeneration are measured.
 */
#include "LibUnstructDisplay/XQColorLegend.h"

#include "LibCore/zrfRef.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

const int LEGEND_BENCH_VALUES = 1000000;

// Values spread over [-0.1, 1.1] x range (some below and above), one in a thousand undefined.
std::vector<double> LegendBenchValues(double min, double max)
{
    std::vector<double> values(LEGEND_BENCH_VALUES);
    uint32_t state = 12345u;
    for (double& v : values) {
        // Unsigned arithmetic wraps modulo 2^32, which is well defined, and the fixed seed makes
        // every run see the same sequence.
        state = state * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, so t lies in [0, 1) and is exact in a double.
        const double t = static_cast<double>(state >> 8) / static_cast<double>(1u << 24);
        // For the range -50 to 250, t = 0 gives -80 and t near 1 gives almost 280, so both
        // out-of-range sides are exercised.
        v = min + (max - min) * (1.2 * t - 0.1);
    }
    // Overwrites indices 0, 1000, 2000 and so on, 1000 of the million values, with the largest
    // double as the undefined marker.
    for (size_t i = 0; i < values.size(); i += 1000) {
        values[i] = std::numeric_limits<double>::max();
    }
    return values;
}

// 0: interpolated legend of the normal scheme; 1: levels legend with uneven levels.
zrf::ref<XQColorLegend> LegendBenchLegend(int kind)
{
    zrf::ref<XQColorLegend> legend = new XQColorLegend;
    legend->SetRange(XQRealRange(-50.0, 250.0), true);
    if (kind == 1) {
        legend->SetMode(XQ_LEGEND_LEVELS);
        legend->RemoveAllLevels();
        // Eleven bounds make ten adjoining levels, each starting where the previous one ends.
        // Their widths run from 5 to 70, so a level cannot be found by dividing by a constant
        // step.
        const double bounds[] = {-50.0, -20.0, 0.0, 5.0, 30.0, 60.0, 100.0, 110.0, 180.0, 200.0, 250.0};
        for (int i = 0; i < 10; ++i) {
            legend->AddLevel(XQByteColor::RED, bounds[i + 1], XQByteColor::RED, bounds[i]);
        }
        legend->UpdateLevelColors(false);
    }
    legend->Generate();
    return legend;
}

void BM_LegendTextureCoordinates(benchmark::State& state)
{
    zrf::ref<XQColorLegend> legend = LegendBenchLegend(static_cast<int>(state.range(0)));
    const std::vector<double> values = LegendBenchValues(-50.0, 250.0);
    // Two floats per value: u at 2 * i and v at 2 * i + 1.
    std::vector<float> uv(2 * values.size());
    for (auto _ : state) {
        for (size_t i = 0; i < values.size(); ++i) {
            legend->GetTextureCoordinates(values[i], &uv[2 * i], &uv[2 * i + 1]);
        }
        benchmark::DoNotOptimize(uv.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_LegendTextureCoordinates)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LegendColorIndices(benchmark::State& state)
{
    zrf::ref<XQColorLegend> legend = LegendBenchLegend(static_cast<int>(state.range(0)));
    const std::vector<double> values = LegendBenchValues(-50.0, 250.0);
    std::vector<unsigned short> indices(values.size());
    for (auto _ : state) {
        // One call maps the whole array, unlike the other two lookups, which call the legend once
        // per value.
        legend->MapFringeColors(values.data(), static_cast<int>(values.size()), nullptr,
                                static_cast<int>(values.size()), indices.data());
        benchmark::DoNotOptimize(indices.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_LegendColorIndices)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LegendTextureLevelIndex(benchmark::State& state)
{
    zrf::ref<XQColorLegend> legend = LegendBenchLegend(static_cast<int>(state.range(0)));
    const std::vector<double> values = LegendBenchValues(-50.0, 250.0);
    std::vector<unsigned short> indices(values.size());
    for (auto _ : state) {
        for (size_t i = 0; i < values.size(); ++i) {
            indices[i] = legend->GetTextureLevelIndex(values[i]);
        }
        benchmark::DoNotOptimize(indices.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_LegendTextureLevelIndex)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LegendGenerate(benchmark::State& state)
{
    zrf::ref<XQColorLegend> legend = LegendBenchLegend(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // LegendBenchLegend has already generated the legend, so each pass marks it dirty before
        // generating again.
        legend->SetDirty(true);
        legend->Generate();
    }
}
BENCHMARK(BM_LegendGenerate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
