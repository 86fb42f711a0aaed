#pragma once

#include <cstddef>
#include <vector>

namespace orv {
namespace ug {

// Element types of the public API and their topology, read from the data library's element table.
class Element
{
public:
    enum Type
    {
        POINTS = 0,
        BEAMS = 1,
        BEAMS_3 = 2,
        TRIANGLES = 3,
        TRIANGLES_6 = 4,
        QUADS = 5,
        QUADS_8 = 6,
        QUADS_9 = 7,
        TETRAHEDRONS = 8,
        TETRAHEDRONS_10 = 9,
        PYRAMIDS = 10,
        PYRAMIDS_13 = 11,
        PENTAHEDRONS = 12,
        PENTAHEDRONS_15 = 13,
        HEXAHEDRONS = 14,
        HEXAHEDRONS_20 = 15,
        POLYHEDRONS = 16,
        INVALID_ELEMENT_TYPE = 17
    };

    // orv::UNDEFINED_SIZE_T for POLYHEDRONS (counts vary per element), 0 for an unknown type.
    static size_t nodesPerElement(Type elementType);
    static size_t surfacesPerElement(Type elementType);
    static size_t edgesPerElement(Type elementType);
    static bool isVolumeElement(Type elementType);

    // Local node indices of one edge or surface; empty after a failed assertion (polyhedron or index
    // out of range).
    static std::vector<unsigned int> elementEdge(Type elementType, size_t edgeIndex);
    static std::vector<unsigned int> elementSurface(Type elementType, size_t surfaceIndex);

private:
    Element() = delete;
};

} // namespace ug
} // namespace orv
