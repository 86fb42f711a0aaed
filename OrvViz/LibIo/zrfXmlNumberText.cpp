#include "LibIo/zrfXmlNumberText.h"

#include <cfloat>
#include <charconv>
#include <cmath>

namespace zrf {
namespace XmlNumberText {

namespace {

// %g-style text of value with the given significant digits.
std::string generalText(double value, int digits)
{
    char buffer[64];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, digits);
    return std::string(buffer, result.ptr);
}

double readBack(const std::string& text)
{
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

std::string fromDouble(double value, int minDigits)
{
    if (!std::isfinite(value)) return generalText(value, 6);

    std::string text;
    for (int digits = minDigits < 1 ? 1 : minDigits; digits <= 17; ++digits)
    {
        text = generalText(value, digits);
        if (readBack(text) == value) break;
    }
    return text;
}

std::string fromFloat(float value, int minDigits)
{
    if (!std::isfinite(value)) return generalText(value, 6);

    std::string text;
    for (int digits = minDigits < 1 ? 1 : minDigits; digits <= 9; ++digits)
    {
        text = generalText(value, digits);
        if (static_cast<float>(readBack(text)) == value) break;
    }

    // The shortest text of the largest floats lies beyond FLT_MAX; readers that range-check the
    // number as a double would refuse it, so those get the float's exact double value instead.
    if (std::fabs(readBack(text)) > static_cast<double>(FLT_MAX)) text = fromDouble(static_cast<double>(value), 9);
    return text;
}

} // namespace XmlNumberText
} // namespace zrf
