// Data source updates over a growing results database, node averaging on a 100 x 100 x 100 hexahedron
// grid, and derive operations over a million values.

#include "CubeGridBench.h"

#include "OrvUnstructGrid/DataElements.h"
#include "OrvUnstructGrid/DataGeometry.h"
#include "OrvUnstructGrid/DataNodes.h"
#include "OrvUnstructGrid/DataPart.h"
#include "OrvUnstructGrid/DataPartScalar.h"
#include "OrvUnstructGrid/DataPartSymmetricTensor.h"
#include "OrvUnstructGrid/DataPartVector.h"
#include "OrvUnstructGrid/DataResultScalar.h"
#include "OrvUnstructGrid/DataResultSymmetricTensor.h"
#include "OrvUnstructGrid/DataResultVector.h"
#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/DataSource_p.h"
#include "OrvUnstructGrid/Element.h"

#include "OrvCore/Constants.h"
#include "OrvCore/PtrRef.h"

#include "LibUnstructGrid/Data/XQDataScalarResult.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"

#include <benchmark/benchmark.h>

#include <vector>

using orv::PtrRef;
using namespace orv::ug;

namespace {

// Stands in for a source whose states the benchmark puts into the database itself; nothing is
// loaded through it, so the dependency hook only reports success.
class BenchDataSource : public DataSource
{
public:
    BenchDataSource() : DataSource(1) {}
    bool loadCustomResultBaseDependencies(int, const DataStateSpec&) override { return true; }
};

// A full update after each single-state load, every state with 20 scalars on one shared geometry.
void BM_FullUpdatesAfterEachLoad(benchmark::State& state)
{
    const int stateCount = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        // Database and source are built anew in each iteration, so every run grows from zero
        // states; their construction and release count in the measured time.
        zrf::ref<XQDatabase> db = new XQDatabase(nullptr);
        PtrRef<BenchDataSource> source = new BenchDataSource;
        source->internal_setDatabase(db.p());
        source->internal_setGeometryCount(1);
        // All states' models point to this one geometry, so adding a state adds results but no new
        // mesh.
        zrf::ref<XQDataFEMGeometry> geometry = new XQDataFEMGeometry;
        geometry->SetID(10);
        // Updates run with 1, 2, ... stateCount states present. An update visiting every state
        // each time would make 5,050 visits for 100 states and 20,100 for 200, so a fourfold time
        // between the two arguments points to quadratic growth.
        for (int s = 0; s < stateCount; ++s)
        {
            zrf::ref<XQDataState> xqState = new XQDataState;
            xqState->SetID(s);
            zrf::ref<XQDataFEMModel> model = new XQDataFEMModel;
            model->SetGeometry(geometry.p());
            for (int r = 0; r < 20; ++r)
            {
                zrf::ref<XQDataScalarResult> scalar = new XQDataScalarResult;
                // The IDs 0 to 19 repeat in every state, so later states bring further values for
                // known results, not new results.
                scalar->SetID(XQResultID(r, -1));
                model->AddScalar(scalar.p());
            }
            xqState->AddFEMModel(model.p());
            db->GetStates().Add(xqState.p());
            // Must follow the Add above, so that the update already finds the new state in the
            // database.
            DataSourcePrivate::get(source.get())->updateLkObjects(orv::UNDEFINED_SIZE_T, -1);
        }
        benchmark::DoNotOptimize(source->stateCount());
    }
}
BENCHMARK(BM_FullUpdatesAfterEachLoad)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// Cells along one edge: 100 gives 1,000,000 hexahedra and 101^3 = 1,030,301 nodes.
const unsigned int CELLS = 100;

PtrRef<DataGeometry> hexahedronGrid()
{
    const std::vector<double> xyz = ugbench::cubeGridCoordinates(CELLS);
    const std::vector<unsigned int> connectivity = ugbench::cubeGridHexahedra(CELLS);
    PtrRef<DataNodes> nodes = new DataNodes(false);
    nodes->setNodes(xyz.data(), xyz.size() / 3);
    PtrRef<DataElements> elements = new DataElements(false, 0);
    // The count is in elements, eight node indices each: 8,000,000 indices make 1,000,000
    // hexahedra.
    elements->addElements(Element::HEXAHEDRONS, connectivity.size() / 8, connectivity);
    PtrRef<DataPart> part = new DataPart(1);
    part->setNodes(nodes.get());
    part->setElements(elements.get());
    PtrRef<DataGeometry> geometry = new DataGeometry;
    geometry->addPart(part.get());
    return geometry;
}

// valuesPerElement has to agree with mapping: 1 for PER_ELEMENT, 8 for PER_ELEMENT_NODE on
// hexahedra. Grid and values are prepared before the loop, so only the averaging is timed.
void nodeAverage(benchmark::State& state, ResultMapping mapping, size_t valuesPerElement)
{
    PtrRef<DataGeometry> geometry = hexahedronGrid();
    PtrRef<DataResultScalar> scalar = new DataResultScalar(1, mapping);
    PtrRef<DataPartScalar> part = new DataPartScalar;
    // The part joins the result while still empty and gets its values below, which relies on the
    // result referring to this same part.
    scalar->addPart(part.get());
    std::vector<double> values(valuesPerElement * CELLS * CELLS * CELLS);
    // Since 97 does not divide the row length of 100, neighbouring rows differ: element 0 gets 0,
    // element 100 gets 3.
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i % 97);
    part->setValues(values);
    for (auto _ : state) benchmark::DoNotOptimize(scalar->computeNodeAverage(geometry.get()));
}

void BM_NodeAveragePerElement(benchmark::State& state)
{
    nodeAverage(state, PER_ELEMENT, 1);
}
BENCHMARK(BM_NodeAveragePerElement)->Unit(benchmark::kMillisecond);

void BM_NodeAveragePerElementNode(benchmark::State& state)
{
    // One value per corner of each hexahedron, 8,000,000 in all against 1,000,000 in the
    // per-element case.
    nodeAverage(state, PER_ELEMENT_NODE, 8);
}
BENCHMARK(BM_NodeAveragePerElementNode)->Unit(benchmark::kMillisecond);

const size_t MILLION = 1000000;

void deriveFromTensors(benchmark::State& state, DeriveOperation operation)
{
    PtrRef<DataResultSymmetricTensor> tensor = new DataResultSymmetricTensor(1, PER_ELEMENT);
    PtrRef<DataPartSymmetricTensor> part = new DataPartSymmetricTensor;
    std::vector<double> values(6 * MILLION);
    // Spreads the components over -500 to 512 with mixed signs; the first tensor gets -500, 328,
    // 143, -42, -227, -412.
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>((i * 7919) % 1013) - 500.0;
    // The count is in tensors, not doubles: six consecutive values belong to each.
    part->setValues(values.data(), MILLION);
    tensor->addPart(part.get());
    // Created once and handed to every iteration, so creating the result object stays outside the
    // timing.
    PtrRef<DataResultScalar> output = new DataResultScalar(2, PER_ELEMENT);
    for (auto _ : state) benchmark::DoNotOptimize(tensor->deriveScalar(operation, output.get()));
}

void BM_DeriveVonMises(benchmark::State& state)
{
    deriveFromTensors(state, VON_MISES);
}
BENCHMARK(BM_DeriveVonMises)->Unit(benchmark::kMillisecond);

void BM_DerivePrincipal1(benchmark::State& state)
{
    deriveFromTensors(state, PRINCIPAL_1);
}
BENCHMARK(BM_DerivePrincipal1)->Unit(benchmark::kMillisecond);

void BM_DeriveMagnitude(benchmark::State& state)
{
    PtrRef<DataResultVector> vector = new DataResultVector(1, PER_NODE);
    PtrRef<DataPartVector> part = new DataPartVector;
    std::vector<double> values(3 * MILLION);
    // Three consecutive values form a vector, and the cycle of 101 is no multiple of three, so
    // components shift: vector 33 is (99, 100, 0).
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i % 101);
    part->setValues(values.data(), MILLION);
    vector->addPart(part.get());
    PtrRef<DataResultScalar> output = new DataResultScalar(2, PER_NODE);
    for (auto _ : state) benchmark::DoNotOptimize(vector->deriveScalar(MAGNITUDE, output.get()));
}
BENCHMARK(BM_DeriveMagnitude)->Unit(benchmark::kMillisecond);

} // namespace
