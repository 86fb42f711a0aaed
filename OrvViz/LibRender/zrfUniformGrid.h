#pragma once

#include "LibCore/zrfBoundingBox.h"
#include "LibCore/zrfVector3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zrf {

// Spatial index of cubic cells over a box: bins primitive indices by a point and orders the
// non-empty cells by distance. Cell (i, j, k) has the index i + nx * (j + ny * k).
class UniformGrid
{
public:
    // Empty: no cells.
    UniformGrid();

    // Origin, cell size and counts from the box; every cell becomes empty, entries are kept. A cell
    // size of 0 gives one cell on every axis, to which every coordinate maps.
    void initialize(const BoundingBox& box, double cellSize);
    // Room for that many entries.
    void reservePrimitives(size_t count);

    uint32_t cellCount() const { return m_cellCountI * m_cellCountJ * m_cellCountK; }
    uint32_t cellIndexFromIJK(uint32_t i, uint32_t j, uint32_t k) const { return i + m_cellCountI * (j + m_cellCountJ * k); }
    void ijkFromCellIndex(uint32_t index, uint32_t* i, uint32_t* j, uint32_t* k) const;
    // Writes the cell of the coordinate, clamped into the grid; true when the scaled offset lies in
    // [0, n - 1] on every axis.
    bool cellIJKFromCoordinate(const Vector3<float>& coord, uint32_t* i, uint32_t* j, uint32_t* k) const;

    // Adds the primitive to the (clamped) cell of the coordinate.
    void addPrimitive(const Vector3<float>& coord, size_t primitiveIndex);
    // Adds the primitive as the cell's newest entry; returns the entry's index.
    size_t addPrimitiveToCell(uint32_t cellIndex, size_t primitiveIndex);
    // Appends the cell's primitives, newest first; returns how many.
    size_t primitivesInCell(uint32_t cellIndex, std::vector<size_t>* out) const;

    // Non-empty cells by ascending index.
    std::vector<size_t> nonEmptyCells() const;
    // Non-empty cells by the distance of their centre from the point (ties by index).
    std::vector<size_t> nonEmptyCellsDistanceSorted(const Vector3<double>& point) const;
    // Non-empty cells other than cellIndex whose flag in excluded is 0, by the distance of their
    // centre from the centre of cellIndex (ties by index).
    std::vector<size_t> sortedNonEmptyCells(uint32_t cellIndex, const std::vector<uint8_t>& excluded) const;

    Vector3<double> cellCenter(uint32_t cellIndex) const;

private:
    static constexpr size_t UNDEFINED_ENTRY = static_cast<size_t>(-1);
    uint32_t clampedCell(double coordinate, double minimum, uint32_t count, bool* inside) const;
    std::vector<size_t> sortedByDistance(const Vector3<double>& point, uint32_t skipCell, const std::vector<uint8_t>* excluded) const;

    double m_cellSize;
    double m_invCellSize;
    Vector3<double> m_minPoint;
    uint32_t m_cellCountI;
    uint32_t m_cellCountJ;
    uint32_t m_cellCountK;
    std::vector<size_t> m_cellFirstEntry;
    std::vector<size_t> m_entryNext;
    std::vector<size_t> m_entryPrimitive;
};

// Hot in binning: defined here so that they inline.
inline uint32_t UniformGrid::clampedCell(double coordinate, double minimum, uint32_t count, bool* inside) const
{
    const double t = (coordinate - minimum) * m_invCellSize;
    const double last = static_cast<double>(count - 1);
    if (!(t >= 0.0))
    {
        *inside = false;
        return 0;
    }
    if (t > last)
    {
        *inside = false;
        return count - 1;
    }
    return static_cast<uint32_t>(t);
}

inline bool UniformGrid::cellIJKFromCoordinate(const Vector3<float>& coord, uint32_t* i, uint32_t* j, uint32_t* k) const
{
    bool inside = true;
    *i = clampedCell(coord.x(), m_minPoint.x(), m_cellCountI, &inside);
    *j = clampedCell(coord.y(), m_minPoint.y(), m_cellCountJ, &inside);
    *k = clampedCell(coord.z(), m_minPoint.z(), m_cellCountK, &inside);
    return inside;
}

inline void UniformGrid::addPrimitive(const Vector3<float>& coord, size_t primitiveIndex)
{
    uint32_t i = 0;
    uint32_t j = 0;
    uint32_t k = 0;
    cellIJKFromCoordinate(coord, &i, &j, &k);
    addPrimitiveToCell(cellIndexFromIJK(i, j, k), primitiveIndex);
}

inline size_t UniformGrid::addPrimitiveToCell(uint32_t cellIndex, size_t primitiveIndex)
{
    const size_t entry = m_entryPrimitive.size();
    m_entryPrimitive.push_back(primitiveIndex);
    m_entryNext.push_back(m_cellFirstEntry[cellIndex]);
    m_cellFirstEntry[cellIndex] = entry;
    return entry;
}

} // namespace zrf
