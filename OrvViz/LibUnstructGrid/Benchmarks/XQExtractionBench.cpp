// Cutting planes and isosurfaces through blocks of about a million hexahedra or tetrahedra with a smooth
// scalar field, as a user drags them over a large model.

#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructGrid/Derived/XQFEMPartExtractor.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Derived/XQIsoSurfaceParameters.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/FemTestModels.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// A part with two scalars per node: field defines the isosurface, and mapped is carried onto the
// extracted surface. size is the edge length of the block, from which the wave length of field and
// the position of the cutting plane are derived.
struct Model
{
    zrf::ref<XQDataFEMPart> part;
    XQRealArray field;
    XQRealArray mapped;
    double size = 0.0;
};

// size must agree with the edge length of the part; the callers pass the same number as cells per
// edge.
Model BuildModel(double size, zrf::ref<XQDataFEMPart> part)
{
    Model model;
    model.size = size;
    model.part = part;
    XQVectorArray const& coordinates = *model.part->GetNodes()->GetNodeArray();
    const int n = coordinates.GetNumItems();
    // One full wave fits along an edge of the block, whatever its size, so blocks of different
    // resolution carry the same shape of field.
    const double k = 2.0 * 3.141592653589793 / model.size;
    // Both arrays get one entry per node before the loop writes by index, as the per-node mapping
    // of the extraction calls requires.
    model.field.Alloc(n, -1, true);
    model.mapped.Alloc(n, -1, true);
    for (int i = 0; i < n; ++i) {
        XQVector const& p = coordinates[i];
        // The values lie between -1 and 2. With size 100, node (25, 0, 0) gets sin(pi / 2) *
        // cos(0) + 0 = 1, and the centre gets 0 + 0.5 = 0.5.
        model.field[i] = std::sin(k * p.x) * std::cos(k * p.y) + p.z / model.size;
        model.mapped[i] = p.x * p.x + p.y;
    }
    return model;
}

// 100 x 100 x 100 hexahedra.
Model const& HexModel()
{
    // Built on first use and kept, so a run that selects other benchmarks doesn't pay for this
    // model. The same holds for the two tetrahedron models.
    static Model const model = BuildModel(100.0, FemTestModels::CreateHexahedronBlockPart(100, 100, 100));
    return model;
}

// 59 x 59 x 59 cells of five tetrahedra each: 1,026,895 tetrahedra.
Model const& TetModel()
{
    static Model const model = BuildModel(59.0, FemTestModels::CreateTetrahedronBlockPart(59, 59, 59));
    return model;
}

// 100 x 100 x 100 cells of five tetrahedra each: 5,000,000 tetrahedra.
Model const& LargeTetModel()
{
    static Model const model = BuildModel(100.0, FemTestModels::CreateTetrahedronBlockPart(100, 100, 100));
    return model;
}

// Takes the result of the last iteration, which may be null; the triangle and vertex counters are
// then 0.
void Report(benchmark::State& state, Model const& model, XQFeatureExtractionResult const* result)
{
    const int elements = model.part->GetElements()->GetNumElements();
    // Counts all elements of the part, not just those the surface crosses, so the rate is
    // throughput over the whole model.
    state.SetItemsProcessed(state.iterations() * elements);
    state.counters["elements"] = elements;
    // Three indices make up a triangle, hence the division.
    state.counters["triangles"] = result && result->m_triangles.notNull() ? result->m_triangles->size() / 3 : 0;
    state.counters["vertices"] = result && result->m_vertices.notNull() ? result->m_vertices->size() : 0;
}

void CutPlane(benchmark::State& state, Model const& model)
{
    XQCutPlaneParameters params;
    // The centre of the block: 50 on each axis for size 100, 29.5 for size 59.
    params.SetPos(XQVector(0.5 * model.size, 0.5 * model.size, 0.5 * model.size));
    params.SetNormal(XQVector(1.0, 0.7, 0.4));
    // Created once and reused, so its construction isn't timed. The part it is given belongs to a
    // static model and outlives it.
    XQFEMPartExtractor extractor(*model.part);
    std::unique_ptr<XQFeatureExtractionResult> result;
    for (auto _ : state) {
        // The new surface is computed before reset frees the previous one, so two exist for a
        // moment and the freeing counts towards the time.
        result.reset(extractor.ComputeCutPlane(params, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_NODES, *model.part->GetNodes(),
                                               nullptr, &model.mapped, nullptr, XQFEM_RESMAPPING_NODES, nullptr));
        benchmark::DoNotOptimize(result.get());
    }
    Report(state, model, result.get());
}

void IsoSurface(benchmark::State& state, Model const& model)
{
    XQIsoSurfaceParameters params;
    // Inside the range of field, so a surface exists. Where the sine term is zero it lies at z =
    // 0.25 * size, which is 25 for size 100.
    params.SetIsoScalarValue(0.25);
    // The values themselves are passed as arrays in the call below; the IDs differ because the
    // isosurface is taken from field but shows mapped.
    params.SetIsoScalarID(XQResultID(1, -1));
    params.SetMapScalarID(XQResultID(2, -1));
    XQFEMPartExtractor extractor(*model.part);
    std::unique_ptr<XQFeatureExtractionResult> result;
    for (auto _ : state) {
        // field comes first as the scalar that defines the surface, and mapped follows as the one
        // carried onto it. Swapping them would still compile, since both are XQRealArray.
        result.reset(extractor.ComputeIsoSurface(params, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_NODES,
                                                 *model.part->GetNodes(), &model.field, nullptr, &model.mapped,
                                                 nullptr, XQFEM_RESMAPPING_NODES, nullptr));
        benchmark::DoNotOptimize(result.get());
    }
    Report(state, model, result.get());
}

// In this and the following wrappers the model is built while the argument is evaluated, before
// the timed loop starts.
void BM_CutPlaneHexahedra(benchmark::State& state) { CutPlane(state, HexModel()); }
void BM_CutPlaneTetrahedra(benchmark::State& state) { CutPlane(state, TetModel()); }
void BM_CutPlaneTetrahedra5M(benchmark::State& state) { CutPlane(state, LargeTetModel()); }
void BM_IsoSurfaceHexahedra(benchmark::State& state) { IsoSurface(state, HexModel()); }
void BM_IsoSurfaceTetrahedra(benchmark::State& state) { IsoSurface(state, TetModel()); }
void BM_IsoSurfaceTetrahedra5M(benchmark::State& state) { IsoSurface(state, LargeTetModel()); }

} // namespace

// No arguments here: the problem size is fixed by the model each function picks.
BENCHMARK(BM_CutPlaneHexahedra)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CutPlaneTetrahedra)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CutPlaneTetrahedra5M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IsoSurfaceHexahedra)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IsoSurfaceTetrahedra)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IsoSurfaceTetrahedra5M)->Unit(benchmark::kMillisecond);
