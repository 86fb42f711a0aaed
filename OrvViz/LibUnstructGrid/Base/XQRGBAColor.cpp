/*
 * Converts byte colours to opaque float colours, dividing in double before narrowing, and checks
 * that the channels lie in range.
 */
#include "LibUnstructGrid/Base/XQRGBAColor.h"

#include "LibUnstructGrid/Base/XQValueFunctions.h"

XQRGBAColor::XQRGBAColor(const XQByteColor& c)
    : r(static_cast<float>(c.r / 255.0)), g(static_cast<float>(c.g / 255.0)), b(static_cast<float>(c.b / 255.0)),
      a(1.0f)
{
}

bool XQRGBAColor::CheckRanges() const
{
    return XQValueInRange(r, 0.0f, 1.0f) && XQValueInRange(g, 0.0f, 1.0f) && XQValueInRange(b, 0.0f, 1.0f) &&
           XQValueInRange(a, 0.0f, 1.0f);
}
