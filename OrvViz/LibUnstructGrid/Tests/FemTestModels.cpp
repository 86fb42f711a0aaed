/*
 * Builds small block meshes on a regular grid for tests. GridNode defines the node numbering that
 * both the coordinates and the element connectivity follow, so nodes and elements fit together
 * only when made with the same nx and ny. Cells become either one hexahedron or five tetrahedra
 * each. The block functions create nodes and elements for the same cell counts and join them in a
 * part through MakePart.
 */
#include "LibUnstructGrid/Tests/FemTestModels.h"

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

#include <utility>

namespace FemTestModels
{

// Nodes are numbered from 0 with i running fastest, then j, then k. There is one more node than
// cells along each axis, hence nx + 1 and ny + 1. With nx = 2 and ny = 1, node (1, 1, 1) is 1 + 3
// * (1 + 2 * 1) = 10.
int GridNode(int nx, int ny, int i, int j, int k)
{
    return i + (nx + 1) * (j + (ny + 1) * k);
}

zrf::ref<XQNodes> CreateGridNodes(int nx, int ny, int nz, double cellSize, XQVector const& origin, bool withIDs)
{
    // A grid of 2 x 1 x 1 cells has 3 * 2 * 2 = 12 nodes.
    const int count = (nx + 1) * (ny + 1) * (nz + 1);
    auto* coordinates = new XQVectorArray;
    coordinates->Alloc(count, -1, true);
    XQIntArray* ids = nullptr;
    if (withIDs)
    {
        ids = new XQIntArray;
        ids->Alloc(count, -1, true);
    }
    // The bounds are inclusive because nodes lie on both ends of each axis; together the loops
    // fill each array entry once.
    for (int k = 0; k <= nz; ++k)
    {
        for (int j = 0; j <= ny; ++j)
        {
            for (int i = 0; i <= nx; ++i)
            {
                const int n = GridNode(nx, ny, i, j, k);
                (*coordinates)[n] = XQVector(origin.x + i * cellSize, origin.y + j * cellSize, origin.z + k * cellSize);
                // IDs are 1-based while the connectivity uses 0-based indices, so a test that
                // confuses the two gets a different node.
                if (ids)
                    (*ids)[n] = n + 1;
            }
        }
    }
    zrf::ref<XQNodes> nodes = new XQNodes(coordinates, ids, nullptr);
    // Needs the finished coordinates, so it follows the fill loops.
    nodes->ComputeBoundingBox();
    return nodes;
}

zrf::ref<XQDataFEMElements> CreateHexahedronElements(int nx, int ny, int nz, bool withIDs)
{
    const int count = nx * ny * nz;
    zrf::ref<XQDataFEMElements> elements = new XQDataFEMElements;
    elements->Allocate(count, 8 * count, false, withIDs, false, 0, true);
    elements->SetSingleElementType(XQFEM_HEXAHEDRONS);
    int* connects = elements->GetElementNodeArray().GetData();
    int* starts = elements->GetElementStartArray().GetData();
    int* ids = withIDs ? elements->GetElementIDArray()->GetData() : nullptr;
    int e = 0;
    for (int k = 0; k < nz; ++k)
    {
        for (int j = 0; j < ny; ++j)
        {
            for (int i = 0; i < nx; ++i, ++e)
            {
                // Nodes 0 to 3 go round the lower face and 4 to 7 repeat them one layer up. With
                // nx = 2 and ny = 1 a layer has 6 nodes, and the first cell gets 0, 1, 4, 3, 6, 7,
                // 10, 9.
                int* c = connects + 8 * e;
                starts[e] = 8 * e;
                c[0] = GridNode(nx, ny, i, j, k);
                c[1] = GridNode(nx, ny, i + 1, j, k);
                c[2] = GridNode(nx, ny, i + 1, j + 1, k);
                c[3] = GridNode(nx, ny, i, j + 1, k);
                for (int q = 0; q < 4; ++q)
                    c[4 + q] = c[q] + (nx + 1) * (ny + 1);
                if (ids)
                    ids[e] = e + 1;
            }
        }
    }
    elements->SetNumElements(count);
    return elements;
}

zrf::ref<XQDataFEMElements> CreateTetrahedronElements(int nx, int ny, int nz, bool withIDs)
{
    // Each cell is cut into one central tetrahedron and four corner ones.
    const int count = 5 * nx * ny * nz;
    zrf::ref<XQDataFEMElements> elements = new XQDataFEMElements;
    elements->Allocate(count, 4 * count, false, withIDs, false, 0, true);
    elements->SetSingleElementType(XQFEM_TETRAHEDRONS);
    int* connects = elements->GetElementNodeArray().GetData();
    int* starts = elements->GetElementStartArray().GetData();
    int* ids = withIDs ? elements->GetElementIDArray()->GetData() : nullptr;

    // Cell corners by offset bits (x = 1, y = 2, z = 4). The corners whose global coordinate sum is odd
    // form the central tetrahedron of every cell, so neighbouring cells split their common face alike.
    static const int evenCentral[4] = {1, 2, 4, 7};
    // Each row starts with the corner that is cut off, followed by its three neighbours along the
    // cell edges, which are all corners of the central tetrahedron.
    static const int evenCorners[4][4] = {{0, 1, 2, 4}, {3, 1, 2, 7}, {5, 1, 4, 7}, {6, 2, 4, 7}};
    static const int oddCentral[4] = {0, 3, 5, 6};
    static const int oddCorners[4][4] = {{1, 0, 3, 5}, {2, 0, 3, 6}, {4, 0, 5, 6}, {7, 3, 5, 6}};

    int e = 0;
    for (int k = 0; k < nz; ++k)
    {
        for (int j = 0; j < ny; ++j)
        {
            for (int i = 0; i < nx; ++i)
            {
                int corner[8];
                double position[8][3];
                for (int b = 0; b < 8; ++b)
                {
                    const int dx = b & 1;
                    const int dy = (b >> 1) & 1;
                    const int dz = (b >> 2) & 1;
                    corner[b] = GridNode(nx, ny, i + dx, j + dy, k + dz);
                    position[b][0] = dx;
                    position[b][1] = dy;
                    position[b][2] = dz;
                }
                // Neighbouring cells differ in parity and so use mirrored tables. The face between
                // cells (0, 0, 0) and (1, 0, 0) is cut from corner 1 to 7 in the first and from 0
                // to 6 in the second, which are the same two grid nodes.
                const bool even = (i + j + k) % 2 == 0;
                int const* tets[5] = {even ? evenCentral : oddCentral, even ? evenCorners[0] : oddCorners[0],
                                      even ? evenCorners[1] : oddCorners[1], even ? evenCorners[2] : oddCorners[2],
                                      even ? evenCorners[3] : oddCorners[3]};
                for (int t = 0; t < 5; ++t, ++e)
                {
                    int local[4] = {tets[t][0], tets[t][1], tets[t][2], tets[t][3]};
                    double const* p0 = position[local[0]];
                    double a[3];
                    double b2[3];
                    double c[3];
                    for (int d = 0; d < 3; ++d)
                    {
                        a[d] = position[local[1]][d] - p0[d];
                        b2[d] = position[local[2]][d] - p0[d];
                        c[d] = position[local[3]][d] - p0[d];
                    }
                    // Six times the signed volume, (a x b) . c, in unit cell offsets. Corner
                    // tetrahedra give 1 or -1 and central ones 2 or -2, so the sign test involves
                    // no rounding.
                    const double volume = (a[1] * b2[2] - a[2] * b2[1]) * c[0] + (a[2] * b2[0] - a[0] * b2[2]) * c[1] +
                                          (a[0] * b2[1] - a[1] * b2[0]) * c[2];
                    // Swapping two nodes flips the sign, so all elements end up with the same
                    // orientation. Row {3, 1, 2, 7} gives -1 and is stored as 3, 2, 1, 7.
                    if (volume < 0.0)
                        std::swap(local[1], local[2]);
                    starts[e] = 4 * e;
                    for (int q = 0; q < 4; ++q)
                        connects[4 * e + q] = corner[local[q]];
                    if (ids)
                        ids[e] = e + 1;
                }
            }
        }
    }
    elements->SetNumElements(count);
    return elements;
}

namespace
{

// Takes plain pointers; the callers' own references keep both objects alive during the call.
zrf::ref<XQDataFEMPart> MakePart(XQNodes* nodes, XQDataFEMElements* elements, int partID)
{
    zrf::ref<XQDataFEMPart> part = new XQDataFEMPart;
    part->SetID(partID);
    part->SetNodes(nodes);
    part->SetElements(elements);
    return part;
}

} // namespace

zrf::ref<XQDataFEMPart> CreateHexahedronBlockPart(int nx, int ny, int nz, int partID, double cellSize)
{
    zrf::ref<XQNodes> nodes = CreateGridNodes(nx, ny, nz, cellSize);
    zrf::ref<XQDataFEMElements> elements = CreateHexahedronElements(nx, ny, nz);
    return MakePart(nodes.p(), elements.p(), partID);
}

zrf::ref<XQDataFEMPart> CreateTetrahedronBlockPart(int nx, int ny, int nz, int partID, double cellSize)
{
    // Nodes are shared with neighbouring cells and the split adds none, so the node grid is the
    // same as for hexahedra.
    zrf::ref<XQNodes> nodes = CreateGridNodes(nx, ny, nz, cellSize);
    zrf::ref<XQDataFEMElements> elements = CreateTetrahedronElements(nx, ny, nz);
    return MakePart(nodes.p(), elements.p(), partID);
}

} // namespace FemTestModels
