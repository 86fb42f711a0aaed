/*
 * Adapts the framework's text cutting to Str: each overload ends in a zrf::ShownText call whose
 * result becomes a new Str. The overloads taking a Str pass its characters and length to the
 * wide-character ones.
 */
#include "OrvCore/ShownText.h"

#include "LibCore/zrfShownText.h"

namespace orv {

// The limits are written out in both classes, so changing just one of them stops the build instead
// of letting the two drift apart.
static_assert(ShownText::MAX_LINES == zrf::ShownText::MAX_LINES &&
                  ShownText::MAX_LINE_LENGTH == zrf::ShownText::MAX_LINE_LENGTH,
              "the shown-text bound is the framework's");

Str ShownText::cut(const wchar_t* text, size_t size)
{
    return Str(zrf::ShownText::cut(text, size));
}

Str ShownText::cut(const Str& text)
{
    return cut(text.c_str(), text.size());
}

Str ShownText::cutWrapped(const wchar_t* text, size_t size)
{
    return Str(zrf::ShownText::cutWrapped(text, size));
}

Str ShownText::cutWrapped(const Str& text)
{
    return cutWrapped(text.c_str(), text.size());
}

Str ShownText::firstLine(const wchar_t* text, size_t size)
{
    return Str(zrf::ShownText::firstLine(text, size));
}

Str ShownText::firstLine(const Str& text)
{
    return firstLine(text.c_str(), text.size());
}

Str ShownText::cutUtf8(const char* text, size_t size)
{
    return Str(zrf::ShownText::cutUtf8(text, size));
}

Str ShownText::firstLineUtf8(const char* text, size_t size)
{
    return Str(zrf::ShownText::firstLineUtf8(text, size));
}

} // namespace orv
