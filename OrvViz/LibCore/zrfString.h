#pragma once

#include "LibCore/zrfCharArray.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace zrf {

// Wide-character string (32-bit code units) with UTF-8 and 8-bit conversion, search and editing,
// number formatting and parsing ("C" conventions) and numbered placeholders ("%1", "%2", ...).
//
// 8-bit text is widened byte by byte (each byte 0x00-0xFF becomes the unit of the same value) and
// narrowed back losslessly; file names and user text go through fromUtf8()/toUtf8().
class String
{
public:
    // "Not found" position, and "to the end" length.
    static constexpr size_t npos = static_cast<size_t>(-1);

    String();
    String(const String& other);
    String(String&& other) noexcept;
    // Copy of the units.
    String(const std::wstring& str);
    // Takes the units over without a copy.
    String(std::wstring&& str) noexcept;
    // Copy up to the first NUL; null gives an empty string.
    String(const wchar_t* str);
    // One unit per byte (0x00-0xFF keep their value); null gives an empty string.
    String(const char* str);
    // One unit per byte, embedded NULs included.
    String(const std::string& str);
    // Decimal text.
    explicit String(int value);
    explicit String(unsigned int value);
    explicit String(long value);
    explicit String(unsigned long value);
    // printf %g with 6 significant digits.
    explicit String(double value);
    explicit String(float value);
    // One unit of the byte's value (0x00-0xFF).
    explicit String(char c);

    String& operator=(String other);
    // Exchanges contents.
    void swap(String& other) noexcept;

    // Like String(const char*) for count bytes; npos means up to the first NUL.
    static String fromAscii(const char* str, size_t count = npos);
    // Decodes UTF-8 up to the first NUL. Invalid, overlong, surrogate and truncated sequences give
    // U+FFFD. Null gives an empty string.
    static String fromUtf8(const char* str);
    // Decodes count bytes of UTF-8 (embedded NULs become NUL units).
    static String fromUtf8(const char* str, size_t count);
    // Decodes a standard string holding UTF-8.
    static String fromUtf8(const std::string& str);

    // Number of units.
    size_t size() const { return m_string.size(); }
    // Whether there are no units.
    bool isEmpty() const { return m_string.empty(); }
    // New units are NUL.
    void resize(size_t size) { m_string.resize(size, L'\0'); }
    // Unit at index (no range check).
    wchar_t& operator[](size_t index) { return m_string[index]; }
    const wchar_t& operator[](size_t index) const { return m_string[index]; }
    // NUL-terminated units.
    const wchar_t* c_str() const { return m_string.c_str(); }

    // 8-bit text: units 0x00-0xFF become that byte, others '?'. Embedded NULs are kept.
    CharArray toAscii() const;
    // As toAscii(), ending at the first NUL unit.
    std::string toStdString() const;
    // Copy of the units.
    std::wstring toStdWString() const { return m_string; }
    // UTF-8 bytes; units that are not Unicode scalar values are written as U+FFFD.
    CharArray toUtf8() const;
    // UTF-8 bytes as a standard string (for file names and the like).
    std::string toUtf8String() const;

    // Case mapping by towlower/towupper of the current locale.
    String toLower() const;
    String toUpper() const;

    bool operator==(const String& other) const { return m_string == other.m_string; }
    bool operator!=(const String& other) const { return m_string != other.m_string; }
    // Compares with NUL-terminated wide text (null counts as empty).
    bool operator==(const wchar_t* other) const;
    bool operator!=(const wchar_t* other) const { return !(*this == other); }
    // Lexicographic by unit, units compared as signed 32-bit values; a prefix sorts first.
    bool operator<(const String& other) const;

    String operator+(const String& other) const;
    String& operator+=(const String& other);

    // First occurrence of str at or after start, or npos.
    size_t find(const String& str, size_t start = 0) const;
    // Last occurrence beginning at or before start, or npos.
    size_t findLast(const String& str, size_t start = npos) const;
    // Whether the string begins with str (true for an empty str).
    bool startsWith(const String& str) const;
    // Whether the string ends with str.
    bool endsWith(const String& str) const;
    // Up to length units from start (npos: the rest). Asserts start < size(); then gives "".
    String subString(size_t start, size_t length = npos) const;
    // Replaces every occurrence of before, left to right, never rescanning inserted text.
    String& replace(const String& before, const String& after);

    // Without leading / trailing / both (space, \t, \n, \v, \f, \r).
    String trimmedLeft() const;
    String trimmedRight() const;
    String trimmed() const;
    // Trimmed, with every inner run of whitespace (iswspace) replaced by one space.
    String simplified() const;
    // Parts between runs of any of the separator characters; never empty parts.
    std::vector<String> split(const String& separators) const;

    // Replaces every occurrence of the lowest-numbered placeholder by the value, padded with fill
    // to |fieldWidth| (positive: right-aligned, negative: left-aligned). A template without
    // placeholders is returned unchanged.
    String arg(const String& a, int fieldWidth = 0, const wchar_t& fillChar = L' ') const;
    String arg(char a, int fieldWidth = 0, const wchar_t& fillChar = L' ') const;
    String arg(int a, int fieldWidth = 0, const wchar_t& fillChar = L' ') const;
    String arg(unsigned int a, int fieldWidth = 0, const wchar_t& fillChar = L' ') const;
    String arg(long a, int fieldWidth = 0, const wchar_t& fillChar = L' ') const;
    String arg(unsigned long a, int fieldWidth = 0, const wchar_t& fillChar = L' ') const;
    // As above with number(a, format, precision).
    String arg(double a, int fieldWidth = 0, char format = 'g', int precision = -1, const wchar_t& fillChar = L' ') const;
    String arg(float a, int fieldWidth = 0, char format = 'g', int precision = -1, const wchar_t& fillChar = L' ') const;

    // printf form by format 'e', 'E', 'f', 'F', 'g', 'G' (others give ""); negative precision is 6.
    static String number(double n, char format = 'g', int precision = -1);
    static String number(float n, char format = 'g', int precision = -1);

    // Decimal parsing after leading whitespace; the rest after the number is ignored. ok (when
    // given) tells whether a number in range was read; the value is 0 on failure.
    int toInt(bool* ok = nullptr) const;
    int64_t toInt64(bool* ok = nullptr) const;
    unsigned int toUInt(bool* ok = nullptr) const;
    uint64_t toUInt64(bool* ok = nullptr) const;
    float toFloat(bool* ok = nullptr) const;
    double toDouble(bool* ok = nullptr) const;
    // The parsed value, or defaultValue when parsing fails.
    int toInt(int defaultValue) const;
    int64_t toInt64(long defaultValue) const;
    unsigned int toUInt(unsigned int defaultValue) const;
    uint64_t toUInt64(unsigned long defaultValue) const;
    float toFloat(float defaultValue) const;
    double toDouble(double defaultValue) const;

private:
    std::wstring m_string;
};

// 8-bit text, converted as String(const char*), in front of str.
String operator+(const char* text, const String& str);

// Writes the string as UTF-8 (for diagnostics and test output).
std::ostream& operator<<(std::ostream& stream, const String& str);

} // namespace zrf

namespace std {
template <>
struct hash<zrf::String>
{
    size_t operator()(const zrf::String& s) const noexcept
    {
        return hash<wstring_view>()(wstring_view(s.c_str(), s.size()));
    }
};
} // namespace std
