/*
 * Times picking and contour line updates on one display part with about a million surface
 * triangles. A single model is built on the first call to PartBench and then shared by the three
 * benchmarks, before their timed loops start. It holds the same block in several forms: hexahedra,
 * the surface taken from them, a render part over that surface, and a nodal scalar with contour
 * settings and a legend. The two pick benchmarks fire the same ray and differ in one flag on the
 * shared frame set, which each sets before its loop.
 */
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQColorLegendHandler.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructDisplay/XQScalarSettings.h"

#include "LibCore/zrfRay.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfPrimitiveSetIndexedUInt.h"
#include "LibUnstructGrid/Base/XQRealRange.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Fem/XQPickResult.h"
#include "LibViewing/zrfPart.h"

#include <benchmark/benchmark.h>

namespace {

const int PART_BENCH_NX = 500;
const int PART_BENCH_NY = 500;
const int PART_BENCH_NZ = 4;

// Numbers the nodes with i running fastest and k slowest: a step in j is 501 numbers and a step in
// k is 501 * 501 = 251,001. Node (1, 1, 0) is therefore 502.
int PartBenchNode(int i, int j, int k)
{
    return i + (PART_BENCH_NX + 1) * (j + (PART_BENCH_NY + 1) * k);
}

// One display part showing the outer surface of 500 x 500 x 4 unit hexahedra (1,016,000 triangles), with a
// render part made from its render data and a node result x + y for contour lines.
struct PartBenchModel
{
    PartBenchModel()
    {
        zrf::ref<XQNodes> nodes = new XQNodes;
        // Nodes are appended, so a node's number is its place in these loops. Keeping k outermost
        // and i innermost is what makes it agree with PartBenchNode.
        for (int k = 0; k <= PART_BENCH_NZ; ++k) {
            for (int j = 0; j <= PART_BENCH_NY; ++j) {
                for (int i = 0; i <= PART_BENCH_NX; ++i) {
                    nodes->AddGrow(XQVector(i, j, k));
                }
            }
        }
        zrf::ref<XQDataFEMElements> elements = new XQDataFEMElements;
        elements->Reserve(PART_BENCH_NX * PART_BENCH_NY * PART_BENCH_NZ, 8 * PART_BENCH_NX * PART_BENCH_NY * PART_BENCH_NZ);
        for (int k = 0; k < PART_BENCH_NZ; ++k) {
            for (int j = 0; j < PART_BENCH_NY; ++j) {
                for (int i = 0; i < PART_BENCH_NX; ++i) {
                    // Corners 0 to 3 go round the lower face, and the loop below places 4 to 7 one
                    // node layer above them. The first element gets 0, 1, 502, 501 and then
                    // 251001, 251002, 251503, 251502.
                    int c[8] = {PartBenchNode(i, j, k), PartBenchNode(i + 1, j, k), PartBenchNode(i + 1, j + 1, k),
                                PartBenchNode(i, j + 1, k)};
                    for (int q = 0; q < 4; ++q) {
                        c[4 + q] = c[q] + (PART_BENCH_NX + 1) * (PART_BENCH_NY + 1);
                    }
                    elements->AddElement(XQFEM_HEXAHEDRONS, c, 8);
                }
            }
        }
        zrf::ref<XQDataFEMPart> dataPart = new XQDataFEMPart;
        dataPart->SetID(1);
        dataPart->SetNodes(nodes.p());
        dataPart->SetElements(elements.p());
        XQIFS ifs;
        elements->CreateIFS(&ifs, nullptr, 0, 0, true, true);

        frameSet = new XQFrameSet;
        frameSet->SetNumParts(1);
        XQPartAttributes& attributes = frameSet->GetPartAttributes(0)->GetPartAttributes();
        attributes.SetVisible(true);
        attributes.SetIntersectable(true);
        attributes.SetDisplacements(false);
        attributes.SetTransformations(false);
        attributes.SetDrawStyle(XQ_DRAWSTYLE_SURFACE);
        frameSet->SetNumFrames(1);
        frameSet->SetFrame(0, new XQFrame);
        part = new XQPart;
        part->SetID(XQPartInstanceID(-1, 0, 0, 1));
        frameSet->GetFrame(0)->AddPart(part);
        part->SetNodes(nodes.p());
        part->SetDataPart(dataPart.p());
        zrf::ref<zrf::Array<unsigned int>> sources = new zrf::Array<unsigned int>;
        part->SetFromIFS(ifs, sources.p());
        XQVizDataIFS* data = part->GetVizDataIFS();
        // The triangles index nodes directly, as the vertex array below has one entry per node in
        // node order. The highest valid index is thus the node count less one: 501 * 501 * 5 - 1 =
        // 1,255,004.
        data->setTriangleIndices(data->trianglesIndices(), static_cast<unsigned long>(nodes->GetNumNodes() - 1));

        zrf::ref<zrf::Array<zrf::Vec3f>> vertices = new zrf::Array<zrf::Vec3f>;
        vertices->resize(static_cast<size_t>(nodes->GetNumNodes()));
        for (int n = 0; n < nodes->GetNumNodes(); ++n) {
            const XQVector& p = nodes->GetNodeCoordinates(n);
            (*vertices)[static_cast<size_t>(n)] =
                zrf::Vec3f(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
        }
        zrf::ref<XQVizDataVertices> vertexData = new XQVizDataVertices;
        vertexData->setTrianglesVertexArray(vertices.p());
        part->SetVizDataVertices(vertexData.p());
        part->ComputeBoundingBox(true);

        zrf::ref<zrf::DrawableGeo> geo = new zrf::DrawableGeo;
        geo->setVertexArray(vertices.p());
        // Built from the same index and vertex arrays as the part's own data, so the render part
        // and the source triangles describe identical geometry.
        geo->addPrimitiveSet(new zrf::PrimitiveSetIndexedUInt(zrf::PT_TRIANGLES, data->trianglesIndices()));
        zrf::ref<zrf::Part> renderPart = new zrf::Part;
        renderPart->setDrawable(geo.p());
        part->GetVizPartBundle().addPart(renderPart.p(), XQVizPartBundle::TRIANGLES);

        // The contour lines, the scalar settings and the legend all carry this id; it has to stay
        // the same on the three for them to refer to one result.
        const XQResultID id(1, -1);
        zrf::ref<XQDataPartScalarResult> values = new XQDataPartScalarResult;
        XQRealArray array;
        // The loop below writes by index instead of appending, so the array needs its full length
        // from the start.
        array.Alloc(nodes->GetNumNodes(), -1, true);
        for (int n = 0; n < nodes->GetNumNodes(); ++n) {
            array[n] = nodes->GetNodeCoordinates(n).x + nodes->GetNodeCoordinates(n).y;
        }
        values->CopyResults(array);
        values->SetResultMapping(XQFEM_RESMAPPING_NODES);
        zrf::ref<XQPartContourLines> lines = new XQPartContourLines;
        lines->SetID(id);
        lines->SetDataScalarPart(values.p());
        part->SetContourLines(lines.p());
        zrf::ref<XQScalarSettings> settings = new XQScalarSettings;
        settings->SetResultID(id);
        settings->GetContourLines().SetNumLevels(10);
        frameSet->AddScalarSettings(settings.p());
        auto* legend = new XQColorLegend;
        legend->SetType(XQ_LEGEND_TYPE_RESULT);
        legend->SetTypeID(id);
        // x + y runs from 0 at i = j = 0 to 1000 at i = j = 500, so the range spans exactly the
        // values stored above.
        legend->SetRange(XQRealRange(0.0, PART_BENCH_NX + PART_BENCH_NY), false);
        frameSet->GetLegendHandler()->AddLegend(legend);
    }

    zrf::ref<XQFrameSet> frameSet;
    // Holds no reference of its own. The part is handed to the frame, so use this pointer only
    // while frameSet still holds that frame.
    XQPart* part = nullptr;
};

// Later calls return the same object, so whatever a benchmark changes on the model is still in
// place for the next one.
PartBenchModel& PartBench()
{
    static PartBenchModel model;
    return model;
}

// Points straight down from z = 10 and meets the top at z = 4 before the bottom at z = 0. Within
// its unit cell the hit lies at (0.3, 0.6), away from the edges and from both diagonals, so it
// falls inside one triangle and not on a shared border.
zrf::Ray PartBenchRay()
{
    zrf::Ray ray;
    ray.setOrigin(zrf::Vec3d(250.3, 250.6, 10.0));
    ray.setDirection(zrf::Vec3d(0.0, 0.0, -1.0));
    return ray;
}

void BM_PartPickNearestRenderPart(benchmark::State& state)
{
    PartBenchModel& model = PartBench();
    model.frameSet->SetOptimizeZrfParts(false);
    const zrf::Ray ray = PartBenchRay();
    XQPickResult result;
    for (auto _ : state) {
        benchmark::DoNotOptimize(model.part->Pick(ray, &result, false));
    }
    state.counters["triangles"] = static_cast<double>(model.part->GetVizDataIFS()->triangleCount());
}
BENCHMARK(BM_PartPickNearestRenderPart)->Unit(benchmark::kMillisecond);

void BM_PartPickNearestSourceTriangles(benchmark::State& state)
{
    PartBenchModel& model = PartBench();
    model.frameSet->SetOptimizeZrfParts(true);
    const zrf::Ray ray = PartBenchRay();
    XQPickResult result;
    for (auto _ : state) {
        benchmark::DoNotOptimize(model.part->Pick(ray, &result, false));
    }
    // Puts the shared model's flag back to the value the other pick benchmark uses.
    model.frameSet->SetOptimizeZrfParts(false);
}
BENCHMARK(BM_PartPickNearestSourceTriangles)->Unit(benchmark::kMillisecond);

void BM_PartUpdateContourLines10Levels(benchmark::State& state)
{
    PartBenchModel& model = PartBench();
    for (auto _ : state) {
        benchmark::DoNotOptimize(model.part->UpdateContourLines());
    }
    // Read after the loop, so it reports the lines left by the last update.
    state.counters["segments"] = model.part->GetContourLines()->GetNumNodeLines();
}
BENCHMARK(BM_PartUpdateContourLines10Levels)->Unit(benchmark::kMillisecond);

} // namespace
