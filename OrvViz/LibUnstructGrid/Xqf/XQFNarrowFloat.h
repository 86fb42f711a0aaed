#pragma once

#include <cfloat>

/// A double narrowed to the 32-bit float a block file stores: beyond the float range (the undefined double
/// included) the largest float of its sign, which readers take as undefined; NaN stays NaN.
inline float XQFNarrowToFloat(double value)
{
    if (value > FLT_MAX)
    {
        return FLT_MAX;
    }
    return value < -FLT_MAX ? -FLT_MAX : static_cast<float>(value);
}
