#pragma once

#include "OrvCore/Color3f.h"

#include "LibCore/zrfAssert.h"

namespace orv {
namespace ug {

// The checks the display setters of cutting planes, isosurfaces and isovolumes share: each fails its
// assertion and returns false for a value the setter refuses.

// Components outside 0 to 1 are refused.
inline bool derivedColorAccepted(const Color3f& color)
{
    ZRF_ASSERT_MSG(color.isValid(), "Invalid color specified. All components must be in the 0.0 to 1.0 range.");
    return color.isValid();
}

// Values outside 0 to 1 are refused.
inline bool derivedSpecularIntensityAccepted(float intensity)
{
    ZRF_ASSERT_MSG((intensity >= 0.0) && (intensity <= 1.0),
                   "Invalid specular intensity specified. Must be in the 0.0 to 1.0 range.");
    return (intensity >= 0.0) && (intensity <= 1.0);
}

} // namespace ug
} // namespace orv
