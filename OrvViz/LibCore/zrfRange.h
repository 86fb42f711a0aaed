#pragma once

namespace zrf {

/// A closed interval given by a lower and an upper bound. Plain value; the bounds are not checked.
template <typename T>
class Range
{
public:
    /// Both bounds value-initialised (0 for numbers).
    constexpr Range() : m_min(), m_max() {}
    /// From lower and upper bound.
    constexpr Range(T min, T max) : m_min(min), m_max(max) {}

    /// The lower bound.
    constexpr T min() const { return m_min; }
    /// The upper bound.
    constexpr T max() const { return m_max; }
    /// Sets both bounds.
    void set(T min, T max)
    {
        m_min = min;
        m_max = max;
    }
    void setMin(T min) { m_min = min; }
    void setMax(T max) { m_max = max; }

    /// True when min <= value <= max.
    bool contains(T value) const { return m_min <= value && value <= m_max; }

    /// Exact comparison of both bounds.
    bool operator==(const Range& o) const { return m_min == o.m_min && m_max == o.m_max; }
    bool operator!=(const Range& o) const { return !(*this == o); }

private:
    T m_min;
    T m_max;
};

} // namespace zrf
