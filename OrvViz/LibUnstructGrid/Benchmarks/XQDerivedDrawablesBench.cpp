// Drawables of derived objects as the display rebuilds them after each recomputation: the textured triangle
// drawable and the crinkle cut of a cutting plane through a million hexahedra, and the tube of a long trace.

#include "LibRender/zrfDrawableGeo.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Derived/XQParticleTraceData.h"
#include "LibUnstructGrid/Derived/XQParticleTraceExtruder.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/FemTestModels.h"
#include "LibUnstructGrid/Tests/XQDerivedTestMapper.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// The cut through the middle of 100 x 100 x 100 hexahedra with a per-node scalar mapped onto it.
struct DrawablesModel
{
    zrf::ref<XQDataFEMPart> part;
    // Holds the same values as scalar: this plain array feeds the cut, while scalar feeds the
    // crinkle cut.
    XQRealArray mapped;
    XQDataPartScalarResult scalar;
    std::unique_ptr<XQFeatureExtractionResult> cut;
};

DrawablesModel& CutModel()
{
    // Built on the first call and shared by both cut benchmarks. It is never deleted, so the cut
    // and any changes made to it last until the process ends.
    static DrawablesModel* model = [] {
        DrawablesModel* m = new DrawablesModel;
        m->part = FemTestModels::CreateHexahedronBlockPart(100, 100, 100);
        XQVectorArray const& coordinates = *m->part->GetNodes()->GetNodeArray();
        m->mapped.Alloc(coordinates.GetNumItems(), -1, true);
        for (int i = 0; i < coordinates.GetNumItems(); ++i) {
            // At the plane's position (50, 50, 50) this gives 50 * 50 + 50 = 2,550.
            m->mapped[i] = coordinates[i].x * coordinates[i].x + coordinates[i].y;
        }
        m->scalar.CopyResults(m->mapped);
        m->scalar.SetResultMapping(XQFEM_RESMAPPING_NODES);
        XQCutPlaneParameters params;
        params.SetPos(XQVector(50.0, 50.0, 50.0));
        // Tilted against all three axes, so the plane isn't parallel to any face of the cells.
        params.SetNormal(XQVector(1.0, 0.7, 0.4));
        // The call returns a raw pointer, which the unique_ptr takes over.
        m->cut.reset(m->part->ComputeCutPlane(params, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_NODES,
                                              *m->part->GetNodes(), nullptr, &m->mapped, nullptr,
                                              XQFEM_RESMAPPING_NODES, nullptr));
        return m;
    }();
    return *model;
}

// Back to the state right after the cut: unsplit, no crinkle elements.
void Unsplit(XQFeatureExtractionResult* r)
{
    // Triangles are put back only if the nodes were split and the earlier triangles were kept;
    // otherwise the current ones stay.
    if (r->m_splittedNodes && r->m_unsplitTriangles.notNull()) {
        r->m_triangles = r->m_unsplitTriangles;
    }
    // Done whether or not a split took place, so the vertices always match the triangles restored
    // above.
    r->SetVertexArray(r->m_vertices.p());
    r->m_crinkleCutTriangleSourceElements = nullptr;
}

void BM_CutPlaneTrianglesDrawableTextured(benchmark::State& state)
{
    DrawablesModel& model = CutModel();
    XQDerivedTestMapper mapper(0.0, 10000.0);
    zrf::ref<zrf::DrawableGeo> geo;
    for (auto _ : state) {
        state.PauseTiming();
        // The cut is shared and keeps its split state between calls. Without this reset, later
        // iterations would start from the split triangles and measure different work.
        Unsplit(model.cut.get());
        // Drops the previous drawable while the clock is stopped, so that releasing it isn't
        // timed.
        geo = nullptr;
        state.ResumeTiming();
        geo = model.cut->CreateTrianglesDrawableGeo(&mapper, true);
        benchmark::DoNotOptimize(geo.p());
    }
    // Describes the drawable of the last iteration, or 0 if none was created.
    state.counters["triangles"] = static_cast<double>(geo.notNull() ? geo->triangleCount() : 0);
}

void BM_CutPlaneCrinkleCutTriangles(benchmark::State& state)
{
    DrawablesModel& model = CutModel();
    XQDerivedTestMapper mapper(0.0, 10000.0);
    zrf::ref<zrf::DrawableGeo> geo;
    for (auto _ : state) {
        // The assignment also lets go of the previous drawable, here inside the timed region,
        // unlike in the textured benchmark.
        geo = model.cut->CreateCrinkleCutTrianglesDrawableGeo(model.part->GetElements(), model.part->GetNodes(),
                                                              &model.scalar, &mapper, true);
        benchmark::DoNotOptimize(geo.p());
    }
    state.counters["triangles"] = static_cast<double>(geo.notNull() ? geo->triangleCount() : 0);
}

void BM_ExtrudeTraceCylinder(benchmark::State& state)
{
    const int numPoints = static_cast<int>(state.range(0));
    zrf::ref<XQParticleTraceData> trace = new XQParticleTraceData;
    trace->Configure(true, true, false, numPoints);
    for (int i = 0; i < numPoints; ++i) {
        const double t = 0.01 * i;
        // A spiral that widens in x only. For 5000 points t ends at 49.99, so the x amplitude
        // grows from 1 to about 6, y stays within -1 to 1 and z climbs to about 2.5.
        const int index = trace->AddPoint(XQVector(std::cos(t) * (1.0 + 0.1 * t), std::sin(t), 0.05 * t));
        // The scalar is the curve parameter itself, stored under the index AddPoint returned.
        trace->SetMapScalarValue(index, t);
    }
    // The upper bound follows the number of points: 5000 points give 50, just above the last
    // scalar of 49.99.
    XQDerivedTestMapper mapper(0.0, 0.01 * numPoints);
    size_t indices = 0;
    for (auto _ : state) {
        // A fresh extruder per iteration, so each one pays for the whole extrusion and the
        // drawable; only the trace is reused.
        zrf::ref<XQParticleTraceExtruder> extruder = new XQParticleTraceExtruder(trace.p());
        extruder->MakeCylinderExtrusion(0.02f, &mapper);
        zrf::ref<zrf::DrawableGeo> geo = extruder->CreateDrawableGeo();
        benchmark::DoNotOptimize(geo.p());
        // Read here because the extruder goes out of scope with the iteration. This counts
        // indices, not triangles.
        indices = extruder->triangleIndices()->size();
    }
    state.counters["indices"] = static_cast<double>(indices);
}

} // namespace

BENCHMARK(BM_CutPlaneTrianglesDrawableTextured)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CutPlaneCrinkleCutTriangles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtrudeTraceCylinder)->Arg(5000)->Unit(benchmark::kMicrosecond);
