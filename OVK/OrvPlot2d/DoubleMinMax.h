#pragma once

namespace orv {
namespace plt {

// A range of doubles, minimum then maximum. The empty range is (largest double, its negative), so
// that widening it by any value gives that value.
class DoubleMinMax
{
public:
    // The empty range.
    DoubleMinMax();
    DoubleMinMax(double min, double max);

    void set(double min, double max);
    // Widens the range to take in min and max; true when either end changed.
    bool update(double min, double max);
    bool update(const DoubleMinMax& other);
    // Back to the empty range.
    void reset();
    void setInvalid();

    double min() const { return m_min; }
    double max() const { return m_max; }
    // maximum - minimum.
    double range() const;
    // True when either end is undefined (not below 1e308, or NaN) or the range is the empty range.
    bool isUndefined() const;
    // With acceptUndefined and an undefined end: true; otherwise maximum >= minimum.
    bool isValid(bool acceptUndefined) const;

    // Two doubles are nearly equal when they are equal, both zero, zero against a value below 1e-30
    // in magnitude, or of the same sign within a relative tolerance of 1e-5.
    static bool nearlyEqual(double a, double b);

private:
    double m_min;
    double m_max;
};

} // namespace plt
} // namespace orv
