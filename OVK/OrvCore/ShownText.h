#pragma once

#include "OrvCore/Str.h"

#include <cstddef>

namespace orv {

// What the system shows of a text from a file. A name, title, label or description read from a file may be of
// any length and hold any number of lines; no view, panel, legend, plot or overlay shows more than the first
// MAX_LINES lines of MAX_LINE_LENGTH characters each. Such a text is cut once, where it is taken from the reader
// or the property set on its way to what shows it, and only that part is handed on; the whole text stays where
// the file keeps it. The bound and the cut are the framework's (zrf::ShownText), which the property handlers and
// the legends use as well; this is their form for the component interfaces and the case layer.
class ShownText
{
public:
    static constexpr size_t MAX_LINES = 256;
    static constexpr size_t MAX_LINE_LENGTH = 1024;

    // The first MAX_LINES lines of the text, each cut at MAX_LINE_LENGTH characters; a line cut short and lines
    // left out are marked by one ellipsis (U+2026). A text that fits comes back unchanged. The text is read to
    // the end of the last line kept, no further.
    static Str cut(const wchar_t* text, size_t size);
    static Str cut(const Str& text);
    // A text a panel wraps, such as a description (whose markup may well be one line): its first MAX_LINES
    // lines, of MAX_LINES * MAX_LINE_LENGTH characters in all, cut and marked in the same way.
    static Str cutWrapped(const wchar_t* text, size_t size);
    static Str cutWrapped(const Str& text);
    // A name shown in a list or on one row: its first line, cut and marked in the same way.
    static Str firstLine(const wchar_t* text, size_t size);
    static Str firstLine(const Str& text);
    // cut() and firstLine() of a text stored as size bytes of UTF-8, up to its first NUL, of which only what is
    // shown is decoded.
    static Str cutUtf8(const char* text, size_t size);
    static Str firstLineUtf8(const char* text, size_t size);
};

} // namespace orv
