#pragma once

// Containers of the container source and browser tests that the reader's fixtures do not cover, written at
// test time through the container's access layer and the export.

#include <string>
#include <vector>

namespace xqfxsourcetest {

// A display model exported from the in-memory test database (states 100 and 101, fringes of scalar 1) as
// a "DisplayModelOnly" container; empty when writing failed.
std::vector<unsigned char> WriteDisplayModelOnly();

// Two cases with the ids 10 "Ten" and 20 "Twenty" (no database), the user text files "UserData/notes.txt"
// ("Remember the loads") and "UserData/Old/older.txt" (a sub-folder). withFileInfo false leaves the main
// document's file information out. Empty when writing failed.
std::vector<unsigned char> WriteCasesTenAndTwenty(bool withFileInfo);

// The bytes written to a temporary file named after the stem; its path.
std::string SaveTemp(const std::vector<unsigned char>& bytes, const std::string& stem);

} // namespace xqfxsourcetest
