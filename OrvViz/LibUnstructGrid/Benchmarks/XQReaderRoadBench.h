#pragma once

// Measuring the whole reader road (XQReaderRoad) over a file, beside a copy of comparable bytes: the benchmarks
// run ten repetitions and reports the median and the range (largest minus smallest) of the time; the counter
// "peak_MB" gives the largest peak resident memory of one walk above what was resident before it, and
// "limit_ms" and "limit_MB" the time and memory a walk of a file may cost.

#include "LibCore/zrfLogManager.h"
#include "LibUnstructGrid/Base/XQHugePageBuffers.h"
#include "LibUnstructGrid/Benchmarks/XQHexModelBenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

namespace XQReaderRoadBench
{

/// What a walk of one file may cost in a Release build.
inline constexpr double LIMIT_MS = 1000.0;
inline constexpr double LIMIT_MB = 256.0;

/// Largest minus smallest of the repetitions.
inline double Range(std::vector<double> const& values)
{
    if (values.empty())
    {
        return 0.0;
    }
    auto const bounds = std::minmax_element(values.begin(), values.end());
    return *bounds.second - *bounds.first;
}

/// The reporting shared by these benchmarks (Apply it to a registration): milliseconds, ten repetitions, only
/// the median, mean, deviation and range of them.
inline void TenRepetitions(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->Repetitions(10)->ComputeStatistics("range", Range)->ReportAggregatesOnly(true);
}

/// Runs walk once per iteration, measuring the peak resident memory of each walk; walk returns false when the
/// file could not be found.
template <class WALK>
void MeasureRoad(benchmark::State& state, WALK walk)
{
    zrf::LogManager::instance()->setLevelRecursive("", 0);
    double peakMB = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        XQReturnFreedMemory();
        double const before = XQHexModelBench::StatusKB("VmRSS");
        std::ofstream("/proc/self/clear_refs") << "5";
        state.ResumeTiming();
        if (!walk())
        {
            state.SkipWithError("file not found");
            return;
        }
        peakMB = std::max(peakMB, (XQHexModelBench::StatusKB("VmHWM") - before) / 1024.0);
    }
    state.counters["peak_MB"] = peakMB;
    state.counters["limit_ms"] = LIMIT_MS;
    state.counters["limit_MB"] = LIMIT_MB;
}

/// Baseline: one copy of numBytes bytes per iteration.
inline void MeasureCopy(benchmark::State& state, size_t numBytes)
{
    std::vector<char> const source(numBytes, 'n');
    std::vector<char> target(source.size());
    for (auto _ : state)
    {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = static_cast<double>(numBytes);
}

} // namespace XQReaderRoadBench
