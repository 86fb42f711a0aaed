#pragma once

#include "LibUnstructGrid/Base/XQFloatSize2D.h"

/// Float rectangle from corner (x1, y1) to corner (x2, y2). Undefined: any component above 2.99e38.
class XQFloatRect
{
public:
    /// All four 0.
    constexpr XQFloatRect() : x1(0.0f), y1(0.0f), x2(0.0f), y2(0.0f) {}
    /// A rectangle from its corners.
    constexpr XQFloatRect(float ax1, float ay1, float ax2, float ay2) : x1(ax1), y1(ay1), x2(ax2), y2(ay2) {}

    /// Stores the four values.
    void Set(float ax1, float ay1, float ax2, float ay2) { x1 = ax1; y1 = ay1; x2 = ax2; y2 = ay2; }
    /// All four 0.
    void SetZero() { x1 = y1 = x2 = y2 = 0.0f; }
    /// Orders the corners so that x1 <= x2 and y1 <= y2.
    void Normalize();
    /// x2 - x1 (signed).
    float Width() const { return x2 - x1; }
    /// y2 - y1 (signed).
    float Height() const { return y2 - y1; }
    /// (Width(), Height()).
    XQFloatSize2D Size() const { return XQFloatSize2D(Width(), Height()); }
    /// Moves the rectangle.
    void Offset(float dx, float dy) { x1 += dx; x2 += dx; y1 += dy; y2 += dy; }
    /// Grows the rectangle by dx on the left and right and dy at the bottom and top.
    void Inflate(float dx, float dy) { x1 -= dx; x2 += dx; y1 -= dy; y2 += dy; }
    /// Intersects with r; an axis without overlap collapses to 0..0. True when both spans are positive.
    bool Intersect(const XQFloatRect& r);
    /// x1 <= x < x2 and y1 <= y < y2.
    bool PointInRect(float x, float y) const { return x1 <= x && x < x2 && y1 <= y && y < y2; }
    /// All four FLT_MAX.
    void SetUndefined();
    /// True when any component is above 2.99e38.
    bool IsUndefined() const;

    /// Exact comparison.
    bool operator==(const XQFloatRect& o) const { return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2; }
    /// Exact negation of operator==.
    bool operator!=(const XQFloatRect& o) const { return !(*this == o); }

    float x1;
    float y1;
    float x2;
    float y2;
};
