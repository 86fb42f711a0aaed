// Point location and node adjacency of XQDataFEMElements.

#include "LibUnstructGrid/Fem/XQDataFEMElements.h"

#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQPlane.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace
{

// Distance of a point from the plane through a face's corners: the plane through corners 0, 1, 2, then
// the smallest distance over the further fan triangles (a degenerate plane counts DBL_MAX).
double FaceDistance(XQVector const& point, XQVector const* coordinates, int const* corners, int count)
{
    // The first three corners are read unconditionally, so callers must rule out faces with fewer
    // than three.
    XQPlane plane;
    plane.SetFromPoints(coordinates[corners[0]], coordinates[corners[1]], coordinates[corners[2]]);
    double d = plane.GetDistance(point);
    // Continues the fan from corner 0. Four corners add the triangle (0,2,3), five add (0,2,3) and
    // (0,3,4), and a triangle skips the loop.
    for (int i = 1; i + 2 < count; ++i)
    {
        plane.SetFromPoints(coordinates[corners[0]], coordinates[corners[i + 1]], coordinates[corners[i + 2]]);
        d = std::min(d, plane.GetDistance(point));
    }
    return d;
}

// Box of an element's nodes.
void ElementBox(XQVector const* coordinates, int const* nodes, int count, XQVector* lo, XQVector* hi)
{
    *lo = coordinates[nodes[0]];
    *hi = *lo;
    for (int k = 1; k < count; ++k)
    {
        XQVector const& p = coordinates[nodes[k]];
        lo->x = std::min(lo->x, p.x);
        lo->y = std::min(lo->y, p.y);
        lo->z = std::min(lo->z, p.z);
        hi->x = std::max(hi->x, p.x);
        hi->y = std::max(hi->y, p.y);
        hi->z = std::max(hi->z, p.z);
    }
}

bool InWidenedBox(XQVector const& p, XQVector const& lo, XQVector const& hi, double tolerance)
{
    return p.x >= lo.x - tolerance && p.x <= hi.x + tolerance && p.y >= lo.y - tolerance && p.y <= hi.y + tolerance &&
           p.z >= lo.z - tolerance && p.z <= hi.z + tolerance;
}

// Uniform grid over a set of points (compressed rows): the points of cell c are
// m_points[m_cellStart[c] .. m_cellStart[c + 1]).
class PointGrid
{
public:
    // Needs at least one index, as the box starts from the first point. The grid stores the
    // indices, not the positions, and hands the same indices back to the visitor.
    PointGrid(XQVector const* points, std::vector<int> const& indices)
    {
        XQVector lo = points[indices[0]];
        XQVector hi = lo;
        for (int i : indices)
        {
            for (int a = 0; a < 3; ++a)
            {
                lo[a] = std::min(lo[a], points[i][a]);
                hi[a] = std::max(hi[a], points[i][a]);
            }
        }
        m_lo = lo;
        m_hi = hi;
        double largest = 0.0;
        for (int a = 0; a < 3; ++a)
            largest = std::max(largest, hi[a] - lo[a]);
        // About one point per cell over the axes along which the points spread.
        double volume = 1.0;
        int spreadAxes = 0;
        for (int a = 0; a < 3; ++a)
        {
            // Axes with no or negligible extent are left out of the volume, which would otherwise
            // collapse to almost zero for points in a plane or on a line.
            if (hi[a] - lo[a] > largest * 1e-9 && hi[a] - lo[a] > 0.0)
            {
                volume *= hi[a] - lo[a];
                ++spreadAxes;
            }
        }
        // The root matches the number of spread axes. 1000 points over 10 x 10 x 10 give a cell
        // size of 1, and so do 100 points over a flat 10 x 10.
        const double cellSize =
            spreadAxes > 0 ? std::pow(volume / static_cast<double>(indices.size()), 1.0 / spreadAxes) : 0.0;
        for (int a = 0; a < 3; ++a)
        {
            const double extent = hi[a] - lo[a];
            m_dims[a] = 1;
            m_scale[a] = 0.0;
            // Must be the same extent test as in the volume loop above; an axis that fails it
            // keeps one cell and a scale of 0.
            if (cellSize > 0.0 && extent > largest * 1e-9 && extent > 0.0)
            {
                // With extent 10 and cell size 1 this gives 11 cells and a scale of 1.1 cells per
                // unit. The cap of 1024 bounds the grid to 2^30 cells, so that cell numbers fit in
                // an int.
                m_dims[a] = static_cast<int>(std::min(extent / cellSize + 1.0, 1024.0));
                m_scale[a] = m_dims[a] / extent;
            }
        }
        const size_t numCells = static_cast<size_t>(m_dims[0]) * m_dims[1] * m_dims[2];
        m_cellStart.assign(numCells + 1, 0);
        std::vector<int> cellOf(indices.size());
        for (size_t k = 0; k < indices.size(); ++k)
        {
            cellOf[k] = Cell(points[indices[k]]);
            // Counts are stored one slot ahead, so that the running sum below turns them into
            // start offsets. Cells holding 2, 0 and 1 points go from [0,2,0,1] to [0,2,2,3].
            ++m_cellStart[static_cast<size_t>(cellOf[k]) + 1];
        }
        for (size_t c = 0; c < numCells; ++c)
            m_cellStart[c + 1] += m_cellStart[c];
        m_points.resize(indices.size());
        // A working copy of the starts serves as the write position of each cell, leaving
        // m_cellStart intact. Points within a cell keep the order they have in indices.
        std::vector<int> fill(m_cellStart.begin(), m_cellStart.end() - 1);
        for (size_t k = 0; k < indices.size(); ++k)
            m_points[static_cast<size_t>(fill[static_cast<size_t>(cellOf[k])]++)] = indices[k];
    }

    // Calls visit(pointIndex) for the points of every cell that the box touches.
    template <class Visit>
    void ForEachInBox(XQVector const& lo, XQVector const& hi, Visit&& visit) const
    {
        // Works with whole cells, so it may also visit points outside the box; the visitor has to
        // test the position itself.
        int from[3];
        int to[3];
        for (int a = 0; a < 3; ++a)
        {
            // Without this test, clamping in Coord would send a box that lies beside the grid to
            // the border cells.
            if (hi[a] < m_lo[a] || lo[a] > m_hi[a])
                return;
            from[a] = Coord(lo[a], a);
            to[a] = Coord(hi[a], a);
        }
        for (int z = from[2]; z <= to[2]; ++z)
        {
            for (int y = from[1]; y <= to[1]; ++y)
            {
                // Cells next to each other in x are also neighbours in m_points, so one range
                // covers the whole run from from[0] to to[0].
                const int row = (z * m_dims[1] + y) * m_dims[0];
                const int first = m_cellStart[static_cast<size_t>(row + from[0])];
                const int last = m_cellStart[static_cast<size_t>(row + to[0]) + 1];
                for (int k = first; k < last; ++k)
                    visit(m_points[static_cast<size_t>(k)]);
            }
        }
    }

private:
    int Coord(double value, int axis) const
    {
        const double c = (value - m_lo[axis]) * m_scale[axis];
        // Written as a negation so that NaN also ends up in cell 0, along with values below the
        // grid and axes with a scale of 0.
        if (!(c > 0.0))
            return 0;
        // The upper border needs the clamp: at extent 10 with 11 cells, the value 10 maps to 11,
        // one past the last cell.
        return std::min(static_cast<int>(c), m_dims[axis] - 1);
    }

    // x varies fastest, then y, then z. ForEachInBox computes its rows with the same formula, so
    // the two must change together.
    int Cell(XQVector const& p) const { return (Coord(p.z, 2) * m_dims[1] + Coord(p.y, 1)) * m_dims[0] + Coord(p.x, 0); }

    XQVector m_lo;
    XQVector m_hi;
    int m_dims[3] = {1, 1, 1};
    double m_scale[3] = {0.0, 0.0, 0.0};
    std::vector<int> m_cellStart;
    std::vector<int> m_points;
};

} // namespace

// Decides by plane distances, where negative means the inner side of a face, so face corners must
// be ordered consistently. face receives the face with the greatest distance, or -1 if the point
// is strictly inside; it can be set even when the result is false. distance may be null.
bool XQDataFEMElements::CheckPointInsideElementBox(XQVector const& point, XQVector const* coordinates,
                                                   int const* elementNodes, int numNodes, XQFEMElementType type, int e,
                                                   int* face, double const& tolerance, double* distance) const
{
    *face = -1;
    if (numNodes < 3)
        return false;
    const int numFaces = GetNumElementSurfaces(e, type);
    if (numFaces == 0)
        return false;
    double lowest = XQBox::EMPTY_LIMIT;
    double highest = -XQBox::EMPTY_LIMIT;
    int corners[MAX_FACE_NODES];
    XQFEMElementDescription const& desc = Desc(type);
    for (int k = 0; k < numFaces; ++k)
    {
        int count = 0;
        if (type == XQFEM_POLYHEDRONS)
        {
            unsigned char c = 0;
            unsigned char const* local = GetPolyhedronFaceLocalNodes(e, static_cast<unsigned char>(k), &c);
            count = c;
            for (int i = 0; i < count; ++i)
                corners[i] = elementNodes[local[i]];
        }
        else
        {
            XQFEMElementFace const& f = desc.m_firstOrderFaces[k];
            count = f.m_numNodes;
            for (int i = 0; i < count; ++i)
                corners[i] = elementNodes[f.m_nodes[i]];
        }
        // FaceDistance needs three corners, so a single face with fewer makes the whole element
        // unusable for the test.
        if (count < 3)
        {
            *face = -1;
            return false;
        }
        const double d = FaceDistance(point, coordinates, corners, count);
        if (d > highest)
        {
            highest = d;
            *face = k;
        }
        lowest = std::min(lowest, d);
    }
    // Negative against every face means strictly inside, whatever the tolerance is.
    if (highest < 0.0)
    {
        *face = -1;
        if (distance)
            *distance = 0.0;
        return true;
    }
    // The greatest distance decides unless the point is on the outer side of every face, in which
    // case the smallest does. Distances -0.2, -0.5, 0.001 and -0.3 give 0.001, so a tolerance of
    // 0.01 accepts the point and face is 2.
    const double decisive = lowest > 0.0 ? lowest : highest;
    if (distance)
        *distance = decisive;
    return tolerance > decisive;
}

// Tests a single element, with the cheap box check ahead of the face planes. face is -1 if the
// point is strictly inside or rejected early.
bool XQDataFEMElements::PointInElement(int e, XQVector const& point, XQNodes const* nodes, int* face,
                                       double const& tolerance) const
{
    *face = -1;
    const int count = GetNumElementNodes(e);
    // ElementBox reads the first node unconditionally, so empty elements have to leave before it.
    if (count <= 0)
        return false;
    XQVector const* coordinates = nodes->GetNodePtr();
    int const* elementNodes = GetElementNodes(e);
    XQVector lo;
    XQVector hi;
    ElementBox(coordinates, elementNodes, count, &lo, &hi);
    if (!InWidenedBox(point, lo, hi, tolerance))
        return false;
    const XQFEMElementType type = GetElementType(e);
    // The type is validated before Desc is asked about it, so the order of these conditions
    // matters.
    if (count <= 2 || !XQFEMIsValidElementType(type) || !Desc(type).m_volume)
        return false;
    return CheckPointInsideElementBox(point, coordinates, elementNodes, count, type, e, face, tolerance, nullptr);
}

// Runs in two stages. The first returns the lowest-numbered volume element that accepts the point.
// Only if none does, the second goes through the elements whose widened box held the point and
// picks the face plane nearest to it, within the tolerance.
bool XQDataFEMElements::FindElementFromPoint(XQVector const& point, XQNodes const* nodes, int* element, int* face,
                                             double tolerance, double* distance) const
{
    *element = -1;
    *face = -1;
    const int n = GetNumElements();
    XQVector const* coordinates = nodes->GetNodePtr();
    std::vector<int> candidates;
    for (int e = 0; e < n; ++e)
    {
        const XQFEMElementType type = GetElementType(e);
        if (!Desc(type).m_volume)
            continue;
        const int count = GetNumElementNodes(e);
        if (count <= 0)
            continue;
        int const* elementNodes = GetElementNodes(e);
        XQVector lo;
        XQVector hi;
        ElementBox(coordinates, elementNodes, count, &lo, &hi);
        if (!InWidenedBox(point, lo, hi, tolerance))
            continue;
        // Recorded before the exact test, so that elements failing it remain available to the
        // second stage.
        candidates.push_back(e);
        if (count > 2 &&
            CheckPointInsideElementBox(point, coordinates, elementNodes, count, type, e, face, tolerance, distance))
        {
            *element = e;
            return true;
        }
    }
    *face = -1;
    // No box held the point, so there is nothing to measure and this path does not write distance.
    if (candidates.empty())
        return false;

    double best = DBL_MAX;
    int corners[MAX_FACE_NODES];
    for (int e : candidates)
    {
        const XQFEMElementType type = GetElementType(e);
        const int numFaces = GetNumElementSurfaces(e, type);
        for (int k = 0; k < numFaces; ++k)
        {
            const int count = GetFaceNodes(e, type, k, true, corners);
            if (count < 3)
                return false;
            XQPlane plane;
            plane.SetFromPoints(coordinates[corners[0]], coordinates[corners[1]], coordinates[corners[2]]);
            // The sign is dropped, so both sides of the plane count alike. The plane, taken from
            // the first three corners, has no borders; only the earlier box test ties the point to
            // the element. On equal distances the face met first is kept.
            const double c = std::fabs(plane.GetDistance(point));
            if (tolerance > c && c < best)
            {
                best = c;
                *element = e;
                *face = k;
            }
        }
    }
    // Stays at DBL_MAX if no plane was within the tolerance.
    if (distance)
        *distance = best;
    return *element >= 0 && *face >= 0;
}

// Gives one entry per point: an element index, -1 if no element contains the point, or -999 if it
// lies outside the box of all nodes or there are no nodes. Unlike FindElementFromPoint it has no
// nearest-face stage. With no points, elements is left unchanged.
void XQDataFEMElements::FindElementsFromPoints(XQVectorArray const* points, XQMatrix4 const* matrix,
                                               XQNodes const* nodes, XQIntArray* elements) const
{
    if (!points || points->GetNumItems() == 0)
        return;
    const int numPoints = points->GetNumItems();
    elements->Alloc(numPoints, -1, true);
    std::fill(elements->GetData(), elements->GetData() + numPoints, -1);
    int* result = elements->GetData();

    // Declared outside the branch because positions may point into it for the rest of the method.
    XQVectorArray transformed;
    XQVector const* positions = points->GetData();
    if (matrix)
    {
        transformed = *points;
        transformed.TransformPoints(*matrix);
        positions = transformed.GetData();
    }

    const int numNodes = nodes ? nodes->GetNumNodes() : 0;
    XQVector const* coordinates = numNodes > 0 ? nodes->GetNodePtr() : nullptr;
    XQBox nodeBox;
    nodeBox.Reset();
    if (numNodes > 0)
    {
        // The stored box is used only while it is up to date; otherwise the box is built locally
        // from the coordinates.
        if (nodes->IsBoundingBoxStale())
            nodeBox.Add(coordinates, numNodes);
        else
            nodes->GetBoundingBox(&nodeBox);
    }
    std::vector<int> open;
    open.reserve(static_cast<size_t>(numPoints));
    for (int i = 0; i < numPoints; ++i)
    {
        if (numNodes == 0 || !nodeBox.PointInBox(positions[i], XQ_REAL_TOLERANCE))
            result[i] = -999;
        else
            open.push_back(i);
    }
    // PointGrid cannot be built from an empty index list.
    if (open.empty())
        return;

    // Every element visits only the points binned in the cells its box touches; elements are visited in
    // order, so the first element containing a point wins.
    PointGrid grid(positions, open);
    const int n = GetNumElements();
    const double tolerance = XQ_REAL_TOLERANCE;
    int face = -1;
    for (int e = 0; e < n; ++e)
    {
        const XQFEMElementType type = GetElementType(e);
        if (!Desc(type).m_volume)
            continue;
        const int count = GetNumElementNodes(e);
        if (count <= 2)
            continue;
        int const* elementNodes = GetElementNodes(e);
        XQVector lo;
        XQVector hi;
        ElementBox(coordinates, elementNodes, count, &lo, &hi);
        XQVector const widen(tolerance, tolerance, tolerance);
        grid.ForEachInBox(lo - widen, hi + widen, [&](int i) {
            // Skipping points that already have a result keeps the lowest element index and saves
            // the plane tests. The box is checked again because the grid returns whole cells.
            if (result[i] != -1 || !InWidenedBox(positions[i], lo, hi, tolerance))
                return;
            if (CheckPointInsideElementBox(positions[i], coordinates, elementNodes, count, type, e, &face, tolerance,
                                           nullptr))
                result[i] = e;
        });
    }
}

// Scans the connectivity of all elements, so the cost grows with the mesh on each call. Matches
// are appended to elements, which is not cleared here; finding none still returns true.
bool XQDataFEMElements::GetElementsFromNode(int node, XQIntArray* elements) const
{
    const int n = GetNumElements();
    int const* connects = m_connects.GetData();
    for (int e = 0; e < n; ++e)
    {
        const int begin = m_starts[e];
        // The last element has no following start, so its range runs to the end of the
        // connectivity. With starts 0 and 4 and 8 entries, element 1 covers 4 to 7.
        const int end = e + 1 < n ? m_starts[e + 1] : m_connects.GetNumItems();
        for (int k = begin; k < end; ++k)
        {
            if (connects[k] == node)
                elements->AddGrow(e);
        }
    }
    return true;
}

// Finds the elements in which the two nodes are neighbours along the outline of a face, in either
// direction. Merely containing both is not enough: opposite corners of a four-sided face do not
// match unless another face joins them.
bool XQDataFEMElements::GetElementsFromEdge(int node1, int node2, XQIntArray* elements) const
{
    const int n = GetNumElements();
    int corners[MAX_FACE_NODES];
    for (int e = 0; e < n; ++e)
    {
        const int count = GetNumElementNodes(e);
        int const* nodes = GetElementNodes(e);
        // A cheap filter that spares elements lacking either node the walk over their faces.
        if (std::find(nodes, nodes + count, node1) == nodes + count ||
            std::find(nodes, nodes + count, node2) == nodes + count)
            continue;
        const XQFEMElementType type = GetElementType(e);
        const int numFaces = GetNumElementSurfaces(e, type);
        bool found = false;
        for (int k = 0; k < numFaces && !found; ++k)
        {
            // First-order faces list corners only, so the nodes compared are the two ends of an
            // edge.
            const int c = GetFaceNodes(e, type, k, true, corners);
            for (int i = 0; i < c && !found; ++i)
            {
                const int a = corners[i];
                // The modulo closes the outline: with four corners, i = 3 pairs corner 3 with
                // corner 0.
                const int b = corners[(i + 1) % c];
                found = (a == node1 && b == node2) || (a == node2 && b == node1);
            }
        }
        // Two faces can share the edge, so the search stops at the first hit and the element is
        // added once.
        if (found)
            elements->AddGrow(e);
    }
    return true;
}
