// The highlight of a pick on a part of 1,000,000 hexahedra (a cube of 100^3 cells, 8,000,000 connectivity
// entries) with a per-element-node fringes result: a node pick (whose label takes the mean over every element
// using the node), an element pick and an element-node pick, beside a memcpy of the part's connectivity from
// the same run. Run with --benchmark_repetitions for the median and range.

#include "cmxCase.h"
#include "cmxCaseInfo.h"
#include "cmxSelectionManager.h"

#include "OrvUnstructGrid/Benchmarks/CubeGridBenchReader.h"
#include "OrvUnstructGrid/Benchmarks/GridBenchSupport.h"

#include "OrvUnstructGrid/DataPartScalar.h"
#include "OrvUnstructGrid/DataResultScalar.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/DataSourceReader.h"
#include "OrvUnstructGrid/HitItem.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/PartInfo.h"
#include "OrvUnstructGrid/ResultInfo.h"
#include "OrvUnstructGrid/StateInfo.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "OrvVisualization/MarkupModel.h"
#include "OrvVisualization/VisualizationComponent.h"

#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace orv::ug;

namespace {

const unsigned int highlightBenchCells = 100;
const int highlightBenchScalar = 1;

// The cube with one state and a per-element-node scalar (value = connectivity position).
class HighlightBenchReader : public ugbench::CubeGridBenchReader
{
public:
    HighlightBenchReader() : CubeGridBenchReader(highlightBenchCells) {}

    bool initializeDirectory(DataSourceDirectory* directory, Error*) override
    {
        directory->setPartInfo(0, PartInfo(1, orv::Str("Cube")));
        directory->setStateInfo(StateInfo(1, orv::Str("1"), 1.0));
        directory->setScalarResultInfo(ResultInfo(SCALAR, highlightBenchScalar, orv::Str("Element-node scalar"), PER_ELEMENT_NODE));
        return true;
    }

    bool readScalarResult(int, size_t, int, DataResultScalar* result, Error*) override
    {
        std::vector<double> values(8 * static_cast<size_t>(highlightBenchCells) * highlightBenchCells * highlightBenchCells);
        for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i % 1000);
        orv::PtrRef<DataPartScalar> part = new DataPartScalar;
        part->setValues(values);
        result->addPart(part.get());
        return true;
    }
};

// The case over the cube's model, built once per process (null when the build failed).
cmx::Case* highlightBenchCase()
{
    static orv::PtrRef<cmx::Case> built = [] {
        orv::vis::VisualizationComponent::initialize(ugbench::startGridComponents());
        orv::PtrRef<DataSourceReader> source = new DataSourceReader(1, new HighlightBenchReader);
        orv::PtrRef<UnstructGridModel> model = new UnstructGridModel;
        if (!source->open(orv::Str("cube"), nullptr)) return orv::PtrRef<cmx::Case>();
        model->setDataSource(source.get());
        model->modelSpec().setStateId(1);
        model->modelSpec().setFringesResultId(highlightBenchScalar);
        if (!model->updateVisualization(UnstructGridModel::FULL, nullptr, nullptr)) return orv::PtrRef<cmx::Case>();
        orv::PtrRef<cmx::Case> made = new cmx::Case(new cmx::CaseInfo);
        made->setModel(model.get());
        return made;
    }();
    return built.get();
}

void highlightBenchPick(benchmark::State& state, cmx::SelectionManager::PickObjectType type)
{
    cmx::Case* c = highlightBenchCase();
    if (!c)
    {
        state.SkipWithError("the cube's model was not built");
        return;
    }
    // A node in the middle of the cube (used by eight elements) and an element beside it.
    const size_t nodes = highlightBenchCells + 1;
    const size_t middle = highlightBenchCells / 2;
    HitItem hit;
    hit.setItemType(HitItem::PART);
    hit.setStateId(1);
    hit.setFrameIndex(0);
    hit.setItemId(1);
    hit.setItemIndex(0);
    hit.setNodeIndex(middle + nodes * (middle + nodes * middle));
    hit.setElementIndex(middle + highlightBenchCells * (middle + highlightBenchCells * middle));
    hit.setElementLocalNodeIndex(0);
    cmx::SelectionManager::setPickObjectType(type);
    c->selectionManager()->setHitItem(hit);
    for (auto _ : state) c->updateSelectionHighlight();
    state.counters["markupParts"] = static_cast<double>(c->selectionMarkupModel()->partCount());
}

void BM_HighlightNodePick(benchmark::State& state)
{
    highlightBenchPick(state, cmx::SelectionManager::NODES);
}

void BM_HighlightElementPick(benchmark::State& state)
{
    highlightBenchPick(state, cmx::SelectionManager::ELEMENTS);
}

void BM_HighlightElementNodePick(benchmark::State& state)
{
    highlightBenchPick(state, cmx::SelectionManager::ELEMENT_NODES);
}

// The baseline: one copy of the part's connectivity (8,000,000 node indices).
void BM_ConnectivityMemcpy(benchmark::State& state)
{
    ugbench::copyCubeGridConnectivity(state, highlightBenchCells);
}

void highlightBenchRange(benchmark::internal::Benchmark* benchmark)
{
    ugbench::addRangeStatistics(benchmark)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_ConnectivityMemcpy)->Apply(highlightBenchRange);
BENCHMARK(BM_HighlightNodePick)->Apply(highlightBenchRange);
BENCHMARK(BM_HighlightElementPick)->Apply(highlightBenchRange);
BENCHMARK(BM_HighlightElementNodePick)->Apply(highlightBenchRange);

BENCHMARK_MAIN();
