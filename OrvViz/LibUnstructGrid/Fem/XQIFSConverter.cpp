/*
 * Walks the polygons of a face set once per call and collects plain index lists from them. The
 * corner count decides where a polygon goes: three or more corners end up in generateTriangles,
 * exactly two in generateLines and exactly one in generatePoints, the last two sharing
 * generatePrimitives. Results gather in local vectors first and reach the caller's optional arrays
 * only when something was produced, so a null return leaves those arrays as they were.
 */
#include "LibUnstructGrid/Fem/XQIFSConverter.h"

#include "LibUnstructGrid/Fem/XQIFS.h"

#include <vector>

zrf::ref<zrf::Array<unsigned int>> XQIFSConverter::generateTriangles(zrf::Array<unsigned int>* triangleSources,
                                                                     zrf::Array<unsigned int>* triangleConnects) const
{
    XQIFS const& ifs = *m_ifs;
    int const numPolygons = ifs.GetNumPolygons();
    bool const hasSources = ifs.GetSourceIndices() != nullptr;
    int const* connects = ifs.GetConnects().GetData();

    std::vector<unsigned int> triangles;
    std::vector<unsigned int> sources;
    std::vector<unsigned int> positions;
    // A fan of n corners gives n - 2 triangles: connects - 2 * polygons bounds the total.
    size_t const estimate = static_cast<size_t>(ifs.GetNumConnects() > 2 * numPolygons ? ifs.GetNumConnects() - 2 * numPolygons : 0);
    // Reserving only saves reallocations; the loop appends and does not depend on the estimate.
    triangles.reserve(3 * estimate);
    if (triangleSources)
        sources.reserve(estimate);
    if (triangleConnects)
        positions.reserve(3 * estimate);

    for (int i = 0; i < numPolygons; ++i)
    {
        int const n = ifs.GetNumPolygonVertices(i);
        if (n < 3)
            continue;
        // The start lookup covers both layouts: with a start array it is read from there, else
        // polygon 3 of an all-quad set starts at 12.
        int const b = ifs.GetPolygonStart(i);
        unsigned int const source = static_cast<unsigned int>(hasSources ? ifs.GetSourceIndex(i) : i);
        // Each step joins the first corner with two neighbouring ones, which keeps the winding. A
        // quad at b = 4 with nodes 7, 8, 9, 3 gives triangles (7, 8, 9) and (7, 9, 3), with
        // positions (4, 5, 6) and (4, 6, 7).
        for (int k = 2; k < n; ++k)
        {
            triangles.insert(triangles.end(), {static_cast<unsigned int>(connects[b]),
                                               static_cast<unsigned int>(connects[b + k - 1]),
                                               static_cast<unsigned int>(connects[b + k])});
            if (triangleSources)
                sources.push_back(source);
            // Positions stay distinct where polygons share a node, so they can address data stored
            // per polygon corner.
            if (triangleConnects)
                positions.insert(positions.end(), {static_cast<unsigned int>(b), static_cast<unsigned int>(b + k - 1),
                                                   static_cast<unsigned int>(b + k)});
        }
    }
    if (triangles.empty())
        return nullptr;
    if (triangleSources)
        triangleSources->assign(sources);
    if (triangleConnects)
        triangleConnects->assign(positions);
    return new zrf::Array<unsigned int>(triangles);
}

zrf::ref<zrf::Array<unsigned int>> XQIFSConverter::generateLines(zrf::Array<unsigned int>* lineSources) const
{
    return generatePrimitives(2, lineSources);
}

zrf::ref<zrf::Array<unsigned int>> XQIFSConverter::generatePoints(zrf::Array<unsigned int>* pointSources) const
{
    return generatePrimitives(1, pointSources);
}

zrf::ref<zrf::Array<unsigned int>> XQIFSConverter::generatePrimitives(int corners,
                                                                      zrf::Array<unsigned int>* sources) const
{
    XQIFS const& ifs = *m_ifs;
    int const numPolygons = ifs.GetNumPolygons();
    bool const hasSources = ifs.GetSourceIndices() != nullptr;
    int const* connects = ifs.GetConnects().GetData();

    std::vector<unsigned int> indices;
    std::vector<unsigned int> primitiveSources;
    for (int i = 0; i < numPolygons; ++i)
    {
        if (ifs.GetNumPolygonVertices(i) != corners)
            continue;
        int const b = ifs.GetPolygonStart(i);
        for (int k = 0; k < corners; ++k)
            indices.push_back(static_cast<unsigned int>(connects[b + k]));
        // Unlike generateTriangles there is no fallback to the polygon index, so the entry cannot
        // be used as an index unchecked.
        if (sources)
            primitiveSources.push_back(static_cast<unsigned int>(hasSources ? ifs.GetSourceIndex(i) : -1));
    }
    if (indices.empty())
        return nullptr;
    if (sources)
        sources->assign(primitiveSources);
    return new zrf::Array<unsigned int>(indices);
}
