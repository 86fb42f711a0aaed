// Conversions between XQString and the framework string, kept apart so that only their users link the
// framework string.

#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQStringUtf8.h"

#include "LibCore/zrfString.h"
#include "LibCore/zrfUtf8Decode.h"

#include <climits>
#include <cwchar>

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
    // Each byte gives at most one character: the text is decoded once, straight into the string's own buffer,
    // and ends at its first NUL. A text of one byte per character fills the buffer, which the string keeps as it
    // stands; a shorter one is copied into a buffer of its length, as a new string's text always is.
    XQString result;
    result.SetBufferLength(static_cast<int>(count) + 1);
    wchar_t* const buffer = result.GetBuffer();
    size_t const decoded = count ? zrf::decodeUtf8Into(reinterpret_cast<unsigned char const*>(text), count, buffer) : 0;
    wchar_t const* nul = decoded ? std::wmemchr(buffer, 0, decoded) : nullptr;
    size_t const length = nul ? static_cast<size_t>(nul - buffer) : decoded;
    buffer[length] = 0;
    if (length < count)
        result.TrimBuffer();
    else
        result.UpdateStringLength();
    return result;
}
