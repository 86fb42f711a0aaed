#pragma once

#include "OrvCore/PimplPointerHolder.h"

#include <cstddef>
#include <string>
#include <vector>

namespace orv {

class StrPrivate;

// The string of the public API: wide characters (one Unicode code point each from wide sources)
// with conversions, number formatting and parsing ("C" conventions), numbered placeholders
// ("%1", "%2", ...), trimming, case change, splitting, search, replace and wildcard matching.
// 8-bit input is expected to be ASCII; other text comes in through std::wstring or wide pointers.
class Str
{
public:
    // Returned by find() when nothing is found; as a length: to the end.
    static constexpr size_t npos = static_cast<size_t>(-1);

    Str();
    // The 8-bit text up to its NUL, one character per byte; null gives "".
    Str(const char* str);
    // All bytes, embedded NULs included, one character per byte.
    Str(const std::string& str);
    // One character.
    Str(char c);
    // The wide text up to its NUL; null gives "".
    Str(const wchar_t* str);
    // An exact copy, embedded NULs included.
    Str(const std::wstring& str);
    Str(const Str& other);
    // Takes over the characters of other, which is left empty (a text from a file may be long).
    Str(Str&& other);
    ~Str();
    Str& operator=(const Str& other);
    Str& operator=(Str&& other);

    // The NUL-terminated wchar_t text at the pointer; null gives "".
    static Str fromUnspecifiedWCharPointer(const void* str);
    // Decimal text, "-" for negative values.
    static Str number(int n);
    static Str number(unsigned int n);
    // format 'f', 'e', 'g' (or upper case) with precision digits (negative: 6); others give "".
    static Str number(double n, char format = 'g', int precision = -1);
    static Str number(float n, char format = 'g', int precision = -1);
    // "0x" and the address in lower-case hexadecimal; null gives "0".
    static Str numberFromAddress(const void* address);

    // 8-bit text: codes 0 to 255 become that byte, others "?"; ends at the first NUL.
    std::string toStdString() const;
    // UTF-8 bytes, ending at the first NUL.
    std::string toUtf8() const;
    // An exact copy.
    std::wstring toStdWString() const;
    // The NUL-terminated characters, valid until the string changes or is destroyed.
    const wchar_t* c_str() const;
    // c_str() as an untyped pointer.
    const void* unspecifiedWCharPointer() const;

    // Number of characters.
    size_t size() const;
    bool isEmpty() const;
    // Same length and character codes.
    bool operator==(const Str& rhs) const;
    bool operator!=(const Str& rhs) const;
    // Character codes as signed 32-bit values, then the shorter first; no case folding.
    bool operator<(const Str& rhs) const;

    // First position at or after start where needle occurs, or npos; "" is found at start.
    size_t find(const Str& needle, size_t start = 0) const;
    // Whether the string begins with prefix (always for "").
    bool startsWith(const Str& prefix) const;
    // Case-sensitive wildcard match of the whole string: "*" any run, "?" one character.
    bool matches(const Str& pattern) const;

    Str operator+(const Str& rhs) const;
    // Up to length characters from start; start must be less than size() (a failed assertion
    // otherwise, then "").
    Str subStr(size_t start, size_t length = npos) const;
    // Case mapping of the current C locale, character by character.
    Str toUpper() const;
    Str toLower() const;
    // Without space, tab, line feed, vertical tab, form feed and carriage return at both ends /
    // the start / the end.
    Str trimmed() const;
    Str trimmedLeft() const;
    Str trimmedRight() const;
    // Trimmed, each inner run of white space replaced by one space.
    Str simplified() const;
    // The maximal runs free of the delimiter characters; never empty parts.
    std::vector<Str> split(const Str& delimiters) const;

    // Replaces every placeholder with the lowest number by the value, padded with fillChar to
    // |fieldWidth| (positive: in front, negative: after). Unchanged without placeholder.
    Str arg(const Str& a, int fieldWidth = 0, char fillChar = ' ') const;
    Str arg(char a, int fieldWidth = 0, char fillChar = ' ') const;
    Str arg(int a, int fieldWidth = 0, char fillChar = ' ') const;
    Str arg(unsigned int a, int fieldWidth = 0, char fillChar = ' ') const;
    Str arg(long a, int fieldWidth = 0, char fillChar = ' ') const;
    Str arg(unsigned long a, int fieldWidth = 0, char fillChar = ' ') const;
    // The value as number(a, format, precision) writes it.
    Str arg(double a, int fieldWidth = 0, char format = 'g', int precision = -1, char fillChar = ' ') const;
    Str arg(float a, int fieldWidth = 0, char format = 'g', int precision = -1, char fillChar = ' ') const;

    Str& operator+=(const Str& rhs);
    // Replaces every occurrence of before, left to right, never matching inserted text again;
    // nothing for an empty before.
    Str& replace(const Str& before, const Str& after);
    void swap(Str& other);

    // The number read after leading white space (the rest ignored); 0 and ok false when none
    // can be read or it does not fit. toUInt accepts 0 to 4294967295.
    int toInt(bool* ok = nullptr) const;
    unsigned int toUInt(bool* ok = nullptr) const;
    float toFloat(bool* ok = nullptr) const;
    double toDouble(bool* ok = nullptr) const;
    // As above, giving defaultValue when parsing fails.
    int toInt(int defaultValue) const;
    unsigned int toUInt(unsigned int defaultValue) const;
    float toFloat(float defaultValue) const;
    double toDouble(double defaultValue) const;

private:
    friend class StrPrivate;
    internal::PimplPointerHolder<StrPrivate> m_pimpl;
};

// The 8-bit text as Str(const char*), then str.
Str operator+(const char* str1, const Str& str2);

} // namespace orv
