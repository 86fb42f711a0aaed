#pragma once

#include "OrvCore/Vec3d.h"

#include <cstddef>
#include <vector>

namespace orv {
namespace ug {

// Private part of CuttingPlaneData: the eleven arrays that CuttingPlane::partData() appends to.
class CuttingPlaneDataPrivate
{
public:
    std::vector<unsigned int> m_triangles;
    std::vector<Vec3d> m_vertices;
    std::vector<double> m_scalarResults;
    std::vector<Vec3d> m_vectorResults;
    std::vector<size_t> m_triangleSourceElementIndices;
    std::vector<size_t> m_triangleSourcePartIndices;
    std::vector<unsigned int> m_lines;
    std::vector<size_t> m_lineSourceElementIndices;
    std::vector<size_t> m_lineSourcePartIndices;
    std::vector<unsigned int> m_unsplitTriangles;
    std::vector<Vec3d> m_unsplitVertices;
};

} // namespace ug
} // namespace orv
