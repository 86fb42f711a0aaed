/*
 * Builds, searches, converts and parses wide-character text, treating each wchar_t as one code
 * point. The arg() overloads turn their value into text and pass it through one scan and one
 * replacement, so that chained calls fill placeholders from the lowest number upward. Text leaves
 * as Latin-1 or UTF-8 and comes in from either, with a strict decoder that turns malformed bytes
 * into U+FFFD. The number readers share two parsers that work on a pointer and a count; the String
 * methods and the free parse functions add range checks, the ok flag and the fallback value. A
 * failed parse gives 0 or the caller's default and does not throw.
 */
#include "LibCore/zrfString.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCLocale.h"
#include "LibCore/zrfStringParse.h"
#include "LibCore/zrfUtf8Decode.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cfloat>
#include <clocale>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <locale.h>
#include <ostream>

namespace zrf {

namespace {

const wchar_t REPLACEMENT_CHARACTER = static_cast<wchar_t>(0xFFFD);

// Result of scanning a template for placeholders: the lowest number, its occurrence count and the
// total length of those occurrences.
struct ArgInfo
{
    // Starts above any two-digit number, so that the first placeholder found becomes the lowest.
    int lowest = INT_MAX;
    int occurrences = 0;
    // Summed rather than derived from the count, because "%1" and "%01" have the same number but
    // lengths 2 and 3.
    uint64_t totalLength = 0;
};

// Accepts ASCII digits alone, unlike iswdigit() in some locales. The parsers rely on this when
// they subtract L'0' or narrow the character to char.
inline bool isDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// Placeholder at pos: '%' and one digit, or two when the next unit is also a digit.
// Returns its length (0 when there is none) and stores its number.
inline size_t placeholderAt(const std::wstring& s, size_t pos, int* number)
{
    if (s[pos] != L'%' || pos + 1 >= s.size() || !isDigit(s[pos + 1])) return 0;
    int value = s[pos + 1] - L'0';
    // Two digits are taken greedily: "%10" is number 10, not number 1 followed by a zero, and
    // "%123" is number 12 followed by a literal 3.
    if (pos + 2 < s.size() && isDigit(s[pos + 2]))
    {
        *number = value * 10 + (s[pos + 2] - L'0');
        return 3;
    }
    *number = value;
    return 2;
}

// Finds the lowest number in one pass: a lower number met later restarts the count, and an equal
// one adds to it. For "%2 %1 %01" it ends with lowest 1, occurrences 2 and totalLength 5.
ArgInfo scanPlaceholders(const std::wstring& s)
{
    ArgInfo info;
    size_t pos = 0;
    while (pos < s.size())
    {
        int number = 0;
        const size_t length = placeholderAt(s, pos, &number);
        if (length == 0)
        {
            ++pos;
            continue;
        }
        if (number < info.lowest)
        {
            info.lowest = number;
            info.occurrences = 1;
            info.totalLength = length;
        }
        else if (number == info.lowest)
        {
            ++info.occurrences;
            info.totalLength += length;
        }
        pos += length;
    }
    return info;
}

// Replaces every occurrence of the lowest placeholder by the text, padded to the absolute field
// width: a positive width pads on the left, a negative one on the right, and text longer than the
// width is kept whole. Since info gives the exact result size, the buffer is filled through a raw
// pointer; info must therefore come from scanning this same template. "%1 of %2" with "7" and
// width 3 gives 8 - 2 + 3 = 9 characters, "  7 of %2".
String replaceArg(const std::wstring& templ, const ArgInfo& info, const std::wstring& text, int fieldWidth, wchar_t fillChar)
{
    // Widened to long before negating, since -INT_MIN does not fit in an int.
    const size_t width = static_cast<size_t>(fieldWidth < 0 ? -static_cast<long>(fieldWidth) : fieldWidth);
    const size_t padded = std::max(width, text.size());
    const size_t fill = padded - text.size();
    const size_t resultLength = templ.size() - info.totalLength + static_cast<size_t>(info.occurrences) * padded;

    std::wstring result(resultLength, L'\0');
    wchar_t* const resultBuffer = &result[0];
    wchar_t* rc = resultBuffer;
    size_t pos = 0;
    int remaining = info.occurrences;
    while (pos < templ.size())
    {
        int number = 0;
        const size_t length = placeholderAt(templ, pos, &number);
        if (length > 0 && number == info.lowest && remaining > 0)
        {
            if (fieldWidth > 0) rc = std::fill_n(rc, fill, fillChar);
            rc = std::copy(text.begin(), text.end(), rc);
            if (fieldWidth < 0) rc = std::fill_n(rc, fill, fillChar);
            pos += length;
            if (--remaining == 0)
            {
                // After the last replacement, just the rest of the template is still to be
                // written, so the space left must equal its length.
                ZRF_ASSERT(((rc - resultBuffer) >= 0) && (static_cast<size_t>(rc - resultBuffer) == resultLength - (templ.size() - pos)));
            }
            continue;
        }
        // A placeholder with a higher number is copied whole and stays for a later arg() call.
        const size_t copyLength = length > 0 ? length : 1;
        rc = std::copy(templ.begin() + static_cast<std::ptrdiff_t>(pos), templ.begin() + static_cast<std::ptrdiff_t>(pos + copyLength), rc);
        pos += copyLength;
    }
    ZRF_ASSERT(rc == resultBuffer + resultLength);
    return String(result);
}

// A template without placeholders comes back unchanged and the text is dropped. Inserted text
// becomes part of the template for the next arg() in a chain, so a "%1" inside it can be replaced
// in turn.
String argImpl(const std::wstring& templ, const String& text, int fieldWidth, wchar_t fillChar)
{
    const ArgInfo info = scanPlaceholders(templ);
    if (info.occurrences == 0) return String(templ);
    return replaceArg(templ, info, text.toStdWString(), fieldWidth, fillChar);
}

// Space and the ASCII controls from tab to carriage return. The test does not depend on the
// locale, unlike the iswspace() used by simplified() and the parsers.
inline bool isTrimSpace(wchar_t c)
{
    return c == L' ' || (c >= 0x09 && c <= 0x0D);
}

// Maps each byte to the code point of the same value (Latin-1). The step through unsigned char
// keeps bytes from 0x80 up from being sign-extended where char is signed: 0xE9 becomes U+00E9.
std::wstring widen(const char* str, size_t count)
{
    std::wstring result(count, L'\0');
    for (size_t i = 0; i < count; ++i) result[i] = static_cast<wchar_t>(static_cast<unsigned char>(str[i]));
    return result;
}

// The longest value, -9223372036854775808, takes 20 characters and a terminator, so the buffer
// cannot be too short.
std::wstring decimal(long long value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%lld", value);
    return widen(buffer, std::strlen(buffer));
}

std::wstring decimalUnsigned(unsigned long long value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%llu", value);
    return widen(buffer, std::strlen(buffer));
}

// Whether u is a Unicode scalar value (not a surrogate, not above U+10FFFF).
inline bool isScalarValue(uint32_t u)
{
    return u <= 0x10FFFF && (u < 0xD800 || u > 0xDFFF);
}

// Appends one code point in its shortest form of one to four bytes. Surrogates and values above
// U+10FFFF, including a negative wchar_t cast to unsigned, are written as U+FFFD. For example,
// U+20AC gives the bytes E2 82 AC.
void appendUtf8(uint32_t u, std::string& out)
{
    if (!isScalarValue(u)) u = 0xFFFD;
    if (u < 0x80)
    {
        out.push_back(static_cast<char>(u));
    }
    else if (u < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (u >> 6)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
    else if (u < 0x10000)
    {
        out.push_back(static_cast<char>(0xE0 | (u >> 12)));
        out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xF0 | (u >> 18)));
        out.push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
}

// The reserved size is a lower bound, as a character takes at least one byte; text beyond ASCII
// makes the string grow.
std::string encodeUtf8(const std::wstring& s)
{
    std::string out;
    out.reserve(s.size());
    for (wchar_t c : s) appendUtf8(static_cast<uint32_t>(c), out);
    return out;
}

} // namespace

// Strict UTF-8 decoding: each maximal invalid subsequence becomes one U+FFFD.
size_t decodeUtf8Into(const unsigned char* bytes, size_t n, wchar_t* out)
{
    // The caller must provide room for n characters. That is enough because every character
    // written uses up at least one byte. NUL bytes are decoded like other ASCII and do not end the
    // input.
    wchar_t* const first = out;
    size_t i = 0;
    while (i < n)
    {
        const unsigned char b = bytes[i];
        if (b < 0x80)
        {
            *out++ = static_cast<wchar_t>(b);
            ++i;
            continue;
        }
        size_t length = 0;
        uint32_t value = 0;
        // Allowed range of the first continuation byte. Some lead bytes narrow it below, which
        // rejects overlong forms, surrogates and values above U+10FFFF before the value is even
        // complete.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF)
        {
            length = 2;
            value = b & 0x1F;
        }
        else if (b >= 0xE0 && b <= 0xEF)
        {
            length = 3;
            value = b & 0x0F;
            if (b == 0xE0) low = 0xA0;       // overlong
            else if (b == 0xED) high = 0x9F; // surrogates
        }
        else if (b >= 0xF0 && b <= 0xF4)
        {
            length = 4;
            value = b & 0x07;
            if (b == 0xF0) low = 0x90;       // overlong
            else if (b == 0xF4) high = 0x8F; // above U+10FFFF
        }
        else
        {
            // Stray continuation byte, overlong lead (C0, C1) or a lead beyond U+10FFFF.
            *out++ = REPLACEMENT_CHARACTER;
            ++i;
            continue;
        }

        // Counts the lead byte and the continuation bytes accepted so far. The byte that breaks a
        // sequence is not counted, so the outer loop looks at it again: E2 82 41 gives one U+FFFD
        // and then "A".
        size_t consumed = 1;
        bool valid = true;
        for (size_t k = 1; k < length; ++k)
        {
            // A sequence cut off by the end of the input gives one U+FFFD for all of its bytes.
            if (i + k >= n)
            {
                valid = false;
                break;
            }
            const unsigned char c = bytes[i + k];
            const unsigned char lo = (k == 1) ? low : 0x80;
            const unsigned char hi = (k == 1) ? high : 0xBF;
            if (c < lo || c > hi)
            {
                valid = false;
                break;
            }
            value = (value << 6) | (c & 0x3F);
            ++consumed;
        }
        *out++ = valid ? static_cast<wchar_t>(value) : REPLACEMENT_CHARACTER;
        i += consumed;
    }
    return static_cast<size_t>(out - first);
}

namespace {

// The text of count bytes of UTF-8.
std::wstring decodeUtf8Text(const unsigned char* bytes, size_t count)
{
    // Sized for the worst case of one character per byte, then shrunk to the number actually
    // written.
    std::wstring out(count, L'\0');
    out.resize(decodeUtf8Into(bytes, count, &out[0]));
    return out;
}

// Parses [ws][sign]digits of the count characters at s as a 64-bit signed value. Returns false when no digits
// were read or the value does not fit.
bool parseInt64(const wchar_t* s, size_t count, int64_t* value)
{
    *value = 0;
    size_t i = 0;
    while (i < count && std::iswspace(static_cast<wint_t>(s[i]))) ++i;
    bool negative = false;
    if (i < count && (s[i] == L'+' || s[i] == L'-'))
    {
        negative = s[i] == L'-';
        ++i;
    }
    // Parsing needs at least one digit but stops quietly at the first other character, so "12abc"
    // reads as 12 and succeeds.
    if (i >= count || !isDigit(s[i])) return false;
    // Accumulate the magnitude as unsigned; the limit allows INT64_MIN.
    const uint64_t limit = negative ? static_cast<uint64_t>(INT64_MAX) + 1u : static_cast<uint64_t>(INT64_MAX);
    uint64_t magnitude = 0;
    for (; i < count && isDigit(s[i]); ++i)
    {
        const uint64_t digit = static_cast<uint64_t>(s[i] - L'0');
        // Tests for overflow before multiplying. With the positive limit 9223372036854775807 and
        // magnitude 922337203685477580, the digit 7 passes because (limit - 7) / 10 equals the
        // magnitude, while the digit 8 gives a quotient one lower and fails. The output then still
        // holds the 0 set at the start.
        if (magnitude > (limit - digit) / 10) return false;
        magnitude = magnitude * 10 + digit;
    }
    // The magnitude of INT64_MIN is one more than INT64_MAX and cannot be cast and negated, so
    // that value is assigned directly.
    if (negative)
        *value = magnitude == static_cast<uint64_t>(INT64_MAX) + 1u ? INT64_MIN : -static_cast<int64_t>(magnitude);
    else
        *value = static_cast<int64_t>(magnitude);
    return true;
}

bool parseInt64(const std::wstring& s, int64_t* value)
{
    return parseInt64(s.data(), s.size(), value);
}

// Parses [ws][sign]digits[.digits][(e|E)[sign]digits] of the count characters at s in the "C" syntax. Returns
// false when no number was read or it overflows a double.
bool parseDouble(const wchar_t* s, size_t count, double* value)
{
    *value = 0.0;
    size_t i = 0;
    while (i < count && std::iswspace(static_cast<wint_t>(s[i]))) ++i;
    // Collects just the characters that match the syntax. strtod_l() thus gets a terminated ASCII
    // string, although the input need not be terminated, and does not see forms such as "inf",
    // "nan" or hexadecimal.
    std::string text;
    if (i < count && (s[i] == L'+' || s[i] == L'-')) text.push_back(static_cast<char>(s[i++]));
    // Counts digits on both sides of the point together, so "5." and ".5" are numbers but "." and
    // "+." are not.
    size_t digits = 0;
    for (; i < count && isDigit(s[i]); ++i, ++digits) text.push_back(static_cast<char>(s[i]));
    if (i < count && s[i] == L'.')
    {
        text.push_back('.');
        for (++i; i < count && isDigit(s[i]); ++i, ++digits) text.push_back(static_cast<char>(s[i]));
    }
    if (digits == 0) return false;
    if (i < count && (s[i] == L'e' || s[i] == L'E'))
    {
        // Looks ahead before accepting the exponent. Without a digit after the "e" and its
        // optional sign, the number ends before the "e": "3em" reads as 3.
        size_t j = i + 1;
        if (j < count && (s[j] == L'+' || s[j] == L'-')) ++j;
        if (j < count && isDigit(s[j]))
        {
            text.push_back('e');
            if (s[i + 1] == L'-') text.push_back('-');
            for (; j < count && isDigit(s[j]); ++j) text.push_back(static_cast<char>(s[j]));
        }
    }
    errno = 0;
    // Parses with the locale object from cLocale(), so that the point collected above does not
    // depend on the program's current locale.
    const double result = strtod_l(text.c_str(), nullptr, cLocale());
    // ERANGE is also reported for underflow, so the result is checked too: "1e999" fails, while
    // "1e-999" succeeds with the tiny or zero value returned.
    if (errno == ERANGE && (result == HUGE_VAL || result == -HUGE_VAL)) return false;
    *value = result;
    return true;
}

// The float of a parsed double: every number that rounds to a finite float ("3.4028235e+38" is FLT_MAX), anything
// below FLT_MAX plus half a unit in the last place; false for others.
bool floatOfParsedDouble(double value, float* result)
{
    *result = 0.0f;
    if (!std::isfinite(value)) return false;
    // Floats just below FLT_MAX are 2^104 apart, and FLT_MAX times 2^-25 is about half of that.
    // Values between FLT_MAX and this limit are set to FLT_MAX with their sign instead of being
    // cast, since a cast from outside the float range is undefined.
    const double limit = static_cast<double>(FLT_MAX) * (1.0 + std::ldexp(1.0, -25));
    if (std::fabs(value) <= static_cast<double>(FLT_MAX))
        *result = static_cast<float>(value);
    else if (std::fabs(value) < limit)
        *result = std::copysign(FLT_MAX, static_cast<float>(value > 0 ? 1 : -1));
    else
        return false;
    return true;
}

} // namespace

String::String() = default;

String::String(const String& other) = default;

String::String(String&& other) noexcept : m_string(std::move(other.m_string))
{
}

String::String(const std::wstring& str) : m_string(str)
{
}

String::String(std::wstring&& str) noexcept : m_string(std::move(str))
{
}

// A null pointer gives an empty string.
String::String(const wchar_t* str)
{
    if (str) m_string = str;
}

// Bytes are taken as Latin-1, not UTF-8; fromUtf8() is the way in for encoded text. Null gives an
// empty string.
String::String(const char* str)
{
    if (str) m_string = widen(str, std::strlen(str));
}

// Uses the size of the string, so embedded NULs are kept.
String::String(const std::string& str) : m_string(widen(str.data(), str.size()))
{
}

String::String(int value) : m_string(decimal(value))
{
}

String::String(unsigned int value) : m_string(decimalUnsigned(value))
{
}

String::String(long value) : m_string(decimal(value))
{
}

String::String(unsigned long value) : m_string(decimalUnsigned(value))
{
}

// Six significant digits, so precision is lost for longer values: 1234567.0 becomes "1.23457e+06".
String::String(double value) : m_string(number(value, 'g', 6).m_string)
{
}

String::String(float value) : m_string(number(static_cast<double>(value), 'g', 6).m_string)
{
}

String::String(char c) : m_string(1, static_cast<wchar_t>(static_cast<unsigned char>(c)))
{
}

// Takes its argument by value and swaps with it. One operator thus serves copies and moves,
// self-assignment is harmless, and a failing copy leaves this string untouched.
String& String::operator=(String other)
{
    swap(other);
    return *this;
}

void String::swap(String& other) noexcept
{
    m_string.swap(other.m_string);
}

// A count of npos means up to the terminating NUL; any other count is read in full, including
// NULs. Null gives an empty string.
String String::fromAscii(const char* str, size_t count)
{
    String result;
    if (!str) return result;
    if (count == npos) count = std::strlen(str);
    result.m_string = widen(str, count);
    return result;
}

String String::fromUtf8(const char* str)
{
    if (!str) return String();
    return fromUtf8(str, std::strlen(str));
}

// Decodes exactly count bytes, NULs included, whereas the overload without a count stops at the
// first NUL.
String String::fromUtf8(const char* str, size_t count)
{
    String result;
    if (str && count > 0) result.m_string = decodeUtf8Text(reinterpret_cast<const unsigned char*>(str), count);
    return result;
}

String String::fromUtf8(const std::string& str)
{
    return fromUtf8(str.data(), str.size());
}

// Keeps one byte per character, so positions match those in the string; characters above 0xFF
// become '?'.
CharArray String::toAscii() const
{
    CharArray result(m_string.size(), '\0');
    for (size_t i = 0; i < m_string.size(); ++i)
    {
        const uint32_t u = static_cast<uint32_t>(m_string[i]);
        result[i] = u <= 0xFF ? static_cast<char>(u) : '?';
    }
    return result;
}

// Narrows like toAscii() but ends at the first NUL character, so the result can be shorter than
// the string.
std::string String::toStdString() const
{
    std::string result;
    result.reserve(m_string.size());
    for (wchar_t c : m_string)
    {
        if (c == L'\0') break;
        const uint32_t u = static_cast<uint32_t>(c);
        result.push_back(u <= 0xFF ? static_cast<char>(u) : '?');
    }
    return result;
}

CharArray String::toUtf8() const
{
    const std::string bytes = encodeUtf8(m_string);
    CharArray result(bytes.size(), '\0');
    if (!bytes.empty()) std::memcpy(result.ptr(), bytes.data(), bytes.size());
    return result;
}

std::string String::toUtf8String() const
{
    return encodeUtf8(m_string);
}

// Maps character by character under the current C locale, so the length does not change and
// mappings that need several characters are not made.
String String::toLower() const
{
    String result(*this);
    for (wchar_t& c : result.m_string) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return result;
}

String String::toUpper() const
{
    String result(*this);
    for (wchar_t& c : result.m_string) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    return result;
}

// A null pointer compares equal to an empty string.
bool String::operator==(const wchar_t* other) const
{
    if (!other) return m_string.empty();
    return m_string.compare(other) == 0;
}

// Orders by numeric character value, not by language rules: "Z" sorts before "a", and a prefix
// sorts before the longer string. Ordered containers keyed by strings depend on this order staying
// fixed.
bool String::operator<(const String& other) const
{
    const size_t n = std::min(m_string.size(), other.m_string.size());
    for (size_t i = 0; i < n; ++i)
    {
        const int32_t a = static_cast<int32_t>(m_string[i]);
        const int32_t b = static_cast<int32_t>(other.m_string[i]);
        if (a != b) return a < b;
    }
    return m_string.size() < other.m_string.size();
}

String String::operator+(const String& other) const
{
    String result;
    result.m_string.reserve(m_string.size() + other.m_string.size());
    result.m_string = m_string;
    result.m_string += other.m_string;
    return result;
}

String& String::operator+=(const String& other)
{
    m_string += other.m_string;
    return *this;
}

size_t String::find(const String& str, size_t start) const
{
    return m_string.find(str.m_string, start);
}

// Finds the last match that begins at or before start, so npos searches the whole string.
size_t String::findLast(const String& str, size_t start) const
{
    return m_string.rfind(str.m_string, start);
}

bool String::startsWith(const String& str) const
{
    return m_string.compare(0, str.m_string.size(), str.m_string) == 0 && str.m_string.size() <= m_string.size();
}

bool String::endsWith(const String& str) const
{
    // Must come first: the unsigned subtraction below would wrap around for a longer suffix.
    if (str.m_string.size() > m_string.size()) return false;
    return m_string.compare(m_string.size() - str.m_string.size(), str.m_string.size(), str.m_string) == 0;
}

String String::subString(size_t pos, size_t length) const
{
    ZRF_ASSERT(pos < size());
    // A position equal to the size already counts as outside, and gives an empty string beyond the
    // assertion. A length reaching past the end is cut by substr().
    if (pos >= size()) return String();
    return String(m_string.substr(pos, length));
}

// Matches are searched in the original text while the result is built separately, so inserted text
// is not searched again: replacing "aa" by "a" in "aaa" gives "aa". This also lets before or after
// be this very string, which changes only at the final swap.
String& String::replace(const String& before, const String& after)
{
    // An empty search text matches everywhere without advancing pos, so the loop below would not
    // end.
    if (before.m_string.empty() || m_string.size() < before.m_string.size()) return *this;
    std::wstring result;
    size_t pos = 0;
    size_t hit = m_string.find(before.m_string, 0);
    if (hit == npos) return *this;
    result.reserve(m_string.size());
    while (hit != npos)
    {
        result.append(m_string, pos, hit - pos);
        result.append(after.m_string);
        pos = hit + before.m_string.size();
        hit = m_string.find(before.m_string, pos);
    }
    result.append(m_string, pos, npos);
    m_string.swap(result);
    return *this;
}

String String::trimmedLeft() const
{
    size_t first = 0;
    while (first < m_string.size() && isTrimSpace(m_string[first])) ++first;
    return String(m_string.substr(first));
}

String String::trimmedRight() const
{
    size_t end = m_string.size();
    while (end > 0 && isTrimSpace(m_string[end - 1])) --end;
    return String(m_string.substr(0, end));
}

String String::trimmed() const
{
    size_t first = 0;
    while (first < m_string.size() && isTrimSpace(m_string[first])) ++first;
    // Stops at first, so text made up of whitespace gives an empty string instead of a negative
    // length.
    size_t end = m_string.size();
    while (end > first && isTrimSpace(m_string[end - 1])) --end;
    return String(m_string.substr(first, end - first));
}

// Trims the ends, then turns each inner run of whitespace into one space. Inner characters are
// judged by iswspace(), which depends on the C locale and may accept more than trimmed() strips.
String String::simplified() const
{
    const String trimmedText = trimmed();
    String result;
    result.m_string.reserve(trimmedText.size());
    bool previousSpace = false;
    for (wchar_t c : trimmedText.m_string)
    {
        if (std::iswspace(static_cast<wint_t>(c)))
        {
            if (!previousSpace) result.m_string.push_back(L' ');
            previousSpace = true;
        }
        else
        {
            result.m_string.push_back(c);
            previousSpace = false;
        }
    }
    return result;
}

// Each character of separators is a separator by itself, and empty parts are dropped: "a,,b;"
// split at ",;" gives "a" and "b". With no separators the whole text is one part; an empty text
// has none.
std::vector<String> String::split(const String& separators) const
{
    std::vector<String> parts;
    if (m_string.empty()) return parts;
    const std::wstring& sep = separators.m_string;
    size_t start = m_string.find_first_not_of(sep);
    while (start != npos)
    {
        const size_t end = m_string.find_first_of(sep, start);
        parts.push_back(String(m_string.substr(start, end == npos ? npos : end - start)));
        if (end == npos) break;
        start = m_string.find_first_not_of(sep, end);
    }
    return parts;
}

String String::arg(const String& a, int fieldWidth, const wchar_t& fillChar) const
{
    return argImpl(m_string, a, fieldWidth, fillChar);
}

String String::arg(char a, int fieldWidth, const wchar_t& fillChar) const
{
    const ArgInfo info = scanPlaceholders(m_string);
    if (info.occurrences == 0) return *this;
    return replaceArg(m_string, info, String(a).m_string, fieldWidth, fillChar);
}

// The fill goes before the sign, since the number is padded as plain text: -5 with width 4 and
// fill '0' gives "00-5".
String String::arg(int a, int fieldWidth, const wchar_t& fillChar) const
{
    const ArgInfo info = scanPlaceholders(m_string);
    if (info.occurrences == 0) return *this;
    return replaceArg(m_string, info, decimal(a), fieldWidth, fillChar);
}

String String::arg(unsigned int a, int fieldWidth, const wchar_t& fillChar) const
{
    const ArgInfo info = scanPlaceholders(m_string);
    if (info.occurrences == 0) return *this;
    return replaceArg(m_string, info, decimalUnsigned(a), fieldWidth, fillChar);
}

String String::arg(long a, int fieldWidth, const wchar_t& fillChar) const
{
    const ArgInfo info = scanPlaceholders(m_string);
    if (info.occurrences == 0) return *this;
    return replaceArg(m_string, info, decimal(a), fieldWidth, fillChar);
}

String String::arg(unsigned long a, int fieldWidth, const wchar_t& fillChar) const
{
    const ArgInfo info = scanPlaceholders(m_string);
    if (info.occurrences == 0) return *this;
    return replaceArg(m_string, info, decimalUnsigned(a), fieldWidth, fillChar);
}

// A format that number() does not know gives an empty text, so the placeholder is replaced by
// padding alone.
String String::arg(double a, int fieldWidth, char format, int precision, const wchar_t& fillChar) const
{
    const ArgInfo info = scanPlaceholders(m_string);
    if (info.occurrences == 0) return *this;
    return replaceArg(m_string, info, number(a, format, precision).m_string, fieldWidth, fillChar);
}

String String::arg(float a, int fieldWidth, char format, int precision, const wchar_t& fillChar) const
{
    return arg(static_cast<double>(a), fieldWidth, format, precision, fillChar);
}

namespace {

// Also bounds the length of the text: DBL_MAX has 309 digits before the point, so format 'f' gives
// at most 1411 characters including sign and point.
const int STRING_NUMBER_MAX_PRECISION = 1100;

} // namespace

String String::number(double n, char format, int precision)
{
    // Index 3 is the conversion letter, replaced below after a check against the known ones. An
    // unchecked letter could make snprintf() read its arguments as other types.
    char spec[8] = "%.*g";
    switch (format)
    {
    case 'e':
    case 'E':
    case 'f':
    case 'g':
    case 'G':
        spec[3] = format;
        break;
    case 'F':
        spec[3] = 'f';
        break;
    default:
        return String();
    }
    // Six is also what printf uses when no precision is given.
    if (precision < 0) precision = 6;
    // A double's exact decimal expansion ends within 1074 fractional digits (the smallest subnormal), so
    // no precision beyond that writes anything but zeros; a larger one (a legend's precision from a file)
    // would only make a text of up to gigabytes.
    if (precision > STRING_NUMBER_MAX_PRECISION) precision = STRING_NUMBER_MAX_PRECISION;
    // Lives to the end of the function, so both snprintf() calls below run under the same setting
    // and agree on the length.
    const CLocaleScope cNumbers;
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof(buffer), spec, precision, n);
    if (length < 0) return String();
    // snprintf() returns the length needed even when the buffer is too short. Lengths up to 63 fit
    // with the terminator; 1e100 in format 'f' with precision 6 needs 108, so it is written a
    // second time into a string of 109 and the terminator is cut off.
    if (static_cast<size_t>(length) < sizeof(buffer)) return String(std::string(buffer, static_cast<size_t>(length)));
    std::string big(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(&big[0], big.size(), spec, precision, n);
    big.resize(static_cast<size_t>(length));
    return String(big);
}

String String::number(float n, char format, int precision)
{
    return number(static_cast<double>(n), format, precision);
}

int64_t String::toInt64(bool* ok) const
{
    int64_t value = 0;
    const bool success = parseInt64(m_string, &value);
    if (ok) *ok = success;
    return success ? value : 0;
}

// Lets callers parse part of a buffer without building a String. Null text counts as a failure,
// and ok may be null.
double parseDoubleText(const wchar_t* text, size_t count, bool* ok)
{
    double value = 0.0;
    const bool success = text && parseDouble(text, count, &value);
    if (ok) *ok = success;
    return success ? value : 0.0;
}

float parseFloatText(const wchar_t* text, size_t count, bool* ok)
{
    double value = 0.0;
    float result = 0.0f;
    // The checks run from left to right, so the narrowing to float sees just a value that was
    // parsed.
    const bool success = text && parseDouble(text, count, &value) && floatOfParsedDouble(value, &result);
    if (ok) *ok = success;
    return success ? result : 0.0f;
}

int parseIntText(const wchar_t* text, size_t count, bool* ok)
{
    int64_t value = 0;
    // Parsing in 64 bits first lets the int range be checked without overflow: "3000000000" fails
    // and gives 0.
    const bool success = text && parseInt64(text, count, &value) && value >= INT_MIN && value <= INT_MAX;
    if (ok) *ok = success;
    return success ? static_cast<int>(value) : 0;
}

int String::toInt(bool* ok) const
{
    return parseIntText(m_string.data(), m_string.size(), ok);
}

unsigned int String::toUInt(bool* ok) const
{
    int64_t value = 0;
    // The cast turns negative values into huge ones, so one comparison rejects both ends: -1
    // becomes 18446744073709551615.
    bool success = parseInt64(m_string, &value) && static_cast<uint64_t>(value) <= 0xFFFFFFFFu;
    if (ok) *ok = success;
    return success ? static_cast<unsigned int>(value) : 0u;
}

uint64_t String::toUInt64(bool* ok) const
{
    int64_t value = 0;
    // The value passes through a signed parse, so the accepted range is 0 to INT64_MAX.
    bool success = parseInt64(m_string, &value) && value >= 0;
    if (ok) *ok = success;
    return success ? static_cast<uint64_t>(value) : 0u;
}

double String::toDouble(bool* ok) const
{
    return parseDoubleText(m_string.data(), m_string.size(), ok);
}

float String::toFloat(bool* ok) const
{
    return parseFloatText(m_string.data(), m_string.size(), ok);
}

// Uses the ok flag rather than the value, so that "0" gives 0 and not the default. The other
// overloads with a default work alike.
int String::toInt(int defaultValue) const
{
    bool ok = false;
    const int value = toInt(&ok);
    return ok ? value : defaultValue;
}

int64_t String::toInt64(long defaultValue) const
{
    bool ok = false;
    const int64_t value = toInt64(&ok);
    return ok ? value : defaultValue;
}

unsigned int String::toUInt(unsigned int defaultValue) const
{
    bool ok = false;
    const unsigned int value = toUInt(&ok);
    return ok ? value : defaultValue;
}

uint64_t String::toUInt64(unsigned long defaultValue) const
{
    bool ok = false;
    const uint64_t value = toUInt64(&ok);
    return ok ? value : defaultValue;
}

float String::toFloat(float defaultValue) const
{
    bool ok = false;
    const float value = toFloat(&ok);
    return ok ? value : defaultValue;
}

double String::toDouble(double defaultValue) const
{
    bool ok = false;
    const double value = toDouble(&ok);
    return ok ? value : defaultValue;
}

// The left text is widened as Latin-1, and null counts as empty.
String operator+(const char* text, const String& str)
{
    return String(text) + str;
}

// Writes UTF-8 bytes, so a field width set on the stream counts bytes, not characters.
std::ostream& operator<<(std::ostream& stream, const String& str)
{
    return stream << str.toUtf8String();
}

} // namespace zrf
