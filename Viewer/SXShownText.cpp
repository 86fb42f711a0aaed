/*
 * Reduces texts to what an area can show before Qt has to lay them out. capacity turns a font and
 * an area into columns and lines, the wide-character cut applies such limits, and the wrapping,
 * one-row and eliding functions differ in the limits they pass and in what they do with the
 * result. fileBaseName stands apart: it counts UTF-8 bytes instead of columns.
 */
#include "SXShownText.h"

#include "OrvCore/Str.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

#include <algorithm>
#include <cwchar>
#include <string>

namespace {

const QChar SHOWN_TEXT_ELLIPSIS(0x2026);

// The largest area a widget can take: the screen's.
QSize shownTextScreenArea()
{
    // Without a screen a fixed size stands in, so that the limits stay usable.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableSize() : QSize(1920, 1080);
}

} // namespace

QSize SXShownText::capacity(const QFontMetrics& metrics, const QSize& area)
{
    int narrowest = metrics.horizontalAdvance(QLatin1Char(' '));
    for (char c = '!'; c <= '~'; ++c) narrowest = std::min(narrowest, metrics.horizontalAdvance(QLatin1Char(c)));
    // Keeps the division below from dividing by zero. With a narrowest advance of 4 and a line
    // spacing of 16, an area of 100 x 50 gives 100 / 4 + 1 = 26 columns and 50 / 16 + 1 = 4 lines.
    narrowest = std::max(1, narrowest);
    const int lineSpacing = std::max(1, metrics.lineSpacing());
    const int lines = std::max(0, area.height()) / lineSpacing + 1;
    const int columns = std::max(0, area.width()) / narrowest + 1;
    return QSize(columns, lines);
}

QString SXShownText::cut(const wchar_t* text, size_t size, int maxLines, int maxLineLength, int maxLength)
{
    QString shown;
    if (!text || size == 0) return shown;
    const size_t lines = static_cast<size_t>(std::max(1, maxLines));
    const size_t length = static_cast<size_t>(std::max(1, maxLineLength));
    size_t remaining = static_cast<size_t>(std::max(1, maxLength));
    // No more of the text is looked at than all its shown lines could hold: a line's end is not looked for beyond.
    const size_t looked = std::min(size, std::min(lines * (length + 1), remaining + lines));
    // With 2 lines of 5 characters, "abcdefgh\nij" becomes "abcde…\nij": the first line keeps 5 of
    // its 8 characters, and the search goes on behind its line break, not behind the cut.
    size_t start = 0;
    for (size_t line = 0; start < looked; ++line)
    {
        // Another line begins, but the lines or characters allowed are used up; the ellipsis joins
        // the last line shown.
        if (line == lines || remaining == 0)
        {
            shown += SHOWN_TEXT_ELLIPSIS;
            break;
        }
        const wchar_t* const found = std::wmemchr(text + start, L'\n', looked - start);
        const size_t end = found ? static_cast<size_t>(found - text) : looked;
        const size_t kept = std::min(end - start, std::min(length, remaining));
        if (line > 0) shown += QLatin1Char('\n');
        shown += QString::fromWCharArray(text + start, static_cast<int>(kept));
        remaining -= kept;
        // A long earlier line can use up most of the window, so that this line ends at looked with
        // all its characters kept although the text goes on; the second test marks that case.
        const bool lineCut = kept < end - start || (!found && looked < size);
        if (lineCut) shown += SHOWN_TEXT_ELLIPSIS;
        // A line cut because the characters ran out already has its ellipsis; going on would add a
        // second one.
        if (!found || (remaining == 0 && lineCut)) break;
        start = end + 1;
    }
    return shown;
}

QString SXShownText::cut(const QString& text, int maxLines, int maxLineLength, int maxLength)
{
    const int lines = std::max(1, maxLines);
    // Computed in 64 bits, because the default maxLength of INT_MAX plus the lines exceeds an int.
    const int looked = static_cast<int>(std::min<qint64>(static_cast<qint64>(lines) * (std::max(1, maxLineLength) + 1),
                                                          static_cast<qint64>(std::max(1, maxLength)) + lines));
    // One character beyond the window is converted, so that the other overload can see that the
    // text goes on.
    const std::wstring wide = text.left(looked + 1).toStdWString();
    return cut(wide.c_str(), wide.size(), maxLines, maxLineLength, maxLength);
}

QString SXShownText::cutForWrapping(const wchar_t* text, size_t size, const QFontMetrics& metrics, const QSize& area)
{
    const QSize fits = capacity(metrics, area);
    // One unbroken line may wrap over all rows, so a line gets the same limit as the whole text: 4
    // rows of 26 columns allow 104 characters.
    return cut(text, size, fits.height(), fits.height() * fits.width(), fits.height() * fits.width());
}

QString SXShownText::cutForWrapping(const QString& text, const QFontMetrics& metrics, const QSize& area)
{
    const QSize fits = capacity(metrics, area);
    return cut(text, fits.height(), fits.height() * fits.width(), fits.height() * fits.width());
}

QString SXShownText::cutForOneRow(const wchar_t* text, size_t size, const QFontMetrics& metrics, int width)
{
    // Only the width counts, hence the height of 0. The columns also limit the lines, since each
    // line break takes up a place in the row.
    const int columns = capacity(metrics, QSize(width, 0)).width();
    return cut(text, size, columns, columns, columns);
}

QString SXShownText::elided(const wchar_t* text, size_t size, const QFontMetrics& metrics, const QSize& area,
                            Qt::TextElideMode mode)
{
    const QSize fits = capacity(metrics, area);
    // The cut assumes the narrowest character, so a kept line can still be too wide; elidedText
    // then measures only these short lines, one at a time.
    QStringList lines = cut(text, size, fits.height(), fits.width()).split(QLatin1Char('\n'));
    for (QString& line : lines) line = metrics.elidedText(line, mode, std::max(0, area.width()));
    return lines.join(QLatin1Char('\n'));
}

QString SXShownText::elided(const QString& text, const QFontMetrics& metrics, const QSize& area, Qt::TextElideMode mode)
{
    const QSize fits = capacity(metrics, area);
    QStringList lines = cut(text, fits.height(), fits.width()).split(QLatin1Char('\n'));
    for (QString& line : lines) line = metrics.elidedText(line, mode, std::max(0, area.width()));
    return lines.join(QLatin1Char('\n'));
}

QString SXShownText::oneRow(const orv::Str& text)
{
    return oneRow(text.c_str(), text.size(), oneRowColumns());
}

int SXShownText::oneRowColumns()
{
    return capacity(QFontMetrics(QFont()), QSize(shownTextScreenArea().width(), 0)).width();
}

QString SXShownText::oneRow(const wchar_t* text, size_t size, int columns)
{
    return cut(text, size, columns, columns, columns);
}

QString SXShownText::wrapped(const orv::Str& text)
{
    return cutForWrapping(text.c_str(), text.size(), QFontMetrics(QFont()), shownTextScreenArea());
}

QString SXShownText::wrapped(const QString& text)
{
    return cutForWrapping(text, QFontMetrics(QFont()), shownTextScreenArea());
}

QString SXShownText::fileBaseName(const wchar_t* text, size_t size, int maxBytes)
{
    QString name;
    if (!text) return name;
    size_t bytes = 0;
    for (size_t i = 0; i < size; ++i)
    {
        uint code = static_cast<uint>(text[i]);
        if (code == '\n' || code == '\r') break;
        // A negative wchar_t becomes a huge unsigned value and is caught by the upper bound;
        // surrogate halves have no UTF-8 form of their own. The replacement counts as one byte.
        if (code < 0x20 || code == 0x7f || code == '/' || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) code = '_';
        const size_t width = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        // Stops before a character that would not fit whole: with maxBytes 5, "aé€" gives "aé", as
        // 1 + 2 bytes fit and 3 more would make 6.
        if (bytes + width > static_cast<size_t>(std::max(0, maxBytes))) break;
        bytes += width;
        const char32_t point = code;
        name += QString::fromUcs4(&point, 1);
    }
    return name;
}

QString SXShownText::fileBaseName(const orv::Str& text, int maxBytes)
{
    return fileBaseName(text.c_str(), text.size(), maxBytes);
}
