#pragma once

#include <cfloat>

// A double narrowed to the float that a values block stores: beyond the float range (the undefined double
// included) the largest float of its sign, which readers take as undefined above 2.99e38.
inline float XQFxNarrowToFloat(double value)
{
    if (value > FLT_MAX) return FLT_MAX;
    return value < -FLT_MAX ? -FLT_MAX : static_cast<float>(value);
}
