#pragma once

#include <cstddef>

namespace orv {

// "No index": all bits of size_t set.
const size_t UNDEFINED_SIZE_T = static_cast<size_t>(-1);

} // namespace orv
