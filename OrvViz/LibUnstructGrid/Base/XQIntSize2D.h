#pragma once

/// 2D integer size (width, height). Undefined: a component equal to INT_MAX.
class XQIntSize2D
{
public:
    /// 0 x 0.
    constexpr XQIntSize2D() : width(0), height(0) {}
    /// A size from its components.
    constexpr XQIntSize2D(int w, int h) : width(w), height(h) {}

    /// Sets both components.
    void Set(int w, int h) { width = w; height = h; }
    /// Both components INT_MAX.
    void SetUndefined() { width = height = 2147483647; }
    /// True when either component equals INT_MAX.
    bool IsUndefined() const { return width == 2147483647 || height == 2147483647; }
    /// True when both components are 0.
    bool IsZero() const { return width == 0 && height == 0; }
    /// Scales this size to fit inside box keeping the aspect ratio (integer arithmetic). Nothing changes
    /// when either size has a zero dimension.
    void ScaleFitInside(const XQIntSize2D& box);

    /// Exact comparison.
    bool operator==(const XQIntSize2D& o) const { return width == o.width && height == o.height; }
    /// Exact negation of operator==.
    bool operator!=(const XQIntSize2D& o) const { return !(*this == o); }

    int width;
    int height;
};
