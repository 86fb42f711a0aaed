#pragma once

// The first-picture block file (XQOFirstPictureFixture.h of the display library) with two overlapping element
// sets after its blocks, for colouring by element set:
// - set 3 "Left": the block's elements 0 to 59 (rows 0 to 5 of the bottom layer) and the shell's elements 0
//   to 4;
// - set 7, without a name: the block's elements 40 to 99 (rows 4 to 9 of the bottom layer).
// The block's elements 40 to 59 lie in both; its top layer (elements 100 to 199) and the shell's elements
// from 5 on lie in none.

#include "OrvUnstructGrid/DataSourceXQF.h"

#include "OrvCore/PtrRef.h"

#include "LibUnstructGrid/Tests/XqfTestFiles.h"

#include <string>

namespace first_picture_sets {

constexpr int LEFT_SET_ID = 3;
constexpr int NAMELESS_SET_ID = 7;
// Block elements [LEFT_BLOCK_FIRST, LEFT_BLOCK_END) lie in the left set, [NAMELESS_BLOCK_FIRST,
// NAMELESS_BLOCK_END) in the nameless one; shell elements below LEFT_SHELL_END in the left set.
constexpr int LEFT_BLOCK_FIRST = 0;
constexpr int LEFT_BLOCK_END = 60;
constexpr int NAMELESS_BLOCK_FIRST = 40;
constexpr int NAMELESS_BLOCK_END = 100;
constexpr int LEFT_SHELL_END = 5;

// Writes the file in a form; false on failure.
bool WriteModel(const std::string& path, XqfTestFiles::Format format);

// The path of the file in a form, written on first use and removed at exit ("unwritten" when writing failed).
const std::string& ModelFile(XqfTestFiles::Format format);

// The binary file opened as a block-file data source (null when it does not open).
orv::PtrRef<orv::ug::DataSourceXQF> openSource(int dataSourceId = 1);

} // namespace first_picture_sets
