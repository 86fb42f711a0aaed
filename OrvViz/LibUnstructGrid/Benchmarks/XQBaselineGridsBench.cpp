// The workload of the side-by-side comparison with the peer library (scripts/bench-extract.sh): on the nodes
// (i/n, j/n, k/n), stored as floats and numbered with i fastest, the grid H of n^3 hexahedra and the grid T of
// 5 n^3 tetrahedra (every cell split into four corner tetrahedra and a central one, the central one on the
// corners whose global index sum is even, so that neighbouring cells split their common face alike), and the
// point field f = sin(2 pi x) cos(2 pi y) + z. HP and TP are H and T with nodes and elements in a scattered
// order, as a mesher numbers them: each list is sorted by a hash of the position (seed 1 for the nodes, 2 for
// the elements), the connectivity renumbered and f moved with its node. The benchmark argument picks the grid:
// 0 = H, 1 = T, 2 = HP, 3 = TP. The operations are the ones a viewer runs first on a model:
//   Surface  the element neighbours and the outer-surface triangles
//   Cut      the cut by the plane x + y + z = 1.5 with f mapped (merged vertices)
//   Iso      the isosurface f = 0.5 with f mapped (merged vertices)
//   Load     open, geometry and f of state 1 from a block file that the project's writer wrote
//   Copy     one copy of the connectivity's bytes into fresh memory: the floor under the outer surface
// Every run starts with the freed heap returned to the system. Counters: the median, fastest and slowest run
// in ms, the median processor time of a run in ms, and for the comparison of the outputs the triangles, the distinct points the triangles use and the
// area. n is 100 unless ORV_BENCH_GRID_N says otherwise.

#include "LibCore/zrfLogManager.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQHugePageBuffers.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Benchmarks/XQHexModelBenchSupport.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructGrid/Derived/XQFEMPartExtractor.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Derived/XQIsoSurfaceParameters.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQDataFEMSurfaceExtractor.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/Xqf/XQFElementBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqGeometryBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqGeometryStep.h"
#include "LibUnstructGrid/Xqf/XQFNodeBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace
{

constexpr int RUNS = 5;
constexpr int BASELINE_SCALAR_ID = 1;

int GridSize()
{
    char const* value = std::getenv("ORV_BENCH_GRID_N");
    const int n = value ? std::atoi(value) : 100;
    return n > 0 ? n : 100;
}

// Node positions, f, and the connectivity of both grids (0-based node indices).
struct Grids
{
    int n = 0;
    std::vector<XQVector> positions;
    std::vector<float> f;
    std::vector<int> hexahedra;
    std::vector<int> tetrahedra;
};

enum GridIndex
{
    GRID_H = 0,
    GRID_T = 1,
    GRID_HP = 2,
    GRID_TP = 3,
    NUM_GRIDS = 4
};

bool IsTetrahedral(int grid)
{
    return grid == GRID_T || grid == GRID_TP;
}

bool IsPermuted(int grid)
{
    return grid == GRID_HP || grid == GRID_TP;
}

char const* GridName(int grid)
{
    static char const* const names[NUM_GRIDS] = {"h", "t", "hp", "tp"};
    return names[grid];
}

// The elements of connects (perElement nodes each) in the scattered element order, with the nodes renumbered
// through newIndex.
std::vector<int> ScatteredElements(std::vector<int> const& connects, int perElement, std::vector<int> const& newIndex)
{
    const size_t count = connects.size() / size_t(perElement);
    const std::vector<int> order = XqfTestFiles::ScatteredOrder(count, 2);
    std::vector<int> scattered(connects.size());
    for (size_t q = 0; q < count; ++q)
    {
        int const* from = connects.data() + size_t(order[q]) * size_t(perElement);
        for (int k = 0; k < perElement; ++k)
            scattered[q * size_t(perElement) + size_t(k)] = newIndex[static_cast<size_t>(from[k])];
    }
    return scattered;
}

Grids const& BaselineGrids(bool permuted);

Grids const& PermutedGrids()
{
    static Grids const grids = [] {
        Grids const& g = BaselineGrids(false);
        Grids p;
        p.n = g.n;
        const std::vector<int> order = XqfTestFiles::ScatteredOrder(g.positions.size(), 1);
        std::vector<int> newIndex(order.size());
        p.positions.resize(order.size());
        p.f.resize(order.size());
        for (size_t q = 0; q < order.size(); ++q)
        {
            const size_t old = static_cast<size_t>(order[q]);
            newIndex[old] = static_cast<int>(q);
            p.positions[q] = g.positions[old];
            p.f[q] = g.f[old];
        }
        p.hexahedra = ScatteredElements(g.hexahedra, 8, newIndex);
        p.tetrahedra = ScatteredElements(g.tetrahedra, 4, newIndex);
        return p;
    }();
    return grids;
}

Grids const& BaselineGrids(bool permuted)
{
    if (permuted)
        return PermutedGrids();
    static Grids const grids = [] {
        Grids g;
        g.n = GridSize();
        const int n = g.n;
        const int m = n + 1;
        const size_t numNodes = size_t(m) * m * m;
        g.positions.resize(numNodes);
        g.f.resize(numNodes);
        const double twoPi = 2.0 * 3.141592653589793;
        for (int k = 0; k <= n; ++k)
            for (int j = 0; j <= n; ++j)
                for (int i = 0; i <= n; ++i)
                {
                    const float x = static_cast<float>(i / double(n));
                    const float y = static_cast<float>(j / double(n));
                    const float z = static_cast<float>(k / double(n));
                    const size_t id = size_t(i) + size_t(m) * (size_t(j) + size_t(m) * size_t(k));
                    g.positions[id] = XQVector(x, y, z);
                    g.f[id] = static_cast<float>(std::sin(twoPi * x) * std::cos(twoPi * y) + z);
                }
        // Tetrahedra of a cell by local hexahedron corner, for cells of even and of odd index sum.
        static const int evenCell[5][4] = {{1, 2, 0, 5}, {3, 0, 2, 7}, {4, 5, 0, 7}, {6, 2, 5, 7}, {0, 5, 2, 7}};
        static const int oddCell[5][4] = {{0, 1, 3, 4}, {2, 3, 1, 6}, {5, 1, 4, 6}, {7, 4, 3, 6}, {1, 3, 4, 6}};
        g.hexahedra.reserve(size_t(8) * n * n * n);
        g.tetrahedra.reserve(size_t(20) * n * n * n);
        for (int ck = 0; ck < n; ++ck)
            for (int cj = 0; cj < n; ++cj)
                for (int ci = 0; ci < n; ++ci)
                {
                    const int b = ci + m * (cj + m * ck);
                    const int h[8] = {b, b + 1, b + 1 + m, b + m, b + m * m, b + 1 + m * m, b + 1 + m + m * m, b + m + m * m};
                    g.hexahedra.insert(g.hexahedra.end(), h, h + 8);
                    const int(*tets)[4] = (ci + cj + ck) % 2 == 0 ? evenCell : oddCell;
                    for (int t = 0; t < 5; ++t)
                        for (int q = 0; q < 4; ++q)
                            g.tetrahedra.push_back(h[tets[t][q]]);
                }
        return g;
    }();
    return grids;
}

struct Model
{
    zrf::ref<XQDataFEMPart> part;
    XQRealArray f;
};

zrf::ref<XQDataFEMPart> MakePart(Grids const& g, bool tetrahedra)
{
    auto* coordinates = new XQVectorArray;
    const int numNodes = static_cast<int>(g.positions.size());
    coordinates->Alloc(numNodes, -1, true);
    std::copy(g.positions.begin(), g.positions.end(), coordinates->GetData());
    zrf::ref<XQNodes> nodes = new XQNodes(coordinates, nullptr, nullptr);
    nodes->ComputeBoundingBox();

    std::vector<int> const& connects = tetrahedra ? g.tetrahedra : g.hexahedra;
    const int perElement = tetrahedra ? 4 : 8;
    const int count = static_cast<int>(connects.size()) / perElement;
    zrf::ref<XQDataFEMElements> elements = new XQDataFEMElements;
    elements->Allocate(count, static_cast<int>(connects.size()), false, false, false, 0, true);
    elements->SetSingleElementType(tetrahedra ? XQFEM_TETRAHEDRONS : XQFEM_HEXAHEDRONS);
    std::copy(connects.begin(), connects.end(), elements->GetElementNodeArray().GetData());
    int* starts = elements->GetElementStartArray().GetData();
    for (int e = 0; e < count; ++e)
        starts[e] = perElement * e;
    elements->SetNumElements(count);

    zrf::ref<XQDataFEMPart> part = new XQDataFEMPart;
    part->SetID(1);
    part->SetNodes(nodes.p());
    part->SetElements(elements.p());
    return part;
}

Model const& GridModel(int grid)
{
    static std::unique_ptr<Model> models[NUM_GRIDS];
    std::unique_ptr<Model>& model = models[grid];
    if (!model)
    {
        Grids const& g = BaselineGrids(IsPermuted(grid));
        model.reset(new Model);
        model->part = MakePart(g, IsTetrahedral(grid));
        model->f.Alloc(static_cast<int>(g.f.size()), -1, true);
        std::copy(g.f.begin(), g.f.end(), model->f.GetData());
    }
    return *model;
}

// The triangles, the distinct points they use and their area.
struct Output
{
    size_t triangles = 0;
    size_t points = 0;
    double area = 0.0;
};

template <class Position>
Output Measure(unsigned int const* corners, size_t numCorners, Position&& position)
{
    Output out;
    out.triangles = numCorners / 3;
    std::unordered_set<unsigned int> used(corners, corners + numCorners);
    out.points = used.size();
    for (size_t t = 0; t + 2 < numCorners; t += 3)
    {
        const XQVector a = position(corners[t]);
        const XQVector b = position(corners[t + 1]);
        const XQVector c = position(corners[t + 2]);
        const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
        const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
        const double cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
        out.area += 0.5 * std::sqrt(cx * cx + cy * cy + cz * cz);
    }
    return out;
}

Output MeasureResult(XQFeatureExtractionResult const* result)
{
    if (!result || result->m_triangles.isNull() || result->m_vertices.isNull())
        return Output();
    zrf::Array<zrf::Vec3f> const& vertices = *result->m_vertices;
    return Measure(result->m_triangles->ptr(), result->m_triangles->size(), [&](unsigned int v) {
        zrf::Vec3f const& p = vertices[v];
        return XQVector(p.x(), p.y(), p.z());
    });
}

// Runs `run` once as a warm-up and then RUNS times, each after returning the freed heap to the system; the
// output of the warm-up is measured.
void TimeRuns(benchmark::State& state, std::function<Output(bool measure)> const& run)
{
    Output out = run(true);
    std::vector<double> ms;
    std::vector<double> cpuMs;
    for (auto _ : state)
    {
        XQReturnFreedMemory();
        const std::clock_t cpuStart = std::clock();
        const auto start = std::chrono::steady_clock::now();
        run(false);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpuMs.push_back(1000.0 * double(std::clock() - cpuStart) / CLOCKS_PER_SEC);
        state.SetIterationTime(seconds);
        ms.push_back(1000.0 * seconds);
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpuMs.begin(), cpuMs.end());
    state.counters["CpuMedianMs"] = cpuMs.empty() ? 0.0 : cpuMs[cpuMs.size() / 2];
    state.counters["MedianMs"] = ms.empty() ? 0.0 : ms[ms.size() / 2];
    state.counters["MinMs"] = ms.empty() ? 0.0 : ms.front();
    state.counters["MaxMs"] = ms.empty() ? 0.0 : ms.back();
    state.counters["triangles"] = static_cast<double>(out.triangles);
    state.counters["points"] = static_cast<double>(out.points);
    state.counters["area"] = out.area;
}

// The grid of a benchmark's argument, or -1 after reporting a bad argument.
int GridArgument(benchmark::State& state)
{
    const int64_t grid = state.range(0);
    if (grid < 0 || grid >= NUM_GRIDS)
    {
        state.SkipWithError("unknown grid");
        return -1;
    }
    return static_cast<int>(grid);
}

void BM_BaselineSurface(benchmark::State& state)
{
    const int grid = GridArgument(state);
    if (grid < 0)
        return;
    Model const& model = GridModel(grid);
    XQDataFEMElements* elements = model.part->GetElements();
    XQVectorArray const& positions = *model.part->GetNodes()->GetNodeArray();
    TimeRuns(state, [&](bool measure) {
        elements->DeleteNeighbourInformation();
        elements->ComputeNeighbourInformation();
        XQDataFEMSurfaceExtractor extractor(*elements);
        zrf::ref<zrf::Array<unsigned int>> sourceElements = new zrf::Array<unsigned int>;
        zrf::ref<zrf::Array<unsigned int>> indices = extractor.generateTriangles(sourceElements.p(), nullptr, nullptr);
        benchmark::DoNotOptimize(indices->ptr());
        if (!measure)
            return Output();
        return Measure(indices->ptr(), indices->size(), [&](unsigned int v) { return positions[static_cast<int>(v)]; });
    });
}

void BM_BaselineCut(benchmark::State& state)
{
    const int grid = GridArgument(state);
    if (grid < 0)
        return;
    Model const& model = GridModel(grid);
    XQCutPlaneParameters params;
    params.SetPos(XQVector(0.5, 0.5, 0.5));
    params.SetNormal(XQVector(1.0, 1.0, 1.0));
    TimeRuns(state, [&](bool measure) {
        XQFEMPartExtractor extractor(*model.part);
        std::unique_ptr<XQFeatureExtractionResult> result(
            extractor.ComputeCutPlane(params, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_NODES, *model.part->GetNodes(),
                                      nullptr, &model.f, nullptr, XQFEM_RESMAPPING_NODES, nullptr));
        benchmark::DoNotOptimize(result.get());
        return measure ? MeasureResult(result.get()) : Output();
    });
}

void BM_BaselineIso(benchmark::State& state)
{
    const int grid = GridArgument(state);
    if (grid < 0)
        return;
    Model const& model = GridModel(grid);
    XQIsoSurfaceParameters params;
    params.SetIsoScalarValue(0.5);
    params.SetIsoScalarID(XQResultID(1, -1));
    params.SetMapScalarID(XQResultID(1, -1));
    TimeRuns(state, [&](bool measure) {
        XQFEMPartExtractor extractor(*model.part);
        std::unique_ptr<XQFeatureExtractionResult> result(extractor.ComputeIsoSurface(
            params, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_NODES, *model.part->GetNodes(),
            &model.f, nullptr, &model.f, nullptr, XQFEM_RESMAPPING_NODES, nullptr));
        benchmark::DoNotOptimize(result.get());
        return measure ? MeasureResult(result.get()) : Output();
    });
}

// The floor under the outer surface: one copy of the connectivity's bytes into fresh memory.
void BM_BaselineCopy(benchmark::State& state)
{
    const int grid = GridArgument(state);
    if (grid < 0)
        return;
    XQDataFEMElements const* elements = GridModel(grid).part->GetElements();
    const size_t bytes = sizeof(int) * static_cast<size_t>(elements->GetNumElementNodes(-1));
    TimeRuns(state, [&](bool) {
        std::unique_ptr<char[]> copy(new char[bytes]);
        std::memcpy(copy.get(), elements->GetElementNodeArray().GetData(), bytes);
        benchmark::DoNotOptimize(copy.get());
        return Output();
    });
    state.counters["bytes"] = static_cast<double>(bytes);
}

// The block file of one grid with f as the per-node scalar of state 1, written on first use and removed at
// exit.
struct BaselineGridFile
{
    std::string m_path;
    explicit BaselineGridFile(int grid)
    {
        zrf::LogManager::instance()->setLevelRecursive("orv.zrf.unstruct", 1);
        m_path = XqfTestFiles::TempPath(std::string("baseline-grid-") + GridName(grid));
        const bool tetrahedra = IsTetrahedral(grid);
        Grids const& g = BaselineGrids(IsPermuted(grid));
        const bool written = XqfTestFiles::WriteFile(m_path, XqfTestFiles::BINARY, false, [&](XQFParser& parser) {
            const int numNodes = static_cast<int>(g.positions.size());
            auto* nodes = new XQFNodeBlock(&parser, 1);
            nodes->Allocate(numNodes, true);
            for (int i = 0; i < numNodes; ++i)
                nodes->AddNode(g.positions[static_cast<size_t>(i)], i + 1);
            std::vector<int> connects = tetrahedra ? g.tetrahedra : g.hexahedra;
            for (int& node : connects)
                ++node;
            auto* elements = new XQFElementBlock(&parser, 1);
            elements->SetNodeBlockID(1);
            elements->SetElementNodeIDMapping(zrf::TS_TRUE);
            elements->SetPartID(1);
            const int perElement = tetrahedra ? 4 : 8;
            bool ok = elements->AddElements(tetrahedra ? XQFEM_TETRAHEDRONS : XQFEM_HEXAHEDRONS, connects.data(),
                                            static_cast<int>(connects.size()) / perElement, nullptr, -1, -1);
            std::vector<int>().swap(connects);
            ok = XqfTestFiles::AddModelBlocks(parser, nodes, elements) && ok;
            return XqfTestFiles::AddNodeScalarOfState1(parser, g.f.data(), numNodes, BASELINE_SCALAR_ID, L"Time 1") && ok;
        });
        if (!written)
        {
            std::remove(m_path.c_str());
            m_path.clear();
        }
    }
    ~BaselineGridFile()
    {
        if (!m_path.empty())
            std::remove(m_path.c_str());
    }
};

void BM_BaselineLoad(benchmark::State& state)
{
    const int grid = GridArgument(state);
    if (grid < 0)
        return;
    static std::unique_ptr<BaselineGridFile> files[NUM_GRIDS];
    std::unique_ptr<BaselineGridFile>& file = files[grid];
    if (!file)
        file.reset(new BaselineGridFile(grid));
    if (file->m_path.empty())
    {
        state.SkipWithError("fixture not written");
        return;
    }
    std::string const path = file->m_path;
    XQHexModelBench::StateSpec const spec(BASELINE_SCALAR_ID);
    bool failed = false;
    TimeRuns(state, [&](bool) {
        zrf::ref<XQDatabase> database(new XQDatabase(new XQHexModelBench::Reader()));
        database->SetFilename(XQString(path.c_str()));
        XQError error;
        failed = failed || !database->Open(nullptr, &error) || !database->AddState(1, spec, false, nullptr, &error);
        benchmark::DoNotOptimize(database->GetNumStates());
        return Output();
    });
    if (failed)
        state.SkipWithError("load failed");
}

} // namespace

BENCHMARK(BM_BaselineLoad)->DenseRange(0, 3)->Iterations(RUNS)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineCopy)->DenseRange(0, 3)->Iterations(RUNS)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineSurface)->DenseRange(0, 3)->Iterations(RUNS)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineCut)->DenseRange(0, 3)->Iterations(RUNS)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineIso)->DenseRange(0, 3)->Iterations(RUNS)->UseManualTime()->Unit(benchmark::kMillisecond);
