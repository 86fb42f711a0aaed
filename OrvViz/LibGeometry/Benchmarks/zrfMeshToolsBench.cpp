// Mesh tools on a 1,000,000-triangle surface: a 500 x 1000 grid of quads, each split in two.

#include "LibCore/zrfArray.h"
#include "LibGeometry/zrfMeshEdgeExtractor.h"
#include "LibGeometry/zrfOutlineEdgeExtractor.h"
#include "LibGeometry/zrfTriangleMeshEdgeExtractor.h"
#include "LibGeometry/zrfTriangleVertexSplitter.h"
#include "LibGeometry/zrfVertexCompactor.h"
#include "LibGeometry/zrfVertexWelder.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Points sit on both borders, so 500 x 1000 cells need 501 x 1001 = 501,501 points, while the
// triangles number 2*500*1000 = 1,000,000.
const unsigned int CELLS_U = 500;
const unsigned int CELLS_V = 1000;
const unsigned int NUM_TRIANGLES = 2*CELLS_U*CELLS_V;
const float SPACING = 0.01f;

// The indexed grid: shared vertices on a wavy surface, two triangles per quad, one key per quad.
struct GridMesh
{
    // Stores the points row by row, so point (i, j) has index j*501 + i. The triangle indices are
    // computed from that layout, so the two loops have to agree on it.
    GridMesh()
    {
        const unsigned int pointsU = CELLS_U + 1;
        const unsigned int pointsV = CELLS_V + 1;
        vertices = new zrf::Array<zrf::Vec3f>(size_t(pointsU)*pointsV);
        for (unsigned int j = 0; j < pointsV; ++j) {
            for (unsigned int i = 0; i < pointsU; ++i) {
                const float x = i*SPACING;
                const float y = j*SPACING;
                (*vertices)[size_t(j)*pointsU + i] = zrf::Vec3f(x, y, 0.2f*std::sin(x*7.0f)*std::cos(y*3.0f));
            }
        }
        triangles = new zrf::Array<unsigned int>(3*size_t(NUM_TRIANGLES));
        // Holds one entry per triangle: both halves of a quad get the same key, which lets the
        // keyed edge extractor drop the diagonal between them.
        quadKeys = new zrf::Array<unsigned int>(size_t(NUM_TRIANGLES));
        size_t t = 0;
        for (unsigned int j = 0; j < CELLS_V; ++j) {
            for (unsigned int i = 0; i < CELLS_U; ++i) {
                // The corners run round the quad and both triangles use the diagonal a-c. For the
                // first quad a = 0, b = 1, c = 502 and d = 501, giving (0, 1, 502) and (0, 502,
                // 501).
                const unsigned int a = j*pointsU + i;
                const unsigned int b = a + 1;
                const unsigned int c = b + pointsU;
                const unsigned int d = a + pointsU;
                const unsigned int corners[6] = {a, b, c, a, c, d};
                for (unsigned int k : corners) (*triangles)[t++] = k;
                (*quadKeys)[2*(size_t(j)*CELLS_U + i)] = j*CELLS_U + i;
                (*quadKeys)[2*(size_t(j)*CELLS_U + i) + 1] = j*CELLS_U + i;
            }
        }
    }

    zrf::ref<zrf::Array<zrf::Vec3f>> vertices;
    zrf::ref<zrf::Array<unsigned int>> triangles;
    zrf::ref<zrf::Array<unsigned int>> quadKeys;
};

// Builds the mesh on the first call and shares it afterwards. The benchmarks call this, or
// triangleSoup(), before their timing loops, so the construction is not measured.
const GridMesh& grid()
{
    static const GridMesh mesh;
    return mesh;
}

// The same surface as a triangle soup: three vertices of its own per triangle.
const std::vector<zrf::Vec3f>& triangleSoup()
{
    // Expands the index list into 3,000,000 vertices. Copies of one grid point are exactly equal,
    // since they are read from the same array element.
    static const std::vector<zrf::Vec3f> soup = [] {
        const GridMesh& mesh = grid();
        std::vector<zrf::Vec3f> v(mesh.triangles->size());
        for (size_t i = 0; i < v.size(); ++i) v[i] = (*mesh.vertices)[(*mesh.triangles)[i]];
        return v;
    }();
    return soup;
}

void BM_WeldTriangleSoup(benchmark::State& state)
{
    const std::vector<zrf::Vec3f>& soup = triangleSoup();
    for (auto _ : state) {
        zrf::VertexWelder welder;
        // The two lengths are 0.00001 and 0.005, both below the 0.01 spacing; neighbouring grid
        // points must stay separate for the count check below to hold.
        welder.initialize(SPACING*1e-3, SPACING*0.5, 1u << 20);
        // Reserves 3,000,000/4 = 750,000 vertices, more than the 501,501 distinct points that
        // remain after welding.
        welder.reserveVertices(static_cast<unsigned int>(soup.size()/4));
        unsigned int last = 0;
        for (const zrf::Vec3f& v : soup) last = welder.weldVertex(v, nullptr);
        benchmark::DoNotOptimize(last);
        // Merging too much or too little changes the count, and the run is then reported as an
        // error.
        if (welder.vertexCount() != grid().vertices->size()) state.SkipWithError("wrong vertex count");
    }
    // The items here are soup vertices, whereas the other benchmarks count triangles, so the rates
    // are not directly comparable.
    state.SetItemsProcessed(int64_t(state.iterations())*int64_t(soup.size()));
    state.counters["vertices"] = double(soup.size());
}
BENCHMARK(BM_WeldTriangleSoup)->Unit(benchmark::kMillisecond);

void BM_MeshEdgeExtractor(benchmark::State& state)
{
    const GridMesh& mesh = grid();
    for (auto _ : state) {
        zrf::MeshEdgeExtractor extractor;
        extractor.addPrimitives(3, *mesh.triangles);
        zrf::ref<zrf::Array<unsigned int>> lines = extractor.lineIndices();
        // Passing the result on keeps the compiler from dropping the extraction as unused work.
        benchmark::DoNotOptimize(lines->ptr());
    }
    state.SetItemsProcessed(int64_t(state.iterations())*NUM_TRIANGLES);
}
BENCHMARK(BM_MeshEdgeExtractor)->Unit(benchmark::kMillisecond);

void BM_OutlineEdgeExtractor(benchmark::State& state)
{
    const GridMesh& mesh = grid();
    for (auto _ : state) {
        // The crease angle is in radians, about 29 degrees. The steepest bend of the surface is
        // roughly 0.2*7*7*0.01 = 0.1 radians per cell, so interior edges stay below it.
        zrf::OutlineEdgeExtractor extractor(0.5, *mesh.vertices);
        extractor.addPrimitives(3, *mesh.triangles);
        zrf::ref<zrf::Array<unsigned int>> lines = extractor.lineIndices();
        benchmark::DoNotOptimize(lines->ptr());
    }
    state.SetItemsProcessed(int64_t(state.iterations())*NUM_TRIANGLES);
}
BENCHMARK(BM_OutlineEdgeExtractor)->Unit(benchmark::kMillisecond);

void BM_TriangleMeshEdgeExtractor(benchmark::State& state)
{
    const GridMesh& mesh = grid();
    for (auto _ : state) {
        zrf::TriangleMeshEdgeExtractor extractor;
        // With the diagonals hidden, the grid lines remain: 500*1001 + 501*1000 = 1,001,500 edges.
        extractor.setTriangles(*mesh.triangles, *mesh.quadKeys);
        zrf::ref<zrf::Array<unsigned int>> lines = extractor.lineIndices();
        benchmark::DoNotOptimize(lines->ptr());
    }
    state.SetItemsProcessed(int64_t(state.iterations())*NUM_TRIANGLES);
}
BENCHMARK(BM_TriangleMeshEdgeExtractor)->Unit(benchmark::kMillisecond);

void BM_VertexCompactor(benchmark::State& state)
{
    const GridMesh& mesh = grid();
    for (auto _ : state) {
        // Each grid point belongs to at least one triangle, so this measures the case where no
        // vertex is unused.
        zrf::VertexCompactor compactor(*mesh.triangles, *mesh.vertices);
        zrf::ref<zrf::Array<zrf::Vec3f>> vertices = compactor.vertexArray();
        benchmark::DoNotOptimize(vertices->ptr());
    }
    state.SetItemsProcessed(int64_t(state.iterations())*NUM_TRIANGLES);
}
BENCHMARK(BM_VertexCompactor)->Unit(benchmark::kMillisecond);

void BM_TriangleVertexSplitter(benchmark::State& state)
{
    const GridMesh& mesh = grid();
    for (auto _ : state) {
        zrf::TriangleVertexSplitter splitter(0.5, *mesh.triangles, *mesh.vertices);
        // Both results are fetched inside the loop so that the time covers indices as well as
        // normals.
        zrf::ref<zrf::Array<unsigned int>> triangles = splitter.triangleIndices();
        zrf::ref<zrf::Array<zrf::Vec3f>> normals = splitter.vertexNormals();
        benchmark::DoNotOptimize(normals->ptr());
    }
    state.SetItemsProcessed(int64_t(state.iterations())*NUM_TRIANGLES);
}
BENCHMARK(BM_TriangleVertexSplitter)->Unit(benchmark::kMillisecond);

} // namespace
