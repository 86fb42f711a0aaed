// Displayed cutting planes and isosurfaces through a block of a million hexahedra with a smooth field:
// the extraction on the part's data, the render parts built from it, and the regular grid on a plane.

#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQColorLegendHandler.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOCutPlaneDisplay.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructDisplay/XQOIsoSurfaceDisplay.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Derived/XQCutPlaneGrid.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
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

// Names the mapped scalar in both the extraction parameters and the legend; the two must agree for
// the legend to belong to the colors on the surface.
const XQResultID DERIVED_BENCH_MAPPED(2, -1);

// Input shared by the benchmarks below: the block, its two per-node scalars, indexed like the node
// array, and a frame set holding the legend for the mapped one.
struct DerivedBenchModel
{
    zrf::ref<XQDataFEMPart> part;
    XQRealArray field;
    XQRealArray mapped;
    zrf::ref<XQFrameSet> frameSet;
};

// 100 x 100 x 100 hexahedra; the iso field sin(kx) cos(ky) + z / 100 and the mapped x^2 + y.
const DerivedBenchModel& DerivedBenchHexModel()
{
    // The lambda runs once, on the first call, and later calls return the same object. The
    // benchmarks fetch it before their timed loops, so building a million cells is not measured,
    // and it is const because they share it.
    static const DerivedBenchModel model = [] {
        DerivedBenchModel m;
        m.part = FemTestModels::CreateHexahedronBlockPart(100, 100, 100);
        const XQVectorArray& coordinates = *m.part->GetNodes()->GetNodeArray();
        const int n = coordinates.GetNumItems();
        // One full sine period spans the 100 units of the block, so sin(k * x) peaks at x = 25.
        const double k = 2.0 * 3.141592653589793 / 100.0;
        m.field.Alloc(n, -1, true);
        m.mapped.Alloc(n, -1, true);
        for (int i = 0; i < n; ++i) {
            const XQVector& p = coordinates[i];
            // The node (25, 0, 50) gets 1 * 1 + 0.5 = 1.5 here and 625 + 0 = 625 as its mapped
            // value.
            m.field[i] = std::sin(k * p.x) * std::cos(k * p.y) + p.z / 100.0;
            m.mapped[i] = p.x * p.x + p.y;
        }
        m.frameSet = new XQFrameSet;
        // The capabilities are filled in by hand, so no OpenGL context has to be created for these
        // benchmarks.
        zrf::OpenGLCapabilities caps;
        caps.configureDesktopOpenGLSupport(3, 3, true);
        m.frameSet->ConfigureRenderingCapabilities(caps);
        zrf::ref<XQColorLegend> legend = new XQColorLegend;
        legend->SetType(XQ_LEGEND_TYPE_RESULT);
        legend->SetTypeID(DERIVED_BENCH_MAPPED);
        // The upper end is the largest mapped value, at x = y = 100: 100 * 100 + 100 = 10100.
        legend->SetRange(XQRealRange(0.0, 10100.0), false);
        legend->SetNumLevels(10, true);
        legend->Generate();
        m.frameSet->GetLegendHandler()->AddLegend(legend.p());
        return m;
    }();
    return model;
}

// The plane passes through the middle of the block and is tilted against all three axes, so it
// cuts cells at varying positions instead of following a layer of them. The normal is not of unit
// length.
XQCutPlaneParameters DerivedBenchPlane()
{
    XQCutPlaneParameters params;
    params.SetID(0);
    params.SetPos(XQVector(50.0, 50.0, 50.0));
    params.SetNormal(XQVector(1.0, 0.7, 0.4));
    params.SetMapScalarID(DERIVED_BENCH_MAPPED);
    return params;
}

// Passes the mapped scalar as per-node values and leaves the other optional inputs null. The
// caller has to allow for a null result, as the triangle count below does.
XQFeatureExtractionResult* DerivedBenchCut(const DerivedBenchModel& model, const XQCutPlaneParameters& params)
{
    return model.part->ComputeCutPlane(params, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_UNKNOWN, *model.part->GetNodes(),
                                       nullptr, &model.mapped, nullptr, XQFEM_RESMAPPING_UNKNOWN, nullptr);
}

// Times the whole path from part data to render parts. The display is created inside the loop, so
// each pass starts without results or parts from the one before, and its construction and
// destruction count towards the time.
void BM_DisplayedCutPlaneHexahedra(benchmark::State& state)
{
    const DerivedBenchModel& model = DerivedBenchHexModel();
    const XQCutPlaneParameters params = DerivedBenchPlane();
    XQCutPlaneAttributes attributes;
    attributes.drawStyle = XQ_CPDS_SURFACE_MESH;
    size_t triangles = 0;
    for (auto _ : state) {
        XQDisplayCutPlane display;
        display.SetComputedParameters(params);
        XQFeatureExtractionResult* result = DerivedBenchCut(model, params);
        // The array holds three indices per triangle, so 3000 entries mean 1000 triangles. A
        // missing result or array counts as 0. The count is taken before the result is handed to
        // the display.
        triangles = result && result->m_triangles.notNull() ? result->m_triangles->size() / 3 : 0;
        display.AddFeatureExtractionResults(result);
        display.UpdateZrfParts(model.frameSet.p(), attributes, -1);
        benchmark::DoNotOptimize(display.GetMainParts());
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}

// Follows the same path as the cutting plane benchmark, but the surface is found from one scalar
// and colored by another: field decides where it lies, mapped what is shown on it.
void BM_DisplayedIsoSurfaceHexahedra(benchmark::State& state)
{
    const DerivedBenchModel& model = DerivedBenchHexModel();
    XQIsoSurfaceParameters params;
    params.SetID(0);
    // The field runs from about -1 to 2 over the block, so 0.25 lies well inside and gives a
    // surface.
    params.SetIsoScalarValue(0.25);
    params.SetIsoScalarID(XQResultID(1, -1));
    params.SetMapScalarID(DERIVED_BENCH_MAPPED);
    XQIsoSurfaceAttributes attributes;
    attributes.drawStyle = XQ_CPDS_SURFACE_MESH;
    size_t triangles = 0;
    for (auto _ : state) {
        XQDisplayIsoSurface display;
        display.SetComputedParameters(params);
        XQFeatureExtractionResult* result = model.part->ComputeIsoSurface(
            params, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_UNKNOWN, *model.part->GetNodes(),
            &model.field, nullptr, &model.mapped, nullptr, XQFEM_RESMAPPING_UNKNOWN, nullptr);
        triangles = result && result->m_triangles.notNull() ? result->m_triangles->size() / 3 : 0;
        display.AddFeatureExtractionResults(result);
        display.UpdateZrfParts(model.frameSet.p(), attributes);
        benchmark::DoNotOptimize(display.GetMainParts());
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}

// Times the grid computation alone: the cut is extracted and added once before the loop, and the
// same display then recomputes its grid in each pass.
void BM_CutPlaneGridRelative001(benchmark::State& state)
{
    const DerivedBenchModel& model = DerivedBenchHexModel();
    XQCutPlaneParameters params = DerivedBenchPlane();
    // Set before the parameters are copied into the display and used for the cut, so the
    // extraction and ComputeGrid work from the same spacing.
    params.SetGridSpacing(0.01, true);
    XQDisplayCutPlane display;
    display.SetComputedParameters(params);
    display.AddFeatureExtractionResults(DerivedBenchCut(model, params));
    // Matches the extent of the block, whose 100 unit cells per side are not scaled here.
    const XQBox box(XQVector(0, 0, 0), XQVector(100, 100, 100));
    int points = 0;
    for (auto _ : state) {
        display.ComputeGrid(params, box);
        // No grid is reported as 0 points; otherwise the counter shows the size from the last
        // pass.
        points = display.GetGrid() ? display.GetGrid()->m_points.GetNumItems() : 0;
        benchmark::DoNotOptimize(display.GetGrid());
    }
    state.counters["points"] = points;
}

} // namespace

BENCHMARK(BM_DisplayedCutPlaneHexahedra)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplayedIsoSurfaceHexahedra)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CutPlaneGridRelative001)->Unit(benchmark::kMillisecond);
