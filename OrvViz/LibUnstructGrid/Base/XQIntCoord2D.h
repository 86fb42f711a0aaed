#pragma once

/// 2D integer coordinate (x, y). Undefined: a component equal to INT_MAX.
class XQIntCoord2D
{
public:
    /// (0, 0).
    constexpr XQIntCoord2D() : x(0), y(0) {}
    /// A coordinate from its components.
    constexpr XQIntCoord2D(int vx, int vy) : x(vx), y(vy) {}

    /// Sets both components.
    void Set(int vx, int vy) { x = vx; y = vy; }
    /// Both components INT_MAX.
    void SetUndefined() { x = y = 2147483647; }
    /// True when either component equals INT_MAX.
    bool IsUndefined() const { return x == 2147483647 || y == 2147483647; }
    /// True when both components are 0.
    bool IsZero() const { return x == 0 && y == 0; }

    /// Exact comparison.
    bool operator==(const XQIntCoord2D& o) const { return x == o.x && y == o.y; }
    /// Exact negation of operator==.
    bool operator!=(const XQIntCoord2D& o) const { return !(*this == o); }

    /// (0, 0).
    static const XQIntCoord2D ZERO;

    int x;
    int y;
};

inline constexpr XQIntCoord2D XQIntCoord2D::ZERO{0, 0};
