/*
 * Converts, compares and changes byte colours; float input goes through one clamp, so a channel
 * cannot wrap round. Conversion from XQRGBColor rounds before that clamp, while the other float
 * paths only truncate.
 */
#include "LibUnstructGrid/Base/XQByteColor.h"

#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Base/XQRGBAColor.h"
#include "LibUnstructGrid/Base/XQRGBColor.h"

#include <cstdlib>

namespace {

// A float channel value as a byte: out-of-range values (and NaN) clamp instead of wrapping.
unsigned char clampToByte(float v)
{
    // The negated test also catches NaN, which compares false with everything and would otherwise
    // reach the cast.
    if (!(v > 0.0f)) {
        return 0;
    }
    if (v >= 255.0f) {
        return 255;
    }
    return static_cast<unsigned char>(v);
}

unsigned char roundedChannel(float c)
{
    // Rounding first lifts a product just below a whole number: 50.99 becomes 51.0 and gives 51,
    // where SetFromFloat gives 50.
    return clampToByte(XQRound(255.0f * c, 1));
}

} // namespace

XQByteColor::XQByteColor(const XQRGBColor& c) : r(roundedChannel(c.r)), g(roundedChannel(c.g)), b(roundedChannel(c.b))
{
}

XQByteColor::XQByteColor(const XQRGBAColor& c)
    : r(clampToByte(255.0f * c.r)), g(clampToByte(255.0f * c.g)), b(clampToByte(255.0f * c.b))
{
}

void XQByteColor::SetFromFloat(float red, float green, float blue)
{
    r = clampToByte(255.0f * red);
    g = clampToByte(255.0f * green);
    b = clampToByte(255.0f * blue);
}

bool XQByteColor::IsEqual(const XQByteColor& c, int tolerance) const
{
    if (tolerance == 0) {
        return *this == c;
    }
    // The differences are computed as int, so 10 - 20 is -10 and does not wrap.
    return std::abs(r - c.r) <= tolerance && std::abs(g - c.g) <= tolerance && std::abs(b - c.b) <= tolerance;
}

void XQByteColor::Invert()
{
    r = static_cast<unsigned char>(255 - r);
    g = static_cast<unsigned char>(255 - g);
    b = static_cast<unsigned char>(255 - b);
}

void XQByteColor::Scale(float f)
{
    r = clampToByte(r * f);
    g = clampToByte(g * f);
    b = clampToByte(b * f);
}
