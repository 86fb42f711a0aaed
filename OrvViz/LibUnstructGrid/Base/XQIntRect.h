#pragma once

#include "LibUnstructGrid/Base/XQIntSize2D.h"

/// Integer rectangle from corner (x1, y1) to corner (x2, y2).
class XQIntRect
{
public:
    /// All four 0.
    constexpr XQIntRect() : x1(0), y1(0), x2(0), y2(0) {}
    /// A rectangle from its corners.
    constexpr XQIntRect(int ax1, int ay1, int ax2, int ay2) : x1(ax1), y1(ay1), x2(ax2), y2(ay2) {}

    /// Stores the four values.
    void Set(int ax1, int ay1, int ax2, int ay2) { x1 = ax1; y1 = ay1; x2 = ax2; y2 = ay2; }
    /// All four 0.
    void SetZero() { x1 = y1 = x2 = y2 = 0; }
    /// Orders the corners so that x1 <= x2 and y1 <= y2.
    void Normalize()
    {
        if (y1 > y2) { int t = y1; y1 = y2; y2 = t; }
        if (x1 > x2) { int t = x1; x1 = x2; x2 = t; }
    }
    /// x2 - x1 (signed).
    int Width() const { return x2 - x1; }
    /// y2 - y1 (signed).
    int Height() const { return y2 - y1; }
    /// (Width(), Height()).
    XQIntSize2D Size() const { return XQIntSize2D(Width(), Height()); }
    /// All four 0.
    bool IsZero() const { return x1 == 0 && y1 == 0 && x2 == 0 && y2 == 0; }
    /// x2 == x1 or y2 == y1.
    bool IsEmpty() const { return x2 == x1 || y2 == y1; }

    /// Exact comparison.
    bool operator==(const XQIntRect& o) const { return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2; }
    /// Exact negation of operator==.
    bool operator!=(const XQIntRect& o) const { return !(*this == o); }

    int x1;
    int y1;
    int x2;
    int y2;
};
