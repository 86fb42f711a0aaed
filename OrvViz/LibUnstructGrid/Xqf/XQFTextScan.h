#pragma once

#include "LibCore/zrfCLocale.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cwchar>
#include <cwctype>

// Scanning of the text form's number lines. The scanners read the way a "%d %f" format does: white space
// is skipped before a number, and anything that is not a number stops the scan. The word functions split
// a line at blanks, tabs and commas, the separators of the format's word rules.

/// True for the separators of words: blank, tab, comma, and the line break characters.
inline bool XQFIsWordSeparator(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L',' || c == L'\r' || c == L'\n';
}

/// Reads one integer at text (white space skipped first), clamped to the int range; false (text and value
/// unchanged) when no integer is there.
inline bool XQFScanInt(wchar_t const*& text, int* value)
{
    wchar_t* end = nullptr;
    errno = 0;
    long const v = std::wcstol(text, &end, 10);
    if (end == text)
    {
        return false;
    }
    *value = v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
    text = end;
    return true;
}

/// Reads one number at text (white space skipped first) as a float; false (unchanged) when none is there.
inline bool XQFScanFloat(wchar_t const*& text, float* value)
{
    wchar_t* end = nullptr;
    float const v = wcstof_l(text, &end, zrf::cLocale());
    if (end == text)
    {
        return false;
    }
    *value = v;
    text = end;
    return true;
}

/// Finds the next word from text: *begin and *end delimit it and text moves past it (and past one comma).
/// False at the end of the line.
inline bool XQFNextWord(wchar_t const*& text, wchar_t const** begin, wchar_t const** end)
{
    while (*text == L' ' || *text == L'\t' || *text == L',' || *text == L'\r' || *text == L'\n')
    {
        ++text;
    }
    if (*text == L'\0')
    {
        return false;
    }
    *begin = text;
    while (*text != L'\0' && !XQFIsWordSeparator(*text))
    {
        ++text;
    }
    *end = text;
    return true;
}

/// The leading integer of a word (clamped), or fallback when the word does not begin with one.
inline int XQFWordToInt(wchar_t const* begin, wchar_t const* end, int fallback)
{
    wchar_t buffer[64];
    size_t n = static_cast<size_t>(end - begin);
    if (n >= 64)
    {
        n = 63;
    }
    std::wmemcpy(buffer, begin, n);
    buffer[n] = L'\0';
    wchar_t const* p = buffer;
    int value = fallback;
    return XQFScanInt(p, &value) ? value : fallback;
}

/// The number a whole word holds, or fallback when the word is not a number.
inline float XQFWordToFloat(wchar_t const* begin, wchar_t const* end, float fallback)
{
    wchar_t buffer[128];
    size_t const n = static_cast<size_t>(end - begin);
    if (n == 0 || n >= 128)
    {
        return fallback;
    }
    std::wmemcpy(buffer, begin, n);
    buffer[n] = L'\0';
    wchar_t* stop = nullptr;
    float const v = wcstof_l(buffer, &stop, zrf::cLocale());
    return (stop == buffer + n) ? v : fallback;
}

/// Number of words of a line.
inline int XQFCountWords(wchar_t const* text)
{
    int count = 0;
    wchar_t const* begin = nullptr;
    wchar_t const* end = nullptr;
    while (XQFNextWord(text, &begin, &end))
    {
        ++count;
    }
    return count;
}

/// True when the first word of the line equals the ASCII keyword exactly.
inline bool XQFFirstWordIs(wchar_t const* text, char const* keyword)
{
    wchar_t const* begin = nullptr;
    wchar_t const* end = nullptr;
    if (!XQFNextWord(text, &begin, &end))
    {
        return false;
    }
    for (wchar_t const* p = begin; p < end; ++p, ++keyword)
    {
        if (*keyword == '\0' || *p != static_cast<wchar_t>(static_cast<unsigned char>(*keyword)))
        {
            return false;
        }
    }
    return *keyword == '\0';
}
