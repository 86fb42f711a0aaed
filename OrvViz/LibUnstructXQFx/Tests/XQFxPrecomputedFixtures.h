#pragma once

// Container fixtures of precomputed cutting planes, cut surfaces, isosurfaces and isovolumes, written through the
// test database writer and the container classes' write side.
//
// Fixture P: database 1 "Model" with two cases, case 1 "Case P1" (folder "Case001", legacy "Properties.xml")
// and case 2 "Case P2" (folder "Case002", no properties).
//   Piece: node block 100, four nodes (0 0 0) (1 0 0) (1 1 0) (0 1 0); face set 100 on it: quad (0 1 2 3) and
//          triangle (1 2 3) (triangles (0 1 2) (0 2 3) (1 2 3), corners 0-2, 0 2 3, 4-6 of the connects);
//          face set 101: triangle (0 1 7), a corner outside node block 100; node block 120 and face set 102 on it,
//          both empty.
//   Values: 100 per node (1 2 3.0e38 4); 101 per polygon (10 20); 102 per polygon corner (0 1 2 3 4 5 6);
//          103 vectors per node (1 0 0) (0 1 0) (0 0 3.0e38) (1 1 1).
//   Grid:  node block 110, 2 x 3 points (i, j, 0) row by row; flags 110 (1 0 1 1 0 1); scalars 111 (0.5 k for
//          point k, point 5 undefined); vectors 112 (k 0 0).
//   Unreadable blocks (data entry missing): node block 997 and values block 997. Block ID 998 exists nowhere.
//   Current cutting planes (block: case, plane ID):
//     1: case 1, plane 5, point (0 0 1), normal (0 0 1), scalar 1, vector 2, spacing 0.25, surface hidden, colour
//        (10 20 30), opacity 0.5, specular 0.25, clipping, grid lines, "surface_outline_mesh". State 1: piece with
//        fringes 100 (per node), vectors 103, colour (1 2 3), the grid with scalars and vectors. State 2: piece
//        without values, no grid. State 3: no parts. State 4: the empty piece.
//     2: case 2, plane 5: state 1 piece with fringes 101 per element. 3: case 1, plane -1 (block ID 3), normal
//        (1 0 0). 4: case 2, plane 7.
//     6: case 1, plane 6, normal (0 1 0): fault states, see PFaultState.
//   Legacy items (item block: kind, item ID; all case 1 unless said):
//     1: cutplane 5 (states reference block 998: never read while plane block 1 exists).
//     2: cutplane 10: state 1 piece fringes 101 per element and the grid without scalars and vectors; state 2
//        fringes 102 per element node, vectors 103. Groups: 115 (position (0 0 0), normal (0 0 1), 13004 "3 1",
//        13005 "4 0", 13007 0.5, 13034 50), 119 (2, 10: 16056 (200 100 50), 16002 5).
//     3: cutplane 11: 115 (position (0 0 2), normal (0 0 1), 13005 "6 0" with 13031 false); 119 (2, 11: 16026
//        (7 8 9)).
//     4: cutplane 12: 115 (position (0 0 -5), normal (0 0 1)). 11: cutplane 13 of case 2.
//     5: isosurface 20 (also a current block; states reference block 998).
//     10: isosurface 23: 116 (14002 1.5, 14003 "2 1"); 119 (1, 23: 16002 7, 16001 true).
//     6: isosurface 21: 116 (14002 0.75); 119 (1, 21: 16038 true, 16056 (9 9 9), 16002 1, 16001 false).
//        State 1 piece fringes 100 vectors 103; state 2 fringes 997 (unreadable); state 3 vectors 998.
//     7: isosurface 22: 116 (14003 "2 1", 14004 "4 -1", 14005 "5 -1"); no 119 group.
//     8: isovolume 34: 129 (24002 0.5, 24003 2.5, 24004 "1 -1", 24006 "2 -1"); 119 (4, 34: 16026 (11 12 13),
//        16001 false).
//     9: cut surface 40: state 1 one part (fringes 100, vectors 103); state 2 one part naming no blocks; state 3
//        two parts; state 4 fringes 998; state 5 vectors 998; state 6 vectors 997.
//   Clip plane groups (112, context 1 = ID): 50 enabled 0 0 2 10 (lies on plane 12, associated with plane 10);
//     51 enabled 0 0 1 -2 (lies on plane 11; plane 12 is farther on the negative side).
//   Current isosurfaces: 1: case 1, ID 20, iso 2.5, iso scalar 1, map scalar 2, map vector 3, surface hidden,
//     colour (40 50 60), opacity 0.75, specular 0.125, "surface_mesh"; state 1 piece (fringes 100, vectors 103),
//     state 2 no parts. 2: case 1, ID -1. 3: case 2, ID 20. 6: case 1, ID 26: fault states (PFaultState).
//   Current isovolumes: 1: case 1, ID 30, values 1 and 2, texture "wood" (".raw"), environment mapping, "outline";
//     state 1 piece. 2: case 1, ID 31, texture "stone" (only ".jpg"). 3: case 1, ID 32, texture "missing" (no
//     entry). 4: case 1, ID 33, no texture. 5: case 2, ID 30. 6: case 1, ID 36: fault states (PFaultState).
//   Legacy fault items (case 1): cutplane 14, isosurface 27, isovolume 37 with the fault states of PFaultState.
//   Textures: Case001\Textures\PartTexture_wood.raw (2 x 2) and PartTexture_stone.jpg (4 x 4).
//
// Fixture Q: database 1 with the cases of fixture P; the only precomputed cutting plane is block 1 of case 2.
//
// The every-kind fixture: fixture A (XQFxReaderFixtures.h) with every field the writer writes only when asked
// (FixtureOptions::everyField: a logo "Case001\Logo.raw", an overlay image of the texture "wood", ...), a block
// of every kind the reader reads that fixture A lacks, each reading whole, and a legacy property document that
// its case names beside its property sets ("Case001\LegacyProperties.xml").
//   Piece: node block 5000, the four nodes of fixture P's; face set 5000 on it: quad (0 1 2 3), triangle (1 2 3).
//   Values: 5000 per node (1 2 3 4); 5001 vectors per node; 5002 per polygon (10 20).
//   Grid:  node block 5010, 2 x 3 points; flags 5010 (1 0 1 1 0 1); scalars 5011 (0.5 k); vectors 5012 (k 0 0).
//   Current blocks (case 1, state 1 each): cutting plane block 1 (plane 5, the piece with 5000 and 5001 and the
//   grid); isosurface block 1 (ID 20, iso value 2.5, the piece); isovolume block 1 (ID 30, values 1 and 2,
//   texture "wood", the piece).
//   Legacy items (case 1, state 1 each): block 2 cutplane 10 (the piece with 5002 per element and the grid),
//   block 3 isosurface 21, block 4 isovolume 34, block 5 cut surface 40 (the piece with 5000 and 5001).
//   Legacy document: cutplane 10, isosurface 21 and isovolume 34 with their part attributes, clip plane 50.

#include "LibUnstructXQFx/Tests/XQFxReaderFixtures.h"

#include <vector>

namespace xqfxfixture {

struct PrecomputedFixtureOptions
{
    bool ascii = false;
    bool protect = false;
    /// A values block written with this many items in place of its own (its values followed by zeros), which
    /// its XML then declares: far more than the piece or grid it belongs to holds. -1: none.
    int inflatedValuesBlock = -1;
    int inflatedItems = 0;
};

/// The fixture container's bytes; empty when writing failed.
std::vector<unsigned char> WritePrecomputedFixtureP(PrecomputedFixtureOptions const& options);
std::vector<unsigned char> WritePrecomputedFixtureQ(PrecomputedFixtureOptions const& options);
/// The every-kind fixture, written as the options say (its extra runs after the fixture's own blocks).
std::vector<unsigned char> WriteEveryKindFixture(FixtureOptions options);

inline constexpr int P_DATABASE_ID = 1;
inline constexpr int P_CASE1 = 1;
inline constexpr int P_CASE2 = 2;
inline constexpr int P_MISSING_BLOCK = 998;
inline constexpr int P_UNREADABLE_BLOCK = 997;
inline constexpr float P_UNDEFINED_FILE_VALUE = 3.0e38f;

/// The fault states of cutting plane 6, isosurface 26 and isovolume 36 (grid states only for the plane).
enum PFaultState
{
    P_FAULT_IFS_MISSING = 1,
    P_FAULT_NODES_MISSING = 2,
    P_FAULT_FRINGES_MISSING = 3,
    P_FAULT_VECTORS_MISSING = 4,
    P_FAULT_NODES_UNREADABLE = 5,
    P_FAULT_FRINGES_UNREADABLE = 6,
    P_FAULT_VECTORS_UNREADABLE = 7,
    P_FAULT_NODES_OUTSIDE = 8,
    P_FAULT_GRID_NODES_MISSING = 9,
    P_FAULT_GRID_FLAGS_MISSING = 10,
    P_FAULT_GRID_SCALARS_MISSING = 11,
    P_FAULT_GRID_VECTORS_MISSING = 12,
    P_FAULT_GRID_SIZE = 13,
    P_FAULT_GRID_SCALAR_COUNT = 14,
    P_FAULT_GRID_NODES_UNREADABLE = 15,
    P_FAULT_GRID_FLAGS_UNREADABLE = 16,
    P_FAULT_FRINGES_MAPPING_UNKNOWN = 17,
};

} // namespace xqfxfixture
