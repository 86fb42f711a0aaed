/*
 * Fixes the behaviour of a wide-character string and of the byte array it converts to: building
 * from numbers and text, encoding, placeholders, number parsing, searching and splitting. The two
 * narrow encodings treat unsuitable units differently: the one-byte form writes a question mark,
 * while UTF-8 writes the replacement character U+FFFD. Parsing skips leading blanks, stops at the
 * first character that does not fit, and reports failure through a flag or a caller's fallback
 * value. Several cases store units above 0xFFFF or below zero in one wchar_t, so the tests need a
 * wchar_t that is signed and 32 bits wide.
 */
#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfString.h"

#include <gtest/gtest.h>

#include <cfloat>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Uses the stored size rather than the terminator, so zero bytes inside the array take part in the
// comparison.
std::string bytes(const zrf::CharArray& a)
{
    return std::string(a.ptr(), a.size());
}

std::string utf8(const zrf::String& s)
{
    return s.toUtf8String();
}

TEST(ZrfString, ConstructionFromNumbersAndText)
{
    EXPECT_EQ("-42", zrf::String(-42).toStdString());
    EXPECT_EQ("4294967295", zrf::String(4294967295u).toStdString());
    // This value and the unsigned one below need more than 32 bits, so the long overloads must not
    // narrow to int.
    EXPECT_EQ("-9000000000", zrf::String(-9000000000L).toStdString());
    EXPECT_EQ("18446744073709551615", zrf::String(18446744073709551615UL).toStdString());
    EXPECT_EQ("1.5", zrf::String(1.5).toStdString());
    EXPECT_EQ("1e+20", zrf::String(1e20).toStdString());
    // A float is printed with few enough digits to hide its rounding error, which would show as
    // 0.100000001 with nine.
    EXPECT_EQ("0.1", zrf::String(0.1f).toStdString());
    EXPECT_EQ("x", zrf::String('x').toStdString());
    // The casts choose between the narrow and wide overloads. A null pointer gives an empty string
    // in either.
    EXPECT_TRUE(zrf::String(static_cast<const char*>(nullptr)).isEmpty());
    EXPECT_TRUE(zrf::String(static_cast<const wchar_t*>(nullptr)).isEmpty());
    EXPECT_EQ(3u, zrf::String::fromAscii("abcdef", 3).size());
    EXPECT_EQ(6u, zrf::String::fromAscii("abcdef").size());
    EXPECT_TRUE(zrf::String::fromAscii(nullptr, 3).isEmpty());
    EXPECT_TRUE(zrf::String(L"abc") == L"abc");
    EXPECT_EQ("ab", (zrf::String("a") + zrf::String("b")).toStdString());
    // With a plain literal on the left, the operator cannot be a member of the string class.
    EXPECT_EQ("xa", ("x" + zrf::String("a")).toStdString());
}

TEST(ZrfString, EightBitTextRoundTripsEveryByte)
{
    std::string all;
    // The counter is an int because an unsigned char would wrap at 255 and the loop would not end.
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
    const zrf::String s(all);
    ASSERT_EQ(255u, s.size());
    // Byte values start at 1, so value v sits at index v - 1. Where char is signed, 0xE9 is -23
    // and has to be widened as unsigned to become 233.
    EXPECT_EQ(0xE9, static_cast<int>(s[0xE9 - 1]));
    EXPECT_EQ(0xFF, static_cast<int>(s[0xFF - 1]));
    EXPECT_EQ(all, s.toStdString());
    EXPECT_EQ(all, bytes(s.toAscii()));
    // Widened bytes are Latin-1 code points and encode as proper UTF-8.
    EXPECT_EQ("\xC3\xA9", utf8(zrf::String("\xE9")));
    EXPECT_EQ(s, zrf::String::fromUtf8(s.toUtf8().ptr()));
}

TEST(ZrfString, NarrowingReplacesWhatDoesNotFit)
{
    zrf::String s;
    // Resizing first lets the test write units that no narrow literal could supply.
    s.resize(4);
    s[0] = 254;
    s[1] = 0x20AC;
    s[2] = 0;
    s[3] = L'a';
    const zrf::CharArray ascii = s.toAscii();
    ASSERT_EQ(4u, ascii.size());
    // The length 4 is given because the expected text holds a zero byte. 0x20AC does not fit in a
    // byte and becomes a question mark.
    EXPECT_EQ(std::string("\xFE?\0a", 4), bytes(ascii));
    // Unlike toAscii, toStdString ends at the first zero unit, so the final a is gone.
    EXPECT_EQ("\xFE?", s.toStdString());
}

TEST(ZrfString, Utf8RoundTripsAllPlanes)
{
    // The values sit at the limits of the encoded lengths: 0x7FF is the last with two bytes, 0x800
    // the first with three, 0xFFFF the last with three, 0x10000 the first with four and 0x10FFFF
    // the last code point.
    const std::vector<wchar_t> units = {L'A', 0xE9, 0x7FF, 0x800, 0x20AC, 0xFFFD, 0xFFFF, 0x10000, 0x1F600, 0x10FFFF};
    const zrf::String s(std::wstring(units.begin(), units.end()));
    const std::string encoded = utf8(s);
    EXPECT_EQ(1u + 2 + 2 + 3 + 3 + 3 + 3 + 4 + 4 + 4, encoded.size());
    EXPECT_EQ(s, zrf::String::fromUtf8(encoded));
    EXPECT_EQ("\xE2\x82\xAC", utf8(zrf::String(L"\x20AC")));
    EXPECT_EQ(std::wstring(1, 0x20AC), zrf::String::fromUtf8("\xE2\x82\xAC").toStdWString());
    EXPECT_TRUE(zrf::String::fromUtf8(static_cast<const char*>(nullptr)).isEmpty());
    EXPECT_TRUE(zrf::String::fromUtf8("").isEmpty());
    // The std::string overload goes by length and keeps the zero byte.
    EXPECT_EQ(3u, zrf::String::fromUtf8(std::string("a\0b", 3)).size());
}

// A cut-off but otherwise valid start gives one replacement for all its bytes, as with E2 82. In
// overlong forms, surrogates and values above the Unicode range, each byte gives its own.
TEST(ZrfString, Utf8DecodingRejectsInvalidSequences)
{
    struct Case
    {
        const char* input;
        std::wstring expected;
    };
    // The replacement character U+FFFD, kept short so that the table stays readable.
    const wchar_t R = 0xFFFD;
    const Case cases[] = {
        {"\xC3", {R}},                       // truncated at the end
        {"a\xE2\x82", {L'a', R}},            // truncated three-byte form
        {"\xC0\x80", {R, R}},                // overlong NUL
        {"\xC1\xBF", {R, R}},                // overlong two-byte
        {"\xE0\x80\xAF", {R, R, R}},         // overlong three-byte
        {"\xF0\x82\x82\xAC", {R, R, R, R}},  // overlong four-byte
        {"\xED\xA0\x80", {R, R, R}},         // surrogate
        {"\xF4\x90\x80\x80", {R, R, R, R}},  // above U+10FFFF
        {"\xF8\x88\x80\x80\x80", {R, R, R, R, R}},
        {"\x80x", {R, L'x'}},                // stray continuation byte
        {"\xE2\x28\xA1", {R, L'(', R}},      // bad continuation
        {"\xFE\xFF", {R, R}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, zrf::String::fromUtf8(c.input).toStdWString()) << c.input;
    }
}

TEST(ZrfString, Utf8EncodingReplacesNonScalarUnits)
{
    zrf::String s;
    s.resize(3);
    // The three units are a surrogate, a value above 0x10FFFF and a negative one. Each must become
    // EF BF BD, the UTF-8 form of U+FFFD.
    s[0] = 0xD800;
    s[1] = 0x110000;
    s[2] = -5;
    EXPECT_EQ("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", utf8(s));
}

TEST(ZrfString, ComparisonOrdersByUnitPrefixFirst)
{
    EXPECT_TRUE(zrf::String("ab") < zrf::String("abc"));
    EXPECT_FALSE(zrf::String("abc") < zrf::String("ab"));
    // Units are compared by value, 66 against 97, with no regard to alphabetical order.
    EXPECT_TRUE(zrf::String("B") < zrf::String("a"));
    EXPECT_FALSE(zrf::String("a") < zrf::String("a"));
    zrf::String negative;
    negative.resize(1);
    negative[0] = -1;
    // The comparison is signed: as an unsigned number -1 would be the largest unit and sort last.
    EXPECT_TRUE(negative < zrf::String("\x01"));
    EXPECT_TRUE(zrf::String("a") != zrf::String("b"));
}

// Each arg call fills the lowest-numbered placeholder still in the text, at every place where it
// occurs, so chained calls work through the numbers in rising order.
TEST(ZrfString, PlaceholderSubstitution)
{
    EXPECT_EQ("3 of %2", zrf::String("%1 of %2").arg(3).toStdString());
    EXPECT_EQ("3 of 5", zrf::String("%1 of %2").arg(3).arg(5).toStdString());
    EXPECT_EQ("%2 a %2", zrf::String("%2 %1 %2").arg("a").toStdString());
    EXPECT_EQ("7 and 7", zrf::String("%1 and %1").arg(7).toStdString());
    EXPECT_EQ("no placeholder", zrf::String("no placeholder").arg(1).arg("x").arg(2.5).toStdString());
    EXPECT_EQ("100%", zrf::String("%1%").arg(100).toStdString());
    EXPECT_EQ("% x", zrf::String("% %1").arg("x").toStdString());
    // A positive width pads on the left and a negative one on the right. The width is a minimum,
    // so 12345 is not cut to three characters.
    EXPECT_EQ("005", zrf::String("%1").arg(5, 3, L'0').toStdString());
    EXPECT_EQ("5..", zrf::String("%1").arg(5, -3, L'.').toStdString());
    EXPECT_EQ("12345", zrf::String("%1").arg(12345, 3, L'0').toStdString());
    // Two digits are read as one number, with a leading zero allowed: %05 is 5 and goes first,
    // then %12.
    EXPECT_EQ("a b", zrf::String("%12 %05").arg("b").arg("a").toStdString());
    EXPECT_EQ("x%2", zrf::String("%1").arg("x%2").toStdString());
    // Only the call that inserts a text leaves it alone; the next call scans everything.
    EXPECT_EQ("xy y", zrf::String("%1 %2").arg("x%2").arg("y").toStdString());
    EXPECT_EQ("c", zrf::String("%1").arg('c').toStdString());
    EXPECT_EQ("4294967295 -9 18446744073709551615", zrf::String("%1 %2 %3").arg(4294967295u).arg(-9L).arg(18446744073709551615UL).toStdString());
    EXPECT_EQ("1.50", zrf::String("%1").arg(1.5, 0, 'f', 2).toStdString());
    EXPECT_EQ("  2.5", zrf::String("%1").arg(2.5f, 5).toStdString());
    EXPECT_EQ("%", zrf::String("%").arg(1).toStdString());
}

TEST(ZrfString, NumberFormats)
{
    struct Case
    {
        double value;
        char format;
        int precision;
        const char* expected;
    };
    // A precision of -1 means the usual six digits, and an unknown format letter gives an empty
    // string. Upper-case letters also write INF and NAN in capitals.
    const Case cases[] = {
        {1.5, 'f', 2, "1.50"},        {1.5, 'F', 1, "1.5"},         {1.5, 'e', -1, "1.500000e+00"},
        {1.5, 'E', 2, "1.50E+00"},    {1234567.0, 'g', -1, "1.23457e+06"},
        {1234567.0, 'G', 3, "1.23E+06"}, {0.5, 'g', 6, "0.5"},      {1.5, 'x', 2, ""},
        {INFINITY, 'g', 6, "inf"},    {NAN, 'G', 6, "NAN"},         {-INFINITY, 'E', 6, "-INF"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, zrf::String::number(c.value, c.format, c.precision).toStdString()) << c.format;
    }
    EXPECT_EQ("0.25", zrf::String::number(0.25f, 'g', -1).toStdString());
    // 1e300 has 301 digits before the point, which a short fixed buffer could not hold.
    EXPECT_EQ(301u, zrf::String::number(1e300, 'f', 0).size());
    // Precisions beyond the last digit a double can have write the same text as that last one.
    EXPECT_EQ(zrf::String::number(1.5, 'f', 1100), zrf::String::number(1.5, 'f', 2147483647));
    // One digit, the point and 1100 decimals come before the e, so the precision is held at 1100.
    EXPECT_EQ(1102u, zrf::String::number(1.5, 'e', 2147483647).toStdString().find('e'));
}

TEST(ZrfString, IntegerParsing)
{
    struct Case
    {
        const char* text;
        bool ok;
        int value;
    };
    // Overflow is a failure, not a clamp or a wrap: 4294967296 is 2 to the power 32 and would
    // become a believable 0 if cut to 32 bits. "0x10" succeeds with 0, since reading stops at the
    // x.
    const Case cases[] = {
        {" 42", true, 42},     {"-17", true, -17},       {"+8", true, 8},        {"12abc", true, 12},
        {"0x10", true, 0},     {"", false, 0},           {"   ", false, 0},      {"abc", false, 0},
        {"-", false, 0},       {"2147483647", true, INT_MAX}, {"-2147483648", true, INT_MIN},
        {"4294967296", false, 0}, {"2147483648", false, 0}, {"99999999999999999999", false, 0},
    };
    for (const Case& c : cases)
    {
        // The flag starts with the wrong answer, so a call that forgets to set it fails the check
        // below.
        bool ok = !c.ok;
        EXPECT_EQ(c.value, zrf::String(c.text).toInt(&ok)) << c.text;
        EXPECT_EQ(c.ok, ok) << c.text;
        // The overload with a number returns it when parsing fails, which tells a failed parse
        // from a real 0.
        EXPECT_EQ(c.ok ? c.value : -5, zrf::String(c.text).toInt(-5)) << c.text;
    }

    bool ok = true;
    // A negative number fails for unsigned types instead of wrapping to 4294967295.
    EXPECT_EQ(0u, zrf::String("-1").toUInt(&ok));
    EXPECT_FALSE(ok);
    EXPECT_EQ(4294967295u, zrf::String("4294967295").toUInt(&ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(7u, zrf::String("4294967296").toUInt(7u));
    // The magnitude 2 to the power 63 is valid only with a minus sign; the positive form two
    // checks below must fail.
    EXPECT_EQ(INT64_MIN, zrf::String("-9223372036854775808").toInt64(&ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(0, zrf::String("9223372036854775808").toInt64(&ok));
    EXPECT_FALSE(ok);
    EXPECT_EQ(9223372036854775807ULL, zrf::String("9223372036854775807").toUInt64(&ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(3u, zrf::String("-2").toUInt64(3UL));
    // A minus sign alone is no error for an unsigned type as long as the value is zero.
    EXPECT_EQ(0u, zrf::String("-0").toUInt64(&ok));
    EXPECT_TRUE(ok);
}

TEST(ZrfString, FloatingPointParsing)
{
    struct Case
    {
        const char* text;
        bool ok;
        double value;
    };
    // An exponent without digits is ignored, so "1e+" is 1. The words inf and nan are refused,
    // hexadecimal stops at the x, and a comma is never a decimal point.
    const Case cases[] = {
        {"1.5", true, 1.5},    {"  -2.5e3xyz", true, -2500.0}, {".5", true, 0.5},  {"5.", true, 5.0},
        {"1e", true, 1.0},     {"1e+", true, 1.0},  {"+3E-2", true, 0.03},   {"abc", false, 0.0},
        {"", false, 0.0},      {".", false, 0.0},   {"inf", false, 0.0},     {"nan", false, 0.0},
        {"1e999", false, 0.0}, {"0x1p3", true, 0.0}, {"1,5", true, 1.0},
    };
    for (const Case& c : cases)
    {
        bool ok = !c.ok;
        EXPECT_DOUBLE_EQ(c.value, zrf::String(c.text).toDouble(&ok)) << c.text;
        EXPECT_EQ(c.ok, ok) << c.text;
    }
    bool ok = false;
    EXPECT_FLOAT_EQ(0.1f, zrf::String("0.1").toFloat(&ok));
    EXPECT_TRUE(ok);
    // 1e39 fits in a double but exceeds the largest float, about 3.4e38, so this failure comes
    // from the narrower type.
    EXPECT_EQ(0.0f, zrf::String("1e39").toFloat(&ok));
    EXPECT_FALSE(ok);
    EXPECT_EQ(2.0f, zrf::String("1e39").toFloat(2.0f));
    // FLT_MAX printed with 9 digits rounds back to FLT_MAX.
    EXPECT_EQ(FLT_MAX, zrf::String("3.4028235e+38").toFloat(&ok));
    // Read as a double, the text lies slightly above FLT_MAX, so a range check made before
    // rounding to float would wrongly refuse it.
    EXPECT_TRUE(ok);
    EXPECT_EQ(-FLT_MAX, zrf::String("-3.4028235e+38").toFloat(&ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(4.0, zrf::String("x").toDouble(4.0));
}

TEST(ZrfString, SearchAndEdit)
{
    const zrf::String s("abcabc");
    EXPECT_EQ(0u, s.find("abc"));
    EXPECT_EQ(3u, s.find("abc", 1));
    EXPECT_EQ(zrf::String::npos, s.find("abd"));
    // An empty text is found at any position up to and including the size, but not beyond it.
    EXPECT_EQ(6u, s.find("", 6));
    EXPECT_EQ(zrf::String::npos, s.find("", 7));
    EXPECT_EQ(3u, s.findLast("abc"));
    // The position is the last index where a match may start, so the match at 3 is passed over.
    EXPECT_EQ(0u, s.findLast("abc", 2));
    EXPECT_TRUE(s.startsWith(""));
    EXPECT_TRUE(s.startsWith("abca"));
    EXPECT_FALSE(s.startsWith("abcabcd"));
    EXPECT_TRUE(s.endsWith("cabc"));
    // The suffix is longer than the string, and subtracting the unsigned sizes without a check
    // would wrap.
    EXPECT_FALSE(s.endsWith("xabcabc"));
    EXPECT_EQ("bca", s.subString(1, 3).toStdString());
    EXPECT_EQ("bc", s.subString(4).toStdString());

    zrf::String r("aXa");
    // The search goes on behind the inserted text. Scanning it again would find new matches
    // without end.
    r.replace("a", "aa");
    EXPECT_EQ("aaXaa", r.toStdString());
    // An empty search text changes nothing; it would otherwise match everywhere.
    r.replace("", "z");
    EXPECT_EQ("aaXaa", r.toStdString());
    r.replace("aa", "");
    EXPECT_EQ("X", r.toStdString());

    EXPECT_EQ("ABC1", zrf::String("abC1").toUpper().toStdString());
    EXPECT_EQ("abc", zrf::String("ABC").toLower().toStdString());
}

TEST(ZrfString, SubStringPastTheEndAsserts)
{
    // A failed assertion lets the run continue while this object lives, so the return value and
    // the logged message can both be checked.
    zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    // A position equal to the size already breaks the condition pos < size(), although the result
    // is still an empty string.
    EXPECT_TRUE(zrf::String("abc").subString(3).isEmpty());
    ASSERT_EQ(1u, capture.messages().size());
    EXPECT_EQ("ASSERT:  (pos < size())", capture.messages()[0].toStdString());
}

TEST(ZrfString, TrimSimplifySplit)
{
    EXPECT_EQ("a b \t", zrf::String(" \t\n\v\f\ra b \t").trimmedLeft().toStdString());
    EXPECT_EQ(" a b", zrf::String(" a b \r\n").trimmedRight().toStdString());
    EXPECT_EQ("a b", zrf::String("\t a b \n").trimmed().toStdString());
    EXPECT_TRUE(zrf::String(" \t\n ").trimmed().isEmpty());
    // Runs of blanks inside the text shrink to one space, and those at the ends disappear.
    EXPECT_EQ("a b", zrf::String("  a \t\n b  ").simplified().toStdString());
    EXPECT_EQ("a b c", zrf::String("a\t\tb\nc").simplified().toStdString());

    using Parts = std::vector<std::string>;
    // Converts the parts to std::string so that whole lists can be compared at once.
    auto split = [](const char* text, const char* separators) {
        Parts parts;
        for (const zrf::String& p : zrf::String(text).split(separators)) parts.push_back(p.toStdString());
        return parts;
    };
    // Empty parts are dropped, whether they come from leading, doubled or trailing separators.
    EXPECT_EQ((Parts{"a", "b"}), split(",a,,b,", ","));
    // The second argument is a set of single characters, not one separator text.
    EXPECT_EQ((Parts{"a", "b", "c"}), split("a b;c", " ;"));
    EXPECT_EQ(Parts{}, split(",,,", ","));
    EXPECT_EQ(Parts{}, split("", ","));
    // With no separators the whole text is one part.
    EXPECT_EQ((Parts{"a,b"}), split("a,b", ""));
}

// The size leaves out the terminating zero, which is nevertheless kept behind the last character
// after each change.
TEST(ZrfCharArray, SizesAndResizing)
{
    zrf::CharArray empty;
    EXPECT_EQ(0u, empty.size());
    EXPECT_STREQ("", empty.ptr());
    EXPECT_STREQ("", zrf::CharArray(nullptr).ptr());
    zrf::CharArray x(3, 'x');
    EXPECT_EQ(3u, x.size());
    EXPECT_STREQ("xxx", x.ptr());
    x.resize(1);
    EXPECT_STREQ("x", x.ptr());
    // Growing again must fill with zeros and not bring back the old x characters.
    x.resize(3);
    EXPECT_EQ(3u, x.size());
    EXPECT_EQ(std::string("x\0\0", 3), std::string(x.ptr(), 3));
    x.push_back('y');
    EXPECT_EQ(4u, x.size());
    EXPECT_EQ('y', x[3]);
    // push_back writes over the old terminator at index 3 and has to set a new one at index 4.
    EXPECT_EQ('\0', x.ptr()[4]);
    zrf::CharArray copy("abc");
    copy[1] = 'B';
    EXPECT_STREQ("aBc", copy.ptr());
}

} // namespace
