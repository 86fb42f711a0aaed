// State loads of a reader data source over a 100 x 100 x 100 hexahedron grid (1,030,301 nodes): a node
// vector and a displacement as the reader delivers them, and the results derived from them, next to a
// memcpy of the vector's bytes into a new array. The geometry is read once, for state 1; each load reads
// state 2 and discards it again. Run with --benchmark_repetitions=10 for the median and the range.

#include "CubeGridBenchReader.h"
#include "GridBenchSupport.h"

#include "OrvUnstructGrid/DataElements.h"
#include "OrvUnstructGrid/DataGeometry.h"
#include "OrvUnstructGrid/DataNodes.h"
#include "OrvUnstructGrid/DataPart.h"
#include "OrvUnstructGrid/DataPartDisplacement.h"
#include "OrvUnstructGrid/DataPartVector.h"
#include "OrvUnstructGrid/DataReader.h"
#include "OrvUnstructGrid/DataResultDisplacement.h"
#include "OrvUnstructGrid/DataResultVector.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/DataSourceReader.h"
#include "OrvUnstructGrid/DataStateSpec.h"
#include "OrvUnstructGrid/Element.h"
#include "OrvUnstructGrid/Error.h"
#include "OrvUnstructGrid/PartInfo.h"
#include "OrvUnstructGrid/ResultInfo.h"
#include "OrvUnstructGrid/StateInfo.h"

#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

using orv::PtrRef;
using orv::Str;
using namespace orv::ug;

namespace {

const unsigned int READER_BENCH_CELLS = 100;

// One geometry of one part; vector 1 and displacement 2 per node, copied from prepared arrays.
class BenchDataReader : public ugbench::CubeGridBenchReader
{
public:
    BenchDataReader()
        : CubeGridBenchReader(READER_BENCH_CELLS), m_vectors(nodeCoordinates().size()),
          m_displaced(nodeCoordinates().size())
    {
        const std::vector<double>& xyz = nodeCoordinates();
        for (size_t i = 0; i < xyz.size(); ++i)
        {
            m_vectors[i] = 0.001 * static_cast<double>(i % 997);
            m_displaced[i] = xyz[i] + 0.01 * static_cast<double>(i % 3);
        }
    }

    bool initializeDirectory(DataSourceDirectory* directory, Error*) override
    {
        directory->setPartInfo(0, PartInfo(1, Str("Grid")));
        directory->setStateInfo(StateInfo(1, Str("1"), 1.0));
        directory->setStateInfo(StateInfo(2, Str("2"), 2.0));
        directory->setVectorResultInfo(ResultInfo(VECTOR, 1, Str("Velocity"), PER_NODE));
        directory->setDisplacementResultInfo(ResultInfo(DISPLACEMENT, 2, Str("Displacement"), PER_NODE));
        return true;
    }
    bool readVectorResult(int, size_t, int, DataResultVector* result, Error*) override
    {
        PtrRef<DataPartVector> part = new DataPartVector;
        part->setValues(m_vectors.data(), nodeCount());
        result->addPart(part.get());
        return true;
    }
    bool readDisplacementResult(int, size_t, int, DataResultDisplacement* result, Error*) override
    {
        PtrRef<DataPartDisplacement> part = new DataPartDisplacement;
        part->setValues(m_displaced.data(), nodeCount());
        result->addPart(part.get());
        return true;
    }

private:
    std::vector<double> m_vectors;
    std::vector<double> m_displaced;
};

// With --benchmark_repetitions: the fastest and slowest repetition beside the median, for a range.
void readerBenchRange(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Unit(benchmark::kMillisecond);
    ugbench::addRangeStatistics(benchmark);
}

// Derived ids of the reader above: scalars 1-4 from the vector, 5-8 from the displacement; vector 2 is
// the displacement vector.
void loadReaderState2(benchmark::State& state, const std::vector<int>& scalars, const std::vector<int>& vectors)
{
    PtrRef<BenchDataReader> reader = new BenchDataReader;
    PtrRef<DataSourceReader> source = new DataSourceReader(1, reader.get());
    Error error;
    DataStateSpec first;
    if (!source->open(Str("grid"), &error) || !source->loadState(1, first, &error))
    {
        state.SkipWithError("the reader source did not open");
        return;
    }
    DataStateSpec spec;
    spec.setScalarResultIds(scalars);
    spec.setVectorResultIds(vectors);
    for (auto _ : state)
    {
        if (!source->loadState(2, spec, &error)) state.SkipWithError("the state did not load");
        source->discardState(2);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reader->nodeCount() * 3 * sizeof(double)));
}

void BM_ReaderVectorMemcpy(benchmark::State& state)
{
    const size_t byteCount = ugbench::cubeGridCoordinates(READER_BENCH_CELLS).size() * sizeof(double);
    const std::vector<char> source(byteCount, 1);
    for (auto _ : state)
    {
        ugbench::copyIntoNewArray(source.data(), byteCount);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * byteCount));
}
BENCHMARK(BM_ReaderVectorMemcpy)->Apply(readerBenchRange);

// The reader's own read of the vector and its wrapping: the cost every derived load builds on.
void BM_ReaderLoadVector(benchmark::State& state)
{
    loadReaderState2(state, {}, {1});
}
BENCHMARK(BM_ReaderLoadVector)->Apply(readerBenchRange);

void BM_ReaderLoadVectorMagnitude(benchmark::State& state)
{
    loadReaderState2(state, {4}, {});
}
BENCHMARK(BM_ReaderLoadVectorMagnitude)->Apply(readerBenchRange);

// Four derived scalars on one base read.
void BM_ReaderLoadVectorComponentsAndMagnitude(benchmark::State& state)
{
    loadReaderState2(state, {1, 2, 3, 4}, {});
}
BENCHMARK(BM_ReaderLoadVectorComponentsAndMagnitude)->Apply(readerBenchRange);

void BM_ReaderLoadDisplacementVector(benchmark::State& state)
{
    loadReaderState2(state, {}, {2});
}
BENCHMARK(BM_ReaderLoadDisplacementVector)->Apply(readerBenchRange);

void BM_ReaderLoadDisplacementMagnitude(benchmark::State& state)
{
    loadReaderState2(state, {8}, {});
}
BENCHMARK(BM_ReaderLoadDisplacementMagnitude)->Apply(readerBenchRange);

} // namespace
