#pragma once

// The selection report tests' block file, written by the project's block-file writer: one state (1), every
// part over a node block of its own (so part node index i is node i of its block), in geometry 0:
// - part 1 "Solid" (node ids 101.., element ids 1001..): a 3 x 3 x 2 node grid over [0, 2]^2 x [0, 1], x fastest,
//   carrying 2 x 2 x 1 hexahedra (elements 0 to 3, x fastest), then node 18 at (3, 0, 0) and the tetrahedron
//   (nodes 2, 18, 5, 11) as element 4. Node 4, (1, 1, 0), is used by the four hexahedra;
// - part 2 "Plate" (node ids 201.., element ids 2001..): a 3 x 2 node grid in z = 5, two quads;
// - part 3 named `Beam <b>&</b> "A"` (node ids 301.., element id 3001): one beam;
// - part 4 "Triangles" (no ids): two triangles in z = 7;
// - part 5 "Points" (no ids): two point elements in z = 9;
// - part 6 "Bricks" (no ids): 2 x 1 x 1 hexahedra over a 3 x 2 x 2 node grid from (10, 0, 0), moved by the
//   transformation result by (0, 0, 10).
// Results of state 1:
// - scalar 1 "Temperature" per node: the nodes of hexahedron 0 of "Solid" in element order hold 1 to 8, every
//   other node 10 + its index;
// - scalar 2 "Stress" per element: element 0 of every part 12.3456789, element e > 0 20 + e;
// - scalar 3 "Strain" per element node: 100 + connectivity position;
// - scalar 4 "Flux" per element face, on "Solid" only;
// - vector 5 "Velocity" per node: (1, 2, 3) + (index, 0, 0); vector 6 "Force" per element: (e, 1, 0);
// - displacement 7 "Displacement": every node moved by (0.001, 0, -0.0025).

#include "cmxCase.h"

#include "OrvUnstructGrid/UnstructGridModel.h"

#include "OrvCore/PtrRef.h"

#include <string>
#include <vector>

namespace reportfile {

constexpr int SOLID_PART = 1;
constexpr int PLATE_PART = 2;
constexpr int BEAM_PART = 3;
constexpr int TRIANGLES_PART = 4;
constexpr int POINTS_PART = 5;
constexpr int BRICKS_PART = 6;
constexpr int PART_COUNT = 6;
constexpr int STATE = 1;

constexpr int NODE_SCALAR = 1;
constexpr int ELEMENT_SCALAR = 2;
constexpr int ELEMENT_NODE_SCALAR = 3;
constexpr int ELEMENT_FACE_SCALAR = 4;
constexpr int NODE_VECTOR = 5;
constexpr int ELEMENT_VECTOR = 6;
constexpr int DISPLACEMENT = 7;

// The beam part's name, as the file holds it.
extern const char* const BEAM_PART_NAME;

// The path of the binary file, written on first use and removed at exit ("unwritten" when writing failed).
const std::string& reportFile();

// What the model shows.
struct ReportModelOptions
{
    int fringesResultId = -1;
    std::vector<int> vectorResultIds;
    int displacementResultId = -1;
    bool transformation = false;
    // Derived objects: cutting plane 0 through "Solid" at z = 0.5 (normal +z) mapping the node scalar,
    // cutting plane 1 at z = 100 (nothing cut), isosurface 0 of the node scalar at 15 and isovolume 0 of it
    // between 0.5 and 2.25.
    bool derivedObjects = false;
};

// A grid model of the file showing state 1 as the options say, built with a full update (null when opening or
// building failed).
orv::PtrRef<orv::ug::UnstructGridModel> reportModel(const ReportModelOptions& options);
// A case over such a model (null on failure).
orv::PtrRef<cmx::Case> reportCase(const ReportModelOptions& options);

// A container exported from the model with the derived objects and fringes of the node scalar (its planes,
// isosurfaces and isovolumes stored with the case), and the model of its case showing state 1 (null on
// failure).
orv::PtrRef<orv::ug::UnstructGridModel> reportContainerModel();

} // namespace reportfile
