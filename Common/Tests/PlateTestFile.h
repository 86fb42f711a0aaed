#pragma once

// The plate block file of the case layer's tests, written by the project's block-file writer. One node block
// (user IDs 1.. in the order below) carries three parts:
// - part 7 "Plate": 4 x 4 quads over x, y in [0, 4] in z = 0;
// - part 3 "Block": 2 x 2 x 1 hexahedra over x in [6, 8], y in [0, 2], z in [0, 1];
// - part 5 "Shell": 2 x 2 quads over x in [20, 22], y in [0, 2] in z = 10, where the plate of the test case
//   of CaseTestModel.h lies when it is raised by its transformation.
// States 1, 2 and 3. Results: the scalar s = x per node, the same in every state, and a relative
// displacement moving every node by (state - 1) * (1, 0, 0).

#include "cmxCase.h"

#include "OrvCore/PtrRef.h"

#include <string>

namespace platefile {

constexpr int PLATE_PART = 7;
constexpr int BLOCK_PART = 3;
constexpr int SHELL_PART = 5;
constexpr int NODE_SCALAR = 1;
constexpr int DISPLACEMENT = 1;
constexpr int STATE_COUNT = 3;

// The path of the binary file, written on first use and removed at exit ("unwritten" when writing failed).
const std::string& plateFile();

// A case of the file showing state 1 with fringes of the node scalar, built with a full update (null when
// opening or building failed).
orv::PtrRef<cmx::Case> plateCase();

} // namespace platefile
