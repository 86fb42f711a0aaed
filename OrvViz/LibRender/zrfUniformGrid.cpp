/*
 * Bins primitive indices into the cells of a box and lists the filled cells by index or by
 * distance. Each cell heads a linked list kept in flat vectors: the cell holds the index of its
 * newest entry, and each entry holds a primitive and the index of the next older one. A grid has
 * to be initialized before primitives are added or cell indices are taken apart, since the cell
 * heads and counts come from there.
 */
#include "LibRender/zrfUniformGrid.h"

#include "LibCore/zrfAssert.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zrf {

UniformGrid::UniformGrid()
    : m_cellSize(0.0), m_invCellSize(0.0), m_minPoint(0.0, 0.0, 0.0), m_cellCountI(0), m_cellCountJ(0), m_cellCountK(0)
{
}

void UniformGrid::initialize(const BoundingBox& box, double cellSize)
{
    m_minPoint = box.min();
    const Vector3<double> extent = box.extent();
    uint32_t counts[3] = {1, 1, 1};
    if (cellSize > 0.0)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            // Rounded up so that the cells cover the whole extent: 10 over a cell size of 3 gives
            // 4 cells. A flat axis gives 0 and is raised to 1, and the upper limit keeps the cast
            // to 32 bits defined.
            const double n = std::ceil(extent[axis] / cellSize);
            counts[axis] = n > 1.0 ? (n < 4294967295.0 ? static_cast<uint32_t>(n) : 4294967295u) : 1u;
        }
    }
    m_cellCountI = counts[0];
    m_cellCountJ = counts[1];
    m_cellCountK = counts[2];
    m_cellSize = cellSize;
    m_invCellSize = cellSize > 0.0 ? 1.0 / cellSize : 0.0;

    const uint32_t totNumCells = cellCount();
    ZRF_ASSERT(totNumCells > 0);
    m_cellFirstEntry.assign(totNumCells, UNDEFINED_ENTRY);
}

void UniformGrid::reservePrimitives(size_t count)
{
    m_entryNext.reserve(count);
    m_entryPrimitive.reserve(count);
}

void UniformGrid::ijkFromCellIndex(uint32_t index, uint32_t* i, uint32_t* j, uint32_t* k) const
{
    // With 4 x 3 x 2 cells a layer is 12, so index 17 gives k = 1, rest 5, j = 1 and i = 1. The
    // counts must not be zero, as they are divisors.
    const uint32_t layer = m_cellCountI * m_cellCountJ;
    *k = index / layer;
    const uint32_t rest = index - *k * layer;
    *j = rest / m_cellCountI;
    *i = rest - *j * m_cellCountI;
}

size_t UniformGrid::primitivesInCell(uint32_t cellIndex, std::vector<size_t>* out) const
{
    size_t count = 0;
    for (size_t entry = m_cellFirstEntry[cellIndex]; entry != UNDEFINED_ENTRY; entry = m_entryNext[entry], ++count)
        out->push_back(m_entryPrimitive[entry]);
    return count;
}

std::vector<size_t> UniformGrid::nonEmptyCells() const
{
    std::vector<size_t> cells;
    for (size_t c = 0; c < m_cellFirstEntry.size(); ++c)
    {
        if (m_cellFirstEntry[c] != UNDEFINED_ENTRY) cells.push_back(c);
    }
    return cells;
}

Vector3<double> UniformGrid::cellCenter(uint32_t cellIndex) const
{
    uint32_t i = 0;
    uint32_t j = 0;
    uint32_t k = 0;
    ijkFromCellIndex(cellIndex, &i, &j, &k);
    // The half puts the point in the middle of the cell: from origin 0 with cell size 2, i = 1
    // gives 3.
    return m_minPoint + Vector3<double>(i + 0.5, j + 0.5, k + 0.5) * m_cellSize;
}

std::vector<size_t> UniformGrid::sortedByDistance(const Vector3<double>& point, uint32_t skipCell, const std::vector<uint8_t>* excluded) const
{
    // Compact (key, cell) pairs: the squared distance is stored as a float.
    std::vector<std::pair<float, uint32_t>> keyed;
    const uint32_t total = static_cast<uint32_t>(m_cellFirstEntry.size());
    for (uint32_t c = 0; c < total; ++c)
    {
        if (m_cellFirstEntry[c] == UNDEFINED_ENTRY || c == skipCell) continue;
        // Flags are looked up by cell index, so the vector needs one for every cell.
        if (excluded && (*excluded)[c] != 0) continue;
        keyed.emplace_back(static_cast<float>((cellCenter(c) - point).lengthSquared()), c);
    }
    // Pairs compare by distance first and then by cell index, which gives equal distances a fixed
    // order.
    std::sort(keyed.begin(), keyed.end());
    std::vector<size_t> cells(keyed.size());
    for (size_t n = 0; n < keyed.size(); ++n) cells[n] = keyed[n].second;
    return cells;
}

std::vector<size_t> UniformGrid::nonEmptyCellsDistanceSorted(const Vector3<double>& point) const
{
    // The largest 32-bit value skips nothing, because c stays below total.
    return sortedByDistance(point, static_cast<uint32_t>(-1), nullptr);
}

std::vector<size_t> UniformGrid::sortedNonEmptyCells(uint32_t cellIndex, const std::vector<uint8_t>& excluded) const
{
    return sortedByDistance(cellCenter(cellIndex), cellIndex, &excluded);
}

} // namespace zrf
