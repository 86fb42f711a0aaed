#pragma once

// A container of one quad placed anywhere (far from the origin, or of a huge extent), with a stored camera that
// looks at the origin from (0, 0, 1): the handed-over container of a small model moved 1e17 away, its nodes
// written again.

#include "OrvCore/Vec3d.h"

#include <string>

namespace cmxtest {

// A copy of the container source (the handed-over file) in the temporary folder, its four nodes placed at
// corner + (0 0 0), (s 0 0), (s s 0), (0 s 0) (as floats); empty when reading or writing failed. The caller
// removes the file.
std::string farModelFile(const std::string& source, const orv::Vec3d& corner, double size);

} // namespace cmxtest
