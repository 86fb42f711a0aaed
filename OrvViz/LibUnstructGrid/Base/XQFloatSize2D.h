#pragma once

/// 2D float size (width, height). Undefined: a component exactly FLT_MAX.
class XQFloatSize2D
{
public:
    /// 0 x 0.
    constexpr XQFloatSize2D() : width(0.0f), height(0.0f) {}
    /// A size from its components.
    constexpr XQFloatSize2D(float w, float h) : width(w), height(h) {}

    /// Sets both components.
    void Set(float w, float h) { width = w; height = h; }
    /// Both components FLT_MAX.
    void SetUndefined() { width = height = 3.40282346638528859811704183484516925e+38f; }
    /// True when either component equals FLT_MAX.
    bool IsUndefined() const
    {
        return width == 3.40282346638528859811704183484516925e+38f ||
               height == 3.40282346638528859811704183484516925e+38f;
    }

    /// Exact comparison.
    bool operator==(const XQFloatSize2D& o) const { return width == o.width && height == o.height; }
    /// Exact negation of operator==.
    bool operator!=(const XQFloatSize2D& o) const { return !(*this == o); }

    float width;
    float height;
};
