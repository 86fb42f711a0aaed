#pragma once

#include "LibCore/zrfRange.h"

#include <vector>

namespace zrf {

/// The stretches of a ray in which hits count, as ranges of squared distance from the ray origin,
/// kept in the order added (neither sorted nor merged). Every stored bound lies in 0..DBL_MAX, the
/// largest double standing for no limit. A filter without ranges accepts no hit at all.
class RayDistanceFilter
{
public:
    /// No ranges (accepts nothing).
    RayDistanceFilter();

    /// Replaces all ranges by this one, clamped; nothing is stored when the clamped minimum exceeds
    /// the clamped maximum.
    void setLegalSquaredDistanceRange(const Range<double>& range);
    /// Replaces all ranges by the given ones, each clamped and dropped when its minimum exceeds its maximum.
    void setLegalSquaredDistanceRanges(const std::vector<Range<double>>& ranges);
    /// The ranges.
    const std::vector<Range<double>>& legalSquaredDistanceRangesArr() const { return m_legalSquaredDistanceRanges; }

    /// True when some range has min <= squaredDistance <= max.
    bool isSquaredDistanceInRange(double squaredDistance) const
    {
        for (const Range<double>& r : m_legalSquaredDistanceRanges) {
            if (r.min() <= squaredDistance && squaredDistance <= r.max()) return true;
        }
        return false;
    }

    /// Rescales the distances by factor: each bound b that is not undefined becomes (√b·factor)².
    void scaleDistances(double factor);

    /// A new filter holding, for each stored range in order, its overlap with range (when not empty).
    RayDistanceFilter intersectedWithSquaredDistanceRange(const Range<double>& range) const;
    /// A new filter holding, for each stored range in order, its overlaps with each given range in
    /// their order (empty overlaps dropped). No stored ranges or no given ranges give no ranges.
    RayDistanceFilter intersectedWithSquaredDistanceRanges(const std::vector<Range<double>>& ranges) const;

    /// The filter for distances (not squared) dmin..dmax; no ranges when dmin > dmax after clamping.
    static RayDistanceFilter fromMinMaxLegalDistance(double minDistance, double maxDistance);
    /// value when 0 <= value < 1e308; DBL_MAX when value >= 1e308; 0 otherwise (negative or NaN).
    static double clampBetweenZeroAndUndef(double value);

private:
    std::vector<Range<double>> m_legalSquaredDistanceRanges;
};

} // namespace zrf
