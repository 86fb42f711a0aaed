// Reading back the particle traces of a frame of a grid model over a reader data source: 100 x 100 x 100
// unit hexahedra in the uniform field (1.0, 0.7, 0.4) of the data library's particle-stepping benchmark,
// with two groups of 100 seeds (10 x 10 on the side x = 0.5):
//   - range(0) 0: the traces as the frame computes them (up to 5000 points, but each leaves the block
//     after about 200);
//   - range(0) 1: traces of 5000 points each, the path of a particle in the field from its seed in equal
//     time steps until it leaves the block, given through setTraceData.
// traceData copies every position and time value of its group's traces into the caller's records; beside
// each a memcpy of the same bytes into a new array. The traces are made once, before timing. Counters: the
// records and their points. Run from a Release build with --benchmark_repetitions=10 for the median and the
// range (min, max).

#include "CubeGridBenchReader.h"
#include "GridBenchSupport.h"

#include "OrvUnstructGrid/DataElements.h"
#include "OrvUnstructGrid/DataGeometry.h"
#include "OrvUnstructGrid/DataNodes.h"
#include "OrvUnstructGrid/DataPart.h"
#include "OrvUnstructGrid/DataPartVector.h"
#include "OrvUnstructGrid/DataReader.h"
#include "OrvUnstructGrid/DataResultVector.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/DataSourceReader.h"
#include "OrvUnstructGrid/Element.h"
#include "OrvUnstructGrid/Error.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/ParticleTraceGroup.h"
#include "OrvUnstructGrid/PartInfo.h"
#include "OrvUnstructGrid/ResultInfo.h"
#include "OrvUnstructGrid/StateInfo.h"
#include "OrvUnstructGrid/UnstructGridComponent.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "OrvCore/CoreComponent.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/Instance.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfLogManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

using orv::PtrRef;
using orv::Str;
using namespace orv::ug;

namespace {

const unsigned int TRACE_BENCH_CELLS = 100;
const int TRACE_BENCH_SEEDS_PER_SIDE = 10;
const int TRACE_BENCH_POINTS = 5000;
const int TRACE_BENCH_VELOCITY = 1;

// One state of one part of unit hexahedra with the velocity (1.0, 0.7, 0.4) at every node.
class TraceBenchReader : public ugbench::CubeGridBenchReader
{
public:
    TraceBenchReader() : CubeGridBenchReader(TRACE_BENCH_CELLS), m_velocities(nodeCoordinates().size())
    {
        for (size_t i = 0; i < m_velocities.size(); i += 3)
        {
            m_velocities[i] = 1.0;
            m_velocities[i + 1] = 0.7;
            m_velocities[i + 2] = 0.4;
        }
    }

    bool initializeDirectory(DataSourceDirectory* directory, Error*) override
    {
        directory->setPartInfo(0, PartInfo(1, Str("Grid")));
        directory->setStateInfo(StateInfo(1, Str("1"), 1.0));
        directory->setVectorResultInfo(ResultInfo(VECTOR, TRACE_BENCH_VELOCITY, Str("Velocity"), PER_NODE));
        return true;
    }
    bool readVectorResult(int, size_t, int, DataResultVector* result, Error*) override
    {
        PtrRef<DataPartVector> part = new DataPartVector;
        part->setValues(m_velocities.data(), nodeCount());
        result->addPart(part.get());
        return true;
    }

private:
    std::vector<double> m_velocities;
};

// The model with both groups' traces in frame 0, made once per process.
struct TraceBenchScene
{
    TraceBenchScene()
    {
        ugbench::startGridComponents();
        reader = new TraceBenchReader;
        source = new DataSourceReader(1, reader.get());
        model = new UnstructGridModel;
        Error error;
        if (!source->open(Str("grid"), &error)) return;
        model->setDataSource(source.get());
        model->modelSpec().setStateIds({1});
        std::vector<orv::Vec3d> seeds;
        for (int j = 0; j < TRACE_BENCH_SEEDS_PER_SIDE; ++j)
            for (int k = 0; k < TRACE_BENCH_SEEDS_PER_SIDE; ++k) seeds.emplace_back(0.5, 0.5 + 4.0 * j, 0.5 + 4.0 * k);
        for (PtrRef<ParticleTraceGroup>& group : groups)
        {
            group = new ParticleTraceGroup;
            group->setSeedPoints(seeds);
            group->setVectorResultId(TRACE_BENCH_VELOCITY);
            group->setMaximumNumberOfPointsToCompute(TRACE_BENCH_POINTS);
            model->addParticleTraceGroup(group.get());
        }
        if (!model->updateVisualization(UnstructGridModel::FULL, nullptr, &error)) return;
        if (!groups[1]->setTraceData(0, fieldPaths(seeds))) return;
        for (size_t g = 0; g < 2; ++g)
        {
            std::vector<ParticleTraceData> traces;
            if (!groups[g]->traceData(0, &traces)) return;
            recordCount[g] = traces.size();
            for (const ParticleTraceData& trace : traces) pointCount[g] += trace.positions().size();
        }
    }

    // From each seed, 5000 points of a particle in the field in equal time steps, the last where it leaves
    // the block.
    static std::vector<ParticleTraceData> fieldPaths(const std::vector<orv::Vec3d>& seeds)
    {
        std::vector<ParticleTraceData> paths;
        for (const orv::Vec3d& seed : seeds)
        {
            const double side = TRACE_BENCH_CELLS;
            const double duration = std::min({side - seed.x(), (side - seed.y()) / 0.7, (side - seed.z()) / 0.4});
            const double step = duration / (TRACE_BENCH_POINTS - 1);
            std::vector<orv::Vec3d> positions;
            std::vector<double> times;
            for (int i = 0; i < TRACE_BENCH_POINTS; ++i)
            {
                const double t = step * i;
                positions.emplace_back(seed.x() + t, seed.y() + 0.7 * t, seed.z() + 0.4 * t);
                times.push_back(t);
            }
            ParticleTraceData path;
            path.setPositions(positions);
            path.setTimeStamps(times);
            paths.push_back(path);
        }
        return paths;
    }

    static TraceBenchScene& instance()
    {
        static TraceBenchScene scene;
        return scene;
    }

    // Bytes traceData copies for a group: a position and a time value per point.
    size_t byteCount(size_t g) const { return pointCount[g] * (sizeof(orv::Vec3d) + sizeof(double)); }

    PtrRef<TraceBenchReader> reader;
    PtrRef<DataSourceReader> source;
    PtrRef<UnstructGridModel> model;
    PtrRef<ParticleTraceGroup> groups[2];
    size_t recordCount[2] = {0, 0};
    size_t pointCount[2] = {0, 0};
};

// With --benchmark_repetitions: the fastest and slowest repetition beside the median, for a range; both
// groups.
void traceBenchRange(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Unit(benchmark::kMillisecond)
        ->Arg(0)
        ->Arg(1);
    ugbench::addRangeStatistics(benchmark);
}

// The group of range(0); null after marking the benchmark skipped when it has no traces.
ParticleTraceGroup* traceBenchGroup(benchmark::State& state, const TraceBenchScene& scene)
{
    const size_t g = state.range(0) == 0 ? 0 : 1;
    if (scene.pointCount[g] > 0) return scene.groups[g].get();
    state.SkipWithError("no traces");
    return nullptr;
}

void traceBenchCounters(benchmark::State& state, const TraceBenchScene& scene)
{
    const size_t g = state.range(0) == 0 ? 0 : 1;
    state.counters["records"] = static_cast<double>(scene.recordCount[g]);
    state.counters["points"] = static_cast<double>(scene.pointCount[g]);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(scene.byteCount(g)));
}

void BM_TraceDataMemcpy(benchmark::State& state)
{
    TraceBenchScene& scene = TraceBenchScene::instance();
    if (!traceBenchGroup(state, scene)) return;
    const std::vector<char> bytes(scene.byteCount(state.range(0) == 0 ? 0 : 1), 1);
    for (auto _ : state)
    {
        ugbench::copyIntoNewArray(bytes.data(), bytes.size());
    }
    traceBenchCounters(state, scene);
}
BENCHMARK(BM_TraceDataMemcpy)->Apply(traceBenchRange);

void BM_TraceData(benchmark::State& state)
{
    TraceBenchScene& scene = TraceBenchScene::instance();
    ParticleTraceGroup* group = traceBenchGroup(state, scene);
    if (!group) return;
    for (auto _ : state)
    {
        std::vector<ParticleTraceData> traces;
        if (!group->traceData(0, &traces)) state.SkipWithError("traceData failed");
        benchmark::DoNotOptimize(traces.data());
    }
    traceBenchCounters(state, scene);
}
BENCHMARK(BM_TraceData)->Apply(traceBenchRange);

} // namespace
