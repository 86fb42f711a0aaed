// Conversions between XQString and the framework string, kept apart so that only their users link the
// framework string.

#include "LibUnstructGrid/Base/XQString.h"

#include "LibCore/zrfString.h"

#include <climits>
#include <cwchar>
#include <new>

XQString::XQString(zrf::String const& text)
    : XQString(text.c_str())
{
}

XQString::operator zrf::String() const
{
    return zrf::String(~*this);
}

XQString XQString::FromUtf8(char const* text, size_t count)
{
    // Each byte gives at most one character.
    if (count >= static_cast<size_t>(INT_MAX)) throw std::bad_array_new_length();
    wchar_t* buffer = new wchar_t[count + 1];
    const size_t written = zrf::String::decodeUtf8(text, count, buffer);
    buffer[written] = 0;
    XQString result;
    result.Adopt(buffer, static_cast<int>(std::wcslen(buffer)));
    return result;
}
