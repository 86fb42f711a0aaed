#pragma once

#include "LibUnstructGrid/Base/XQByteColor.h"

/// RGBA colour of four floats, each meant to lie in 0..1.
class XQRGBAColor
{
public:
    /// Opaque black.
    constexpr XQRGBAColor() : r(0.0f), g(0.0f), b(0.0f), a(1.0f) {}
    /// A colour from its channels.
    constexpr XQRGBAColor(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}
    /// Each channel c / 255, alpha 1.
    explicit XQRGBAColor(const XQByteColor& c);

    /// Sets the channels.
    void Set(float red, float green, float blue, float alpha) { r = red; g = green; b = blue; a = alpha; }
    /// True when every channel, alpha included, lies in [0, 1].
    bool CheckRanges() const;
    /// Each channel, alpha included, 1 - c.
    void Invert() { r = 1.0f - r; g = 1.0f - g; b = 1.0f - b; a = 1.0f - a; }

    /// Exact comparison.
    bool operator==(const XQRGBAColor& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    /// Exact negation of operator==.
    bool operator!=(const XQRGBAColor& o) const { return !(*this == o); }

    float r;
    float g;
    float b;
    float a;
};
