/*
 * Stores a curve's title, colour and its own copies of the x and y values, together with ranges
 * computed in advance. Whatever replaces the values ends with computeRanges(), so the minimum and
 * maximum getters only read a stored result. The title has a companion, the shown title, which is
 * reset or copied along with it so that the two never disagree. The internal_ getters hand out
 * references and pointers into the private part, which must not outlive the curve.
 */
#include "OrvPlot2d/Curve.h"

#include "OrvPlot2d/Curve_p.h"

#include "OrvCore/Vec2d.h"

#include "LibCore/zrfAssert.h"

#include <algorithm>
#include <limits>

namespace orv {
namespace plt {

namespace {
// The range of the first count values, leaving out the undefined marker; NaN never replaces an end.
// Both ends are rounded to single precision.
DoubleMinMax curveValuesRange(const std::vector<double>& values, size_t count)
{
    // Starting with the ends swapped lets the first defined value set both. If no value is
    // defined, the ends stay at the largest double and its negative, and the rounding below turns
    // them into +infinity and -infinity, which widens no other range.
    const double largest = std::numeric_limits<double>::max();
    double min = largest;
    double max = -largest;
    for (size_t i = 0; i < count; ++i)
    {
        const double value = values[i];
        // Without this skip the marker, being the largest double, would become the maximum of the
        // curve.
        if (value == largest) continue;
        // Two separate tests, not an else: for 3, 1, 2 the value 3 sets both ends, then 1 lowers
        // the minimum, giving 1 to 3.
        if (value < min) min = value;
        if (value > max) max = value;
    }
    // Beyond the float range the rounding gives an infinity of that sign, as the float type defines.
    const auto toFloat = [](double v) {
        // The limits are tested before the cast because converting a double outside the float
        // range is undefined behaviour in C++. A value of 1e39 gives infinity here.
        if (v > static_cast<double>(std::numeric_limits<float>::max())) return std::numeric_limits<float>::infinity();
        if (v < -static_cast<double>(std::numeric_limits<float>::max())) return -std::numeric_limits<float>::infinity();
        // Rounding can move an end slightly inside the data: a smallest value of 0.1 is reported
        // as about 0.1000000015.
        return static_cast<float>(v);
    };
    return DoubleMinMax(static_cast<double>(toFloat(min)), static_cast<double>(toFloat(max)));
}
} // namespace

Curve::Curve() : m_pimpl(new CurvePrivate)
{
}

Curve::Curve(const Str& title, const std::vector<double>& xValues, const std::vector<double>& yValues) : m_pimpl(new CurvePrivate)
{
    m_pimpl->m_title = title;
    m_pimpl->m_shownTitle.reset();
    m_pimpl->m_valuesX = xValues;
    m_pimpl->m_valuesY = yValues;
    computeRanges();
}

// Begins with a private part of its own, so the copy shares no state with the other curve; the
// assignment then fills it.
Curve::Curve(const Curve& other) : m_pimpl(new CurvePrivate)
{
    *this = other;
}

Curve& Curve::operator=(const Curve& other)
{
    if (this == &other) return *this;
    m_pimpl->m_color = other.m_pimpl->m_color;
    m_pimpl->m_title = other.m_pimpl->m_title;
    m_pimpl->m_shownTitle = other.m_pimpl->m_shownTitle;
    m_pimpl->m_valuesX = other.m_pimpl->m_valuesX;
    m_pimpl->m_valuesY = other.m_pimpl->m_valuesY;
    computeRanges();
    return *this;
}

Curve::~Curve() = default;

Str Curve::title() const
{
    return m_pimpl->m_title;
}

void Curve::setTitle(const Str& title)
{
    m_pimpl->m_title = title;
    // The shown form was made from the old title and would be stale.
    m_pimpl->m_shownTitle.reset();
}

Color3f Curve::color() const
{
    return m_pimpl->m_color;
}

void Curve::setColor(const Color3f& color)
{
    m_pimpl->m_color = color;
}

size_t Curve::valueCount() const
{
    const size_t size = m_pimpl->m_valuesX.size();
    // Differing lengths are reported, but the x count is still returned. With 3 x values and 2 y
    // values the count is 3, and value(2) gives (0, 0).
    ZRF_ASSERT(size == m_pimpl->m_valuesY.size());
    return size;
}

Vec2d Curve::value(size_t index) const
{
    const size_t valueIndex = index;
    ZRF_ASSERT_RETURN_VALUE(valueIndex < m_pimpl->m_valuesX.size(), Vec2d(0.0, 0.0));
    // A y list shorter than the x list has no value here either.
    if (valueIndex >= m_pimpl->m_valuesY.size()) return Vec2d(0.0, 0.0);
    return Vec2d(m_pimpl->m_valuesX[valueIndex], m_pimpl->m_valuesY[valueIndex]);
}

std::vector<double> Curve::xValues() const
{
    return m_pimpl->m_valuesX;
}

std::vector<double> Curve::yValues() const
{
    return m_pimpl->m_valuesY;
}

void Curve::setValues(const std::vector<double>& xValues, const std::vector<double>& yValues)
{
    // The lengths are not compared here; computeRanges() copes with lists that differ.
    m_pimpl->m_valuesX = xValues;
    m_pimpl->m_valuesY = yValues;
    computeRanges();
}

double Curve::xValuesMinimum() const
{
    return m_pimpl->m_xRange.min();
}

double Curve::xValuesMaximum() const
{
    return m_pimpl->m_xRange.max();
}

double Curve::yValuesMinimum() const
{
    return m_pimpl->m_yRange.min();
}

double Curve::yValuesMaximum() const
{
    return m_pimpl->m_yRange.max();
}

const Str& Curve::internal_title() const
{
    return m_pimpl->m_title;
}

const CurvePrivate* Curve::internal_private() const
{
    return m_pimpl.get();
}

const std::vector<double>& Curve::internal_xValues() const
{
    return m_pimpl->m_valuesX;
}

const std::vector<double>& Curve::internal_yValues() const
{
    return m_pimpl->m_valuesY;
}

void Curve::computeRanges()
{
    // Only points that have both values count: the lists may differ in length.
    const size_t count = std::min(m_pimpl->m_valuesX.size(), m_pimpl->m_valuesY.size());
    // Without one complete point the previous ranges stay, which for a new curve is the empty
    // range.
    if (count == 0) return;
    m_pimpl->m_xRange = curveValuesRange(m_pimpl->m_valuesX, count);
    m_pimpl->m_yRange = curveValuesRange(m_pimpl->m_valuesY, count);
}

} // namespace plt
} // namespace orv
