/*
 * Holds the longer math helpers: rounding up to a power of two, relative comparison, and a
 * checksum computed by zlib.
 */
#include "LibCore/zrfMath.h"

#include <zlib.h>

namespace zrf {

unsigned int Math::roundUpPow2(unsigned int x)
{
    if (x == 0) return 1;
    if (x > 0x80000000u) return 0;

    // Smear the highest set bit of x - 1 downwards, then step to the next power.
    unsigned int v = x - 1;
    // For x = 5, v goes from 4 (100) to 6 (110) to 7 (111) and the result is 8; subtracting 1
    // first keeps x = 8 at 8.
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1;
}

bool Math::areAlmostEqual(double a, double b)
{
    const double tolerance = 1e-12;
    const double absA = std::fabs(a);
    const double absB = std::fabs(b);
    // A ratio says little near zero, so two values within 1e-12 of zero are equal whatever their
    // signs.
    if (absA <= tolerance && absB <= tolerance) return true;

    const double larger = (absA > absB) ? a : b;
    const double smaller = (absA > absB) ? b : a;
    const double absLarger = std::fabs(larger);
    if (!(absLarger > 0.0)) return true;

    if (smaller == 0.0) return absLarger < tolerance;

    const double ratio = smaller / larger;
    return ratio >= 0.999999999999 && ratio <= 1.000000000001;
}

unsigned int Math::crc(const void* data, size_t length)
{
    if (length == 0) return 0;
    return static_cast<unsigned int>(crc32_z(0L, static_cast<const Bytef*>(data), length));
}

} // namespace zrf
