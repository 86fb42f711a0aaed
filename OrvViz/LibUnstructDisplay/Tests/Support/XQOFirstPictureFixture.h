#pragma once

// The first picture's block file, shared by the tests that draw it: a hexahedron block of 10 x 10 x 2 cells
// over x, y in [0, 10], z in [0, 2] (node block 1, user IDs 1..363, element block 1, part 1), and a shell of
// 10 x 10 quads at z = 3 (node block 2, element block 2, part 2). Results over node block 1 and element block 1
// for states 1 and 2: scalar 1 per node s = x (the top nodes of the cell at column 6, row 6 undefined), scalar
// 2 per element ((column + row) mod 5) * 2 + 1, the vector (1, 0, 0) per node, and a relative displacement,
// zero in state 1 and (0.5, 0, 0) in state 2. Nothing here uses GoogleTest.

#include "LibUnstructGrid/Tests/XqfTestFiles.h"

#include <string>

namespace first_picture {

constexpr int CELLS = 10;
constexpr int LAYERS = 2;
constexpr int NODE_SCALAR = 1;
constexpr int ELEMENT_SCALAR = 2;
constexpr int VECTOR = 1;
constexpr int DISPLACEMENT = 1;
constexpr int BLOCK_PART = 1;
constexpr int SHELL_PART = 2;
// The cell whose top nodes hold the undefined marker.
constexpr int UNDEFINED_COLUMN = 6;
constexpr int UNDEFINED_ROW = 6;

// The element scalar of the cell at (column, row).
float ElementValue(int column, int row);

// Writes the file in a form; false on failure.
bool WriteModel(const std::string& path, XqfTestFiles::Format format);

// Adds the file's blocks to a writing parser and writes them (for variants that write more blocks after
// them); false on failure.
bool WriteModelBlocks(XQFParser& parser);

// The path of the file in a form, written on first use and removed at exit ("unwritten" when writing failed).
const std::string& ModelFile(XqfTestFiles::Format format);

} // namespace first_picture
