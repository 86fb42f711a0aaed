#pragma once

#include <cmath>
#include <cstddef>

namespace zrf {

/// Unsigned index value that refers to nothing.
constexpr unsigned int UNDEFINED_UINT = 0xFFFFFFFFu;

/// Scalar math helpers, each for float and double. Static functions only.
class Math
{
public:
    /// Pi in double precision.
    static constexpr double PI_D = 3.141592653589793;
    /// Pi in single precision.
    static constexpr float PI_F = 3.1415927410125732f;

    /// Degrees to radians (x·π/180, multiplication first).
    static double toRadians(double x) { return (x * PI_D) / 180.0; }
    /// Degrees to radians in single precision.
    static float toRadians(float x) { return (x * PI_F) / 180.0f; }
    /// Radians to degrees (x·180/π, multiplication first).
    static double toDegrees(double x) { return (x * 180.0) / PI_D; }
    /// Radians to degrees in single precision.
    static float toDegrees(float x) { return (x * 180.0f) / PI_F; }

    /// The C library functions of the same name and type.
    static double cos(double x) { return std::cos(x); }
    static float cos(float x) { return std::cos(x); }
    static double sin(double x) { return std::sin(x); }
    static float sin(float x) { return std::sin(x); }
    static double tan(double x) { return std::tan(x); }
    static float tan(float x) { return std::tan(x); }
    static double acos(double x) { return std::acos(x); }
    static float acos(float x) { return std::acos(x); }
    static double asin(double x) { return std::asin(x); }
    static float asin(float x) { return std::asin(x); }
    static double atan(double x) { return std::atan(x); }
    static float atan(float x) { return std::atan(x); }
    static double sqrt(double x) { return std::sqrt(x); }
    static float sqrt(float x) { return std::sqrt(x); }
    static double floor(double x) { return std::floor(x); }
    static float floor(float x) { return std::floor(x); }
    static double ceil(double x) { return std::ceil(x); }
    static float ceil(float x) { return std::ceil(x); }
    static double log10(double x) { return std::log10(x); }
    static float log10(float x) { return std::log10(x); }
    /// Absolute value.
    static double abs(double x) { return std::fabs(x); }
    static float abs(float x) { return std::fabs(x); }
    /// The C library remainder of a / b.
    static double fmod(double a, double b) { return std::fmod(a, b); }
    static float fmod(float a, float b) { return std::fmod(a, b); }

    /// floor(x + 0.5): halves round towards +infinity (-2.5 gives -2).
    static double round(double x) { return std::floor(x + 0.5); }
    static float round(float x) { return std::floor(x + 0.5f); }

    /// True when x is not 0 and has a single bit set.
    static bool isPow2(unsigned int x) { return x != 0 && (x & (x - 1)) == 0; }
    /// Smallest power of two not below x; 1 for 0; 0 for x above 0x80000000.
    static unsigned int roundUpPow2(unsigned int x);

    /// True unless x < 1e308; NaN is undefined.
    static bool isUndefined(double x) { return !(x < 1e308); }
    /// True unless x < 2.99e38; NaN is undefined.
    static bool isUndefined(float x) { return !(x < 2.99e38f); }

    /// Relative comparison with a tolerance of about 1e-12; values of opposite sign never compare equal.
    static bool areAlmostEqual(double a, double b);

    /// CRC-32 (IEEE 802.3, as zip and zlib) of length bytes; 0 for length 0 without reading data.
    static unsigned int crc(const void* data, size_t length);
};

} // namespace zrf
