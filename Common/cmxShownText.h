#pragma once

#include "OrvCore/Str.h"

#include <cstddef>

namespace cmx {

// What the case layer hands on of a text from a file. A name, title, label or description read from a file may
// be of any length and hold any number of lines; no view, panel, legend or overlay shows more than the first
// MAX_LINES lines of MAX_LINE_LENGTH characters each. The case layer cuts such a text once, where it takes it
// from the reader or the property set, and hands on that part only; the whole text stays where the file keeps it.
class ShownText
{
public:
    static constexpr size_t MAX_LINES = 256;
    static constexpr size_t MAX_LINE_LENGTH = 1024;

    // The first MAX_LINES lines of the text, each cut at MAX_LINE_LENGTH characters; a line cut short and lines
    // left out are marked by one ellipsis (U+2026). A text that fits comes back unchanged. The text is read to
    // the end of the last line kept, no further.
    static orv::Str cut(const wchar_t* text, size_t size);
    static orv::Str cut(const orv::Str& text);
    // A text a panel wraps, such as a description (whose markup may well be one line): its first MAX_LINES
    // lines, of MAX_LINES * MAX_LINE_LENGTH characters in all, cut and marked in the same way.
    static orv::Str cutWrapped(const wchar_t* text, size_t size);
    static orv::Str cutWrapped(const orv::Str& text);
    // A name shown in a list or on one row: its first line, cut and marked in the same way.
    static orv::Str firstLine(const wchar_t* text, size_t size);
    static orv::Str firstLine(const orv::Str& text);
};

} // namespace cmx
