#pragma once

// FEM parts for the extraction tests beside the blocks of FemTestModels: parts from explicit lists, single
// elements of every volume type, and per-node scalar fields.

#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace XQExtractionTestModels
{

/// A part scalar result of the values, mapped as given.
inline XQDataPartScalarResult* ScalarResult(XQFEMResultMappingType mapping, std::vector<double> const& values)
{
    auto* result = new XQDataPartScalarResult;
    XQRealArray array;
    for (double v : values) {
        array.AddGrow(v);
    }
    result->CopyResults(array);
    result->SetResultMapping(mapping);
    return result;
}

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

/// Grid points of a block of nx x ny x nz cells of size h, from the origin, in FemTestModels::GridNode order.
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
