// The selection reports after a pick on a part of 1,000,000 hexahedra (a cube of 100^3 cells on 101^3 nodes,
// 8,000,000 connectivity entries) with fringes of a per-node scalar and a displacement shown: the node report
// with details of an interior node (its connectivity section passes once over the part's connectivity) and
// the element report with details of an interior element, beside a memcpy of the part's connectivity from the
// same run. Run with --benchmark_repetitions for the median and range.

#include "SXSelectionHtml.h"

#include "cmxFileCollection.h"

#include "OrvUnstructGrid/Benchmarks/CubeGridBench.h"
#include "OrvUnstructGrid/Benchmarks/GridBenchSupport.h"

#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvUnstructGrid/DataGeometry.h"
#include "OrvUnstructGrid/DataPart.h"
#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/DataState.h"
#include "OrvUnstructGrid/HitItem.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "LibUnstructGrid/Benchmarks/XQHexModelBenchSupport.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int REPORT_BENCH_CELLS = 100;
constexpr int REPORT_BENCH_SCALAR = 1;
constexpr int REPORT_BENCH_DISPLACEMENT = 2;

void reportBenchValues(int s, int i, float* scalar, float* displacement)
{
    const int x = i % (REPORT_BENCH_CELLS + 1);
    *scalar = static_cast<float>(x);
    displacement[0] = 0.0f;
    displacement[1] = 0.0f;
    displacement[2] = 0.01f * static_cast<float>(x);
}

const std::string& reportBenchFile()
{
    static ugbench::BenchFile file(XqfTestFiles::TempPath("viewer-report-bench"), [](const std::string& path) {
        return XQHexModelBench::WriteModel(path, REPORT_BENCH_CELLS, REPORT_BENCH_CELLS, REPORT_BENCH_CELLS, 1,
                                           REPORT_BENCH_SCALAR, REPORT_BENCH_DISPLACEMENT, reportBenchValues);
    });
    return file.m_path;
}

// The cube's model showing state 1 with fringes and displacement, built once per process (null on failure).
orv::ug::UnstructGridModel* reportBenchModel()
{
    static orv::PtrRef<orv::ug::UnstructGridModel> built = [] {
        ugbench::startGridComponents();
        orv::PtrRef<orv::ug::UnstructGridModel> none;
        if (reportBenchFile().empty()) return none;
        orv::PtrRef<cmx::FileCollection> files = new cmx::FileCollection;
        uint64_t fileId = 0;
        if (!files->open(orv::Str(reportBenchFile()), orv::Str(), nullptr, &fileId)) return none;
        orv::PtrRef<orv::ug::UnstructGridModel> model = files->caseModel(0, fileId);
        if (model.isNull()) return none;
        model->modelSpec().setStateId(1);
        model->modelSpec().setFringesResultId(REPORT_BENCH_SCALAR);
        model->modelSpec().setDisplacementResultId(REPORT_BENCH_DISPLACEMENT);
        if (!model->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, nullptr)) return none;
        return model;
    }();
    return built.get();
}

// A hit in the middle of the cube: the node used by eight elements and the element beside it.
orv::ug::HitItem reportBenchHit(const orv::ug::UnstructGridModel& model)
{
    const size_t nodes = REPORT_BENCH_CELLS + 1;
    const size_t middle = REPORT_BENCH_CELLS / 2;
    orv::ug::HitItem hit;
    hit.setItemType(orv::ug::HitItem::PART);
    hit.setStateId(1);
    hit.setFrameIndex(0);
    hit.setGeometryIndex(0);
    // The writer's single part, whatever id the file gives it.
    const orv::ug::DataState* first = model.dataSource()->state(0);
    const orv::ug::DataGeometry* geometry = first ? first->geometry(0) : nullptr;
    const orv::ug::DataPart* part = geometry ? geometry->part(0) : nullptr;
    hit.setItemId(part ? part->partId() : -1);
    hit.setItemIndex(0);
    hit.setNodeIndex(middle + nodes * (middle + nodes * middle));
    hit.setElementIndex(middle + REPORT_BENCH_CELLS * (middle + REPORT_BENCH_CELLS * middle));
    hit.setElementLocalNodeIndex(0);
    return hit;
}

void reportBenchDescribe(benchmark::State& state, cmx::SelectionManager::PickObjectType type)
{
    orv::ug::UnstructGridModel* model = reportBenchModel();
    if (!model)
    {
        state.SkipWithError("the cube's model was not built");
        return;
    }
    const orv::ug::HitItem hit = reportBenchHit(*model);
    if (!SXSelectionHtml::hitItemInModel(model, hit, type))
    {
        state.SkipWithError("the picked item is not in the model");
        return;
    }
    size_t length = 0;
    for (auto _ : state)
    {
        SXSelectionHtml report(model, hit, type);
        const QString text = report.htmlDescription(true);
        length = static_cast<size_t>(text.size());
        benchmark::DoNotOptimize(text.constData());
    }
    state.counters["characters"] = static_cast<double>(length);
}

void BM_NodeReportWithDetails(benchmark::State& state)
{
    reportBenchDescribe(state, cmx::SelectionManager::NODES);
}

void BM_ElementReportWithDetails(benchmark::State& state)
{
    reportBenchDescribe(state, cmx::SelectionManager::ELEMENTS);
}

// The baseline: one copy of the part's connectivity (8,000,000 node indices).
void BM_ConnectivityMemcpy(benchmark::State& state)
{
    ugbench::copyCubeGridConnectivity(state, REPORT_BENCH_CELLS);
}

void reportBenchRange(benchmark::internal::Benchmark* benchmark)
{
    ugbench::addRangeStatistics(benchmark)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_ConnectivityMemcpy)->Apply(reportBenchRange);
BENCHMARK(BM_NodeReportWithDetails)->Apply(reportBenchRange);
BENCHMARK(BM_ElementReportWithDetails)->Apply(reportBenchRange);

BENCHMARK_MAIN();
