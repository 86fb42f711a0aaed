#pragma once

#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Data/XQDataTypes.h"

#include <cstddef>
#include <cstring>

namespace orv {
namespace ug {

// Copies count incoming result values into result storage as they are.
inline void copyResultValues(const double* values, size_t count, double* out)
{
    std::memcpy(out, values, count * sizeof(double));
}

// Copies count incoming single-precision result values into result storage; a value above the undefined
// threshold of floats is stored as the undefined real.
inline void copyResultValues(const float* values, size_t count, double* out)
{
    for (size_t i = 0; i < count; ++i)
    {
        const double v = values[i];
        out[i] = v > XQ_UNDEFINED_FLOAT_THRESHOLD ? XQ_UNDEFINED_REAL : v;
    }
}

} // namespace ug
} // namespace orv
