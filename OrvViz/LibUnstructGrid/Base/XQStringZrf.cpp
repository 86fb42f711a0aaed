// Conversions between XQString and the framework string, kept apart so that only their users link the
// framework string.

#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQStringUtf8.h"

#include "LibCore/zrfString.h"
#include "LibCore/zrfUtf8Decode.h"

#include <climits>

XQString::XQString(zrf::String const& text)
    : XQString(text.c_str())
{
}

XQString::operator zrf::String() const
{
    return zrf::String(~*this);
}

XQString XQStringFromUtf8(char const* text, size_t count)
{
    if (!text)
    {
        count = 0;
    }
    if (count >= static_cast<size_t>(INT_MAX))
    {
        return XQString(zrf::String::fromUtf8(text, count));
    }
    // Each byte gives at most one character.
    XQString result;
    result.SetBufferLength(static_cast<int>(count) + 1);
    wchar_t* const buffer = result.GetBuffer();
    buffer[zrf::decodeUtf8Into(reinterpret_cast<unsigned char const*>(text), count, buffer)] = 0;
    result.UpdateStringLength();
    if (result.Length() + 1 != result.GetBufferLength())
    {
        result.TrimBuffer();
    }
    return result;
}
