#pragma once

// The container exported from the first picture's block file (LibUnstructDisplay/Tests/Support/
// XQOFirstPictureFixture.h): the full element model of states 1 and 2 with fringes of the node scalar, the
// vector and the displacement, protected by a password. Shared by the grid model's pixel tests and the example
// program's fixture writer. Nothing here uses GoogleTest.

#include <string>

namespace first_picture {

// Reads the block file at xqfPath, generates its frames and exports them as one case into a new container at
// xqfxPath protected by the password; false on failure.
bool WriteContainer(const std::string& xqfPath, const std::string& xqfxPath, const std::string& password);

} // namespace first_picture
