#include "LibCore/zrfShownText.h"

#include <algorithm>
#include <cwchar>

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
    return shownTextLines(text, size, 1, MAX_LINE_LENGTH, MAX_LINE_LENGTH);
}

} // namespace zrf
