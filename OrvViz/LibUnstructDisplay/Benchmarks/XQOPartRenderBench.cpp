// Render parts of a display part over the outer surface of 500 x 500 x 4 hexahedra (1,016,000 triangles).

#include "LibCore/zrfRef.h"
#include "LibRender/zrfDrawable.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQColorLegendHandler.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructDisplay/XQOZrfStraightMeshRuns.h"
#include "LibUnstructDisplay/XQOZrfTriangleVertexSplitter.h"
#include "LibUnstructDisplay/XQVectorSettings.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQRealRange.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// These give 501 * 501 * 5 = 1,255,005 nodes. RENDER_BENCH_NX is also the upper end of the legend
// range and the period of the per-element scalar, so changing it moves both.
const int RENDER_BENCH_NX = 500;
const int RENDER_BENCH_NY = 500;
const int RENDER_BENCH_NZ = 4;
// The legend, the part's scalar result and the generator's fringe setting all use this scalar id
// and must keep agreeing on it.
const XQResultID RENDER_BENCH_SCALAR(1, 0);
const XQResultID RENDER_BENCH_VECTOR(2, 0);

// With k slowest, each layer is one unbroken run of 251,001 numbers. The vector benchmark relies
// on this: all nodes from RenderBenchNode(0, 0, 4) = 1,004,004 upward belong to the top layer.
int RenderBenchNode(int i, int j, int k)
{
    return (k * (RENDER_BENCH_NY + 1) + j) * (RENDER_BENCH_NX + 1) + i;
}

// The block's nodes and its outer surface as quads (node indices, outward corner order).
struct RenderBenchSurface
{
    RenderBenchSurface()
    {
        nodes = new XQNodes;
        const int nodeCount = (RENDER_BENCH_NX + 1) * (RENDER_BENCH_NY + 1) * (RENDER_BENCH_NZ + 1);
        XQVector* coordinates = new XQVector[static_cast<size_t>(nodeCount)];
        // Layers are half a unit apart, so the top lies at z = 2 although k reaches 4.
        for (int k = 0; k <= RENDER_BENCH_NZ; ++k) {
            for (int j = 0; j <= RENDER_BENCH_NY; ++j) {
                for (int i = 0; i <= RENDER_BENCH_NX; ++i) coordinates[RenderBenchNode(i, j, k)] = XQVector(i, j, 0.5 * k);
            }
        }
        nodes->SetNodePtr(coordinates, nodeCount); // one allocation: growing node by node copies quadratically
        // Appends four corners to one flat list, so quad q occupies entries 4q to 4q + 3.
        auto quad = [this](int a, int b, int c, int d) { quads.insert(quads.end(), {a, b, c, d}); };
        for (int j = 0; j < RENDER_BENCH_NY; ++j) {
            for (int i = 0; i < RENDER_BENCH_NX; ++i) {
                // The bottom runs round the opposite way from the top: its first edge goes along y
                // and the next along x, which gives a normal of -z, while the top's x then y gives
                // +z.
                quad(RenderBenchNode(i, j, 0), RenderBenchNode(i, j + 1, 0), RenderBenchNode(i + 1, j + 1, 0), RenderBenchNode(i + 1, j, 0));
                const int k = RENDER_BENCH_NZ;
                quad(RenderBenchNode(i, j, k), RenderBenchNode(i + 1, j, k), RenderBenchNode(i + 1, j + 1, k), RenderBenchNode(i, j + 1, k));
            }
        }
        // The sides add 4 layers * 4 faces * 500 = 8,000 quads to the 500,000 of bottom and top,
        // 508,000 in all. Opposite faces again use opposite corner orders so that their normals
        // point away from the block.
        for (int k = 0; k < RENDER_BENCH_NZ; ++k) {
            for (int i = 0; i < RENDER_BENCH_NX; ++i) {
                quad(RenderBenchNode(i, 0, k), RenderBenchNode(i + 1, 0, k), RenderBenchNode(i + 1, 0, k + 1), RenderBenchNode(i, 0, k + 1));
                const int j = RENDER_BENCH_NY;
                quad(RenderBenchNode(i, j, k), RenderBenchNode(i, j, k + 1), RenderBenchNode(i + 1, j, k + 1), RenderBenchNode(i + 1, j, k));
            }
            for (int j = 0; j < RENDER_BENCH_NY; ++j) {
                quad(RenderBenchNode(0, j, k), RenderBenchNode(0, j, k + 1), RenderBenchNode(0, j + 1, k + 1), RenderBenchNode(0, j + 1, k));
                const int i = RENDER_BENCH_NX;
                quad(RenderBenchNode(i, j, k), RenderBenchNode(i, j + 1, k), RenderBenchNode(i, j + 1, k + 1), RenderBenchNode(i, j, k + 1));
            }
        }
        // Two triangles of three indices for each quad: 508,000 * 6 = 3,048,000 entries.
        triangles = new zrf::Array<unsigned int>(quads.size() / 4 * 6);
        for (size_t q = 0; q < quads.size() / 4; ++q) {
            const int* c = &quads[4 * q];
            // Cuts the quad along the diagonal from corner 0 to corner 2. Quad q becomes triangles
            // 2q and 2q + 1, and its fourth corner ends up only in the sixth place;
            // RenderBenchScene uses both facts to get back from triangles to quads.
            const int t[6] = {c[0], c[1], c[2], c[0], c[2], c[3]};
            for (int n = 0; n < 6; ++n) (*triangles)[6 * q + n] = static_cast<unsigned int>(t[n]);
        }
    }

    zrf::ref<XQNodes> nodes;
    std::vector<int> quads;
    zrf::ref<zrf::Array<unsigned int>> triangles;
};

// Builds the surface on the first call and keeps it until the program ends. Every scene has its
// own frame set and part but uses these same nodes, so the surface has to stay unchanged between
// benchmarks.
const RenderBenchSurface& RenderBenchModel()
{
    static const RenderBenchSurface surface;
    return surface;
}

// A frame set with one frame holding a display part of the surface: split render vertices, element mesh,
// surface quads as its elements, a per-node scalar s = x and its 5-level legend.
struct RenderBenchScene
{
    // Leaves the part without a scalar result and does not switch fringes on; a benchmark that
    // needs them calls SetScalar afterwards.
    RenderBenchScene()
    {
        const RenderBenchSurface& s = RenderBenchModel();
        frameSet = new XQFrameSet;
        zrf::OpenGLCapabilities caps;
        caps.configureDesktopOpenGLSupport(3, 3, true);
        frameSet->ConfigureRenderingCapabilities(caps);
        frameSet->SetNumParts(1);
        attributes = frameSet->GetPartAttributes(0);
        attributes->GetPartAttributes().SetVisible(true);
        attributes->GetPartAttributes().SetDrawStyle(XQ_DRAWSTYLE_SURFACE);
        attributes->GetPartAttributes().SetMesh(true);
        attributes->GetPartAttributes().SetDisplacements(false);
        attributes->GetPartAttributes().SetTransformations(false);
        frameSet->SetNumFrames(1);
        frameSet->SetFrame(0, new XQFrame);
        frameSet->GetFrame(0)->SetNumParts(1);

        part = new XQPart;
        part->SetID(XQPartInstanceID(-1, 0, 0, 1));
        part->SetNodes(s.nodes.p());
        zrf::ref<XQDataFEMElements> elements = new XQDataFEMElements(false, false, false, 0);
        elements->SetSingleElementType(XQFEM_QUADS);
        const int numQuads = static_cast<int>(s.quads.size() / 4);
        elements->Reserve(numQuads, static_cast<int>(s.quads.size()));
        // Element q is quad q of the surface, the numbering that the triangle to element table
        // below depends on.
        for (int q = 0; q < numQuads; ++q) elements->AddElement(XQFEM_QUADS, &s.quads[static_cast<size_t>(4 * q)], 4);
        zrf::ref<XQDataFEMPart> dataPart = new XQDataFEMPart;
        dataPart->SetID(1);
        dataPart->SetElements(elements.p());
        dataPart->SetNodes(s.nodes.p());
        part->SetDataPart(dataPart.p());

        // The angle is 60 degrees in radians, about 1.047. BM_PartTriangleVertexSplitter passes
        // the same arguments, so it times the work done here during set-up.
        XQZrfTriangleVertexSplitter splitter(60.0 * 3.14159265358979323846 / 180.0, *s.triangles, s.nodes.p(), nullptr);
        zrf::ref<XQVizDataIFS> ifs = new XQVizDataIFS;
        zrf::ref<zrf::Array<unsigned int>> triangles = splitter.triangleIndices();
        const zrf::ref<zrf::Array<zrf::Vec3f>> vertices = splitter.vertexArray();
        // The indices now refer to the splitter's own vertices and no longer to nodes, so the
        // limit comes from the vertex array and not from the node count.
        ifs->setTriangleIndices(triangles.p(), vertices->size() - 1);
        // Leads from a render vertex back to its node, which per-node values need once triangle
        // corners stop being node numbers.
        ifs->trianglesSourceNodeIndices = splitter.perVertexOriginalIndices();
        ifs->trianglesSourceElementIndices = new zrf::Array<unsigned int>(triangles->size() / 3);
        // Both halves of a quad map to one element: triangles 6 and 7 give element 3. This needs
        // the splitter's triangles to be in the same order as the ones passed in.
        for (size_t t = 0; t < triangles->size() / 3; ++t) (*ifs->trianglesSourceElementIndices)[t] = static_cast<unsigned int>(t / 2);
        // Four edges of two indices make 8 entries per quad, 4,064,000 in all. Each quad writes
        // its own edges, so an edge between two quads is listed twice.
        zrf::ref<zrf::Array<unsigned int>> mesh = new zrf::Array<unsigned int>(triangles->size() / 6 * 8);
        for (size_t q = 0; q < triangles->size() / 6; ++q) {
            const unsigned int* t = triangles->ptr() + 6 * q;
            // The six indices are corners 0, 1, 2, 0, 2, 3, so places 3 and 4 are repeats and
            // place 5 holds the last corner. The loop then writes edges 0-1, 1-2, 2-3 and, through
            // the modulo, 3-0.
            const unsigned int c[4] = {t[0], t[1], t[2], t[5]};
            for (unsigned int k = 0; k < 4; ++k) {
                (*mesh)[8 * q + 2 * k] = c[k];
                (*mesh)[8 * q + 2 * k + 1] = c[(k + 1) % 4];
            }
        }
        ifs->setElementMeshIndices(mesh.p());
        zrf::ref<XQVizDataVertices> data = new XQVizDataVertices;
        data->setTrianglesVertexArray(vertices.p());
        data->trianglesNormalArray = splitter.vertexNormals();
        part->SetVizDataIFS(ifs.p());
        part->SetVizDataVertices(data.p());
        frameSet->GetFrame(0)->SetPart(0, part);

        legend = frameSet->CreateColorLegend();
        legend->SetType(XQ_LEGEND_TYPE_RESULT);
        legend->SetTypeID(RENDER_BENCH_SCALAR);
        legend->SetMode(XQ_LEGEND_LEVELS);
        legend->SetNumLevels(5, true);
        // Covers both kinds of value that SetScalar writes: x from 0 to 500 on nodes and 0 to 499
        // on elements. Generate is called once the mode, level count and range are set.
        legend->SetRange(XQRealRange(0, RENDER_BENCH_NX), true);
        legend->Generate();
        frameSet->GetLegendHandler()->AddLegend(legend);
    }

    // Gives the part a new scalar result and turns fringes on for it. Node mapping stores one
    // value per node; any other mapping takes the second branch and stores one per element, so a
    // mapping that needs a different count would not fit here.
    void SetScalar(XQFEMResultMappingType mapping)
    {
        XQRealArray values;
        if (mapping == XQFEM_RESMAPPING_NODES) {
            values.Alloc(part->GetNodes()->GetNumNodes());
            for (int n = 0; n < part->GetNodes()->GetNumNodes(); ++n) values.Add(part->GetNodes()->GetNodeCoordinates(n).x);
        } else {
            values.Alloc(part->GetNumElements());
            // Repeats 0 to 499 by element number and does not follow x: quads were added bottom
            // and top in turn, so elements 0 and 1 share i = 0 but get the values 0 and 1.
            for (int e = 0; e < part->GetNumElements(); ++e) values.Add(e % RENDER_BENCH_NX);
        }
        zrf::ref<XQDataPartScalarResult> data = new XQDataPartScalarResult;
        data->CopyResults(values);
        data->SetResultMapping(mapping);
        zrf::ref<XQPartScalarResult> result = new XQPartScalarResult;
        result->SetID(RENDER_BENCH_SCALAR);
        result->SetDataScalarPart(data.p());
        part->SetScalarResult(result.p());
        frameSet->GetGenerator()->SetFringeResultID(RENDER_BENCH_SCALAR);
        attributes->GetScalarAttributes().SetFringes(true);
    }

    zrf::ref<XQFrameSet> frameSet;
    // This and the two pointers below hold no references; they are meant for use only while
    // frameSet keeps the objects.
    XQFrameSetPartAttributes* attributes = nullptr;
    XQPart* part = nullptr;
    XQColorLegend* legend = nullptr;
};

// Each round constructs a new splitter from the same triangles, so no round starts from an earlier
// one's result. The surface is fetched before the loop and its building is not timed.
void BM_PartTriangleVertexSplitter(benchmark::State& state)
{
    const RenderBenchSurface& s = RenderBenchModel();
    for (auto _ : state) {
        XQZrfTriangleVertexSplitter splitter(60.0 * 3.14159265358979323846 / 180.0, *s.triangles, s.nodes.p(), nullptr);
        benchmark::DoNotOptimize(splitter.triangleIndices().p());
        benchmark::DoNotOptimize(splitter.vertexNormals().p());
    }
    state.counters["triangles"] = static_cast<double>(s.triangles->size() / 3);
}
BENCHMARK(BM_PartTriangleVertexSplitter)->Unit(benchmark::kMillisecond);

void BM_PartFringeCoordinates(benchmark::State& state)
{
    RenderBenchScene scene;
    // The benchmark argument carries the mapping as an integer. SetScalar must get the same
    // mapping as the call in the loop, as it decides whether the values are counted by node or by
    // element.
    const XQFEMResultMappingType mapping = static_cast<XQFEMResultMappingType>(state.range(0));
    scene.SetScalar(mapping);
    const XQVizDataIFS* ifs = scene.part->GetVizDataIFS();
    // The number of split render vertices, which is the length of the vertex array the triangle
    // indices refer to, and not the number of nodes.
    const size_t count = scene.part->GetVizDataVertices()->trianglesVertexArray()->size();
    for (auto _ : state) {
        const zrf::ref<zrf::Array<zrf::Vec2f>> coords = scene.part->CreateResultVertexTextureCoordinates(
            scene.frameSet.p(), mapping, count, scene.legend, scene.part->GetScalarResult(), ifs->trianglesIndices(), 3,
            ifs->trianglesSourceNodeIndices.p(), ifs->trianglesSourceElementIndices.p(), nullptr);
        benchmark::DoNotOptimize(coords.p());
    }
}
BENCHMARK(BM_PartFringeCoordinates)->Arg(XQFEM_RESMAPPING_NODES)->Arg(XQFEM_RESMAPPING_ELEMENT)->Unit(benchmark::kMillisecond);

void BM_PartUpdateZrfPartsFringesAndMesh(benchmark::State& state)
{
    RenderBenchScene scene;
    // Switches fringes on before the loop; the mesh was already switched on by the scene's
    // constructor.
    scene.SetScalar(XQFEM_RESMAPPING_NODES);
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.part->UpdateZrfParts(scene.frameSet.p(), scene.attributes, nullptr, 0));
    }
}
BENCHMARK(BM_PartUpdateZrfPartsFringesAndMesh)->Unit(benchmark::kMillisecond);

// Joining the element mesh of the surface (each quad's four edges) into straight runs, beside copying its index
// array with memcpy.
void BM_PartStraightMeshRuns(benchmark::State& state)
{
    RenderBenchScene scene;
    const XQVizDataIFS* ifs = scene.part->GetVizDataIFS();
    const zrf::Array<unsigned int>& mesh = *ifs->elementMeshIndices();
    const zrf::Array<zrf::Vec3f>& vertices = *scene.part->GetVizDataVertices()->trianglesVertexArray();
    size_t segments = 0;
    for (auto _ : state) {
        zrf::ref<zrf::Array<unsigned int>> runs = XQZrfStraightMeshRuns::Join(mesh, vertices, ifs->trianglesSourceNodeIndices.p());
        // When Join returns null there are no runs to count, so the mesh's own edge count is
        // reported. Otherwise two indices make one segment. The value of the last round is the one
        // that reaches the counter.
        segments = runs.notNull() ? runs->size() / 2 : mesh.size() / 2;
        benchmark::DoNotOptimize(runs.p());
    }
    state.counters["edges"] = static_cast<double>(mesh.size() / 2);
    state.counters["segments"] = static_cast<double>(segments);
}
BENCHMARK(BM_PartStraightMeshRuns)->Unit(benchmark::kMillisecond);

void BM_PartStraightMeshRunsBaselineMemcpy(benchmark::State& state)
{
    RenderBenchScene scene;
    const zrf::Array<unsigned int>& mesh = *scene.part->GetVizDataIFS()->elementMeshIndices();
    // Allocated before the loop so that only the copy is timed: 4,064,000 indices, about 16 MB
    // with 4-byte integers.
    std::vector<unsigned int> copy(mesh.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), mesh.ptr(), mesh.size() * sizeof(unsigned int));
        benchmark::DoNotOptimize(copy.data());
        // Makes the compiler treat the copied bytes as read; otherwise it could drop copies that
        // the next round overwrites.
        benchmark::ClobberMemory();
    }
    state.counters["edges"] = static_cast<double>(mesh.size() / 2);
}
BENCHMARK(BM_PartStraightMeshRunsBaselineMemcpy)->Unit(benchmark::kMillisecond);

void BM_PartVectorDrawableTopNodes(benchmark::State& state)
{
    RenderBenchScene scene;
    // The top layer's nodes carry vectors; the others are undefined and skipped.
    const int numNodes = scene.part->GetNodes()->GetNumNodes();
    const int firstTop = RenderBenchNode(0, 0, RENDER_BENCH_NZ);
    XQVectorArray vectors;
    for (int n = 0; n < numNodes; ++n) {
        // Entries are appended in node order, so entry n belongs to node n. Only the x component
        // carries the undefined mark.
        vectors.AddGrow(n >= firstTop ? XQVector(1, 0.5, 0) : XQVector(XQ_UNDEFINED_REAL, 0, 0));
    }
    zrf::ref<XQDataPartVectorResult> data = new XQDataPartVectorResult;
    data->CopyVectors(vectors);
    data->SetResultMapping(XQFEM_RESMAPPING_NODES);
    zrf::ref<XQPartVectorResult> result = new XQPartVectorResult;
    result->SetID(RENDER_BENCH_VECTOR);
    result->SetDataVectorPart(data.p());
    zrf::ref<XQVectorSettings> settings = new XQVectorSettings;
    settings->SetResultID(RENDER_BENCH_VECTOR);
    size_t drawn = 0;
    for (auto _ : state) {
        const zrf::ref<zrf::Drawable> drawable = scene.part->CreateVectorDrawable(*result, *settings, nullptr, nullptr, 0);
        // Records only whether the last round gave a drawable. The vectors counter comes from the
        // node numbering instead: 1,255,005 - 1,004,004 = 251,001.
        drawn = drawable.notNull() ? 1 : 0;
        benchmark::DoNotOptimize(drawable.p());
    }
    state.counters["vectors"] = static_cast<double>(numNodes - firstTop);
    benchmark::DoNotOptimize(drawn);
}
BENCHMARK(BM_PartVectorDrawableTopNodes)->Unit(benchmark::kMillisecond);

} // namespace
