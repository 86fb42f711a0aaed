/*
 * Unpacks a section's geometry, results and source indices into plain vectors on construction, so
 * callers can compare or measure them.
 */
#pragma once

// Every array a filled CuttingPlaneData hands out, read once; shared by the cutting-plane tests and benchmark.

#include "OrvUnstructGrid/CuttingPlaneData.h"

#include "OrvCore/Vec3d.h"

#include <cstddef>
#include <vector>

struct CuttingPlaneDataArrays
{
    explicit CuttingPlaneDataArrays(const orv::ug::CuttingPlaneData& data)
    {
        data.allTriangles(&triangles);
        data.allVertices(&vertices);
        data.allScalarResults(&scalars);
        data.allVectorResults(&vectors);
        data.allTrianglesSourceElementIndices(&triangleElements);
        data.allTrianglesSourcePartIndices(&triangleParts);
        data.allLines(&lines);
        data.allLinesSourceElementIndices(&lineElements);
        data.allLinesSourcePartIndices(&lineParts);
        // unsplitTriangles index into unsplitVertices, not into vertices.
        data.allOriginalTriangles(&unsplitTriangles, &unsplitVertices);
    }

    // The bytes of all arrays together.
    size_t byteCount() const
    {
        // Counts elements in use, not reserved capacity: two triangles hold 6 indices, 24 bytes
        // where unsigned int takes 4.
        return (triangles.size() + lines.size() + unsplitTriangles.size()) * sizeof(unsigned int) +
               (vertices.size() + vectors.size() + unsplitVertices.size()) * sizeof(orv::Vec3d) +
               scalars.size() * sizeof(double) +
               (triangleElements.size() + triangleParts.size() + lineElements.size() + lineParts.size()) * sizeof(size_t);
    }

    std::vector<unsigned int> triangles;
    std::vector<orv::Vec3d> vertices;
    // With a per-node scalar mapped, one value per entry of vertices; a piece lacking that result
    // holds the largest double.
    std::vector<double> scalars;
    std::vector<orv::Vec3d> vectors;
    std::vector<size_t> triangleElements;
    // Numbers the cut pieces, not the frame's parts; empty when the data was read for one part id.
    std::vector<size_t> triangleParts;
    std::vector<unsigned int> lines;
    std::vector<size_t> lineElements;
    std::vector<size_t> lineParts;
    std::vector<unsigned int> unsplitTriangles;
    std::vector<orv::Vec3d> unsplitVertices;
};
