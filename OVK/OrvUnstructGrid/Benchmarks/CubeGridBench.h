/*
 * Generates a cube grid as two flat arrays, node coordinates and hexahedron connectivity. The
 * arrays fit together only when both functions get the same cells value, because the connectivity
 * relies on the order in which the coordinates are pushed.
 */
#pragma once

#include <cstddef>
#include <vector>

namespace ugbench {

// The node coordinates (x, y, z per node, x fastest) of a cube of cells^3 unit cells.
inline std::vector<double> cubeGridCoordinates(unsigned int cells)
{
    const unsigned int nodes = cells + 1;
    std::vector<double> xyz;
    // The cast comes first so that the whole product is computed in size_t; 2 cells give 3 * 27 =
    // 81 values.
    xyz.reserve(3 * static_cast<size_t>(nodes) * nodes * nodes);
    for (unsigned int k = 0; k < nodes; ++k)
        for (unsigned int j = 0; j < nodes; ++j)
            for (unsigned int i = 0; i < nodes; ++i)
            {
                xyz.push_back(i);
                xyz.push_back(j);
                xyz.push_back(k);
            }
    return xyz;
}

// The hexahedron connectivity (8 node indices per cell) of the cube of cubeGridCoordinates(cells).
inline std::vector<unsigned int> cubeGridHexahedra(unsigned int cells)
{
    const unsigned int nodes = cells + 1;
    std::vector<unsigned int> connectivity;
    connectivity.reserve(8 * static_cast<size_t>(cells) * cells * cells);
    // Inverts the loop order of cubeGridCoordinates: with 3 nodes per edge, (1, 1, 1) gives (1 * 3
    // + 1) * 3 + 1 = 13.
    const auto index = [nodes](unsigned int i, unsigned int j, unsigned int k) { return (k * nodes + j) * nodes + i; };
    for (unsigned int k = 0; k < cells; ++k)
        for (unsigned int j = 0; j < cells; ++j)
            for (unsigned int i = 0; i < cells; ++i)
            {
                // Goes around the face at k, then around the one at k + 1 from the same corner; a
                // single cell gives 0, 1, 3, 2, 4, 5, 7, 6.
                const unsigned int corners[8] = {index(i, j, k),         index(i + 1, j, k),
                                                 index(i + 1, j + 1, k), index(i, j + 1, k),
                                                 index(i, j, k + 1),     index(i + 1, j, k + 1),
                                                 index(i + 1, j + 1, k + 1), index(i, j + 1, k + 1)};
                connectivity.insert(connectivity.end(), corners, corners + 8);
            }
    return connectivity;
}

} // namespace ugbench
