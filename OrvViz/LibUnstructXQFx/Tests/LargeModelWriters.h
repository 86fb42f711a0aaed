#pragma once

// The thousand-part model of the large-file writer (LargeModelFixtures) and of the tests that take it along the
// application's road: 10 x 10 x 10 parts of one hexahedron each (XqfTestFiles::AddHexPartsBlocks's blocks over
// [0, 10]^3), with results over every part for states 1 and 2: the node scalar 1 (x + y + z, half a unit more in
// state 2), the node vector 1 (a swirl about the axis x = y = 5, stronger in state 2) and a relative displacement
// 1 (none in state 1). Written with element sets, it holds besides them the sets a model of parts has: set 1
// every part's element ("All"), sets 2 to 11 the parts of each layer in z ("Layer 1" to "Layer 10", a hundred
// parts each) and sets 12 to 1011 the element of one part each ("Part 1" to "Part 1000"). The writers of its
// blocks are shared with the writer's other block files. Nothing here uses GoogleTest.

#include <functional>
#include <string>
#include <vector>

class XQFParser;
class XQFResultStepInfo;

namespace large_models {

constexpr int PARTS_PER_EDGE = 10;
constexpr int PARTS = PARTS_PER_EDGE * PARTS_PER_EDGE * PARTS_PER_EDGE;
constexpr int RESULT_ID = 1; // the scalar, the vector and the displacement (first_picture's IDs)
constexpr int ALL_PARTS_SET_ID = 1;
constexpr int FIRST_LAYER_SET_ID = ALL_PARTS_SET_ID + 1;
constexpr int FIRST_PART_SET_ID = FIRST_LAYER_SET_ID + PARTS_PER_EDGE;
constexpr int ELEMENT_SETS = 1 + PARTS_PER_EDGE + PARTS; // set IDs 1 to ELEMENT_SETS, with element sets

// Step and state number, with the name "State <number>" and the time number when named (else neither).
XQFResultStepInfo* ResultStep(int number, const std::vector<int>& resultBlockIDs, bool named = true);

// A result block of that id per node of the node block, of dimension values per node; added and written.
bool AddNodeResult(XQFParser& parser, int id, int nodeBlockID, const std::vector<float>& values, int dimension);

// Scalar, vector and displacement step blocks 1 over the states, step s listing the result blocks blocks(s, kind)
// (kind 0, 1, 2).
bool AddStepBlocks(XQFParser& parser, int states, const std::function<std::vector<int>(int, int)>& blocks);

// Writes the thousand-part model as a binary block file, with its element sets when asked (by default without);
// false on failure.
bool WriteThousandParts(const std::string& path, bool elementSets = false);

// The thousand-part model in the temporary folder (a file of its own with the element sets), written on first
// use and removed at exit ("unwritten" when writing failed).
const std::string& ThousandPartsFile(bool elementSets = false);

} // namespace large_models
