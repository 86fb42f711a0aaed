#pragma once

// What the grid library's benchmarks share: the components started once per process with quiet logs, the
// fixture files, the memcpy baseline, the range statistics, and the peak resident size.

#include "OrvUnstructGrid/UnstructGridComponent.h"
#include "OrvUnstructGrid/Benchmarks/CubeGridBench.h"

#include "OrvCore/CoreComponent.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/Instance.h"
#include "OrvCore/PtrRef.h"

#include "LibCore/zrfLogManager.h"
#include "LibUnstructGrid/Benchmarks/XQHexModelBenchSupport.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace ugbench {

// Only errors from the data library's and the component's loggers.
inline void quietGridLogs()
{
    zrf::LogManager::instance()->setLevelRecursive("orv.zrf.unstruct", 1);
    zrf::LogManager::instance()->setLevelRecursive("orv.comp.UnstructGrid", 1);
}

// The core and grid components, started once per process with quiet logs; assertions log and go on.
inline orv::Instance* startGridComponents()
{
    static orv::PtrRef<orv::Instance> instance = [] {
        orv::InitializationOptions options;
        options.setFailedAssertAction(orv::InitializationOptions::CONTINUE);
        orv::PtrRef<orv::Instance> made = orv::CoreComponent::initialize(options);
        orv::ug::UnstructGridComponent::initialize(made.get());
        quietGridLogs();
        return made;
    }();
    return instance.get();
}

// With --benchmark_repetitions: the fastest and slowest repetition beside the median, for a range.
inline benchmark::internal::Benchmark* addRangeStatistics(benchmark::internal::Benchmark* benchmark)
{
    return benchmark->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

// A fixture file in the temporary folder, written by write(path) on construction and removed at destruction;
// an empty path when it was not written.
struct BenchFile
{
    std::string m_path;

    template <class Write>
    BenchFile(const std::string& path, Write write) : m_path(path)
    {
        quietGridLogs();
        if (!write(m_path))
        {
            std::remove(m_path.c_str());
            m_path.clear();
        }
    }
    ~BenchFile()
    {
        if (!m_path.empty()) std::remove(m_path.c_str());
    }
    BenchFile(const BenchFile&) = delete;
    BenchFile& operator=(const BenchFile&) = delete;
};

// The baseline's iteration: a copy of the bytes into a new array.
inline void copyIntoNewArray(const void* bytes, size_t size)
{
    std::unique_ptr<char[]> target(new char[size]);
    std::memcpy(target.get(), bytes, size);
    benchmark::DoNotOptimize(target.get());
    benchmark::ClobberMemory();
}

// The baseline of the benchmarks on a part of cells^3 hexahedra: one copy of its connectivity (8 node indices per
// cell) into a new array per iteration.
inline void copyCubeGridConnectivity(benchmark::State& state, unsigned int cells)
{
    const std::vector<unsigned int> connectivity = cubeGridHexahedra(cells);
    for (auto _ : state) copyIntoNewArray(connectivity.data(), connectivity.size() * sizeof(unsigned int));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * connectivity.size() * sizeof(unsigned int)));
}

// Starts the peak resident size afresh at the current one; the resident size in kB.
inline double resetPeakRss()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return XQHexModelBench::StatusKB("VmRSS");
}

// The peak resident size above the resident size in kB that resetPeakRss() returned, in MB.
inline double peakRssMBSince(double residentKB)
{
    return (XQHexModelBench::StatusKB("VmHWM") - residentKB) / 1024.0;
}

// The process's peak resident size so far, in MB.
inline double maxRssMB()
{
    struct rusage usage;
    std::memset(&usage, 0, sizeof(usage));
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

} // namespace ugbench
