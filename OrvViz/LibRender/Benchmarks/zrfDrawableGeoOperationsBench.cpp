// Geometry operations on the 1,000,000-triangle grid (500 x 1000 quads, shared vertices): nearest-hit
// picking, normals, welding of the grid as a triangle soup and splitting into 4,096-triangle batches.
#include "LibCore/zrfArray.h"
#include "LibCore/zrfRay.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfDrawableGeoSplitter.h"
#include "LibRender/zrfPrimitiveSet.h"
#include "LibRender/Tests/Support/zrfTestGeometry.h"

#include <benchmark/benchmark.h>

using namespace zrf;

namespace {

ref<DrawableGeo> makeBenchGrid()
{
    return makeTestGrid(500, 1000, -0.9f, -0.9f, 0.9f, 0.9f, Vector3<float>(0.0f, 0.0f, 1.0f));
}

void BM_DrawableGeoPickNearestHit(benchmark::State& state)
{
    ref<DrawableGeo> geo = makeBenchGrid();
    Ray ray;
    // Slightly off the centre, so that the ray passes through the inside of a cell and not along a
    // grid line. The grid is 1.8 wide, so 500 cells are 0.0036 each and (0.0013 + 0.9) / 0.0036 =
    // 250.4, not a whole number.
    ray.setOrigin(Vector3<double>(0.0013, 0.0017, 1.0));
    ray.setDirection(Vector3<double>(0.0, 0.0, -1.0));
    for (auto _ : state)
    {
        Vector3<double> point;
        unsigned int face = 0;
        benchmark::DoNotOptimize(geo->rayIntersect(ray, &point, nullptr, &face));
        benchmark::DoNotOptimize(face);
    }
}

void BM_DrawableGeoComputeNormals(benchmark::State& state)
{
    // Built once outside the loop, so the timing covers only the computation, repeated in place on
    // the same geometry.
    ref<DrawableGeo> geo = makeBenchGrid();
    for (auto _ : state)
    {
        geo->computeNormals();
        benchmark::DoNotOptimize(geo->normalArray());
    }
}

void BM_DrawableGeoWeldTriangleSoup(benchmark::State& state)
{
    // Every triangle with vertices of its own: 3,000,000 vertices that weld back to the grid's.
    ref<DrawableGeo> grid = makeBenchGrid();
    const PrimitiveSet& set = *grid->primitiveSet(0);
    const Array<Vector3<float>>& gridVertices = *grid->vertexArray();
    // One vertex for each index: 1,000,000 triangles * 3 = 3,000,000. Copying through the index
    // gives corners that shared a grid vertex equal positions, which welding can then merge.
    ref<Array<Vector3<float>>> soupVertices = new Array<Vector3<float>>(set.indexCount());
    for (size_t i = 0; i < set.indexCount(); ++i) (*soupVertices)[i] = gridVertices[set.index(i)];
    ref<DrawableGeo> soup = new DrawableGeo;
    soup->setFromTriangleVertexArray(soupVertices.p());

    for (auto _ : state)
    {
        // Each pass needs the unwelded soup again; welding the soup itself would leave later
        // passes nothing to merge. The cost of the copy is part of the timing.
        ref<DrawableGeo> geo = soup->shallowCopy();
        // The tolerance is far below the smallest vertex spacing, 1.8 / 1000 = 0.0018, so only
        // coinciding vertices merge.
        geo->weldVertices(1e-5);
        benchmark::DoNotOptimize(geo->vertexCount());
    }
}

void BM_DrawableGeoSplit4096(benchmark::State& state)
{
    ref<DrawableGeo> geo = makeBenchGrid();
    DrawableGeoSplitter splitter;
    for (auto _ : state)
    {
        // At most 4,096 triangles a batch means at least 245 batches, as 1,000,000 / 4,096 =
        // 244.1. The splitter is reused and holds the result of the latest pass.
        splitter.split(*geo, 4096, nullptr);
        benchmark::DoNotOptimize(splitter.geoCount());
    }
}

} // namespace

BENCHMARK(BM_DrawableGeoPickNearestHit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawableGeoComputeNormals)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawableGeoWeldTriangleSoup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawableGeoSplit4096)->Unit(benchmark::kMillisecond);
