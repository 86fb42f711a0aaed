/*
 * Checks the free helper functions for parsing, index lists, hashing, text encodings, wide
 * buffers, time and ID conversion. A recurring question is what a failed call leaves behind: the
 * parsers keep the old output, whereas the in-place index conversions stop partway. Outputs are
 * therefore seeded with recognisable values before a call. Log messages are captured where a
 * failure should be reported, and the encoding functions return buffers that the test releases
 * with delete[].
 */
#include "LibUnstructGrid/Base/XQByteColor.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQUtils.h"
#include "LibUnstructGrid/Base/XQVector.h"

#include "LibCore/zrfLogCaptureScope.h"

#include <gtest/gtest.h>

#include <climits>

#include <clocale>
#include <string>
#include <vector>

namespace
{

std::vector<int> Items(XQIntArray const& array)
{
    return std::vector<int>(array.GetData(), array.GetData() + array.GetNumItems());
}

// Runs a test body under the "C" character-type locale and restores the previous one.
class CLocaleScope
{
public:
    // setlocale may overwrite the text it returned earlier, so the name is copied into the string
    // before the locale is changed.
    CLocaleScope() : m_previous(std::setlocale(LC_CTYPE, nullptr)) { std::setlocale(LC_CTYPE, "C"); }
    ~CLocaleScope() { std::setlocale(LC_CTYPE, m_previous.c_str()); }

private:
    std::string m_previous;
};

} // namespace

TEST(XQUtilsTest, NumberAndVectorParsing)
{
    int i = -1;
    EXPECT_TRUE(XQStrToInt(XQString(L"  42"), &i));
    EXPECT_EQ(i, 42);
    // Neither refused text touches i, which still holds 42 afterwards.
    EXPECT_FALSE(XQStrToInt(XQString(L"abc"), &i));
    EXPECT_FALSE(XQStrToInt(XQString(L" \t"), &i));
    EXPECT_EQ(i, 42);
    float f = 0.0f;
    // Parsing stops at the first character that does not fit, so trailing text is no error.
    EXPECT_TRUE(XQStrToFloat(XQString(L"12abc"), &f));
    EXPECT_FLOAT_EQ(f, 12.0f);
    double d = 0.0;
    EXPECT_TRUE(XQStrToDouble(XQString(L"-2.5e2"), &d));
    EXPECT_DOUBLE_EQ(d, -250.0);

    XQVector v;
    // The last argument chooses commas as separators. The same text is refused without it, and the
    // output stays as it was.
    EXPECT_TRUE(XQStrToVector(XQString(L"1, 2, 3"), &v, true));
    EXPECT_EQ(v, XQVector(1, 2, 3));
    XQVector untouched(9, 9, 9);
    EXPECT_FALSE(XQStrToVector(XQString(L"1, 2, 3"), &untouched, false));
    EXPECT_EQ(untouched, XQVector(9, 9, 9));
    EXPECT_TRUE(XQStrToVector(XQString(L" 4 5.5 -6 "), &v, false));
    EXPECT_EQ(v, XQVector(4, 5.5, -6));

    XQByteColor color(1, 2, 3);
    // The last argument decides about components above 255: without it the colour is refused, with
    // it 300 becomes 255. It does not make up for a missing component, as the two-number text
    // shows.
    EXPECT_FALSE(XQStrToColor(XQString(L"255 128 300"), &color, false, false));
    EXPECT_EQ(color.r, 1);
    EXPECT_TRUE(XQStrToColor(XQString(L"255 128 300"), &color, false, true));
    EXPECT_EQ(color.r, 255);
    EXPECT_EQ(color.g, 128);
    EXPECT_EQ(color.b, 255);
    EXPECT_TRUE(XQStrToColor(XQString(L"10, 20, 30"), &color, true, false));
    EXPECT_EQ(color.b, 30);
    EXPECT_FALSE(XQStrToColor(XQString(L"10 20"), &color, false, true));
}

TEST(XQUtilsTest, IndexLists)
{
    zrf::LogCaptureScope capture("orv.zrf.unstruct", 1);
    struct Case
    {
        wchar_t const* text;
        bool ok;
        std::vector<int> values;
    };
    // Repeated indices are kept once and a reversed range adds nothing, though the list still
    // succeeds. An empty entry ends the list, so the 7 in "2, 3 ,,7" is not read.
    for (Case const& c : {Case{L"1,4-6,4,9", true, {1, 4, 5, 6, 9}}, Case{L"3-1", true, {}},
                          Case{L"1,x", false, {77}}, Case{L"-5", false, {77}}, Case{L"2, 3 ,,7", true, {2, 3}},
                          Case{L"5-7,6-9", true, {5, 6, 7, 8, 9}}, Case{L"", false, {77}},
                          Case{L"1,100000000,1", true, {1, 100000000}}})
    {
        XQIntArray values;
        // The 77 tells the outcomes apart: success replaces it, while failure keeps it and drops
        // entries already read, such as the 1 of "1,x".
        values.AddGrow(77);
        EXPECT_EQ(XQStrToIntArray(XQString(c.text), &values), c.ok) << std::wstring(c.text).size();
        EXPECT_EQ(Items(values), c.values);
    }
    // Three of the cases fail but two messages are expected, so one failure is silent.
    ASSERT_EQ(capture.messages().size(), 2u);
    EXPECT_TRUE(capture.messages()[0] == zrf::String("Invalid index list entry \"x\""));
}

TEST(XQUtilsTest, HugeIndexRangesAreRefused)
{
    zrf::LogCaptureScope capture("orv.zrf.unstruct", 1);
    XQIntArray values;
    values.AddGrow(77);
    EXPECT_FALSE(XQStrToIntArray(XQString(L"1-2000000000"), &values));
    EXPECT_EQ(Items(values), std::vector<int>{77});
    // Two ranges of six million indices each, 12 million together, are refused, while the million
    // below is accepted. The test does not fix the limit more closely than that.
    EXPECT_FALSE(XQStrToIntArray(XQString(L"1-6000000,10000001-16000000"), &values));
    ASSERT_EQ(capture.messages().size(), 2u);
    EXPECT_NE(capture.messages()[0].find(zrf::String("1-2000000000")), zrf::String::npos);

    EXPECT_TRUE(XQStrToIntArray(XQString(L"0-999999,5-10"), &values));
    // 5 to 10 already lie in the first range, so the count stays at one million.
    EXPECT_EQ(values.GetNumItems(), 1000000);
    EXPECT_EQ(values[999999], 999999);
}

TEST(XQUtilsTest, HashKeysAndNumbers)
{
    EXPECT_EQ(XQCreateHashKey(XQString(L"abc")), 0xB1012AACu);
    EXPECT_EQ(XQCreateHashKey(XQString(L"")), 0u);
    EXPECT_EQ(XQCreateHashKey(XQString()), 0u);
    // A given length hashes just that prefix, so the first three characters of "abcdef" give the
    // key of "abc".
    EXPECT_EQ(XQCreateHashKey(L"abcdef", 3), 0xB1012AACu);
    EXPECT_EQ(XQCreateHashKey(L"abc", 0), 0u);

    struct Nice
    {
        float x;
        float nice;
    };
    // Values go up to the next 1, 2 or 5 times a power of ten: 1.5 to 2, 7 to 10, 0.03 to 0.05.
    // Exact powers such as 0.1 and 100 stay, and negative input gives 0.
    for (Nice const& c : {Nice{1.5f, 2.0f}, Nice{7.0f, 10.0f}, Nice{0.03f, 0.05f}, Nice{100.0f, 100.0f},
                          Nice{0.0f, 0.0f}, Nice{-3.0f, 0.0f}, Nice{0.1f, 0.1f}, Nice{4.2e6f, 5e6f}})
    {
        EXPECT_FLOAT_EQ(XQNiceNumber(c.x), c.nice) << c.x;
    }
    // Zero counts as having no digits, not one.
    EXPECT_EQ(XQGetNumDigits(0), 0);
    EXPECT_EQ(XQGetNumDigits(1000), 4);
    EXPECT_EQ(XQGetNumDigits(4294967295u), 10);
}

TEST(XQUtilsTest, Utf8IsIndependentOfTheLocale)
{
    CLocaleScope locale;
    int count = 0;
    char* bytes = XQStringToUTF8(XQString(L"abc"), count);
    ASSERT_NE(bytes, nullptr);
    // The count includes the terminating null, so even a null string yields one byte.
    EXPECT_EQ(count, 4);
    EXPECT_EQ(std::string(bytes, 4), std::string("abc\0", 4));
    delete[] bytes;

    bytes = XQStringToUTF8(XQString(), count);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(bytes[0], 0);
    delete[] bytes;

    XQString const text(L"Gr\u00fc\u00dfe \u20ac \U0001F600");
    bytes = XQStringToUTF8(text, count);
    ASSERT_NE(bytes, nullptr);
    // The literal is split before the e because e is a hex digit and would otherwise be read as
    // part of the escape.
    EXPECT_EQ(std::string(bytes), std::string("Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac \xf0\x9f\x98\x80"));
    // 1 + 1 + 2 + 2 + 1 + 1 + 3 + 1 + 4 = 16 bytes of text, plus the terminator.
    EXPECT_EQ(count, 17);
    EXPECT_TRUE(XQStringFromUTF8(bytes, count) == text);
    // A length of 0 reads up to the terminating null.
    EXPECT_TRUE(XQStringFromUTF8(bytes, 0) == text);
    delete[] bytes;

    // Built as an array because a surrogate cannot be written as a universal character name. Half
    // a pair has no UTF-8 form, so the call returns null and sets the count to -1.
    wchar_t const lone[] = {L'a', static_cast<wchar_t>(0xD800), 0};
    EXPECT_EQ(XQStringToUTF8(XQString(lone), count), nullptr);
    EXPECT_EQ(count, -1);

    EXPECT_TRUE(XQStringFromUTF8("plain", 5) == XQString(L"plain"));
    EXPECT_TRUE(XQStringFromUTF8(nullptr, 0).IsNull());
    EXPECT_TRUE(XQStringFromUTF8("a\xff" "b", 3) == XQString(L"a\uFFFDb"));
    // A sequence cut off at the end becomes one replacement character, not one for each leftover
    // byte.
    EXPECT_TRUE(XQStringFromUTF8("ab\xe2\x82", 4) == XQString(L"ab\uFFFD"));
    EXPECT_TRUE(XQStringFromUTF8("abcdef", 3) == XQString(L"abc"));
}

TEST(XQUtilsTest, Ucs2WritesAndReadsWholeUnits)
{
    int count = 0;
    unsigned char* units = XQStringToUCS2(XQString(L"AB"), count);
    ASSERT_NE(units, nullptr);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(std::vector<unsigned char>(units, units + 4), (std::vector<unsigned char>{0x41, 0, 0x42, 0}));
    // XQStringToUCS2 reports bytes, 4 here, but XQStringFromUCS2 takes the number of two-byte
    // units, 2. No terminator is included.
    EXPECT_TRUE(XQStringFromUCS2(units, 2) == XQString(L"AB"));
    delete[] units;

    XQString const wide(L"\u20ac\u0101\U0001F600");
    units = XQStringToUCS2(wide, count);
    ASSERT_NE(units, nullptr);
    // The last character lies beyond 16 bits and takes two units, so three characters make four
    // units or 8 bytes, low byte first.
    ASSERT_EQ(count, 8);
    EXPECT_EQ(units[0], 0xAC);
    EXPECT_EQ(units[1], 0x20);
    EXPECT_EQ(units[2], 0x01);
    EXPECT_EQ(units[3], 0x01);
    EXPECT_TRUE(XQStringFromUCS2(units, 4) == wide);
    delete[] units;

    // An empty string gives no buffer here, unlike the UTF-8 function, which returned a lone
    // terminator for a null string.
    EXPECT_EQ(XQStringToUCS2(XQString(L""), count), nullptr);
    EXPECT_EQ(count, -1);
    XQString const none = XQStringFromUCS2(nullptr, 3);
    EXPECT_TRUE(none.IsEmpty() && !none.IsNull());
}

TEST(XQUtilsTest, WideBuffers)
{
    wchar_t buffer[6] = L"abc";
    // Six is the size of the whole buffer, so five characters and the terminator fit and the rest
    // is cut off.
    XQStrnCat(buffer, L"def", L"gh", 6, false);
    EXPECT_EQ(std::wstring(buffer), L"abcde");
    XQStrnCat(buffer, L"x", L"yz", 6, true);
    EXPECT_EQ(std::wstring(buffer), L"xyz");
    // The flag starts the buffer afresh in the call before, but with a null first text the old
    // "xyz" stays and is appended to.
    XQStrnCat(buffer, nullptr, L"1", 6, true);
    EXPECT_EQ(std::wstring(buffer), L"xyz1");

    wchar_t lines[] = L"one\ntwo\nthree";
    // Works in place, so each line starts where it did before: at 0, 4 and 8.
    XQConvertNewlineToNull(lines);
    EXPECT_EQ(std::wstring(lines), L"one");
    EXPECT_EQ(std::wstring(lines + 4), L"two");
    EXPECT_EQ(std::wstring(lines + 8), L"three");
}

TEST(XQUtilsTest, SystemTime)
{
    XQSystemTime const a{2024, 3, 5, 7, 8, 9, 500};
    XQSystemTime b = a;
    // A single millisecond decides the order, although the text form below leaves milliseconds
    // out.
    b.milliseconds = 499;
    EXPECT_EQ(XQSystemTimeCompare(a, b), 1);
    EXPECT_EQ(XQSystemTimeCompare(b, a), -1);
    EXPECT_EQ(XQSystemTimeCompare(a, a), 0);
    EXPECT_TRUE(XQSystemTimeToString(a) == XQString(L"2024-03-05T07:08:09"));

    XQSystemTime now{};
    XQGetSystemTime(&now, false);
    EXPECT_GE(now.year, 2024);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    EXPECT_EQ(now.milliseconds, 0);
}

TEST(XQUtilsTest, OneBasedReferencesAndUserIds)
{
    zrf::LogCaptureScope capture("orv.zrf.unstruct", 4);
    int values[] = {1, 2, 0, 5};
    EXPECT_FALSE(XQArrayOneToZeroBased(values, 4));
    // Conversion stops at the first bad entry after storing its -1: the 5 behind it is still
    // one-based, so after a false the array is half converted.
    EXPECT_EQ(std::vector<int>(values, values + 4), (std::vector<int>{0, 1, -1, 5}));
    ASSERT_EQ(capture.messages().size(), 1u);
    EXPECT_TRUE(capture.messages()[0] == zrf::String("Index below zero : -1. Node : 2"));
    int good[] = {3, 1};
    EXPECT_TRUE(XQArrayOneToZeroBased(good, 2));
    EXPECT_EQ(std::vector<int>(good, good + 2), (std::vector<int>{2, 0}));
    EXPECT_FALSE(XQArrayOneToZeroBased(nullptr, 2));

    int const ids[] = {30, 10, 20};
    int order[3] = {};
    EXPECT_TRUE(XQSortUserIDs(ids, order, 3));
    // order lists positions by rising ID: 10 is at 1, 20 at 2 and 30 at 0.
    EXPECT_EQ(std::vector<int>(order, order + 3), (std::vector<int>{1, 2, 0}));
    int const ascending[] = {10, 20, 30};
    int identity[3] = {};
    EXPECT_TRUE(XQSortUserIDs(ascending, identity, 3));
    EXPECT_EQ(std::vector<int>(identity, identity + 3), (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(XQSortUserIDs(ids, order, 0));

    int references[] = {20, 30, 10};
    // Needs the order filled by XQSortUserIDs above. 20, 30 and 10 become their positions in ids,
    // 2, 0 and 1.
    EXPECT_TRUE(XQConvertIDsToIndices(ids, order, 3, references, 3));
    EXPECT_EQ(std::vector<int>(references, references + 3), (std::vector<int>{2, 0, 1}));
    int unknown[] = {20, 99, 10};
    EXPECT_FALSE(XQConvertIDsToIndices(ids, order, 3, unknown, 3));
    // The 20 is already converted when 99 stops the call, and the 10 after it is still an ID.
    EXPECT_EQ(std::vector<int>(unknown, unknown + 3), (std::vector<int>{2, 99, 10}));
    ASSERT_EQ(capture.messages().size(), 2u);
    EXPECT_TRUE(capture.messages()[1] == zrf::String("Refers to node with user defined ID = 99. No such ID exists."));

    // Compares truth values, so two different nonzero numbers are equal.
    EXPECT_TRUE(XQBooleanEq(2, 7));
    EXPECT_FALSE(XQBooleanEq(0, 1));
    EXPECT_FALSE(XQIsBigEndian());
    EXPECT_TRUE(XQIs64Bit());
    // INT_MIN from a file is refused without overflowing.
    int lowest[] = {INT_MIN};
    EXPECT_FALSE(XQArrayOneToZeroBased(lowest, 1));
    // The value stays as it was, whereas the 0 further up was stored as -1.
    EXPECT_EQ(lowest[0], INT_MIN);
}
