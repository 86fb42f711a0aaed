/*
 * Orders, intersects and marks as undefined a float rectangle, changing its corners in place.
 */
#include "LibUnstructGrid/Base/XQFloatRect.h"

#include <cfloat>

void XQFloatRect::Normalize()
{
    if (y1 > y2) {
        const float t = y1;
        y1 = y2;
        y2 = t;
    }
    if (x1 > x2) {
        const float t = x1;
        x1 = x2;
        x2 = t;
    }
}

bool XQFloatRect::Intersect(const XQFloatRect& r)
{
    // Needs both rectangles normalized: x 5..1 against 0..6 gives 5..1, a span of -4, which counts
    // as no overlap.
    x1 = x1 > r.x1 ? x1 : r.x1;
    x2 = x2 < r.x2 ? x2 : r.x2;
    y1 = y1 > r.y1 ? y1 : r.y1;
    y2 = y2 < r.y2 ? y2 : r.y2;
    bool overlap = true;
    // Touching edges do not overlap: 0..2 and 2..5 leave a span of 0.
    if (x2 - x1 <= 0.0f) {
        x1 = x2 = 0.0f;
        overlap = false;
    }
    if (y2 - y1 <= 0.0f) {
        y1 = y2 = 0.0f;
        overlap = false;
    }
    return overlap;
}

void XQFloatRect::SetUndefined()
{
    x1 = y1 = x2 = y2 = FLT_MAX;
}

bool XQFloatRect::IsUndefined() const
{
    return x1 > 2.99e38f || y1 > 2.99e38f || x2 > 2.99e38f || y2 > 2.99e38f;
}
