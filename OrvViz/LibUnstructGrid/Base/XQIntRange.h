#pragma once

/// An int value range [min, max]. Invalid when min > max; the empty state (default, SetInvalid) is
/// min 2147483647, max -2147483647. An end equal to INT_MAX is undefined.
class XQIntRange
{
public:
    /// The empty state.
    XQIntRange() : m_min(2147483647), m_max(-2147483647) {}
    /// A range from its ends (not reordered).
    XQIntRange(int min, int max) : m_min(min), m_max(max) {}

    /// Stores both ends (not reordered).
    void Set(int min, int max) { m_min = min; m_max = max; }
    /// Both ends 0.
    void SetZero() { m_min = 0; m_max = 0; }
    /// Writes the ends given; returns min <= max.
    bool Get(int* min, int* max) const;
    /// The minimum.
    int GetMin() const { return m_min; }
    /// The maximum.
    int GetMax() const { return m_max; }
    /// Sets the minimum.
    void SetMin(int v) { m_min = v; }
    /// Sets the maximum.
    void SetMax(int v) { m_max = v; }
    /// max - min.
    int GetRange() const { return m_max - m_min; }
    /// min <= v <= max.
    bool ValueInRange(int v) const { return m_min <= v && v <= m_max; }
    /// Clamps *v into the range; true when it changed.
    bool ClampValue(int* v) const;
    /// The empty state.
    void SetInvalid() { m_min = 2147483647; m_max = -2147483647; }
    /// With the flag false when either end is undefined; otherwise min <= max.
    bool IsValid(bool undefinedIsInvalid = false) const;
    /// With the flag true when either end is undefined; otherwise min > max.
    bool IsInvalid(bool undefinedIsInvalid = false) const { return !IsValid(undefinedIsInvalid); }
    /// Widens by a value (with the flag INT_MAX is ignored); true when an end changed.
    bool Update(int v, bool skipUndefined = false);
    /// Widens by another range (with the flag one with an undefined end is ignored).
    bool Update(const XQIntRange& range, bool skipUndefined = false);

    /// Exact comparison.
    bool operator==(const XQIntRange& o) const { return m_min == o.m_min && m_max == o.m_max; }
    /// Exact negation of operator==.
    bool operator!=(const XQIntRange& o) const { return !(*this == o); }

private:
    int m_min;
    int m_max;
};
