// Synchronising the part settings of a grid model with the display model's part records: 100,000
// records of one geometry, beside a memcpy of the records' bytes. Three cases: every settings object
// already bound (the pass at each quick update), settings made for every record, and settings made
// before the records existed, whose values are copied in. Run with --benchmark_repetitions=10 for the
// median and the range.

#include "GridBenchSupport.h"

#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/PartSettings.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvUnstructGrid/UnstructGridModel_p.h"

#include "OrvCore/PtrRef.h"

#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructGrid/Data/XQDataFEMGeometryInfo.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

using orv::PtrRef;
using namespace orv::ug;

namespace {

const int PART_SETTINGS_BENCH_RECORDS = 100000;

class PartSettingsBenchSource : public DataSource
{
public:
    PartSettingsBenchSource() : DataSource(1) {}
    bool loadCustomResultBaseDependencies(int, const DataStateSpec&) override { return true; }
};

// A model over a source of one geometry whose frame set holds a record for each part id 0 .. count - 1.
struct PartSettingsBenchScene
{
    explicit PartSettingsBenchScene(int count) : database(new XQDatabase(nullptr)), source(new PartSettingsBenchSource),
                                                 model(new UnstructGridModel)
    {
        if (database->GetMetaData()) database->GetMetaData()->m_femGeometryInfos.Add(new XQDataFEMGeometryInfo);
        source->internal_setDatabase(database.p());
        source->internal_setGeometryCount(1);
        model->setDataSource(source.get());
        XQFrameSet* frameSet = model->internal_xqFrameSet();
        frameSet->SetNumParts(count);
        for (int i = 0; i < count; ++i) frameSet->GetPartAttributes(i)->SetFrameSetPartIdent(XQFrameSetPartIdent(0, i));
    }

    bool valid() const { return database->GetMetaData() && model->internal_xqFrameSet()->GetNumParts() > 0; }
    UnstructGridModelPrivate* modelPrivate() { return model->internal_private(); }

    zrf::ref<XQDatabase> database;
    PtrRef<PartSettingsBenchSource> source;
    PtrRef<UnstructGridModel> model;
};

// With --benchmark_repetitions: the fastest and slowest repetition beside the median, for a range.
void partSettingsBenchRange(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Unit(benchmark::kMillisecond);
    ugbench::addRangeStatistics(benchmark);
}

void BM_PartRecordsMemcpy(benchmark::State& state)
{
    const size_t byteCount = static_cast<size_t>(PART_SETTINGS_BENCH_RECORDS) * sizeof(XQFrameSetPartAttributes);
    const std::vector<char> source(byteCount, 1);
    for (auto _ : state)
    {
        ugbench::copyIntoNewArray(source.data(), byteCount);
    }
}
BENCHMARK(BM_PartRecordsMemcpy)->Apply(partSettingsBenchRange);

// False after marking the benchmark skipped when the scene has no part records.
bool partSettingsBenchReady(benchmark::State& state, const PartSettingsBenchScene& scene)
{
    if (scene.valid()) return true;
    state.SkipWithError("no part records");
    return false;
}

// Times the synchronisation of the part settings, after prepare(scene) has run untimed before each.
template <class Prepare>
void synchPartSettingsAfter(benchmark::State& state, Prepare prepare)
{
    PartSettingsBenchScene scene(PART_SETTINGS_BENCH_RECORDS);
    if (!partSettingsBenchReady(state, scene)) return;
    for (auto _ : state)
    {
        state.PauseTiming();
        prepare(scene);
        state.ResumeTiming();
        scene.modelPrivate()->synchPartSettings();
    }
    benchmark::DoNotOptimize(scene.model->existingPartSettings(0, 0));
}

void BM_SynchBoundPartSettings(benchmark::State& state)
{
    PartSettingsBenchScene scene(PART_SETTINGS_BENCH_RECORDS);
    if (!partSettingsBenchReady(state, scene)) return;
    scene.modelPrivate()->synchPartSettings();
    for (auto _ : state)
    {
        scene.modelPrivate()->synchPartSettings();
    }
    benchmark::DoNotOptimize(scene.model->existingPartSettings(0, 0));
}
BENCHMARK(BM_SynchBoundPartSettings)->Apply(partSettingsBenchRange);

void BM_SynchMakesPartSettings(benchmark::State& state)
{
    synchPartSettingsAfter(state, [](PartSettingsBenchScene& scene) { scene.modelPrivate()->m_partSettings.clear(); });
}
BENCHMARK(BM_SynchMakesPartSettings)->Apply(partSettingsBenchRange);

void BM_SynchCopiesDetachedPartSettings(benchmark::State& state)
{
    synchPartSettingsAfter(state, [](PartSettingsBenchScene& scene) {
        scene.modelPrivate()->m_partSettings.clear();
        for (int i = 0; i < PART_SETTINGS_BENCH_RECORDS; ++i) scene.model->partSettings(0, i)->setLineWidth(2);
    });
}
BENCHMARK(BM_SynchCopiesDetachedPartSettings)->Apply(partSettingsBenchRange);

} // namespace
