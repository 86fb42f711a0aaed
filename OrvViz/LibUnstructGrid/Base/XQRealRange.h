#pragma once

/// A double value range [min, max]. Invalid when min > max; the empty state (default, SetInvalid) is
/// min 1e300, max -1e300, so the first Update sets both ends. An end above 1e308 is undefined.
class XQRealRange
{
public:
    /// The empty state.
    XQRealRange() : m_min(1e300), m_max(-1e300) {}
    /// A range from its ends (not reordered).
    XQRealRange(double min, double max) : m_min(min), m_max(max) {}

    /// Stores both ends (not reordered).
    void Set(double min, double max) { m_min = min; m_max = max; }
    /// Both ends 0.
    void SetZero() { m_min = 0; m_max = 0; }
    /// Writes the ends given; returns min <= max.
    bool Get(double* min, double* max) const;
    /// The minimum.
    double GetMin() const { return m_min; }
    /// The maximum.
    double GetMax() const { return m_max; }
    /// Sets the minimum.
    void SetMin(double v) { m_min = v; }
    /// Sets the maximum.
    void SetMax(double v) { m_max = v; }
    /// max - min.
    double GetRange() const { return m_max - m_min; }
    /// min <= v <= max, or v equal to the end it passes within the relative tolerance.
    bool ValueInRange(double v) const;
    /// Clamps *v into the range; true when it changed.
    bool ClampValue(double* v) const;
    /// (v - min) / (max - min); the undefined value when max - min is zero.
    double GetRelativeValue(double v) const;
    /// The empty state.
    void SetInvalid() { m_min = 1e300; m_max = -1e300; }
    /// With the flag false when either end is undefined; otherwise min <= max.
    bool IsValid(bool undefinedIsInvalid = false) const;
    /// With the flag true when either end is undefined; otherwise min > max.
    bool IsInvalid(bool undefinedIsInvalid = false) const;
    /// True when either end is undefined or the range is exactly the empty state.
    bool IsUndefined() const;
    /// Widens the range by a value (with the flag an undefined value is ignored); true when an end changed.
    bool Update(double v, bool skipUndefined = false);
    /// Widens the range by another range (with the flag one with an undefined end is ignored).
    bool Update(const XQRealRange& range, bool skipUndefined = false);

    /// Exact comparison of both ends.
    bool operator==(const XQRealRange& o) const { return m_min == o.m_min && m_max == o.m_max; }
    /// Exact negation of operator==.
    bool operator!=(const XQRealRange& o) const { return !(*this == o); }

    /// The undefined-value test of the type.
    static bool IsUndefinedValue(double v) { return v > 1e308; }

protected:
    double m_min;
    double m_max;
};
