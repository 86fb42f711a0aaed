/*
 * Holds a minimum and a maximum whose empty state has the ends swapped, so update() needs no
 * special case for the first value. The constructor and set() store their arguments without
 * checking the order; isUndefined() and isValid() judge the pair afterwards.
 */
#include "OrvPlot2d/DoubleMinMax.h"

#include <cmath>
#include <limits>

namespace orv {
namespace plt {

namespace {
const double DOUBLE_MIN_MAX_LARGEST = std::numeric_limits<double>::max();

bool isUndefinedDoubleMinMaxValue(double value)
{
    // Written as a negated comparison so that NaN counts as undefined too. Large negative values,
    // even -infinity, do not.
    return !(value < 1e308);
}
} // namespace

DoubleMinMax::DoubleMinMax() : m_min(DOUBLE_MIN_MAX_LARGEST), m_max(-DOUBLE_MIN_MAX_LARGEST)
{
}

DoubleMinMax::DoubleMinMax(double min, double max) : m_min(min), m_max(max)
{
}

void DoubleMinMax::set(double min, double max)
{
    m_min = min;
    m_max = max;
}

bool DoubleMinMax::update(double min, double max)
{
    bool changed = false;
    // Each end is tested on its own: from the empty range, update(2, 5) sets both, and a following
    // update(3, 4) returns false. NaN changes nothing.
    if (min < m_min)
    {
        m_min = min;
        changed = true;
    }
    if (max > m_max)
    {
        m_max = max;
        changed = true;
    }
    return changed;
}

bool DoubleMinMax::update(const DoubleMinMax& other)
{
    return update(other.m_min, other.m_max);
}

void DoubleMinMax::reset()
{
    m_min = DOUBLE_MIN_MAX_LARGEST;
    m_max = -DOUBLE_MIN_MAX_LARGEST;
}

void DoubleMinMax::setInvalid()
{
    reset();
}

double DoubleMinMax::range() const
{
    return m_max - m_min;
}

bool DoubleMinMax::isUndefined() const
{
    if (isUndefinedDoubleMinMaxValue(m_min) || isUndefinedDoubleMinMaxValue(m_max)) return true;
    return m_min == DOUBLE_MIN_MAX_LARGEST && m_max == -DOUBLE_MIN_MAX_LARGEST;
}

bool DoubleMinMax::isValid(bool acceptUndefined) const
{
    if (acceptUndefined && (isUndefinedDoubleMinMaxValue(m_min) || isUndefinedDoubleMinMaxValue(m_max))) return true;
    // The empty range fails here because its ends are swapped, and a NaN end fails as well.
    return m_max >= m_min;
}

bool DoubleMinMax::nearlyEqual(double a, double b)
{
    if (a == b) return true;
    // Dividing the smaller magnitude by the larger keeps the ratio within -1 to 1. For 100 and 101
    // it is about 0.990, so they differ; for 1 and -1 it is -1, so opposite signs never match.
    const bool aIsSmall = std::fabs(a) <= std::fabs(b);
    const double small = aIsSmall ? a : b;
    const double big = aIsSmall ? b : a;
    if (std::fabs(big) <= 0.0) return true;
    if (small == 0.0) return std::fabs(big) < 1e-30;
    const double ratio = small / big;
    return ratio >= 0.99999 && ratio <= 1.00001;
}

} // namespace plt
} // namespace orv
