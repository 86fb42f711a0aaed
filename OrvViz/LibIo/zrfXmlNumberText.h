#pragma once

#include <string>

namespace zrf {

// Text forms of floating-point numbers in stored XML: the general (%g) form with the fewest
// significant digits, from a starting count up, that reads back as exactly the same value. Values
// that fit the starting count keep their short text ("0.1"); others get as many digits as they
// need (at most 17 for doubles, 9 for floats). Infinity and NaN give "inf", "-inf", "nan".
// Always "C" conventions ("." as decimal point), whatever the process locale.
namespace XmlNumberText {

// Double text starting at minDigits significant digits (1 to 17).
std::string fromDouble(double value, int minDigits);
// Float text starting at minDigits significant digits (1 to 9).
std::string fromFloat(float value, int minDigits);

} // namespace XmlNumberText

} // namespace zrf
