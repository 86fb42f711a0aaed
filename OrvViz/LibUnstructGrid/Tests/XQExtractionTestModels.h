#pragma once

// Generated FEM parts for the extraction tests and benchmarks: structured blocks of hexahedra or
// tetrahedra, and single elements of every volume type, with per-node scalar fields.

#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace XQExtractionTestModels
{

/// A part of the given nodes and elements (all of one type, or mixed when types has one entry per element).
inline zrf::ref<XQDataFEMPart> MakePart(std::vector<XQVector> const& coordinates, std::vector<XQFEMElementType> const& types,
                                        std::vector<std::vector<int>> const& connectivity)
{
    XQVectorArray* coords = new XQVectorArray;
    coords->CopyData(coordinates.data(), static_cast<int>(coordinates.size()), 0);
    XQNodes* nodes = new XQNodes(coords, nullptr, nullptr);
    nodes->ComputeBoundingBox();
    XQDataFEMElements* elements = new XQDataFEMElements;
    size_t numConnects = 0;
    for (auto const& c : connectivity) {
        numConnects += c.size();
    }
    elements->Reserve(static_cast<int>(connectivity.size()), static_cast<int>(numConnects));
    for (size_t e = 0; e < connectivity.size(); ++e) {
        const XQFEMElementType type = types.size() == 1 ? types[0] : types[e];
        elements->AddElement(type, connectivity[e].data(), static_cast<int>(connectivity[e].size()));
    }
    zrf::ref<XQDataFEMPart> part = new XQDataFEMPart;
    part->SetID(1);
    part->SetNodes(nodes);
    part->SetElements(elements);
    return part;
}

/// Node index of grid point (i, j, k) of a block with nx x ny x nz cells.
inline int GridNode(int i, int j, int k, int nx, int ny) { return (k * (ny + 1) + j) * (nx + 1) + i; }

/// Grid points of a block of nx x ny x nz cells of size h, from the origin.
inline std::vector<XQVector> GridPoints(int nx, int ny, int nz, double h)
{
    std::vector<XQVector> points;
    points.reserve(static_cast<size_t>(nx + 1) * (ny + 1) * (nz + 1));
    for (int k = 0; k <= nz; ++k) {
        for (int j = 0; j <= ny; ++j) {
            for (int i = 0; i <= nx; ++i) {
                points.emplace_back(i * h, j * h, k * h);
            }
        }
    }
    return points;
}

/// A block of nx x ny x nz unit-ordered hexahedra of size h.
inline zrf::ref<XQDataFEMPart> MakeHexBlock(int nx, int ny, int nz, double h = 1.0)
{
    std::vector<std::vector<int>> connectivity;
    connectivity.reserve(static_cast<size_t>(nx) * ny * nz);
    for (int k = 0; k < nz; ++k) {
        for (int j = 0; j < ny; ++j) {
            for (int i = 0; i < nx; ++i) {
                connectivity.push_back({GridNode(i, j, k, nx, ny), GridNode(i + 1, j, k, nx, ny),
                                        GridNode(i + 1, j + 1, k, nx, ny), GridNode(i, j + 1, k, nx, ny),
                                        GridNode(i, j, k + 1, nx, ny), GridNode(i + 1, j, k + 1, nx, ny),
                                        GridNode(i + 1, j + 1, k + 1, nx, ny), GridNode(i, j + 1, k + 1, nx, ny)});
            }
        }
    }
    return MakePart(GridPoints(nx, ny, nz, h), {XQFEM_HEXAHEDRONS}, connectivity);
}

/// A block of nx x ny x nz cubes of size h, each split into six positively oriented tetrahedra along its
/// main diagonal (the same split in every cube, so faces match).
inline zrf::ref<XQDataFEMPart> MakeTetBlock(int nx, int ny, int nz, double h = 1.0)
{
    static int const axisOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    std::vector<std::vector<int>> connectivity;
    connectivity.reserve(static_cast<size_t>(nx) * ny * nz * 6);
    for (int k = 0; k < nz; ++k) {
        for (int j = 0; j < ny; ++j) {
            for (int i = 0; i < nx; ++i) {
                for (auto const& order : axisOrders) {
                    int step[3] = {0, 0, 0};
                    int path[4];
                    path[0] = GridNode(i, j, k, nx, ny);
                    for (int s = 0; s < 3; ++s) {
                        step[order[s]] = 1;
                        path[s + 1] = GridNode(i + step[0], j + step[1], k + step[2], nx, ny);
                    }
                    // Even permutations of the axes give positive volume in this node order.
                    const bool even = (order[0] == 0 && order[1] == 1) || (order[0] == 1 && order[1] == 2) ||
                                      (order[0] == 2 && order[1] == 0);
                    if (even) {
                        connectivity.push_back({path[0], path[1], path[2], path[3]});
                    } else {
                        connectivity.push_back({path[0], path[2], path[1], path[3]});
                    }
                }
            }
        }
    }
    return MakePart(GridPoints(nx, ny, nz, h), {XQFEM_TETRAHEDRONS}, connectivity);
}

/// One element of the given type with the reference coordinates below (unit size).
inline zrf::ref<XQDataFEMPart> MakeSingleElement(XQFEMElementType type)
{
    switch (type) {
    case XQFEM_TETRAHEDRONS:
        return MakePart({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {type}, {{0, 1, 2, 3}});
    case XQFEM_PENTAHEDRONS:
        return MakePart({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, {type},
                        {{0, 1, 2, 3, 4, 5}});
    case XQFEM_PYRAMIDS:
        return MakePart({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}}, {type}, {{0, 1, 2, 3, 4}});
    default:
        return MakePart({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
                        {XQFEM_HEXAHEDRONS}, {{0, 1, 2, 3, 4, 5, 6, 7}});
    }
}

/// One value per node of the part from a function of the node position.
inline XQRealArray NodeField(XQDataFEMPart const& part, std::function<double(XQVector const&)> const& f)
{
    XQVectorArray const& coords = *part.GetNodes()->GetNodeArray();
    XQRealArray values;
    values.Alloc(coords.GetNumItems(), -1, true);
    for (int i = 0; i < coords.GetNumItems(); ++i) {
        values[i] = f(coords[i]);
    }
    return values;
}

} // namespace XQExtractionTestModels
