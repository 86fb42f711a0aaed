#pragma once

#include "LibUnstructGrid/Base/XQByteColor.h"

/// RGB colour of three floats, each meant to lie in 0..1.
class XQRGBColor
{
public:
    /// Black.
    constexpr XQRGBColor() : r(0.0f), g(0.0f), b(0.0f) {}
    /// A colour from its channels.
    constexpr XQRGBColor(float red, float green, float blue) : r(red), g(green), b(blue) {}
    /// Each channel c / 255.
    explicit XQRGBColor(const XQByteColor& c);

    /// Sets the channels.
    void Set(float red, float green, float blue) { r = red; g = green; b = blue; }
    /// True when every channel lies in [0, 1].
    bool CheckRanges() const;
    /// Each channel 1 - c.
    void Invert() { r = 1.0f - r; g = 1.0f - g; b = 1.0f - b; }
    /// 0.2125 r + 0.7154 g + 0.0721 b.
    float GetBrightness() const { return 0.2125f * r + 0.7154f * g + 0.0721f * b; }
    /// Black when the brightness is above 0.5, else white.
    XQRGBColor GetContrastColor() const;
    /// Sets the colour from hue (degrees), saturation and value (0..1, clamped). False, unchanged, for a
    /// negative or non-numeric hue with non-zero saturation.
    bool SetFromHSV(float h, float s, float v);
    /// Hue in degrees (-1 for grey), saturation and value; writes only through non-null pointers.
    void GetAsHSV(float* h, float* s, float* v) const;
    /// Sets the colour from hue (degrees, -360..360), saturation and lightness (0..1, clamped). False,
    /// unchanged, for a hue outside -360..360 with non-zero saturation.
    bool SetFromHSL(float h, float s, float l);
    /// Hue in degrees (pure red gives 360), saturation and lightness; writes only through non-null pointers.
    void GetAsHSL(float* h, float* s, float* l) const;

    /// Exact comparison.
    bool operator==(const XQRGBColor& o) const { return r == o.r && g == o.g && b == o.b; }
    /// Exact negation of operator==.
    bool operator!=(const XQRGBColor& o) const { return !(*this == o); }

    float r;
    float g;
    float b;
};
