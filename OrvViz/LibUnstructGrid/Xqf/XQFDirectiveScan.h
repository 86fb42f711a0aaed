#pragma once

#include "LibUnstructGrid/Xqf/XQFTextScan.h"

#include <cwchar>

// Directive lines of the text form ("%STEP 3", "%SCALINGFACTOR 2.5"): the number after a directive is the
// second word of the line, 0 when that word is missing or no number.

/// The second word of the line read as an integer (its leading digits), or fallback.
inline int XQFDirectiveInt(wchar_t const* text, int fallback = 0)
{
    wchar_t const* begin = nullptr;
    wchar_t const* end = nullptr;
    if (!XQFNextWord(text, &begin, &end) || !XQFNextWord(text, &begin, &end))
    {
        return fallback;
    }
    return XQFWordToInt(begin, end, fallback);
}

/// The second word of the line read as a number, or fallback when it is missing or not a number.
inline float XQFDirectiveFloat(wchar_t const* text, float fallback = 0.0f)
{
    wchar_t const* begin = nullptr;
    wchar_t const* end = nullptr;
    if (!XQFNextWord(text, &begin, &end) || !XQFNextWord(text, &begin, &end))
    {
        return fallback;
    }
    return XQFWordToFloat(begin, end, fallback);
}

/// The text after the first word of the line (leading separators skipped); empty at the end of the line.
inline wchar_t const* XQFDirectiveRest(wchar_t const* text)
{
    wchar_t const* begin = nullptr;
    wchar_t const* end = nullptr;
    if (!XQFNextWord(text, &begin, &end))
    {
        return text;
    }
    while (*end == L' ' || *end == L'\t' || *end == L',')
    {
        ++end;
    }
    return end;
}

/// True when the line holds the character anywhere.
inline bool XQFLineHas(wchar_t const* text, wchar_t c)
{
    return std::wcschr(text, c) != nullptr;
}
