#pragma once

#include "LibCore/zrfVector3.h"

namespace zrf {

/// Gives a picking ray a thickness in screen pixels so that points and lines can be hit. The camera
/// fills it; the pick radius at a point X is 0.5·pointLineSizeInPixels·frontPlanePixelHeight, times
/// ((X − origin)·viewDirection + nearPlaneDistance) / nearPlaneDistance for a perspective view.
/// The fields are set directly.
struct RayPointLineData
{
    bool isPerspective = false;                ///< The view uses a perspective projection.
    double frontPlanePixelHeight = 1.0;        ///< Height of one screen pixel on the near plane, model units.
    double nearPlaneDistance = 0.0;            ///< Distance from the eye to the near plane.
    Vec3d viewDirection = Vec3d(0.0, 0.0, 0.0); ///< The camera's unit viewing direction.
    double pointLineSizeInPixels = 1.0;        ///< Diameter in pixels within which a point or line is hit.
};

} // namespace zrf
