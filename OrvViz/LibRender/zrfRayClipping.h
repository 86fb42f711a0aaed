/*
 * Computes the visible stretches of a ray without keeping any state, through one entry point that
 * chooses between two clipping criteria.
 */
#pragma once

#include "LibCore/zrfPlane.h"
#include "LibCore/zrfRange.h"
#include "LibCore/zrfVector3.h"

#include <vector>

namespace zrf {

// Squared-distance ranges along a picking ray that clip planes leave visible.
class RayClipping
{
public:
    // Chooses the criterion by the flag and makes the range ends finite, while the two methods
    // below can return infinite ones. An empty vector means that the whole ray is clipped.
    static std::vector<Range<double>> calcLegalSquaredDistanceRangesForClippedRayIntersect(const Vector3<double>& rayOrigin,
                                                                                           const Vector3<double>& rayDirection,
                                                                                           const std::vector<Plane>& planes,
                                                                                           bool mustBeBehindAllPlanesToClip);
    // Being behind a single plane clips a point, so at most one range comes back.
    static std::vector<Range<double>> calcLegalSquaredDistanceRanges_criteriaBehindOneOrMorePlanes(const Vector3<double>& rayOrigin,
                                                                                                   const Vector3<double>& rayDirection,
                                                                                                   const std::vector<Plane>& planes);
    // Only being behind every plane clips a point, so up to two ranges come back, the nearer one
    // first.
    static std::vector<Range<double>> calcLegalSquaredDistanceRanges_criteriaBehindAllPlanes(const Vector3<double>& rayOrigin,
                                                                                            const Vector3<double>& rayDirection,
                                                                                            const std::vector<Plane>& planes);
};

} // namespace zrf
