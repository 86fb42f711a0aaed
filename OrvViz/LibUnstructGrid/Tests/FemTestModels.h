#pragma once

#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Base/XQVector.h"

class XQDataFEMElements;
class XQDataFEMPart;
class XQNodes;

// Generators of small (or large) regular FEM test models: structured blocks of hexahedra or tetrahedra over
// a grid of nodes. Shared by the tests and benchmarks of the data libraries.
namespace FemTestModels
{

// Nodes of a regular grid of (nx+1) x (ny+1) x (nz+1) points with the given cell size, starting at origin;
// node (i, j, k) has index i + (nx+1) * (j + (ny+1) * k). Node IDs are index + 1 when withIDs.
zrf::ref<XQNodes> CreateGridNodes(int nx, int ny, int nz, double cellSize = 1.0,
                                  XQVector const& origin = XQVector(0.0, 0.0, 0.0), bool withIDs = true);

// Index of grid node (i, j, k) of an nx x ny x nz cell block.
int GridNode(int nx, int ny, int i, int j, int k);

// nx x ny x nz hexahedra over CreateGridNodes(nx, ny, nz), cell (i, j, k) being element
// i + nx * (j + ny * k); corners in the element table's order (bottom counterclockwise seen from +z, then
// top). Element IDs are index + 1 when withIDs.
zrf::ref<XQDataFEMElements> CreateHexahedronElements(int nx, int ny, int nz, bool withIDs = true);

// 5 tetrahedra per cell of an nx x ny x nz block over CreateGridNodes(nx, ny, nz), positively oriented and
// conforming across cells (cells alternate between the two five-tetrahedron splits). Cell c holds elements
// 5c .. 5c+4.
zrf::ref<XQDataFEMElements> CreateTetrahedronElements(int nx, int ny, int nz, bool withIDs = true);

// A part (ID partID) holding CreateGridNodes and CreateHexahedronElements.
zrf::ref<XQDataFEMPart> CreateHexahedronBlockPart(int nx, int ny, int nz, int partID = 1, double cellSize = 1.0);

// A part (ID partID) holding CreateGridNodes and CreateTetrahedronElements.
zrf::ref<XQDataFEMPart> CreateTetrahedronBlockPart(int nx, int ny, int nz, int partID = 1, double cellSize = 1.0);

} // namespace FemTestModels
