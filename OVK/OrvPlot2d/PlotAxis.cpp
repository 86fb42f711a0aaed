/*
 * Turns the data range of a plot axis into a rounded range, tick positions and label texts. The
 * range starts inverted (largest double, then its negative), is widened by updateRange and finally
 * rounded by computeAutoScalingFromRange, which overwrites the ends it started from. To follow
 * data that shrank, call resetAutoScaledRange before collecting values again. Ends and ticks are
 * stored in axis units, while rounding happens in user units through m_transform.
 */
#include "OrvPlot2d/PlotAxis.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orv {
namespace plt {

namespace {
const double PLOT_AXIS_LARGEST = std::numeric_limits<double>::max();

// An end that cannot be scaled: the undefined marker, infinities and NaN.
bool isUnusablePlotAxisEnd(double value)
{
    // The negated comparison also catches NaN. The test is one-sided: the negative marker of an
    // empty maximum passes as usable.
    return !(value < 1e308) || !std::isfinite(value);
}
} // namespace

const size_t PlotAxis::MAX_TICK_COUNT;

PlotAxis::PlotAxis()
    : m_min(PLOT_AXIS_LARGEST),
      m_max(-PLOT_AXIS_LARGEST),
      m_crossesAt(0.0),
      m_tickStep(0.0),
      m_firstTick(0.0),
      m_tickCount(0),
      m_drawGridLines(true),
      m_autoMin(true),
      m_autoMax(true)
{
}

void PlotAxis::reset()
{
    m_transform.reset();
    m_min = PLOT_AXIS_LARGEST;
    m_max = -PLOT_AXIS_LARGEST;
    m_crossesAt = 0.0;
    m_tickStep = 0.0;
    m_firstTick = 0.0;
    m_tickCount = 0;
    m_drawGridLines = true;
    m_autoMin = true;
    m_autoMax = true;
}

void PlotAxis::resetAutoScaling()
{
    m_autoMin = true;
    m_autoMax = true;
}

void PlotAxis::resetAutoScaledRange()
{
    if (m_autoMin) m_min = PLOT_AXIS_LARGEST;
    if (m_autoMax) m_max = -PLOT_AXIS_LARGEST;
}

bool PlotAxis::updateRange(double min, double max)
{
    // The automatic flags are not consulted, so a fixed end widens too.
    DoubleMinMax range(m_min, m_max);
    const bool changed = range.update(min, max);
    m_min = range.min();
    m_max = range.max();
    return changed;
}

void PlotAxis::setRange(const DoubleMinMax& range)
{
    m_min = range.min();
    m_max = range.max();
}

DoubleMinMax PlotAxis::range() const
{
    return DoubleMinMax(m_min, m_max);
}

double PlotAxis::crossesAtClamped(const DoubleMinMax& otherRange) const
{
    // With another axis running from 2 to 8, a crossing at 0 becomes 2 and one at 9 becomes 8.
    if (otherRange.min() > m_crossesAt) return otherRange.min();
    return std::min(otherRange.max(), m_crossesAt);
}

void PlotAxis::computeAutoScalingFromRange()
{
    const double linear = m_transform.linear();
    const double constant = m_transform.constant();

    // Infinite ends (a curve value beyond the float range) are treated like undefined ones, so that
    // the step below stays finite.
    if (isUnusablePlotAxisEnd(m_min) || isUnusablePlotAxisEnd(m_max) || (m_min == PLOT_AXIS_LARGEST && m_max == -PLOT_AXIS_LARGEST))
    {
        m_min = 0.0;
        m_max = 0.0;
    }
    else if (m_min > m_max)
    {
        // Reached, for example, when the minimum is set but no data arrived: the maximum joins it
        // and the widening below opens the range.
        m_max = m_min;
    }

    if (DoubleMinMax::nearlyEqual(m_min, m_max))
    {
        const double zero = m_transform.toAxis(0.0);
        // Ten percent of zero would widen nothing, so a range at user 0 extends to user 1.
        // Elsewhere, with the identity transform, 5 becomes 4.5 to 5.5.
        if (m_max == zero || DoubleMinMax::nearlyEqual(m_max, zero))
        {
            m_max = m_transform.toAxis(1.0);
        }
        else
        {
            m_max = m_max + std::fabs(m_transform.toAxis(m_max) * 0.1) / linear;
            m_min = m_min - std::fabs(m_transform.toAxis(m_min) * 0.1) / linear;
        }
    }

    double step = 0.0;
    // Aims at about ten steps. Data from -3 to 42 gives 4.5, which rounds up to a step of 5.
    const double rough = ((m_max - m_min) / 10.0) * linear;
    // When this test fails the step stays 0, and the checks against 1e-30 below keep it from being
    // used as a divisor.
    if (std::isfinite(rough) && !(std::fabs(rough) < 1e-30) && !(rough < 0.0))
    {
        const double exponent = std::floor(std::log10(rough));
        const double power = std::pow(10.0, exponent);
        const double fraction = rough / power;
        double multiple = 10.0;
        if (fraction <= 1.0)
            multiple = 1.0;
        else if (fraction <= 2.0)
            multiple = 2.0;
        else if (fraction <= 5.0)
            multiple = 5.0;
        step = power * multiple / linear;
        if (!std::isfinite(step)) step = 0.0;
    }

    if (m_autoMin)
    {
        const double s = step * linear;
        const double userMin = m_transform.toUser(m_min);
        const double k = std::fabs(s) < 1e-30 ? 0.0 : std::trunc(userMin / s);
        double v = k * s;
        // trunc rounds towards zero, which puts a negative minimum too high: -3 with step 5 gives
        // 0 and is moved down to -5.
        if (v > userMin) v = v - s;
        m_min = m_transform.toAxis(v);
    }

    m_firstTick = m_min;

    double s = step * linear;
    const double userFirst = m_transform.toUser(m_firstTick);
    const double userMax = m_transform.toUser(m_max);
    double n = 0.0;
    double count = 1.0;
    bool doubled = false;
    if (!(std::fabs(s) < 1e-30))
    {
        n = std::trunc((userMax - userFirst) / s);
        // 98 steps make 99 ticks, and rounding the maximum up may add one more, which reaches
        // MAX_TICK_COUNT. The finite test ends the doubling if s overflows.
        while (n > 98.0 && std::isfinite(s))
        {
            s = s + s;
            doubled = true;
            n = std::trunc((userMax - userFirst) / s);
        }
        if (!std::isfinite(n) || n < 0.0) n = 0.0;
        count = n + 1.0;
    }

    if (m_autoMax)
    {
        double last = userFirst + n * s;
        // The tolerance avoids an extra tick when the maximum misses a step only by rounding
        // error. From -5 with step 5, 42 falls after 40, so the axis ends at 45 with 11 ticks.
        if (!(last == userMax || DoubleMinMax::nearlyEqual(last, userMax)))
        {
            if (userMax > last)
            {
                last = last + s;
                count = count + 1.0;
            }
        }
        m_max = m_transform.toAxis(last);
    }
    else
    {
        const double next = userFirst + count * s;
        // A fixed maximum is kept, and this recovers the tick on it that trunc may have dropped
        // through rounding error.
        if (next == userMax || DoubleMinMax::nearlyEqual(next, userMax) || next <= userMax) count = count + 1.0;
    }

    if (doubled) step = s / linear;
    m_tickStep = step;
    m_tickCount = static_cast<uint64_t>(std::min(count, static_cast<double>(MAX_TICK_COUNT)));

    const size_t labelCount = static_cast<size_t>(std::min<uint64_t>(m_tickCount, MAX_TICK_COUNT));
    m_labels.resize(labelCount);
    double t = m_firstTick;
    for (size_t i = 0; i < labelCount; ++i)
    {
        double u = constant + t * linear;
        // Repeated addition can leave a tiny residue at the zero tick; anything below a thousandth
        // of a step is labelled as 0.
        if (std::fabs(u) < step * linear * 0.001) u = 0.0;
        m_labels[i] = zrf::String(u);
        t = t + step;
    }
}

} // namespace plt
} // namespace orv
