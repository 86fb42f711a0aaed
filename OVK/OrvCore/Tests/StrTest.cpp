/*
 * Pins down the behaviour of Str: construction and conversion, number formatting and parsing,
 * editing, searching and pattern matching. Larger groups of cases are tables of StrCase, whose
 * result is computed while the table is built and compared afterwards in a loop through show().
 * The out-of-range test changes the failed-assert action to CONTINUE and reads the messages from a
 * LogCaptureScope; the other tests need no such set-up.
 */
#include "OrvCore/Str.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <utility>
#include <vector>

using orv::Str;

namespace {

// Readable failure output.
std::string show(const Str& str)
{
    // The conversion ends at an embedded NUL, so the tables compared through it can't tell apart
    // texts that differ only after one.
    return str.toUtf8();
}

struct StrCase
{
    Str result;
    Str expected;
};

} // namespace

TEST(StrTest, ConstructionAndConversion)
{
    // A null pointer of either character type counts as empty text, and c_str() still returns a
    // terminated string for it.
    const std::vector<Str> empties = {Str(), Str(static_cast<const char*>(nullptr)),
                                      Str(static_cast<const wchar_t*>(nullptr)), Str::fromUnspecifiedWCharPointer(nullptr)};
    for (const Str& empty : empties)
    {
        EXPECT_TRUE(empty.isEmpty());
        EXPECT_EQ(0u, empty.size());
        ASSERT_NE(nullptr, empty.c_str());
        EXPECT_EQ(L'\0', empty.c_str()[0]);
    }

    // The explicit length keeps the NUL and what follows; built from the bare literal, the string
    // would end after "ab".
    const std::wstring withNul(L"ab\0cd", 5);
    const Str nul(withNul);
    EXPECT_EQ(5u, nul.size());
    EXPECT_EQ(withNul, nul.toStdWString());
    EXPECT_EQ("ab", nul.toStdString());
    EXPECT_EQ("ab", nul.toUtf8());
    EXPECT_EQ(5u, Str(std::string("ab\0cd", 5)).size());

    // toStdString() gives one byte per character up to U+00FF and '?' above that, while toUtf8()
    // encodes the same characters in two to four bytes.
    EXPECT_EQ("\xE9", Str(L"\u00e9").toStdString());
    EXPECT_EQ("\xFF", Str(L"\u00ff").toStdString());
    EXPECT_EQ("?", Str(L"\u20ac").toStdString());
    EXPECT_EQ("\xC3\xA9", Str(L"\u00e9").toUtf8());
    EXPECT_EQ("\xE2\x82\xAC", Str(L"\u20ac").toUtf8());
    EXPECT_EQ("\xF0\x9F\x98\x80", Str(L"\U0001F600").toUtf8());

    const Str wide(L"w\u00e9");
    EXPECT_EQ(wide, Str::fromUnspecifiedWCharPointer(wide.unspecifiedWCharPointer()));
    EXPECT_EQ(static_cast<const void*>(wide.c_str()), wide.unspecifiedWCharPointer());
    EXPECT_EQ(Str("x"), Str('x'));

    Str a("first");
    Str b("second");
    a.swap(b);
    EXPECT_EQ(Str("second"), a);
    EXPECT_EQ(Str("first"), b);
    b = a;
    EXPECT_EQ(Str("second"), b);

    // A move takes the characters over (the same buffer, not a copy) and leaves the source empty and usable.
    Str long1(std::wstring(1000, L'x'));
    // Taken before the move, so that the same address afterwards proves the buffer changed hands.
    // A short text might be stored inside the object itself, where no buffer can be handed over.
    const wchar_t* characters = long1.c_str();
    Str moved(std::move(long1));
    EXPECT_EQ(characters, moved.c_str());
    EXPECT_TRUE(long1.isEmpty());
    Str assigned;
    assigned = std::move(moved);
    EXPECT_EQ(characters, assigned.c_str());
    EXPECT_TRUE(moved.isEmpty());
    // Moving a string onto itself must keep its 1000 characters, although a move otherwise empties
    // the source.
    Str& self = assigned;
    assigned = std::move(self);
    EXPECT_EQ(1000u, assigned.size());
    long1 = Str("again");
    EXPECT_EQ(Str("again"), long1);
}

// Each arg() call replaces every occurrence of the lowest-numbered marker still present, so
// chained calls fill %1, then %2. A marker has at most two digits: "%100" is %10 followed by a
// plain 0, which gives "10" for 1. Text without a marker comes back unchanged.
TEST(StrTest, ArgAndNumberFormatting)
{
    // The width is a minimum: longer text isn't cut, a negative width pads on the right, and the
    // fill goes before the sign ("00-5"). Precision -1 means six digits, an upper-case format
    // letter also gives INF and NAN, and an unknown format letter gives empty text.
    const StrCase cases[] = {
        {Str("a%1b%2c").arg(5), "a5b%2c"},
        {Str("a%1b%2c").arg(5).arg(Str("x")), "a5bxc"},
        {Str("%2 %1 %2").arg(7), "%2 7 %2"},
        {Str("%1%1").arg(3), "33"},
        {Str("%10").arg(1), "1"},
        {Str("%100").arg(1), "10"},
        {Str("abc").arg(1), "abc"},
        {Str("100%").arg(1), "100%"},
        {Str("%a1").arg(Str("x")), "%a1"},
        {Str("%1").arg(42, 5, '0'), "00042"},
        {Str("%1").arg(42, -5, '*'), "42***"},
        {Str("%1").arg(-5, 4, '0'), "00-5"},
        {Str("%1").arg(Str("abcdef"), 3), "abcdef"},
        {Str("%1|%2|%3|%4").arg(4294967295u).arg(-7L).arg(8UL).arg('c'), "4294967295|-7|8|c"},
        {Str("%1 %2").arg(1.5, 0, 'f', 2).arg(0.25f), "1.50 0.25"},
        {Str::number(1.5, 'f', 2), "1.50"},
        {Str::number(1.5, 'e', 2), "1.50e+00"},
        {Str::number(0.000012345, 'g', 3), "1.23e-05"},
        {Str::number(1234567.0, 'g', -1), "1.23457e+06"},
        {Str::number(1234567.0, 'E', 1), "1.2E+06"},
        {Str::number(2.5f, 'f', -1), "2.500000"},
        {Str::number(1.0, 'x', 2), ""},
        {Str::number(-HUGE_VAL, 'F', 2), "-INF"},
        {Str::number(NAN, 'G', 2), "NAN"},
        {Str::number(HUGE_VALF, 'f', 2), "inf"},
        {Str("%1").arg(-HUGE_VAL, 6, 'F', 1, '_'), "__-INF"},
        {Str::number(-42), "-42"},
        {Str::number(4294967295u), "4294967295"},
        {Str::numberFromAddress(nullptr), "0"},
        {Str::numberFromAddress(reinterpret_cast<const void*>(0xABC0)), "0xabc0"},
    };
    for (const StrCase& c : cases) EXPECT_EQ(show(c.expected), show(c.result));
}

// Parsing skips leading blanks and stops at the first character that doesn't fit, so " 42abc" is
// 42. No digits or a value out of range gives 0 and sets ok to false, or returns the default when
// one is passed instead of the flag.
TEST(StrTest, Parsing)
{
    bool ok = false;
    EXPECT_EQ(42, Str(" 42abc").toInt(&ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(0, Str("abc").toInt(&ok));
    EXPECT_FALSE(ok);
    EXPECT_EQ(0, Str("2147483648").toInt(&ok));
    EXPECT_FALSE(ok);
    // Written as a subtraction because 2147483648 doesn't fit an int, so its negation would have a
    // wider type.
    EXPECT_EQ(-2147483647 - 1, Str("-2147483648").toInt(&ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(7, Str("x").toInt(7));
    EXPECT_EQ(0, Str("x").toInt());

    EXPECT_EQ(4294967295u, Str("4294967295").toUInt(&ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(0u, Str("4294967296").toUInt(&ok));
    EXPECT_FALSE(ok);
    // A minus sign is refused, not wrapped to 4294967295 as strtoul-style parsing does.
    EXPECT_EQ(0u, Str("-1").toUInt(&ok));
    EXPECT_FALSE(ok);
    EXPECT_EQ(9u, Str("-1").toUInt(9u));

    EXPECT_EQ(1000.0, Str("1e3").toDouble(&ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(1.0, Str("1,5").toDouble(&ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(0.0, Str("").toDouble(&ok));
    EXPECT_FALSE(ok);
    EXPECT_EQ(2.5, Str("").toDouble(2.5));
    // 1e39 fits a double but exceeds the largest float, about 3.4e38, so it counts as a failure
    // and not as infinity.
    EXPECT_EQ(0.0f, Str("1e39").toFloat(&ok));
    EXPECT_FALSE(ok);
    EXPECT_EQ(0.5f, Str("0.5").toFloat(1.0f));
}

TEST(StrTest, SplitReplaceTrimAndCase)
{
    using List = std::vector<Str>;
    // Empty parts are dropped, the separator counts as a whole, and an empty separator leaves the
    // text in one piece.
    EXPECT_EQ((List{"a", "b"}), Str(",a,,b,").split(","));
    EXPECT_EQ(List(), Str("").split(","));
    EXPECT_EQ((List{"a", "b"}), Str("a, b").split(", "));
    EXPECT_EQ((List{"abc"}), Str("abc").split(""));

    // replace() goes through the text once and doesn't look at what it inserted: "aaaa" becomes
    // "aa", not "a", and replacing "a" by "aa" ends. subStr() cuts a count that reaches past the
    // end.
    const StrCase cases[] = {
        {Str("aaaa").replace("aa", "a"), "aa"},
        {Str("aa").replace("a", "aa"), "aaaa"},
        {Str("abc").replace("", "x"), "abc"},
        {Str(" \t a b \n").trimmed(), "a b"},
        {Str(" \t a b \n").trimmedLeft(), "a b \n"},
        {Str(" \t a b \n").trimmedRight(), " \t a b"},
        {Str(" \r\n\v\f").trimmed(), ""},
        {Str("  a \t\n b  ").simplified(), "a b"},
        {Str("a\tb").simplified(), "a b"},
        {Str("aBc1").toUpper(), "ABC1"},
        {Str("AbC1").toLower(), "abc1"},
        {Str("abcd").subStr(1, 2), "bc"},
        {Str("abcd").subStr(2, 100), "cd"},
        {Str("abcd").subStr(1), "bcd"},
        {"x" + Str("y") + Str("z"), "xyz"},
    };
    for (const StrCase& c : cases) EXPECT_EQ(show(c.expected), show(c.result));

    Str text("ab");
    text += Str("c");
    EXPECT_EQ(Str("abc"), text);
}

TEST(StrTest, SubStrOutOfRangeAsserts)
{
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    // A start equal to the size is already out of range (0 < 0 and 2 < 2 both fail), yet the call
    // returns empty text once the assert lets it continue.
    EXPECT_TRUE(Str().subStr(0, 1).isEmpty());
    EXPECT_TRUE(Str("ab").subStr(2, 1).isEmpty());
    ASSERT_EQ(2u, capture.messages().size());
    EXPECT_EQ(zrf::String("ASSERT:  (pos < size())"), capture.messages()[0]);
}

TEST(StrTest, SearchCompareAndMatch)
{
    EXPECT_EQ(3u, Str("abc").find("", 3));
    EXPECT_EQ(Str::npos, Str("abc").find("x"));
    EXPECT_EQ(Str::npos, Str("abcabc").find("abc", 4));
    EXPECT_EQ(3u, Str("abcabc").find("abc", 1));
    EXPECT_TRUE(Str("abc").startsWith(""));
    EXPECT_TRUE(Str("abc").startsWith("ab"));
    EXPECT_FALSE(Str("ab").startsWith("abc"));

    EXPECT_TRUE(Str("ab") < Str("abc"));
    EXPECT_FALSE(Str("abc") < Str("ab"));
    // Order follows the character codes, 66 for B and 97 for a, not the alphabet.
    EXPECT_TRUE(Str("B") < Str("a"));
    EXPECT_TRUE(Str("a") != Str("A"));
    EXPECT_FALSE(Str("a") == Str(std::wstring(L"a\0", 2)));

    struct MatchCase
    {
        const char* text;
        const char* pattern;
        bool matches;
    };
    // The pattern must cover the whole text. "abcbd" against "a*b?" needs a second try: after the
    // first b, '?' takes c and "bd" is left over, so '*' has to stretch to the second b.
    const MatchCase cases[] = {
        {"abc", "a*c", true}, {"abc", "a?c", true}, {"ac", "a?c", false}, {"", "*", true},
        {"", "", true},       {"a", "", false},     {"abc", "*?", true},  {"abc", "*c", true},
        {"ab", "A*", false},  {"abcbd", "a*b?", true}, {"abcbdx", "a*b?", false}, {"", "?", false},
        {"abc", "ab**", true}, {"xaab", "*ab", true},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(c.matches, Str(c.text).matches(c.pattern)) << "'" << c.text << "' against '" << c.pattern << "'";
}
