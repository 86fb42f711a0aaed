#pragma once

/// A float value range [min, max]. Invalid when min > max; the empty state (default, SetInvalid) is
/// min 1e30f, max -1e30f, so the first Update sets both ends. An end above 2.99e38f is undefined.
class XQFloatRange
{
public:
    /// The empty state.
    XQFloatRange() : m_min(1e30f), m_max(-1e30f) {}
    /// A range from its ends (not reordered).
    XQFloatRange(float min, float max) : m_min(min), m_max(max) {}

    /// Stores both ends (not reordered).
    void Set(float min, float max) { m_min = min; m_max = max; }
    /// Both ends 0.
    void SetZero() { m_min = 0; m_max = 0; }
    /// Writes the ends given; returns min <= max.
    bool Get(float* min, float* max) const;
    /// The minimum.
    float GetMin() const { return m_min; }
    /// The maximum.
    float GetMax() const { return m_max; }
    /// Sets the minimum.
    void SetMin(float v) { m_min = v; }
    /// Sets the maximum.
    void SetMax(float v) { m_max = v; }
    /// max - min.
    float GetRange() const { return m_max - m_min; }
    /// min <= v <= max, or v equal to the end it passes within the relative tolerance.
    bool ValueInRange(float v) const;
    /// Clamps *v into the range; true when it changed.
    bool ClampValue(float* v) const;
    /// (v - min) / (max - min); the undefined value when max - min is zero.
    float GetRelativeValue(float v) const;
    /// The empty state.
    void SetInvalid() { m_min = 1e30f; m_max = -1e30f; }
    /// With the flag false when either end is undefined; otherwise min <= max.
    bool IsValid(bool undefinedIsInvalid = false) const;
    /// With the flag true when either end is undefined; otherwise min > max.
    bool IsInvalid(bool undefinedIsInvalid = false) const;
    /// True when either end is undefined or the range is exactly the empty state.
    bool IsUndefined() const;
    /// Widens the range by a value (with the flag an undefined value is ignored); true when an end changed.
    bool Update(float v, bool skipUndefined = false);
    /// Widens the range by another range (with the flag one with an undefined end is ignored).
    bool Update(const XQFloatRange& range, bool skipUndefined = false);

    /// Exact comparison of both ends.
    bool operator==(const XQFloatRange& o) const { return m_min == o.m_min && m_max == o.m_max; }
    /// Exact negation of operator==.
    bool operator!=(const XQFloatRange& o) const { return !(*this == o); }

    /// The undefined-value test of the type.
    static bool IsUndefinedValue(float v) { return v > 2.99e38f; }

protected:
    float m_min;
    float m_max;
};
