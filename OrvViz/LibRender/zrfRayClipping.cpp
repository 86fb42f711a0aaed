/*
 * Turns a picking ray and a set of clip planes into the squared-distance ranges along the ray that
 * stay visible. The public entry picks one of two criteria, and both pass each plane to
 * rayPlaneCrossing, which tells on which side of the crossing the ray is behind it. Each criterion
 * narrows one interval plane by plane and squares its ends, and the entry then makes infinite ends
 * finite. Distances count in lengths of the direction vector, so the squares are true squared
 * distances only for a unit direction.
 */
#include "LibRender/zrfRayClipping.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zrf {

namespace {

// The two parallel kinds come without a distance, so callers must not use one for them.
enum class RayPlaneCrossing
{
    ParallelInFront,
    ParallelBehind,
    IntoBack,  // points beyond the distance are behind
    IntoFront  // points before the distance are behind
};

// How the ray meets the plane, and the distance (at least 0) at which it crosses.
RayPlaneCrossing rayPlaneCrossing(const Vector3<double>& origin, const Vector3<double>& direction, const Plane& plane, double* distance)
{
    const Vector3<double> normal(plane.A(), plane.B(), plane.C());
    const double denom = normal.dot(direction);
    const double originValue = plane.distanceSquared(origin);
    // Guards the division below, which needs a denominator clearly different from zero.
    if (std::abs(denom) <= 1e-60)
    {
        // A parallel ray lies wholly on the side of its origin.
        return originValue < 0.0 ? RayPlaneCrossing::ParallelBehind : RayPlaneCrossing::ParallelInFront;
    }
    // A crossing behind the origin is clamped to 0, so IntoBack at 0 means the whole ray is behind
    // the plane and IntoFront at 0 that it is in front.
    const double p0DotN = plane.pointInPlane().dot(normal);
    *distance = std::max(0.0, (p0DotN - origin.dot(normal)) / denom);
    return denom < 0.0 ? RayPlaneCrossing::IntoBack : RayPlaneCrossing::IntoFront;
}

} // namespace

std::vector<Range<double>> RayClipping::calcLegalSquaredDistanceRangesForClippedRayIntersect(const Vector3<double>& rayOrigin,
                                                                                             const Vector3<double>& rayDirection,
                                                                                             const std::vector<Plane>& planes,
                                                                                             bool mustBeBehindAllPlanesToClip)
{
    std::vector<Range<double>> ranges = mustBeBehindAllPlanesToClip
                                            ? calcLegalSquaredDistanceRanges_criteriaBehindAllPlanes(rayOrigin, rayDirection, planes)
                                            : calcLegalSquaredDistanceRanges_criteriaBehindOneOrMorePlanes(rayOrigin, rayDirection, planes);
    const double largest = std::numeric_limits<double>::max();
    for (Range<double>& range : ranges)
    {
        // Open ends are infinite, and squaring a very large distance can overflow to infinity too;
        // both become the largest double.
        range.set(std::abs(range.min()) > largest ? largest : range.min(), std::abs(range.max()) > largest ? largest : range.max());
    }
    return ranges;
}

// Intersects the parts in front of each plane. IntoFront at 2 and IntoBack at 5 give the range 4
// to 25; IntoFront at 5 and IntoBack at 2 leave lo above hi, so nothing is visible.
std::vector<Range<double>> RayClipping::calcLegalSquaredDistanceRanges_criteriaBehindOneOrMorePlanes(const Vector3<double>& rayOrigin,
                                                                                                     const Vector3<double>& rayDirection,
                                                                                                     const std::vector<Plane>& planes)
{
    double lo = 0.0;
    double hi = std::numeric_limits<double>::infinity();
    for (const Plane& plane : planes)
    {
        double t = 0.0;
        switch (rayPlaneCrossing(rayOrigin, rayDirection, plane, &t))
        {
            case RayPlaneCrossing::ParallelInFront: break;
            case RayPlaneCrossing::ParallelBehind: return {};
            case RayPlaneCrossing::IntoBack:
                if (t < hi) hi = t;
                break;
            case RayPlaneCrossing::IntoFront:
                if (t > lo) lo = t;
                break;
        }
    }
    if (lo <= hi)
    {
        return {Range<double>(lo * lo, hi * hi)};
    }
    return {};
}

// Tracks the hidden stretch from cs to ce, where the ray is behind all planes, and returns what
// lies around it. IntoBack at 2 and IntoFront at 5 give 0 to 4 and 25 to infinity.
std::vector<Range<double>> RayClipping::calcLegalSquaredDistanceRanges_criteriaBehindAllPlanes(const Vector3<double>& rayOrigin,
                                                                                              const Vector3<double>& rayDirection,
                                                                                              const std::vector<Plane>& planes)
{
    const double infinity = std::numeric_limits<double>::infinity();
    // No planes give an empty result here, whereas the other criterion then returns the whole ray.
    if (planes.empty())
    {
        return {};
    }
    double cs = 0.0;
    double ce = infinity;
    for (const Plane& plane : planes)
    {
        double t = 0.0;
        switch (rayPlaneCrossing(rayOrigin, rayDirection, plane, &t))
        {
            // The ray is never behind this plane, so it can't be behind all of them and nothing is
            // hidden.
            case RayPlaneCrossing::ParallelInFront: return {Range<double>(0.0, infinity)};
            case RayPlaneCrossing::ParallelBehind: break;
            case RayPlaneCrossing::IntoBack:
                if (t > cs) cs = t;
                break;
            case RayPlaneCrossing::IntoFront:
                if (t < ce) ce = t;
                break;
        }
    }
    // The stretches behind the single planes have no point in common, so nothing is hidden.
    if (ce < cs)
    {
        return {Range<double>(0.0, infinity)};
    }
    std::vector<Range<double>> ranges;
    // A hidden stretch that starts at the origin or has no end leaves no range on that side; if
    // both hold, the result is empty.
    if (cs > 0.0) ranges.emplace_back(0.0, cs * cs);
    if (ce < infinity) ranges.emplace_back(ce * ce, infinity);
    return ranges;
}

} // namespace zrf
