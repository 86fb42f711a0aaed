#pragma once

#include "OrvCore/PimplPointerHolder.h"

#include <cstddef>
#include <vector>

namespace orv {
class Color3f;
class Str;
class Vec2d;

namespace plt {

class CurvePrivate;

// One x/y curve of a plot: a title, x values, y values and a colour. Value i is the point
// (x[i], y[i]); a value equal to the largest double is undefined: it is left out of the ranges, and
// a point with an undefined y value breaks the drawn line. The ranges are those of the first
// min(x count, y count) points, rounded to single precision.
class Curve
{
public:
    // Empty title, no values, empty ranges (largest double, its negative), black.
    Curve();
    // Copies the values and computes the ranges; black.
    Curve(const Str& title, const std::vector<double>& xValues, const std::vector<double>& yValues);
    Curve(const Curve& other);
    Curve& operator=(const Curve& other);
    virtual ~Curve();

    Str title() const;
    void setTitle(const Str& title);
    // Not validated.
    Color3f color() const;
    void setColor(const Color3f& color);

    // The number of x values; x and y counts that differ fail "size == m_pimpl->m_valuesY.size()".
    size_t valueCount() const;
    // (x[index], y[index]); an index out of range fails "valueIndex < m_pimpl->m_valuesX.size()"
    // and gives (0, 0).
    Vec2d value(size_t index) const;
    std::vector<double> xValues() const;
    std::vector<double> yValues() const;
    // Replaces both sequences and recomputes the ranges; an empty sequence keeps the ranges.
    void setValues(const std::vector<double>& xValues, const std::vector<double>& yValues);

    double xValuesMinimum() const;
    double xValuesMaximum() const;
    double yValuesMinimum() const;
    double yValuesMaximum() const;

    // The stored sequences, without a copy, for drawing.
    const std::vector<double>& internal_xValues() const;
    // The title as stored, without a copy.
    const Str& internal_title() const;
    // The private part, for the plot that draws the curve.
    const CurvePrivate* internal_private() const;
    const std::vector<double>& internal_yValues() const;

private:
    void computeRanges();

    internal::PimplPointerHolder<CurvePrivate> m_pimpl;
};

} // namespace plt
} // namespace orv
