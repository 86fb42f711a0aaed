/*
 * Maintains the list of squared distance intervals a ray hit may fall into. Setting ranges clamps
 * their bounds to between 0 and DBL_MAX, and drops those that are reversed afterwards.
 * Intersecting leaves the filter unchanged and returns a new one, while scaleDistances() alters
 * the stored bounds in place. Callers with plain distances go through fromMinMaxLegalDistance(),
 * which does the squaring.
 */
#include "LibCore/zrfRayDistanceFilter.h"

#include "LibCore/zrfMath.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace zrf {

namespace {

// The overlap of a and b with clamped bounds; false when it is empty.
bool overlap(const Range<double>& a, const Range<double>& b, Range<double>* result)
{
    // The larger lower bound and the smaller upper bound enclose the overlap. [0, 4] and [4, 9]
    // touch and give [4, 4]; [0, 4] and [9, 16] give 9 > 4, so nothing.
    const double min = RayDistanceFilter::clampBetweenZeroAndUndef(std::max(a.min(), b.min()));
    const double max = RayDistanceFilter::clampBetweenZeroAndUndef(std::min(a.max(), b.max()));
    if (min > max) return false;
    result->set(min, max);
    return true;
}

} // namespace

RayDistanceFilter::RayDistanceFilter() {}

void RayDistanceFilter::setLegalSquaredDistanceRange(const Range<double>& range)
{
    setLegalSquaredDistanceRanges(std::vector<Range<double>>(1, range));
}

void RayDistanceFilter::setLegalSquaredDistanceRanges(const std::vector<Range<double>>& ranges)
{
    m_legalSquaredDistanceRanges.clear();
    m_legalSquaredDistanceRanges.reserve(ranges.size());
    for (const Range<double>& r : ranges) {
        const double min = clampBetweenZeroAndUndef(r.min());
        const double max = clampBetweenZeroAndUndef(r.max());
        // Compared after clamping: [-4, 9] is stored as [0, 9], while [5, 2] is dropped.
        if (min <= max) m_legalSquaredDistanceRanges.emplace_back(min, max);
    }
}

void RayDistanceFilter::scaleDistances(double factor)
{
    const auto scaled = [factor](double b) {
        if (Math::isUndefined(b)) return b;
        // The factor applies to distances but the bounds are squares, so the root is taken first:
        // 9 scaled by 2 becomes 6 * 6 = 36.
        const double d = std::sqrt(b) * factor;
        return d * d;
    };
    for (Range<double>& r : m_legalSquaredDistanceRanges) r.set(scaled(r.min()), scaled(r.max()));
}

RayDistanceFilter RayDistanceFilter::intersectedWithSquaredDistanceRange(const Range<double>& range) const
{
    return intersectedWithSquaredDistanceRanges(std::vector<Range<double>>(1, range));
}

RayDistanceFilter RayDistanceFilter::intersectedWithSquaredDistanceRanges(const std::vector<Range<double>>& ranges) const
{
    RayDistanceFilter result;
    result.m_legalSquaredDistanceRanges.reserve(m_legalSquaredDistanceRanges.size() * ranges.size());
    Range<double> piece;
    // Each own range is cut with each given one, and the pieces are neither merged nor sorted. [0,
    // 4] and [9, 16] cut with [1, 10] leave [1, 4] and [9, 10].
    for (const Range<double>& own : m_legalSquaredDistanceRanges) {
        for (const Range<double>& other : ranges) {
            if (overlap(own, other, &piece)) result.m_legalSquaredDistanceRanges.push_back(piece);
        }
    }
    return result;
}

RayDistanceFilter RayDistanceFilter::fromMinMaxLegalDistance(double minDistance, double maxDistance)
{
    RayDistanceFilter filter;
    const double dmin = clampBetweenZeroAndUndef(minDistance);
    const double dmax = clampBetweenZeroAndUndef(maxDistance);
    // A reversed pair yields a filter without ranges.
    if (dmin > dmax) return filter;

    const auto squared = [](double d) {
        const double s = d * d;
        return Math::isUndefined(s) ? DBL_MAX : s;
    };
    // Limits of 2 and 5 are stored as [4, 25].
    filter.setLegalSquaredDistanceRange(Range<double>(squared(dmin), squared(dmax)));
    return filter;
}

double RayDistanceFilter::clampBetweenZeroAndUndef(double value)
{
    if (value >= 0.0 && value < 1e308) return value;
    if (value >= 1e308) return DBL_MAX;
    // Reached by negative values and also by NaN, which fails both comparisons above.
    return 0.0;
}

} // namespace zrf
