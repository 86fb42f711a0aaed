#pragma once

/// 2D float coordinate (x, y). Undefined: a component exactly FLT_MAX.
class XQFloatCoord2D
{
public:
    /// (0, 0).
    constexpr XQFloatCoord2D() : x(0.0f), y(0.0f) {}
    /// A coordinate from its components.
    constexpr XQFloatCoord2D(float vx, float vy) : x(vx), y(vy) {}

    /// Sets both components.
    void Set(float vx, float vy) { x = vx; y = vy; }
    /// Both components FLT_MAX.
    void SetUndefined() { x = y = 3.40282346638528859811704183484516925e+38f; }
    /// True when either component equals FLT_MAX.
    bool IsUndefined() const
    {
        return x == 3.40282346638528859811704183484516925e+38f || y == 3.40282346638528859811704183484516925e+38f;
    }

    /// Exact comparison.
    bool operator==(const XQFloatCoord2D& o) const { return x == o.x && y == o.y; }
    /// Exact negation of operator==.
    bool operator!=(const XQFloatCoord2D& o) const { return !(*this == o); }

    float x;
    float y;
};
