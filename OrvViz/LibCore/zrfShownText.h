#pragma once

#include <cstddef>
#include <string>

namespace zrf {

// What the system shows of a text from a file. A name, title, label or description read from a file may be of
// any length and hold any number of lines; no view, panel, legend, plot or overlay shows more than the first
// MAX_LINES lines of MAX_LINE_LENGTH characters each. Such a text is cut once, where it is taken from the reader
// or the property set on its way to what shows it, and only that part is handed on; the whole text stays where
// the file keeps it. This is the one home of that bound: the case layer, the property handlers and the legends
// all cut with it.
class ShownText
{
public:
    static constexpr size_t MAX_LINES = 256;
    static constexpr size_t MAX_LINE_LENGTH = 1024;

    // The first MAX_LINES lines of the text, each cut at MAX_LINE_LENGTH characters; a line cut short and lines
    // left out are marked by one ellipsis (U+2026). A text that fits comes back unchanged. The text is read to
    // the end of the last line kept, no further.
    static std::wstring cut(const wchar_t* text, size_t size);
    // A text that is wrapped where it is shown, such as a description (whose markup may well be one line): its
    // first MAX_LINES lines, of MAX_LINES * MAX_LINE_LENGTH characters in all, cut and marked in the same way.
    static std::wstring cutWrapped(const wchar_t* text, size_t size);
    // A name shown in a list or on one row: its first line, cut and marked in the same way.
    static std::wstring firstLine(const wchar_t* text, size_t size);

    // cut() and firstLine() of the text that size bytes of UTF-8 decode to (as String::fromUtf8() decodes them),
    // up to its first NUL: the same text, of which only the bytes of the lines kept are decoded, and of each of
    // those no more than its kept characters can take. A text stored as UTF-8 is shown without being decoded
    // whole.
    static std::wstring cutUtf8(const char* text, size_t size);
    static std::wstring firstLineUtf8(const char* text, size_t size);
};

} // namespace zrf
