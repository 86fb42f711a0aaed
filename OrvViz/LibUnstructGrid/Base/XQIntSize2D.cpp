#include "LibUnstructGrid/Base/XQIntSize2D.h"

void XQIntSize2D::ScaleFitInside(const XQIntSize2D& box)
{
    // A zero dimension on either side has no aspect ratio to keep (and would divide by zero).
    if (width == 0 || height == 0 || box.width == 0 || box.height == 0) {
        return;
    }
    const long long w = static_cast<long long>(width) * box.height / height;
    if (w > box.width) {
        const long long h = static_cast<long long>(box.width) * height / width;
        width = box.width;
        height = static_cast<int>(h);
    } else {
        width = static_cast<int>(w);
        height = box.height;
    }
}
