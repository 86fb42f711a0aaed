#pragma once

#include <QString>

namespace orv {
class Str;

namespace qt {

// Texts between Qt's QString and the component string.
class UtilsCore
{
public:
    // Null and empty give an empty text; the text is cut at a U+0000 inside it.
    static Str toStr(const QString& text);
    // An empty text gives an empty QString that is not null.
    static QString toQString(const Str& text);

private:
    UtilsCore() = delete;
};

} // namespace qt
} // namespace orv
