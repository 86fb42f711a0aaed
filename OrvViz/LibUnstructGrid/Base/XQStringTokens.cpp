// Tokens, words and number parsing of XQString.

#include "LibUnstructGrid/Base/XQString.h"

#include "LibCore/zrfCLocale.h"

#include <cfloat>
#include <cwctype>

namespace
{

bool IsWordBlank(wchar_t c)
{
    return c == L'\t' || c == L' ';
}

// A comma ends a word, but IsWordBlank does not accept it, so GetNextWord does not skip commas in
// front of a word.
bool IsWordSeparator(wchar_t c)
{
    return c == L'\t' || c == L' ' || c == L',';
}

bool IsLineEnd(wchar_t c)
{
    return c == L'\n' || c == L'\r';
}

bool IsSpace(wchar_t c)
{
    return std::iswspace(static_cast<wint_t>(c)) != 0;
}

bool IsDigit(wchar_t c)
{
    return std::iswdigit(static_cast<wint_t>(c)) != 0;
}

// Tests single characters, not the grammar of a number, so a text such as "1-2" consists of number
// characters too.
bool IsNumberChar(wchar_t c, bool allowD)
{
    return IsDigit(c) || c == L'+' || c == L'-' || c == L'.' || c == L'E' || c == L'e' ||
           (allowD && (c == L'D' || c == L'd'));
}

// True when text[0..length) is number-like: number characters and white space, no white space inside.
bool IsNumberLike(wchar_t const* text, int length, bool allowD)
{
    int firstContent = -1;
    int lastContent = -1;
    for (int i = 0; i < length; ++i)
    {
        wchar_t const c = text[i];
        if (IsSpace(c))
        {
            continue;
        }
        if (!IsNumberChar(c, allowD))
        {
            return false;
        }
        if (firstContent < 0)
        {
            firstContent = i;
        }
        lastContent = i;
    }
    // White space is allowed around the content but not within it: " 12 " passes, while "1 2" has
    // content from 0 to 2 with a space at 1 and fails.
    for (int i = firstContent + 1; i < lastContent; ++i)
    {
        if (IsSpace(text[i]))
        {
            return false;
        }
    }
    return true;
}

// True when only white space remains from text onwards.
bool OnlySpaceFollows(wchar_t const* text)
{
    for (; *text; ++text)
    {
        if (!IsSpace(*text))
        {
            return false;
        }
    }
    return true;
}

} // namespace

// Restarts the walk. The read position is a member shared by all token and word methods of this
// string, so starting one walk abandons another that is under way.
XQString XQString::GetFirstToken(wchar_t separator, bool* found)
{
    m_tokenPosition = 0;
    if (IsEmpty())
    {
        if (found)
        {
            *found = false;
        }
        return XQString();
    }
    return GetNextToken(separator, found);
}

// Reports through found whether a separator ended the token, which lets a caller tell "a" from
// "a,": both give "a" first, but only the second sets found. Neighbouring separators enclose an
// empty token.
XQString XQString::GetNextToken(wchar_t separator, bool* found)
{
    int const length = Length();
    if (m_tokenPosition >= length)
    {
        if (found)
        {
            *found = false;
        }
        return XQString();
    }
    int const start = m_tokenPosition;
    int end = start;
    while (end < length && m_text[end] != separator)
    {
        ++end;
    }
    if (found)
    {
        *found = end < length;
    }
    // Steps over the separator. After the last token this lies beyond the length, which makes the
    // next call return an empty token with found false.
    m_tokenPosition = end + 1;
    return FromRange(m_text + start, end - start);
}

XQString XQString::GetFirstToken(XQString const& separator, bool* found)
{
    m_tokenPosition = 0;
    if (IsEmpty())
    {
        if (found)
        {
            *found = false;
        }
        return XQString();
    }
    return GetNextToken(separator, found);
}

// The separator matches only as a whole. In "a::b" with "::" the first token ends at 1 and reading
// resumes at 3; the second finds no separator and runs to the end.
XQString XQString::GetNextToken(XQString const& separator, bool* found)
{
    int const length = Length();
    if (m_tokenPosition >= length)
    {
        if (found)
        {
            *found = false;
        }
        return XQString();
    }
    int const start = m_tokenPosition;
    int end = Find(separator, start, true, true);
    if (found)
    {
        *found = end >= 0;
    }
    if (end < 0)
    {
        end = length;
    }
    m_tokenPosition = end + separator.Length();
    return FromRange(m_text + start, end - start);
}

XQString XQString::GetFirstToken(wchar_t separator, wchar_t openQuote, wchar_t closeQuote, bool* found)
{
    m_tokenPosition = 0;
    if (IsEmpty())
    {
        if (found)
        {
            *found = false;
        }
        return XQString();
    }
    return GetNextToken(separator, openQuote, closeQuote, found);
}

// Quotes hide separators but stay in the token, so callers strip them: "a,b",c gives the quoted
// part with its quotes, then c. A quote that is never closed hides every later separator, and the
// token runs to the end with found false.
XQString XQString::GetNextToken(wchar_t separator, wchar_t openQuote, wchar_t closeQuote, bool* found)
{
    int const length = Length();
    if (m_tokenPosition >= length)
    {
        if (found)
        {
            *found = false;
        }
        return XQString();
    }
    int const start = m_tokenPosition;
    bool inside = false;
    bool separated = false;
    int end = start;
    for (; end < length; ++end)
    {
        wchar_t const c = m_text[end];
        // Testing !inside here lets the same character serve as opening and closing quote: the
        // first one opens, and the next falls through to the branch that closes.
        if (c == openQuote && !inside)
        {
            inside = true;
        }
        else if (c == closeQuote || !inside)
        {
            if (c == separator)
            {
                separated = true;
                break;
            }
            inside = false;
        }
    }
    if (found)
    {
        *found = separated;
    }
    m_tokenPosition = end + 1;
    return FromRange(m_text + start, end - start);
}

// Counts without touching the read position, so it can be called during a walk. Unlike
// GetNextToken it treats a run of separators as one: "a,,b" counts 2, although the walk delivers
// three tokens. An empty text counts as 1.
int XQString::GetNumTokens(wchar_t separator, wchar_t openQuote, wchar_t closeQuote) const
{
    int const length = Length();
    if (length == 0)
    {
        return 1;
    }
    int count = 1;
    wchar_t previous = 0;
    int lastSeparator = -1;
    int lastContent = -1;
    bool inside = false;
    for (int i = 0; i < length; ++i)
    {
        wchar_t const c = m_text[i];
        if (c == openQuote && !inside)
        {
            inside = true;
            lastContent = i;
        }
        else if (c == closeQuote || !inside)
        {
            inside = false;
            if (c == separator)
            {
                if (previous != separator)
                {
                    ++count;
                }
                previous = c;
                lastSeparator = i;
            }
            else
            {
                previous = c;
                if (!std::iswcntrl(static_cast<wint_t>(c)))
                {
                    lastContent = i;
                }
            }
        }
        else
        {
            lastContent = i;
        }
    }
    // A separator with no content behind it has counted a token that does not exist, so "a," goes
    // from 2 back to 1. Control characters such as a line end are not content here.
    return lastContent < lastSeparator ? count - 1 : count;
}

XQString XQString::GetFirstWord()
{
    m_tokenPosition = 0;
    return GetNextWord();
}

// Skips tabs and spaces, then reads up to the next tab, space or comma. Line ends do not separate
// words, so "a\nb" is one word; they are only cut from the end. An empty result tells callers that
// the walk is over.
XQString XQString::GetNextWord()
{
    int const length = Length();
    int position = m_tokenPosition;
    while (position < length && IsWordBlank(m_text[position]))
    {
        ++position;
    }
    m_tokenPosition = position;
    if (position >= length)
    {
        return FromRange(nullptr, 0);
    }
    int const start = position;
    int end = start + 1;
    while (end < length && !IsWordSeparator(m_text[end]))
    {
        ++end;
    }
    // Consumes just one separator, so for "x  y" GetRest after the first word still starts with a
    // space.
    m_tokenPosition = end + 1;
    int wordLength = end - start;
    int const originalLength = wordLength;
    // Cuts up to two trailing line-end characters, so "ab\r\n" shrinks from 4 to 2 characters.
    if (IsLineEnd(m_text[start + wordLength - 1]))
    {
        --wordLength;
        if (originalLength > 2 && IsLineEnd(m_text[start + wordLength - 1]))
        {
            --wordLength;
        }
    }
    return FromRange(m_text + start, wordLength);
}

// The index is zero-based. Each call reads from the start again, so looping over indices rereads
// the earlier words; GetFirstWord and GetNextWord avoid that. Afterwards GetNextWord continues
// behind the word returned.
XQString XQString::GetWord(int index)
{
    m_tokenPosition = 0;
    XQString word;
    for (int i = 0; i <= index; ++i)
    {
        word = GetNextWord();
        if (word.IsEmpty())
        {
            return FromRange(nullptr, 0);
        }
    }
    return index < 0 ? FromRange(nullptr, 0) : word;
}

XQString XQString::GetRest() const
{
    int const length = Length();
    if (m_tokenPosition < 0 || m_tokenPosition >= length)
    {
        return FromRange(nullptr, 0);
    }
    return FromRange(m_text + m_tokenPosition, length - m_tokenPosition);
}

int XQString::GetNumWords() const
{
    int const length = Length();
    int count = 0;
    for (int i = 0; i < length; ++i)
    {
        wchar_t const c = m_text[i];
        if (IsWordBlank(c) || IsLineEnd(c))
        {
            continue;
        }
        // A word is counted at its first character, the one at the start or right behind a
        // separator. In "a, b" the comma follows a letter and adds nothing, so the count is 2.
        if (i == 0 || IsWordSeparator(m_text[i - 1]))
        {
            ++count;
        }
    }
    return count;
}

int XQString::GetNumLines() const
{
    int const length = Length();
    if (length == 0)
    {
        return 0;
    }
    int lines = 1;
    for (int i = 0; i < length; ++i)
    {
        if (m_text[i] == L'\n')
        {
            ++lines;
        }
    }
    // A final newline ends the last line instead of opening another: both "a\nb" and "a\nb\n" have
    // 2 lines.
    return m_text[length - 1] == L'\n' ? lines - 1 : lines;
}

int XQString::AsInt(int defaultValue) const
{
    if (IsEmpty())
    {
        return defaultValue;
    }
    int value = 0;
    // Text behind the number is ignored, so "12abc" gives 12, whereas AsFloat and AsDouble return
    // the default when other text follows.
    return std::swscanf(m_text, L" %d ", &value) == 1 ? value : defaultValue;
}

int64_t XQString::AsInt64(int64_t defaultValue) const
{
    if (IsEmpty())
    {
        return defaultValue;
    }
    long long value = 0;
    return std::swscanf(m_text, L" %lld ", &value) == 1 ? static_cast<int64_t>(value) : defaultValue;
}

float XQString::AsFloat(float defaultValue) const
{
    if (IsEmpty())
    {
        return defaultValue;
    }
    wchar_t* end = nullptr;
    // Parsing with an explicit locale keeps the decimal sign independent of the locale the process
    // has set.
    double const value = wcstod_l(m_text, &end, zrf::cLocale());
    return OnlySpaceFollows(end) ? static_cast<float>(value) : defaultValue;
}

double XQString::AsDouble(double defaultValue) const
{
    if (IsEmpty())
    {
        return defaultValue;
    }
    wchar_t* end = nullptr;
    double const value = wcstod_l(m_text, &end, zrf::cLocale());
    return OnlySpaceFollows(end) ? value : defaultValue;
}

// Only the very first character decides, in either case: "no" is false, "yes" is true. Anything
// else, including a leading space before a word, gives the default.
bool XQString::AsBool(bool defaultValue) const
{
    if (IsBlank())
    {
        return defaultValue;
    }
    switch (m_text[0])
    {
    case L'0':
    case L'F':
    case L'N':
    case L'f':
    case L'n':
        return false;
    case L'1':
    case L'T':
    case L'Y':
    case L't':
    case L'y':
        return true;
    default:
        return defaultValue;
    }
}

// With allowD a text such as "1D5" passes, but AsDouble stops reading at the D and returns its
// default, so the exponent letter must be replaced before converting.
bool XQString::IsNumber(bool allowD) const
{
    int const length = Length();
    if (length == 0)
    {
        return false;
    }
    return IsNumberLike(m_text, length, allowD);
}

int XQString::FindFirstNumber() const
{
    int const length = Length();
    for (int i = 0; i < length; ++i)
    {
        if (IsDigit(m_text[i]))
        {
            // Includes a sign directly before the digit: "a-12" gives 1. A leading decimal point
            // is not included.
            return (i > 0 && (m_text[i - 1] == L'+' || m_text[i - 1] == L'-')) ? i - 1 : i;
        }
    }
    return -1;
}

// Returns FLT_MAX when no digit follows start, so callers must test for that value. For "x=-1.5e-3
// m" the range runs from the sign at 2 up to the space at 9 and gives -0.0015.
float XQString::GetFirstFloat(int start) const
{
    int const length = Length();
    if (start < 0)
    {
        start = 0;
    }
    int digit = start;
    while (digit < length && !IsDigit(m_text[digit]))
    {
        ++digit;
    }
    if (digit >= length)
    {
        return FLT_MAX;
    }
    // The sign may lie just before start: "-5" read from 1 still gives -5.
    int const first = (digit > 0 && (m_text[digit - 1] == L'+' || m_text[digit - 1] == L'-')) ? digit - 1 : digit;
    int end = digit;
    while (end < length)
    {
        wchar_t const c = m_text[end];
        // A sign continues the number only behind an exponent letter, so "3-4" stops after 3.
        // Reading end - 1 stays in range because the first character tested is a digit.
        bool const partOfNumber = IsDigit(c) || c == L'E' || c == L'e' || c == L'.' ||
                                  ((c == L'+' || c == L'-') && (m_text[end - 1] == L'E' || m_text[end - 1] == L'e'));
        if (!partOfNumber)
        {
            break;
        }
        ++end;
    }
    // The copy ends the text where the number ends, so what follows it cannot fail the check
    // below. Characters left within the copy do: "1.2.3" parses as 1.2 with ".3" remaining and
    // gives FLT_MAX.
    XQString const number = FromRange(m_text + first, end - first);
    wchar_t* parsedEnd = nullptr;
    double const value = wcstod_l(number.m_text, &parsedEnd, zrf::cLocale());
    return OnlySpaceFollows(parsedEnd) ? static_cast<float>(value) : FLT_MAX;
}

int XQString::GetNumInts()
{
    return CountNumberWords(false);
}

int XQString::GetNumFloats()
{
    return CountNumberWords(true);
}

// Walks the words from the start and so moves the read position, which is why the counting methods
// are not const.
int XQString::CountNumberWords(bool withPoint)
{
    int count = 0;
    for (XQString word = GetFirstWord(); !word.IsEmpty(); word = GetNextWord())
    {
        int const length = word.Length();
        if (!IsNumberLike(word.m_text, length, false))
        {
            continue;
        }
        // Only a decimal point separates the two kinds, so "1e5" counts as an integer. In "3 4.5 x
        // 7" there are two integers and one float, and "x" is skipped.
        bool const hasPoint = word.Find(L'.', 0, true, true) >= 0;
        if (hasPoint == withPoint)
        {
            ++count;
        }
    }
    return count;
}
