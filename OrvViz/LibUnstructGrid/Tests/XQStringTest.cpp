/*
 * Pins down what XQString does with null, empty and ordinary text, and what the UTF-8 decoder
 * makes of valid and broken bytes. Null and empty are distinct states, so many checks pair IsEmpty
 * with IsNull. Lengths leave out the terminating zero and buffer lengths include it. Token and
 * word calls keep their position in the string object: a GetFirst call starts the walk and GetNext
 * calls go on from there, so their order within a test matters.
 */
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQStringUtf8.h"

#include "LibCore/zrfString.h"
#include "LibUnstructGrid/Tests/XQHeapCounter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <string>

namespace
{

// A null string reads as an empty text here, so a check that must tell them apart needs IsNull.
std::wstring Text(XQString const& s)
{
    return std::wstring(~s);
}

} // namespace

TEST(XQStringTest, NullAndEmptyDiffer)
{
    XQString const null;
    XQString const empty("");
    XQString const fromZeroChar(wchar_t(0));
    XQString const a(L"a");

    EXPECT_TRUE(null.IsNull());
    EXPECT_FALSE(empty.IsNull());
    // The one character is the terminator.
    EXPECT_EQ(empty.GetBufferLength(), 1);
    EXPECT_FALSE(fromZeroChar.IsNull());
    EXPECT_TRUE(fromZeroChar.IsEmpty());
    EXPECT_TRUE(null.IsEmpty() && null.IsBlank() && empty.IsEmpty() && empty.IsBlank());
    EXPECT_EQ(null.Length(), 0);
    EXPECT_EQ(~null, XQ_EMPTY_STRING);

    EXPECT_TRUE(null == XQString());
    // Equality and Compare tell null from empty, but the < and > operators below put neither
    // before the other. Two strings that are not ordered by < are therefore not always equal.
    EXPECT_FALSE(null == empty);
    EXPECT_TRUE(empty == XQString(L""));
    EXPECT_TRUE(null < a);
    EXPECT_TRUE(empty < a);
    EXPECT_FALSE(null < empty);
    EXPECT_FALSE(empty < null);
    EXPECT_FALSE(null > empty);
    EXPECT_TRUE(a > null);
    EXPECT_EQ(null.Compare(empty), -1);
    EXPECT_EQ(empty.Compare(null), 1);
    EXPECT_EQ(null.Compare(XQString()), 0);
    EXPECT_LT(XQString(L"abc").Compare(XQString(L"abd")), 0);
    // Only the first two characters count, and "ab" equals "ab"; with a count of 0, as further
    // down, any two texts compare equal.
    EXPECT_EQ(XQString(L"abc").Compare(XQString(L"abd"), 2), 0);
    EXPECT_EQ(XQString(L"ABC").CompareNoCase(XQString(L"abd")), -1);
    EXPECT_EQ(XQString(L"abc").CompareNoCase(XQString(L"ABC")), 0);
    EXPECT_EQ(XQString(L"abcd").CompareNoCase(XQString(L"ABC")), 1);
    EXPECT_EQ(XQString(L"x").CompareNoCase(XQString(L"y"), 0), 0);
    EXPECT_EQ(null.CompareNoCase(empty), -1);
}

TEST(XQStringTest, CopyAssignAndNarrowCopy)
{
    XQString s(L"hello");
    // Self-assignment must not free the buffer before the text is copied from it.
    s = s;
    EXPECT_EQ(Text(s), L"hello");
    XQString t;
    // The buffer is sized for the 3 characters asked for plus the terminator, but the length stops
    // at the end of "a".
    t.Assign(L"a", 3);
    EXPECT_EQ(t.Length(), 1);
    EXPECT_EQ(t.GetBufferLength(), 4);
    // The cast picks the character pointer overload; a null pointer makes the string null.
    t = static_cast<wchar_t const*>(nullptr);
    EXPECT_TRUE(t.IsNull());

    XQString null;
    EXPECT_EQ(null.ShortChar(), nullptr);
    EXPECT_STREQ(s.ShortChar(), "hello");

    char buffer[80];
    // Filling with 'x' shows that the zero at index 79 was written by the call: 79 characters and
    // a terminator use all 80 bytes.
    std::memset(buffer, 'x', sizeof(buffer));
    XQString longText(std::wstring(100, L'q').c_str());
    EXPECT_TRUE(longText.GetShortChar(buffer, 79));
    EXPECT_EQ(buffer[79], 0);
    EXPECT_EQ(std::string(buffer), std::string(79, 'q'));
    // A null string counts as success and leaves an empty text in the buffer.
    EXPECT_TRUE(null.GetShortChar(buffer, 79));
    EXPECT_EQ(buffer[0], 0);

    XQString grounded(L"keep");
    // Ground lets go of the buffer without freeing it, so the pointer must be fetched first and
    // deleted here.
    wchar_t* owned = grounded.GetBuffer();
    grounded.Ground();
    EXPECT_TRUE(grounded.IsNull());
    delete[] owned;
}

TEST(XQStringTest, NumbersAndFormatting)
{
    EXPECT_EQ(Text(XQString(1.5f)), L"1.5");
    // Read as a signed 32-bit number this would print as -1.
    EXPECT_EQ(Text(XQString::Make(4294967295u)), L"4294967295");
    EXPECT_EQ(Text(XQString(-7)), L"-7");
    EXPECT_EQ(Text(XQString(0.25)), L"0.25");
    EXPECT_EQ(Text(XQString::MakeForm("%s-%.4d-Properties", "Case", 7)), L"Case-0007-Properties");
    EXPECT_EQ(Text(XQString::MakeFormWide(L"%ls - ID: %d", L"Part", 3)), L"Part - ID: 3");

    // Formatted text is cut at 3999 characters instead of failing. The wide form is held only to
    // that upper limit.
    std::string const huge(5000, 'n');
    XQString const cut = XQString::MakeForm("%s", huge.c_str());
    EXPECT_EQ(cut.Length(), 3999);
    std::wstring const hugeWide(5000, L'w');
    XQString const cutWide = XQString::MakeFormWide(L"%ls", hugeWide.c_str());
    EXPECT_LE(cutWide.Length(), 3999);
}

TEST(XQStringTest, AppendInPlaceAndToItself)
{
    XQString s(L"abc");
    s += XQString();
    s += XQString(L"");
    EXPECT_EQ(Text(s), L"abc");

    XQString reserved(L"ab");
    // Makes spare room so that the appends below can work in place. The text grows from 2 to 4 to
    // 8 characters within a buffer of 16; the next append needs 16 + 1 and gets a new buffer of
    // 17.
    ASSERT_TRUE(reserved.SetBufferLength(16));
    reserved.UpdateStringLength();
    // Source and target are the same buffer, and the first character copied overwrites the
    // source's terminator. The length must be fixed before copying, or the copy would not find its
    // end.
    reserved += reserved;
    EXPECT_EQ(Text(reserved), L"abab");
    EXPECT_EQ(reserved.Length(), 4);
    EXPECT_EQ(reserved.GetBufferLength(), 16);
    reserved += reserved;
    EXPECT_EQ(Text(reserved), L"abababab");
    reserved += reserved; // no spare room left: rebuilt
    EXPECT_EQ(Text(reserved), L"abababababababab");
    EXPECT_EQ(reserved.GetBufferLength(), 17);

    XQString exact(L"xy");
    // Without spare room the old buffer is also the source, so it must live until both halves are
    // copied.
    exact += exact;
    EXPECT_EQ(Text(exact), L"xyxy");
    exact += L"z";
    EXPECT_EQ(Text(exact), L"xyxyz");

    EXPECT_TRUE((XQString() + XQString()).IsNull());
    EXPECT_EQ(Text(XQString() + XQString(L"a")), L"a");
    EXPECT_EQ(Text(XQString(L"a") + XQString(L"b")), L"ab");
}

TEST(XQStringTest, FindAndSubTexts)
{
    XQString const text(L"xxabxx");
    // An empty text is never found, though StartsWith accepts it below.
    EXPECT_EQ(text.Find(XQString(L"")), -1);
    // Backwards from 5, where "ab" no longer fits into the six characters, the result is -1 and
    // not the match at 2. A start of -1 searches back from the end.
    EXPECT_EQ(text.Find(XQString(L"ab"), 5, false, true), -1);
    EXPECT_EQ(text.Find(XQString(L"ab"), -1, false, true), 2);
    EXPECT_EQ(text.Find(XQString(L"AB"), 0, true, false), 2);
    EXPECT_EQ(text.Find(XQString(L"AB"), 0, true, true), -1);
    EXPECT_EQ(XQString(L"xaxA").Find(L'A', 0, true, false), 1);
    EXPECT_EQ(XQString(L"xaxA").Find(L'x', -1, false, true), 2);
    EXPECT_EQ(text.FindAll(L'x', 0, true), 4);
    EXPECT_EQ(text.FindAll(L'x', 3, false), 2);
    EXPECT_TRUE(text.Contains(XQString(L"bx")));
    EXPECT_TRUE(text.ContainsNoCase(XQString(L"BX")));
    EXPECT_TRUE(text.StartsWith(XQString(L"")));
    EXPECT_TRUE(XQString(L"Hello").StartsWithNoCase(XQString(L"hE")));
    EXPECT_FALSE(XQString(L"He").StartsWithNoCase(XQString(L"hello")));
    EXPECT_TRUE(XQString().StartsWith(XQString()));

    XQString const abc(L"abc");
    EXPECT_TRUE(abc.Right(0).IsEmpty() && !abc.Right(0).IsNull());
    // Negative counts differ: Right gives an empty text, Left the whole one.
    EXPECT_TRUE(abc.Right(-1).IsEmpty());
    EXPECT_EQ(Text(abc.Right(2)), L"bc");
    EXPECT_EQ(Text(abc.Left(-1)), L"abc");
    EXPECT_FALSE(abc.Mid(5, 2).IsNull());
    EXPECT_TRUE(abc.Mid(5, 2).IsEmpty());
    // The count is clipped to what is left after the start.
    EXPECT_EQ(Text(abc.Mid(1, 5)), L"bc");
    // The second argument is an end index, not a count: -1 means up to the end, and an end before
    // the start gives an empty text.
    EXPECT_EQ(Text(abc.GetSubString(1, -1)), L"bc");
    EXPECT_TRUE(abc.GetSubString(2, 1).IsEmpty());
}

TEST(XQStringTest, EditingOperations)
{
    struct QuoteCase
    {
        wchar_t const* input;
        wchar_t const* quoted;
    };
    // Only missing quotes are added: an opening quote gets its partner, a lone quote stays single,
    // and an empty text becomes a pair.
    for (QuoteCase const& c : {QuoteCase{L"", L"\"\""}, QuoteCase{L"\"abc", L"\"abc\""}, QuoteCase{L"\"", L"\""},
                               QuoteCase{L"abc", L"\"abc\""}})
    {
        XQString s(c.input);
        EXPECT_TRUE(s.Quote(L'"'));
        EXPECT_EQ(Text(s), c.quoted) << "input: " << std::wstring(c.input).size();
    }

    XQString both(L"  \"abc\"  ");
    EXPECT_TRUE(both.Unquote(L'"', true));
    EXPECT_EQ(Text(both), L"abc");
    XQString open(L"\"abc");
    // The flag demands a closing quote. Without one the result is false, yet the opening quote has
    // been removed all the same.
    EXPECT_FALSE(open.Unquote(L'"', true));
    EXPECT_EQ(Text(open), L"abc");
    XQString open2(L"\"abc");
    EXPECT_TRUE(open2.Unquote(L'"', false));
    XQString plain(L" abc ");
    // With no quote to remove, the text keeps its outer blanks.
    EXPECT_FALSE(plain.Unquote(L'"', false));
    EXPECT_EQ(Text(plain), L" abc ");

    XQString pad(L"42");
    // The first flag chooses the side, false padding in front. The second allows cutting: "abcd"
    // at width 2 becomes "ab" with it and stays whole without it.
    pad.Pad(5, L'0', false, false);
    EXPECT_EQ(Text(pad), L"00042");
    XQString cut(L"abcd");
    cut.Pad(2, L' ', true, true);
    EXPECT_EQ(Text(cut), L"ab");
    XQString keep(L"abcd");
    keep.Pad(2, L' ', true, false);
    EXPECT_EQ(Text(keep), L"abcd");

    XQString cap(L"hello wORLD");
    cap.Capitalize();
    EXPECT_EQ(Text(cap), L"Hello World");
    XQString decap(L"hELLO World");
    // Raises the first letter of the text and lowers all the others, whereas Capitalize raises the
    // first of every word.
    decap.DeCaptitalize();
    EXPECT_EQ(Text(decap), L"Hello world");

    EXPECT_TRUE(XQString(L"\t \r\n").IsBlank());
    // A form feed is not a blank, unlike space, tab, carriage return and line feed.
    EXPECT_FALSE(XQString(L" \f ").IsBlank());

    XQString nice(L"  a\t\t b  ");
    nice.Nicify();
    EXPECT_EQ(Text(nice), L"a b");

    XQString strip(L"xaxbx");
    EXPECT_EQ(strip.StripCharacter(L'x'), 3);
    EXPECT_EQ(Text(strip), L"ab");

    XQString replace(L"aab");
    // The replacement joins the leading 'a' to form a new "ab", which is not searched again, so
    // the count is 1.
    EXPECT_EQ(replace.Replace(XQString(L"ab"), XQString(L"b"), 0, true), 1);
    EXPECT_EQ(Text(replace), L"ab");
    // Replacing the whole text leaves an empty string, not a null one.
    EXPECT_EQ(replace.Replace(XQString(L"ab"), XQString(L""), 0, true), 1);
    EXPECT_FALSE(replace.IsNull());
    EXPECT_TRUE(replace.IsEmpty());
    XQString many(L"a-b-c-d");
    // The third argument limits the replacements to two, leaving the last dash; 0, as used above,
    // does not mean none.
    EXPECT_EQ(many.Replace(XQString(L"-"), XQString(L"+="), 2, true), 2);
    EXPECT_EQ(Text(many), L"a+=b+=c-d");
    EXPECT_EQ(many.Replace(L'A', L'z', 0, false), 1);
    EXPECT_EQ(Text(many), L"z+=b+=c-d");

    XQString trunc(L"name.ext.bak");
    // Searching backwards cuts at the last dot; the forward search after it cuts at the first one
    // left.
    EXPECT_TRUE(trunc.Trunc(L'.', -1, false));
    EXPECT_EQ(Text(trunc), L"name.ext");
    EXPECT_TRUE(trunc.Trunc('.', 0, true));
    EXPECT_EQ(Text(trunc), L"name");
    EXPECT_EQ(trunc.Length(), 4);
    EXPECT_FALSE(trunc.Trunc(XQString(L"zz"), 0, true));

    XQString trim(L" \x01 ab \x02");
    XQString trimmedCopy = trim.AsTrimmed();
    // AsTrimmed removes blanks only and returns a copy, so the control characters stay. Trim(true)
    // strips those as well, in place.
    EXPECT_EQ(Text(trimmedCopy), L"\x01 ab \x02");
    trim.Trim(true);
    EXPECT_EQ(Text(trim), L"ab");

    XQString upper(L"MiXed");
    EXPECT_EQ(Text(upper.AsLower()), L"mixed");
    EXPECT_EQ(Text(upper.AsUpper()), L"MIXED");
}

TEST(XQStringTest, BufferOperations)
{
    XQString s(L"abcdef");
    // Writing a zero shortens the string from 6 to 2 at once, but the buffer keeps its size until
    // TrimBuffer.
    s.SetAt(2, 0);
    EXPECT_EQ(s.Length(), 2);
    EXPECT_EQ(s.ZeroTerminate(), 2);
    s.TrimBuffer();
    EXPECT_EQ(s.GetBufferLength(), 3);
    // A buffer of 0 has no room for the terminator and is refused. A buffer of 2 keeps one
    // character, so "ab" becomes "a".
    EXPECT_FALSE(s.SetBufferLength(0));
    EXPECT_TRUE(s.SetBufferLength(2));
    EXPECT_EQ(Text(s), L"a");
    EXPECT_EQ(s.Length(), 1);
    XQString null;
    EXPECT_EQ(null.ZeroTerminate(), -1);
    // Giving a null string a buffer turns it into an empty one.
    EXPECT_TRUE(null.SetBufferLength(4));
    EXPECT_TRUE(null.IsEmpty());
    EXPECT_FALSE(null.IsNull());
}

TEST(XQStringTest, Tokens)
{
    bool found = true;
    XQString s(L"a,b");
    EXPECT_EQ(Text(s.GetFirstToken(L',', &found)), L"a");
    EXPECT_TRUE(found);
    // found tells whether a delimiter ended the token, not whether there was a token: "b" is
    // returned with found false. The walk is over when the token is null.
    EXPECT_EQ(Text(s.GetNextToken(L',', &found)), L"b");
    EXPECT_FALSE(found);
    EXPECT_TRUE(s.GetNextToken(L',', &found).IsNull());
    EXPECT_FALSE(found);

    XQString gap(L"a,,b");
    EXPECT_EQ(Text(gap.GetFirstToken(L',')), L"a");
    XQString middle = gap.GetNextToken(L',');
    // Two delimiters in a row enclose an empty token, which must not be null or a walk would end
    // there.
    EXPECT_TRUE(middle.IsEmpty() && !middle.IsNull());
    EXPECT_EQ(Text(gap.GetNextToken(L',')), L"b");

    XQString trailing(L"a,");
    EXPECT_EQ(Text(trailing.GetFirstToken(L',')), L"a");
    // Nothing follows the final delimiter, so the walk ends instead of giving an empty token.
    EXPECT_TRUE(trailing.GetNextToken(L',').IsNull());
    EXPECT_TRUE(XQString(L"").GetFirstToken(L',').IsNull());

    XQString multi(L"a::b");
    EXPECT_EQ(Text(multi.GetFirstToken(XQString(L"::"), &found)), L"a");
    EXPECT_TRUE(found);
    EXPECT_EQ(Text(multi.GetNextToken(XQString(L"::"), &found)), L"b");
    EXPECT_FALSE(found);

    XQString quoted(L"\"x,y\",z");
    // The comma between quotes does not split, and the quotes stay in the token.
    EXPECT_EQ(Text(quoted.GetFirstToken(L',', L'"', L'"', &found)), L"\"x,y\"");
    EXPECT_TRUE(found);
    EXPECT_EQ(Text(quoted.GetNextToken(L',', L'"', L'"', &found)), L"z");
    EXPECT_FALSE(found);

    struct CountCase
    {
        wchar_t const* text;
        int tokens;
    };
    // The count does not follow the token walk: "a,,b" counts 2 though the walk gives three
    // tokens, and an empty text counts 1 though its first token is null. Do not use it to bound a
    // walk.
    for (CountCase const& c : {CountCase{L"a,b,c", 3}, CountCase{L"a,,b", 2}, CountCase{L"a,", 1},
                               CountCase{L",a", 2}, CountCase{L"", 1}, CountCase{L"\"a,b\",c", 2}})
    {
        EXPECT_EQ(XQString(c.text).GetNumTokens(L',', L'"', L'"'), c.tokens) << Text(XQString(c.text)).size();
    }
}

TEST(XQStringTest, Words)
{
    XQString line(L"  12\t34,56\r\n");
    EXPECT_EQ(Text(line.GetFirstWord()), L"12");
    EXPECT_EQ(Text(line.GetNextWord()), L"34");
    EXPECT_EQ(Text(line.GetNextWord()), L"56");
    XQString end = line.GetNextWord();
    // Words end with an empty string, where tokens end with a null one.
    EXPECT_TRUE(end.IsEmpty() && !end.IsNull());

    XQString comma(L"a ,b");
    EXPECT_EQ(Text(comma.GetFirstWord()), L"a");
    // The blank already ended "a", so the comma opens the next word. GetNumWords counts
    // differently and gives 3 for the same text.
    EXPECT_EQ(Text(comma.GetNextWord()), L",b");
    EXPECT_EQ(comma.GetNumWords(), 3);
    EXPECT_EQ(XQString(L"a, b").GetNumWords(), 2);

    XQString xyz(L"x y z");
    EXPECT_EQ(Text(xyz.GetWord(1)), L"y");
    EXPECT_TRUE(xyz.GetWord(5).IsEmpty());

    XQString rest(L"key value more");
    // GetRest returns what follows the last word read, so a word must be fetched first.
    rest.GetFirstWord();
    EXPECT_EQ(Text(rest.GetRest()), L"value more");

    EXPECT_EQ(XQString(L"a\nb").GetNumLines(), 2);
    // A final line break ends its line and does not start another.
    EXPECT_EQ(XQString(L"a\nb\n").GetNumLines(), 2);
    EXPECT_EQ(XQString(L"\n").GetNumLines(), 1);
    EXPECT_EQ(XQString(L"").GetNumLines(), 0);

    XQString numbers(L"1 2.5 -3 abc 4");
    // 1, -3 and 4 are the integers; they are not counted again as floats, which leaves 2.5.
    EXPECT_EQ(numbers.GetNumInts(), 3);
    EXPECT_EQ(numbers.GetNumFloats(), 1);
}

TEST(XQStringTest, NumberParsing)
{
    EXPECT_EQ(XQString(L" 42 ").AsInt(-1), 42);
    // AsInt takes the leading digits and ignores the rest, while AsFloat below returns its default
    // for "1.5x" and 0 for blanks.
    EXPECT_EQ(XQString(L"12abc").AsInt(-1), 12);
    EXPECT_EQ(XQString(L"abc").AsInt(-1), -1);
    EXPECT_EQ(XQString().AsInt(-1), -1);
    // The value is beyond the range of 32 bits.
    EXPECT_EQ(XQString(L"-9000000000").AsInt64(0), -9000000000LL);

    EXPECT_FLOAT_EQ(XQString(L"1.5 ").AsFloat(-1.0f), 1.5f);
    EXPECT_FLOAT_EQ(XQString(L"1.5x").AsFloat(-1.0f), -1.0f);
    EXPECT_FLOAT_EQ(XQString(L"   ").AsFloat(-1.0f), 0.0f);
    EXPECT_DOUBLE_EQ(XQString(L"0.1").AsDouble(-1.0), 0.1);

    EXPECT_TRUE(XQString(L"yes").AsBool(false));
    EXPECT_FALSE(XQString(L"No").AsBool(true));
    // The leading blank keeps the word from being recognised, so the default comes back; both
    // defaults are tried to show it.
    EXPECT_TRUE(XQString(L" true").AsBool(true));
    EXPECT_FALSE(XQString(L" true").AsBool(false));
    EXPECT_FALSE(XQString(L"2").AsBool(false));
    EXPECT_TRUE(XQString(L"\t").AsBool(true));

    struct NumberCase
    {
        wchar_t const* text;
        bool allowD;
        bool number;
    };
    // A D exponent counts only when allowed. Blanks alone pass as a number, but an empty text does
    // not.
    for (NumberCase const& c : {NumberCase{L"1.5e-3", false, true}, NumberCase{L" 12 ", false, true},
                                NumberCase{L"1 2", false, false}, NumberCase{L"1D3", false, false},
                                NumberCase{L"1D3", true, true}, NumberCase{L"   ", false, true},
                                NumberCase{L"", false, false}})
    {
        EXPECT_EQ(XQString(c.text).IsNumber(c.allowD), c.number) << std::wstring(c.text).size();
    }

    // The sign belongs to the number, so the position is that of the minus.
    EXPECT_EQ(XQString(L"abc-12").FindFirstNumber(), 3);
    EXPECT_EQ(XQString(L"abc").FindFirstNumber(), -1);

    EXPECT_FLOAT_EQ(XQString(L"x=-1.5e+3;").GetFirstFloat(0), -1500.0f);
    // FLT_MAX reports that no float could be read, and "1.2.3" below ends the same way.
    EXPECT_EQ(XQString(L"abc").GetFirstFloat(0), FLT_MAX);
    // The number starts at the digit and not at the point, hence 5 and not 0.5.
    EXPECT_FLOAT_EQ(XQString(L"v.5").GetFirstFloat(0), 5.0f);
    EXPECT_EQ(XQString(L"1.2.3").GetFirstFloat(0), FLT_MAX);
}

TEST(XQStringTest, FrameworkStringConversion)
{
    zrf::String const framework = XQString(L"Part 7");
    EXPECT_TRUE(framework == zrf::String(L"Part 7"));
    // Null does not survive the conversion: the framework string is merely empty, and an empty one
    // converts to an empty, non-null XQString.
    zrf::String const fromNull = XQString();
    EXPECT_TRUE(fromNull.isEmpty());
    XQString const back(zrf::String(L""));
    EXPECT_FALSE(back.IsNull());
    EXPECT_TRUE(back.IsEmpty());
    EXPECT_TRUE(XQString(zrf::String(L"x\u00e9")) == XQString(L"x\u00e9"));
}

TEST(XQStringTest, FromUtf8GivesTheFrameworkStringsText)
{
    // ASCII, two-, three- and four-byte characters, invalid and truncated sequences, and a NUL that ends
    // the text as the framework string's conversion ends it.
    std::string const cases[] = {std::string(),
                                 "Case 1",
                                 "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
                                 "a\x80z\xC0\xAF\xED\xA0\x80\xF5\xE2\x82",
                                 std::string("ab\0cd", 5)};
    for (std::string const& bytes : cases)
    {
        // The framework's own conversion gives the expected text, so both decoders must treat
        // invalid bytes alike.
        XQString const expected(zrf::String::fromUtf8(bytes));
        XQString const decoded = XQStringFromUtf8(bytes.data(), bytes.size());
        EXPECT_FALSE(decoded.IsNull()) << bytes;
        EXPECT_EQ(Text(expected), Text(decoded)) << bytes;
        EXPECT_EQ(expected.Length(), decoded.Length()) << bytes;
        // The buffer must fit exactly, also when invalid bytes or a NUL make the text shorter than
        // the input.
        EXPECT_EQ(decoded.Length() + 1, decoded.GetBufferLength()) << bytes;
    }
    EXPECT_EQ(std::wstring(L"\u00e9t\u00e9"), Text(XQStringFromUtf8("\xC3\xA9t\xC3\xA9", 5)));
    // The stray byte becomes a single replacement character and the text goes on after it.
    EXPECT_EQ(std::wstring(L"a\ufffdz"), Text(XQStringFromUtf8("a\x80z", 3)));
    EXPECT_EQ(std::wstring(L"ab"), Text(XQStringFromUtf8("ab\0cd", 5)));
    // A null pointer gives an empty, non-null string whatever the length says.
    EXPECT_FALSE(XQStringFromUtf8(nullptr, 4).IsNull());
}

// A long text from a file is decoded once, straight into the string that keeps it: one wide copy of the text is
// live at a time, not a buffer and a copy of it.
TEST(XQStringTest, FromUtf8HoldsOneWideCopyOfALongText)
{
    std::string const bytes(std::size_t(1) << 20, 'n');
    // Opened after the input is built, so its bytes are not part of the peak.
    XQHeapCounter::Scope held;
    XQString const decoded = XQStringFromUtf8(bytes.data(), bytes.size());
    int64_t const peak = held.PeakBytes();
    EXPECT_EQ(static_cast<std::size_t>(decoded.Length()), bytes.size());
    EXPECT_EQ(decoded.Length() + 1, decoded.GetBufferLength());
    // With a four-byte wchar_t the limit is 4 MiB plus 64 KiB for the terminator and small
    // allocations; a second wide copy would bring the peak to about 8 MiB.
    EXPECT_LE(peak, static_cast<int64_t>(bytes.size() * sizeof(wchar_t)) + (int64_t(64) << 10)) << peak;
}
