#include "LibCore/zrfShownText.h"

#include "LibCore/zrfUtf8Decode.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace zrf {

namespace {

const wchar_t SHOWN_TEXT_MARK = L'\u2026';

// The first maxLines lines of the text, each of at most maxLineLength characters and all of them of at most
// maxLength, marked where cut. The text is read up to the end of the last line kept, and no further.
std::wstring shownTextLines(const wchar_t* text, size_t size, size_t maxLines, size_t maxLineLength, size_t maxLength)
{
    std::wstring shown;
    if (!text || size == 0) return shown;
    // The most a text of this size can give: all it keeps, a line break and a mark for each line.
    shown.reserve(std::min(size, maxLength) + 2 * std::min(size, maxLines));
    size_t start = 0;
    for (size_t line = 0; start < size; ++line)
    {
        const wchar_t* const found = std::wmemchr(text + start, L'\n', size - start);
        const size_t end = found ? static_cast<size_t>(found - text) : size;
        const size_t kept = std::min(end - start, std::min(maxLineLength, maxLength));
        shown.append(text + start, kept);
        maxLength -= kept;
        const bool last = line + 1 == maxLines || maxLength == 0;
        // Lines left out after the last one kept share the mark of a line cut short.
        const bool linesLeft = found && last && end + 1 < size;
        if (kept < end - start || linesLeft) shown += SHOWN_TEXT_MARK;
        if (!found || last) break;
        shown += L'\n';
        start = end + 1;
    }
    return shown;
}

// The UTF-8 character that takes the most bytes.
constexpr size_t SHOWN_TEXT_MAX_UTF8_BYTES = 4;

// shownTextLines() of the decoded text, for a bound of maxLines lines of maxLineLength characters (and no other
// bound on their sum). The lines are found in the bytes (a line break is one byte of its own in UTF-8, never part
// of another character, valid or not), and of each of the first maxLines lines only the bytes that hold one
// character more than it keeps are decoded: the characters kept decode alike, and the one more tells that the
// line was cut. One byte after the last line kept tells that lines were left out.
std::wstring shownTextLinesUtf8(const char* text, size_t size, size_t maxLines, size_t maxLineLength)
{
    if (!text) return std::wstring();
    const size_t lineBytes = (maxLineLength + 1) * SHOWN_TEXT_MAX_UTF8_BYTES;
    // Of each line kept: its first byte, the count read of it and whether a line break follows.
    struct Part
    {
        size_t start;
        size_t count;
        bool closed;
    };
    std::vector<Part> parts;
    size_t numBytes = 0;
    size_t start = 0;
    for (size_t line = 0; line < maxLines && start < size; ++line)
    {
        const void* found = std::memchr(text + start, '\n', size - start);
        size_t end = found ? static_cast<size_t>(static_cast<const char*>(found) - text) : size;
        // The text ends at its first NUL, which is looked for no further than the lines kept are read.
        if (const void* zero = std::memchr(text + start, 0, end - start))
        {
            size = end = static_cast<size_t>(static_cast<const char*>(zero) - text);
            found = nullptr;
        }
        parts.push_back({start, std::min(end - start, lineBytes), found != nullptr});
        numBytes += parts.back().count + (found ? 1 : 0);
        start = found ? end + 1 : size;
    }
    // One byte of what follows the last line kept, unless a NUL there ends the text.
    const bool more = start < size && text[start] != 0;
    std::string read;
    read.reserve(numBytes + (more ? 1 : 0));
    for (const Part& part : parts)
    {
        read.append(text + part.start, part.count);
        if (part.closed) read += '\n';
    }
    if (more) read += text[start];
    std::wstring decoded(read.size(), L'\0');
    decoded.resize(decodeUtf8Into(reinterpret_cast<const unsigned char*>(read.data()), read.size(), &decoded[0]));
    return shownTextLines(decoded.data(), decoded.size(), maxLines, maxLineLength, maxLines * maxLineLength);
}

} // namespace

std::wstring ShownText::cut(const wchar_t* text, size_t size)
{
    return shownTextLines(text, size, MAX_LINES, MAX_LINE_LENGTH, MAX_LINES * MAX_LINE_LENGTH);
}

std::wstring ShownText::cutWrapped(const wchar_t* text, size_t size)
{
    return shownTextLines(text, size, MAX_LINES, MAX_LINES * MAX_LINE_LENGTH, MAX_LINES * MAX_LINE_LENGTH);
}

std::wstring ShownText::firstLine(const wchar_t* text, size_t size)
{
    // The line kept and whether anything follows it are known within two characters past the longest line kept:
    // a long text is read no further, wherever its first line ends.
    return shownTextLines(text, std::min(size, MAX_LINE_LENGTH + 2), 1, MAX_LINE_LENGTH, MAX_LINE_LENGTH);
}

std::wstring ShownText::cutUtf8(const char* text, size_t size)
{
    return shownTextLinesUtf8(text, size, MAX_LINES, MAX_LINE_LENGTH);
}

std::wstring ShownText::firstLineUtf8(const char* text, size_t size)
{
    return shownTextLinesUtf8(text, size, 1, MAX_LINE_LENGTH);
}

} // namespace zrf
