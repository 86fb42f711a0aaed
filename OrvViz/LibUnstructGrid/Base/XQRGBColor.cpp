/*
 * Converts colours between RGB and the hue-based HSV and HSL forms. The setters clamp saturation
 * and the third value, settle grey without looking at the hue, and then mix the channels from the
 * hue's position on the colour circle. The getters work back from the largest and smallest channel
 * and skip the hue formula when the two are equal, which would divide by zero.
 */
#include "LibUnstructGrid/Base/XQRGBColor.h"

#include "LibUnstructGrid/Base/XQValueFunctions.h"

#include "LibCore/zrfMath.h"

XQRGBColor::XQRGBColor(const XQByteColor& c)
    : r(static_cast<float>(c.r / 255.0)), g(static_cast<float>(c.g / 255.0)), b(static_cast<float>(c.b / 255.0))
{
}

bool XQRGBColor::CheckRanges() const
{
    return XQValueInRange(r, 0.0f, 1.0f) && XQValueInRange(g, 0.0f, 1.0f) && XQValueInRange(b, 0.0f, 1.0f);
}

XQRGBColor XQRGBColor::GetContrastColor() const
{
    return GetBrightness() > 0.5f ? XQRGBColor(0.0f, 0.0f, 0.0f) : XQRGBColor(1.0f, 1.0f, 1.0f);
}

bool XQRGBColor::SetFromHSV(float h, float s, float v)
{
    XQClampValue(&s, 0.0f, 1.0f);
    XQClampValue(&v, 0.0f, 1.0f);
    // Grey is settled before the hue test, so the hue -1 that GetAsHSV reports for grey is
    // accepted here.
    if (s == 0.0f) {
        r = g = b = v;
        return true;
    }
    if (h < 0.0f) {
        return false;
    }
    const float hh = zrf::Math::fmod(h, 360.0f) / 60.0f;
    if (!(hh >= 0.0f && hh < 6.0f)) {
        return true;  // not a number: no sector, the colour stays
    }
    // The circle is cut into six sectors of 60 degrees, and f is the position inside one. Hue 90
    // with s = v = 1 gives i = 1, f = 0.5, p = 0 and q = 0.5, hence (0.5, 1, 0).
    const int i = static_cast<int>(hh);
    const float f = hh - static_cast<float>(i);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    switch (i) {
    case 0: Set(v, t, p); break;
    case 1: Set(q, v, p); break;
    case 2: Set(p, v, t); break;
    case 3: Set(p, q, v); break;
    case 4: Set(t, p, v); break;
    default: Set(v, p, q); break;
    }
    return true;
}

void XQRGBColor::GetAsHSV(float* h, float* s, float* v) const
{
    const float mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const float mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
    float hue = -1.0f;
    float sat = 0.0f;
    if (mx != 0.0f) {
        sat = (mx - mn) / mx;
        const float d = mx - mn;
        if (sat != 0.0f) {
            if (r == mx) {
                hue = 60.0f * (g - b) / d;
            } else if (g == mx) {
                hue = 60.0f * (2.0f + (b - r) / d);
            } else {
                hue = 60.0f * (4.0f + (r - g) / d);
            }
            if (hue < 0.0f) {
                hue += 360.0f;
            }
        }
    }
    if (h) {
        *h = hue;
    }
    if (s) {
        *s = sat;
    }
    if (v) {
        *v = mx;
    }
}

namespace {

// For x in 0..360 the result climbs from m1 to m2 up to 60, holds m2 up to 180, falls back to m1
// at 240 and stays there.
float hslValue(float m1, float m2, float x)
{
    if (x > 360.0f) {
        x -= 360.0f;
    } else if (x < 0.0f) {
        x += 360.0f;
    }
    if (x < 60.0f) {
        return m1 + (m2 - m1) * x / 60.0f;
    }
    if (x < 180.0f) {
        return m2;
    }
    if (x < 240.0f) {
        return m1 + (m2 - m1) * (240.0f - x) / 60.0f;
    }
    return m1;
}

} // namespace

bool XQRGBColor::SetFromHSL(float h, float s, float l)
{
    XQClampValue(&s, 0.0f, 1.0f);
    XQClampValue(&l, 0.0f, 1.0f);
    if (s == 0.0f) {
        r = g = b = l;
        return true;
    }
    const float m2 = l <= 0.5f ? l * (1.0f + s) : l + s - l * s;
    const float m1 = 2.0f * l - m2;
    if (h < -360.0f || h > 360.0f) {
        return false;
    }
    // The channels read the same curve 120 degrees apart. Hue 30 with s = 1 and l = 0.5 gives m1 =
    // 0 and m2 = 1, and the positions 150, 30 and 270 yield (1, 0.5, 0).
    Set(hslValue(m1, m2, h + 120.0f), hslValue(m1, m2, h), hslValue(m1, m2, h - 120.0f));
    return true;
}

void XQRGBColor::GetAsHSL(float* h, float* s, float* l) const
{
    const float mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const float mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
    const float light = (mx + mn) / 2.0f;
    float hue = 0.0f;
    float sat = 0.0f;
    if (mx != mn) {
        const float d = mx - mn;
        sat = light <= 0.5f ? d / (mx + mn) : d / (2.0f - mx - mn);
        const float dr = (mx - r) / d;
        const float dg = (mx - g) / d;
        const float db = (mx - b) / d;
        hue = r == mx ? 60.0f * (6.0f + db - dg) : 0.0f;
        // On a tie the later test overwrites the earlier hue: yellow (1, 1, 0) first gets 420 from
        // red and then 60 from green.
        if (g == mx) {
            hue = 60.0f * (2.0f + dr - db);
        }
        if (b == mx) {
            hue = 60.0f * (4.0f + dg - dr);
        }
        if (hue > 360.0f) {
            hue -= 360.0f;
        }
        if (hue < 0.0f) {
            hue += 360.0f;
        }
    }
    if (h) {
        *h = hue;
    }
    if (s) {
        *s = sat;
    }
    if (l) {
        *l = light;
    }
}
