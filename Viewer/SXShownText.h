#pragma once

#include <QFontMetrics>
#include <QSize>
#include <QString>

#include <climits>
#include <cstddef>

namespace orv {
class Str;
}

// What a widget shows of a text from a file. Such a text (a case, part or result name, a description) may be of
// any length and hold any number of lines; a widget is handed only the part its area can show, found without
// reading the text further than that part, so that laying it out costs what the area shows. Callers compute it
// when the text, the font or the area changes and keep it; the whole text stays where it is stored.
class SXShownText
{
public:
    // Lines and characters per line that an area of the given size can show in the font: the lines its height
    // holds, plus one shown in part, and the characters its width holds at the narrowest advance of the printable
    // ASCII characters, plus one. At least one of each.
    static QSize capacity(const QFontMetrics& metrics, const QSize& area);

    // The first lines of the text: at most maxLines of them, each of at most maxLineLength characters, and at most
    // maxLength characters in all; a line cut short or lines left out are marked by an ellipsis. Of the text no
    // more is read than the lines kept could hold.
    static QString cut(const wchar_t* text, size_t size, int maxLines, int maxLineLength, int maxLength = INT_MAX);
    static QString cut(const QString& text, int maxLines, int maxLineLength, int maxLength = INT_MAX);

    // For a text wrapped at the area's width: the lines the area holds, each of at most as many characters as
    // all its rows hold together.
    static QString cutForWrapping(const wchar_t* text, size_t size, const QFontMetrics& metrics, const QSize& area);
    static QString cutForWrapping(const QString& text, const QFontMetrics& metrics, const QSize& area);

    // For a text shown on one row (HTML without wrapping, where line breaks are spaces): as many characters as a
    // row of the width holds.
    static QString cutForOneRow(const wchar_t* text, size_t size, const QFontMetrics& metrics, int width);

    // For a text shown without wrapping: the lines the area holds, each elided to the area's width by the font.
    static QString elided(const wchar_t* text, size_t size, const QFontMetrics& metrics, const QSize& area,
                          Qt::TextElideMode mode = Qt::ElideRight);
    static QString elided(const QString& text, const QFontMetrics& metrics, const QSize& area,
                          Qt::TextElideMode mode = Qt::ElideRight);

    // A name shown in a list, a table cell or a combo box: as much as one row as wide as the screen shows in the
    // application's font. Item views elide it further to their cells.
    static QString oneRow(const orv::Str& text);
    // The characters such a row holds: measured once for a whole list of names, each then cut by oneRow(text,
    // size, columns) without measuring the font again.
    static int oneRowColumns();
    static QString oneRow(const wchar_t* text, size_t size, int columns);
    // A text wrapped in a panel: as much as a panel filling the screen shows in the application's font.
    static QString wrapped(const orv::Str& text);
    // The same for a text already converted, such as a message box's text naming what a file holds.
    static QString wrapped(const QString& text);

    // A name proposed as the base of a file's name, such as a case name for a saved image: its first line, with
    // '/' and control characters (which no file name may hold, or which would name a folder) replaced by '_',
    // cut where its UTF-8 form would pass maxBytes (a file name holds 255 bytes; the caller keeps room for its
    // suffix). No more of the text is read than the bytes allow.
    static QString fileBaseName(const wchar_t* text, size_t size, int maxBytes);
    static QString fileBaseName(const orv::Str& text, int maxBytes);
};
